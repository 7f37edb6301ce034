// Scanning the inputs on a number of threads, printing in input order.
#pragma once

#include "options.hpp"

namespace tempiro::cli {

// Runs the scan that the options ask for and returns the exit status:
// 0 when a phrase was found, 1 when none was, 2 after an error.
int run(const Options& options, CalendarDate today);

}  // namespace tempiro::cli
