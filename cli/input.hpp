// The inputs named on the command line and how they are cut into pieces.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tempiro::cli {

// A folder whose files were found under -r: held open while its files are
// read, so that each is opened by its name alone (see platform.hpp), and
// closed with the last of them.
class Folder {
public:
    explicit Folder(std::string path) : path_(std::move(path)) {}
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the file `name` in the folder for reading (`path` if the folder
    // cannot be held open): a descriptor, or -1 with errno set.
    int open(const std::string& name, const std::string& path);
    // Whether a short read of a file in it is the file's end (see
    // platform::short_reads_end); once a file in it is open.
    bool short_reads_end() const noexcept { return short_reads_end_; }
    void add_file() noexcept { ++files_left_; }
    // Called once for each file when it is done with; the last closes the folder.
    void release();
    const std::string& path() const noexcept { return path_; }  // as the system takes it

private:
    std::string path_;
    std::mutex mutex_;
    int descriptor_ = -1;
    bool short_reads_end_ = false;
    std::atomic<bool> opened_{false};
    std::atomic<std::size_t> files_left_{0};
};

// One input in the order it is reported. A regular file is read in pieces
// by the threads; standard input and other streams are one piece each, read
// as data arrives. A name that could not be listed carries its
// error instead.
struct Input {
    std::string path;  // as shown: "-" for standard input
    std::string error;  // "PATH: reason", or empty
    bool stream = false;
    std::uint64_t size = 0;  // regular files: the size when listed
    bool sized = true;  // false: found under -r and sized once open, if need be (then read as one piece)
    bool probe_binary = false;  // found under -r: left out if it looks binary
    std::shared_ptr<Folder> folder;  // found under -r: its folder, and its name there
    std::string name;
};

// A piece of an input, what one thread takes: the text from the first cut at
// or after `begin` to the first at or after `end` (see reader.hpp), so that
// no phrase and no broken UTF-8 sequence is split.
struct Piece {
    std::size_t input;
    std::uint64_t begin;
    std::uint64_t end;
};

// Regular files larger than `piece_size` in pieces of that size, the last
// reading to the file's end; other inputs, and files not sized yet, whole.
// For more than one thread, the pieces of the last bytes of `inputs` (the
// run, or the batch of it read before the next is listed) are smaller.
std::vector<Piece> cut_into_pieces(const std::vector<Input>& inputs, std::uint64_t piece_size,
                                   unsigned threads = 1);

}  // namespace tempiro::cli
