/*
 * Gathers output in memory and passes it to descriptor 1 in large pieces, looping until each piece
 * is taken whole. After the first error StandardOutput keeps failed_ set, so later writes and
 * flushes return false without another attempt or message.
 */
#include "write.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform.hpp"

namespace tempiro::cli {
namespace {

constexpr std::size_t buffer_limit = std::size_t{64} << 10;

// The whole text to descriptor 1; errno is kept on failure.
bool write_all(std::string_view text) {
    while (!text.empty()) {
        const long long wrote = platform::write_some(1, text.data(), text.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (wrote == 0) {
            // A zero return sets no errno, so EIO gives the caller a reason to print.
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

void report_write_error(int error) {
    std::fprintf(stderr, "tempiro: write error: %s\n", std::generic_category().message(error).c_str());
}

}  // namespace

StandardOutput::~StandardOutput() { flush(); }

bool StandardOutput::write(std::string_view text) {
    if (failed_) return false;
    if (buffer_.size() + text.size() <= buffer_limit) {
        buffer_ += text;
        return true;
    }
    if (!flush()) return false;
    // The buffer is empty by now; a text of 65536 bytes or more skips it, still in order behind
    // the older bytes.
    if (text.size() < buffer_limit) {
        buffer_ += text;
        return true;
    }
    if (write_all(text)) return true;
    failed_ = true;
    report_write_error(errno);
    return false;
}

bool StandardOutput::flush() {
    if (failed_) return false;
    const bool written = write_all(buffer_);
    buffer_.clear();
    if (written) return true;
    failed_ = true;
    report_write_error(errno);
    return false;
}

bool write_out(std::string_view text) {
    // Text still held by stdio would otherwise come out after these bytes.
    std::fflush(stdout);
    if (write_all(text)) return true;
    report_write_error(errno);
    return false;
}

}  // namespace tempiro::cli
