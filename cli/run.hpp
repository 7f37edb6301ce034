// Scanning the inputs on a number of threads, printing in input order.
#pragma once

#include "options.hpp"
#include "write.hpp"

namespace tempiro::cli {

// Runs the scan that the options ask for, writing results to `out` and
// messages to standard error, and returns the exit status: 0 when a phrase
// was found, 1 when none was, 2 after an error. `exiting` when the process
// ends after the run, which may then leave the last file's mapping to it.
int run(const Options& options, CalendarDate today, Sink& out, bool exiting = false);

// The same, to standard output.
int run(const Options& options, CalendarDate today);

}  // namespace tempiro::cli
