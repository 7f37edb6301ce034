// Which inputs the command line names: files, standard input, and the
// files under directories with -r.
#pragma once

#include <vector>

#include "input.hpp"
#include "options.hpp"

namespace tempiro::cli {

// The inputs for the options' names: "-" is standard input; a directory is
// an error unless recursive, when its files are listed in name order,
// skipping files that look binary and symbolic links to directories.
std::vector<Input> list_inputs(const Options& options);

}  // namespace tempiro::cli
