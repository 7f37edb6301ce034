// The matching primitives every locale grammar is written with. Each reads at
// the cursor, moves it forward over what it matched, and on failure leaves it
// where the conventions below say; none allocates.
//
// - literal: exact bytes, case-sensitive, no look at what follows;
//   does not move on failure.
// - space: one or more U+0020 or U+0009; does not move on failure.
// - digits: one or more ASCII digits; does not move on failure.
// - sequence: plain statements one after another with an early return; the
//   cursor stays after the parts already matched.
// - optional: sets the cursor back when its part fails.
// - choice: each alternative from the same place; when all fail, the cursor
//   stays where the last one left it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "tempiro/match.hpp"

namespace tempiro::locales {

// Byte by byte rather than through memcmp: the literals are a few bytes
// long and most comparisons end at the first or second byte, where a call
// would cost more than the comparison.
inline bool literal(Cursor& cursor, std::string_view text) noexcept {
    if (cursor.size() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (cursor[i] != text[i]) return false;
    }
    cursor.remove_prefix(text.size());
    return true;
}

inline bool space(Cursor& cursor) noexcept {
    std::size_t n = 0;
    while (n < cursor.size() && (cursor[n] == ' ' || cursor[n] == '\t')) ++n;
    cursor.remove_prefix(n);
    return n > 0;
}

constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// The run of ASCII digits at the cursor; empty when there is none.
inline std::string_view digits(Cursor& cursor) noexcept {
    std::size_t n = 0;
    while (n < cursor.size() && is_digit(cursor[n])) ++n;
    const std::string_view run = cursor.substr(0, n);
    cursor.remove_prefix(n);
    return run;
}

// The text of a table entry, with or without a value.
constexpr std::string_view text_of(std::string_view word) noexcept { return word; }
template <class T>
constexpr std::string_view text_of(const Word<T>& word) noexcept { return word.text; }

// For each first byte, the index range of a table that holds every entry
// beginning with it. A literal whose first byte differs from the cursor's
// cannot match, so a choice may pass over those entries without trying them.
struct FirstByteRanges {
    std::array<std::uint8_t, 256> begin{}, end{};
};

template <class Entry, std::size_t N>
constexpr FirstByteRanges first_byte_ranges(const Entry (&table)[N]) {
    static_assert(N < 256, "indices are stored in a byte");
    FirstByteRanges r;
    for (std::size_t i = N; i-- > 0;) {
        const auto first = static_cast<unsigned char>(text_of(table[i])[0]);
        r.begin[first] = static_cast<std::uint8_t>(i);
        if (r.end[first] == 0) r.end[first] = static_cast<std::uint8_t>(i + 1);
    }
    return r;
}

template <const auto& table>
inline constexpr FirstByteRanges ranges_of = first_byte_ranges(table);

// A choice of the table's literals, in table order: the index of the first
// that matches (the cursor moved past it), or the table's size when none does
// (the cursor where it began).
template <const auto& table>
std::size_t choice(Cursor& cursor) noexcept {
    if (cursor.empty()) return std::size(table);
    const auto first = static_cast<unsigned char>(cursor.front());
    for (std::size_t i = ranges_of<table>.begin[first]; i < ranges_of<table>.end[first]; ++i) {
        const std::string_view text = text_of(table[i]);
        if (static_cast<unsigned char>(text[0]) == first && literal(cursor, text)) return i;
    }
    return std::size(table);
}

// A choice of literals with values.
template <const auto& table>
auto one_of(Cursor& cursor) noexcept -> Result<decltype(table[0].value)> {
    const std::size_t i = choice<table>(cursor);
    if (i == std::size(table)) return Failure{};
    return table[i].value;
}

// A choice of literals whose text is discarded.
template <const auto& table>
bool any_of(Cursor& cursor) noexcept {
    return choice<table>(cursor) != std::size(table);
}

// An optional part: `part` is a callable taking the cursor and returning
// something testable; on failure the cursor goes back and nothing is kept.
template <class Part>
void optional(Cursor& cursor, Part part) noexcept {
    const Cursor start = cursor;
    if (!part(cursor)) cursor = start;
}

}  // namespace tempiro::locales
