// What each phrase of a piece becomes in the run's mode: a line, a JSON
// object, one more in a count, or the sign that the input is listed; and
// when the piece needs no more of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output.hpp"
#include "places.hpp"
#include "settings.hpp"

namespace tempiro::cli {

// A phrase taken before its piece's start is known: its output, made with
// its place counted from the piece's start, and where that place lies in
// it, to be written in once the start is known.
struct HeldPhrase {
    std::string output;
    PlaceSpan place;
    std::uint64_t line = 0;  // from the piece's start
    std::uint64_t column = 0;

    // Its output's memory; the room the held phrases' vector keeps for it
    // is counted where the vector grows.
    std::size_t bytes() const noexcept { return output.capacity(); }
};

class Emitter {
public:
    Emitter(const Settings& settings, std::string_view path) noexcept : settings_(settings), path_(path) {}

    // Takes a phrase into `out` (with -m, where its output ends goes to
    // `ends`); false once the piece needs no more: -m reached, or the mode
    // (-l, -L, -q) is decided by one.
    bool take(const Found& found, std::string& out, std::vector<std::size_t>& ends);

    // For the modes that print places (Settings::places()): a phrase's
    // output made before its place is known, and taken once it is, its
    // place made whole by its piece's start.
    HeldPhrase hold(const Found& found) const;
    bool take(const HeldPhrase& held, PiecePlace start, std::string& out, std::vector<std::size_t>& ends);

    std::uint64_t count() const noexcept { return count_; }

private:
    const Settings& settings_;
    std::string_view path_;
    std::uint64_t count_ = 0;
};

}  // namespace tempiro::cli
