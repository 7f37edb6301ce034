#include "progress.hpp"

#include <cstdio>

#include "platform.hpp"

namespace tempiro::cli {
namespace {

// Standard error is a terminal, and standard output is not that same
// terminal: the line would be cut into the results there.
bool stderr_free_for_progress() {
    if (!platform::is_terminal(2)) return false;
    return !platform::is_terminal(1) || !platform::same_terminal_for_output_and_errors();
}

}  // namespace

Progress::Progress() : shown_on_stderr_(stderr_free_for_progress()) {}

bool Progress::may_show() { return stderr_free_for_progress(); }

void Progress::start(const std::string& path, std::uint64_t size) {
    shown_ = shown_on_stderr_ && size > threshold;
    path_ = path;
    size_ = size;
    done_ = 0;
    percent_ = -1;
    advance(0);
}

void Progress::advance(std::uint64_t bytes) {
    if (!shown_) return;
    done_ += bytes;
    const int percent = static_cast<int>(done_ >= size_ ? 100 : done_ * 100 / size_);
    if (percent == percent_) return;
    percent_ = percent;
    std::fprintf(stderr, "\rtempiro: %s: %3d%% of %llu MiB", path_.c_str(), percent,
                 static_cast<unsigned long long>(size_ >> 20));
    std::fflush(stderr);
}

void Progress::finish() {
    if (!shown_) return;
    // Back to the start of the line, cleared to its end.
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace tempiro::cli
