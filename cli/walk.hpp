// Which inputs the command line names: files, standard input, and the
// files under directories with -r or -R.
#pragma once

#include <vector>

#include "input.hpp"
#include "options.hpp"

namespace tempiro::cli {

// The inputs for the options' names: "-" is standard input; a directory is
// an error unless recursive, when its files are listed in name order. With
// -r or -R and no name, the current directory, its paths shown without "./".
//
// Under a directory, these are left out: names that start with '.' (unless
// --hidden), ".git" (always), folders matching --exclude-dir, symbolic
// links (unless -R), files that look binary (unless -a; told when they are
// read, see Input::probe_binary), and anything that is neither a file nor a
// folder (pipes, devices, sockets). --include and --exclude choose files by
// base name, those named on the command line too, and so does -I for files
// that look binary. Up to `threads` threads list the directories and find
// the sizes of the files under them; without `size_found`, those files are
// left to be sized when they are opened (Input::sized), which spares a call
// each where nothing needs their sizes before (one thread, no progress line).
std::vector<Input> list_inputs(const Options& options, unsigned threads = 1, bool size_found = true);

// Whether the command line names a single input that is no directory read
// with -r (or none, without -r): its results are then shown without a path.
bool one_plain_input(const Options& options);

}  // namespace tempiro::cli
