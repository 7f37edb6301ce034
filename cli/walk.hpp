// Which inputs the command line names: files, standard input, and the
// files under directories with -r or -R.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "input.hpp"
#include "options.hpp"

namespace tempiro::cli {

// Which files found under directories are sized as their folder is listed.
enum class Sizes {
    None,  // none: each is sized once open, if need be (Input::sized)
    ForPieces,  // those of folders of up to a few thousand files, so that a
                // large file among few may be cut into pieces; a larger
                // folder's files are shared out whole
    All,  // every one (for the progress line)
};

// The inputs for the options' names, in the order they are reported: "-" is
// standard input; a directory is an error unless recursive, when its files
// are listed in name order. With -r or -R and no name, the current
// directory, its paths shown without "./".
//
// Under a directory, these are left out: names that start with '.' (unless
// --hidden), ".git" (always), folders matching --exclude-dir, symbolic
// links (unless -R), files that look binary (unless -a; told when they are
// read, see Input::probe_binary), and anything that is neither a file nor a
// folder (pipes, devices, sockets). --include and --exclude choose files by
// base name, those named on the command line too, and so does -I for files
// that look binary.
//
// When the folders are listed: by up to `threads` threads in the
// background, each folder by whichever is free, while the inputs found so
// far are taken and read; or each by the thread that takes the inputs, as it
// comes to the folder (one thread: the inputs listed are read while they are
// fresh in memory, and a batch's memory serves the next).
enum class Listed { Ahead, AsTaken };

class InputWalk {
public:
    InputWalk(const Options& options, unsigned threads, Sizes sizes, Listed when);
    ~InputWalk();  // stops the listing where it is
    InputWalk(const InputWalk&) = delete;
    InputWalk& operator=(const InputWalk&) = delete;

    // Appends the next inputs in order: at least `least` of them, waiting
    // for the folders they lie in to be listed, unless the walk ends first.
    // False when no input is left.
    bool next(std::vector<Input>& inputs, std::size_t least);
    // Whether every input has been taken.
    bool ended() const noexcept;
    // Stops the listing, from another thread: next() then finds no more.
    void stop();

private:
    struct Walk;
    std::unique_ptr<Walk> walk_;
};

// Whether the command line names a single input that is no directory read
// with -r (or none, without -r): its results are then shown without a path.
bool one_plain_input(const Options& options);

}  // namespace tempiro::cli
