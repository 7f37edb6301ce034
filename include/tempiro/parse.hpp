// The two ways text reaches a grammar: a whole-input parse and a scan.
#pragma once

#include <cstddef>
#include <string_view>
#include <variant>

#include "tempiro/match.hpp"
#include "tempiro/scan.hpp"

namespace tempiro {

// A rejected input: the caller's text (borrowed, not copied), the byte offset
// where matching stopped and the grammar's failure detail.
struct ParseFailure {
    std::string_view input;
    std::size_t offset = 0;
    Failure detail{};
};

using ParseResult = std::variant<HumanDateExpr, ParseFailure>;

// Reads the whole input as exactly one phrase. Leftover text, a trailing blank
// included, fails at the end of the phrase; the text is used unchanged.
template <Grammar G>
ParseResult parse(std::string_view input, const G& grammar) noexcept {
    Cursor cursor = input;
    const Result<HumanDateExpr> result = grammar.match(cursor);
    const auto offset = static_cast<std::size_t>(cursor.data() - input.data());
    if (!result) return ParseFailure{input, offset, result.failure()};
    if (!cursor.empty()) return ParseFailure{input, offset, Failure{}};
    return *result;
}

}  // namespace tempiro
