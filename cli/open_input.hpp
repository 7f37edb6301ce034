// An input opened once, by the first thread that reads one of its pieces,
// and shared by the threads that read the others.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "input.hpp"

namespace tempiro::cli {

class OpenInput {
public:
    OpenInput() = default;
    ~OpenInput();
    OpenInput(const OpenInput&) = delete;
    OpenInput& operator=(const OpenInput&) = delete;

    // Opens the input if no thread has: its descriptor, its size, whether it
    // is UTF-16 text; `error()` says why it could not be.
    void open(const Input& input);
    // Called when a piece is done with it; the last one closes it.
    void release();
    void add_piece() noexcept { ++pieces_left_; }

    int descriptor() const noexcept { return descriptor_; }
    std::uint64_t size() const noexcept { return size_; }
    const std::string& error() const noexcept { return error_; }  // "PATH: reason"
    bool utf16() const noexcept { return utf16_; }

    // Set once nothing more of the input is wanted (-l, -L, -m).
    std::atomic<bool> done{false};

private:
    void close() noexcept;

    std::once_flag once_;
    int descriptor_ = -1;
    bool owned_ = false;
    std::uint64_t size_ = 0;
    std::string error_;
    bool utf16_ = false;
    std::atomic<std::size_t> pieces_left_{0};
};

// Whether text begins with a UTF-16 byte order mark.
inline bool starts_utf16(const char* data, std::size_t size) noexcept {
    if (size < 2) return false;
    const auto a = static_cast<unsigned char>(data[0]), b = static_cast<unsigned char>(data[1]);
    return (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF);
}

}  // namespace tempiro::cli
