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

#include <cstddef>
#include <string_view>

#include "tempiro/match.hpp"

namespace tempiro::locales {

inline bool literal(Cursor& cursor, std::string_view text) noexcept {
    if (!cursor.starts_with(text)) return false;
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

// A choice of literals with values, tried in table order. Literals do not move
// on failure, so a failed choice leaves the cursor where it began.
template <class T, std::size_t N>
Result<T> one_of(Cursor& cursor, const Word<T> (&table)[N]) noexcept {
    for (const Word<T>& word : table) {
        if (literal(cursor, word.text)) return word.value;
    }
    return Failure{};
}

// A choice of literals whose text is discarded.
template <std::size_t N>
bool any_of(Cursor& cursor, const std::string_view (&table)[N]) noexcept {
    for (const std::string_view word : table) {
        if (literal(cursor, word)) return true;
    }
    return false;
}

// An optional part: `part` is a callable taking the cursor and returning
// something testable; on failure the cursor goes back and nothing is kept.
template <class Part>
void optional(Cursor& cursor, Part part) noexcept {
    const Cursor start = cursor;
    if (!part(cursor)) cursor = start;
}

}  // namespace tempiro::locales
