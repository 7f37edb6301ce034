// The progress line on standard error, for large inputs on a terminal only.
#pragma once

#include <cstdint>
#include <string>

namespace tempiro::cli {

class Progress {
public:
    // Shown for inputs larger than this (64 MiB), when standard error is a
    // terminal that standard output is not written to.
    static constexpr std::uint64_t threshold = std::uint64_t{64} << 20;

    Progress();
    // Whether this process may show the line at all.
    static bool may_show();
    void start(const std::string& path, std::uint64_t size);
    void advance(std::uint64_t bytes);
    void finish();  // clears the line

private:
    bool shown_on_stderr_;
    bool shown_ = false;
    std::string path_;
    std::uint64_t size_ = 0;
    std::uint64_t done_ = 0;
    int percent_ = -1;
};

}  // namespace tempiro::cli
