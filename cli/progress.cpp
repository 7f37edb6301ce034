#include "progress.hpp"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define tempiro_isatty _isatty
#else
#include <unistd.h>
#define tempiro_isatty isatty
#endif

namespace tempiro::cli {

Progress::Progress() : terminal_(tempiro_isatty(2) != 0) {}

void Progress::start(const std::string& path, std::uint64_t size) {
    shown_ = terminal_ && size > threshold;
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
    std::fprintf(stderr, "\rtempiro: %s: %3d%% of %llu MB", path_.c_str(), percent,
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
