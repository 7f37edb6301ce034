// An input opened once, by the first thread that reads one of its pieces,
// and shared by the threads that read the others.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "input.hpp"

namespace tempiro::cli {

class PieceReader;

class OpenInput {
public:
    OpenInput() = default;
    ~OpenInput();
    OpenInput(const OpenInput&) = delete;
    OpenInput& operator=(const OpenInput&) = delete;

    // Opens the input if no thread has: its descriptor, whether it is
    // UTF-16 text or, when the input asks, binary; `error()` says why it
    // could not be. True when this call opened it: its first bytes (a small
    // file's all, with `whole()`) are then in `buffer`, the caller's reads'
    // buffer, for its piece to start from rather than read them again.
    bool open(const Input& input, std::string& buffer);
    // Sets a reader of one of the input's pieces to start from what open()
    // read into its buffer (`head_read`: the reader's thread opened the
    // input) and, for a large file, to take its texts from its mapping.
    void prepare(PieceReader& reader, std::uint64_t begin, bool head_read) const;
    // Leaves the file's mapping, if it has one, to the end of the process:
    // unmapping a large file costs the one thread that does it milliseconds
    // (the system's page tables are cleared and every thread told), which
    // the process's exit does anyway with no thread to tell.
    void keep_mapping() noexcept { keep_mapping_ = true; }
    // Called when a piece is done with it; the last one closes it.
    void release();
    void add_piece() noexcept { ++pieces_left_; }

    int descriptor() const noexcept { return descriptor_; }
    std::uint64_t size() const noexcept { return size_; }
    const std::string& error() const noexcept { return error_; }  // "PATH: reason"
    bool utf16() const noexcept { return utf16_; }
    bool binary() const noexcept { return binary_; }  // a NUL byte in the first binary_probe bytes
    bool whole() const noexcept { return whole_; }  // open() read the whole input

    // Set once nothing more of the input is wanted (-l, -L, -m).
    std::atomic<bool> done{false};

private:
    void open_now(const Input& input, std::string& buffer);
    void close() noexcept;

    std::mutex opening_;
    std::atomic<bool> opened_{false};
    int descriptor_ = -1;
    bool owned_ = false;
    Folder* folder_ = nullptr;
    const char* mapped_ = nullptr;
    bool keep_mapping_ = false;
    std::string path_;  // for the message of a mapped file cut short
    std::uint64_t size_ = 0;
    std::string error_;
    bool utf16_ = false;
    bool binary_ = false;
    std::size_t head_size_ = 0;  // the bytes open() read
    bool whole_ = false;
    std::atomic<std::size_t> pieces_left_{0};
};

// How much of a file found under -r is looked at for a NUL byte.
constexpr std::size_t binary_probe = 8192;

// Whether text begins with a UTF-16 byte order mark.
inline bool starts_utf16(const char* data, std::size_t size) noexcept {
    if (size < 2) return false;
    const auto a = static_cast<unsigned char>(data[0]), b = static_cast<unsigned char>(data[1]);
    return (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF);
}

}  // namespace tempiro::cli
