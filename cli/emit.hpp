// What each phrase of a piece becomes in the run's mode: a line, a JSON
// object, one more in a count, or the sign that the input is listed; and
// when the piece needs no more of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output.hpp"
#include "settings.hpp"

namespace tempiro::cli {

class Emitter {
public:
    Emitter(const Settings& settings, std::string_view path) noexcept : settings_(settings), path_(path) {}

    // Takes a phrase into `out` (with -m, where its output ends goes to
    // `ends`); false once the piece needs no more: -m reached, or the mode
    // (-l, -L, -q) is decided by one.
    bool take(const Found& found, std::string& out, std::vector<std::size_t>& ends);

    std::uint64_t count() const noexcept { return count_; }

private:
    const Settings& settings_;
    std::string_view path_;
    std::uint64_t count_ = 0;
};

}  // namespace tempiro::cli
