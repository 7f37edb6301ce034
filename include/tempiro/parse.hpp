// The two ways text reaches a grammar: a whole-input parse and a scan.
#pragma once

#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

#include "tempiro/match.hpp"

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

// The byte length of the UTF-8 character that begins with `lead`. A stray
// continuation byte counts as one so that the scan always moves on.
constexpr std::size_t utf8_length(unsigned char lead) noexcept {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// A phrase found by the scan, with its byte span in the text.
struct Match {
    HumanDateExpr expr;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Every phrase of the text, leftmost first and never overlapping, with spans.
// At each character position the grammar is tried; a failure steps one whole
// character on. A phrase of no text where nothing was skipped would loop
// forever, so the scan then gives up with nothing.
template <Grammar G>
std::vector<Match> extract_matches(std::string_view input, const G& grammar) {
    std::vector<Match> found;
    Cursor cursor = input;
    const auto position = [&] { return static_cast<std::size_t>(cursor.data() - input.data()); };
    for (;;) {
        const std::size_t search_start = position();
        for (;;) {
            const Cursor attempt = cursor;
            const Result<HumanDateExpr> result = grammar.match(cursor);
            if (result) {
                found.push_back(Match{*result, static_cast<std::size_t>(attempt.data() - input.data()),
                                      position()});
                break;
            }
            cursor = attempt;
            if (cursor.empty()) return found;
            const std::size_t step = utf8_length(static_cast<unsigned char>(cursor.front()));
            cursor.remove_prefix(step < cursor.size() ? step : cursor.size());
        }
        if (position() == search_start) return {};
    }
}

// Every phrase of the text, in order; an empty list when there is none.
template <Grammar G>
std::vector<HumanDateExpr> extract_all(std::string_view input, const G& grammar) {
    const std::vector<Match> matches = extract_matches(input, grammar);
    std::vector<HumanDateExpr> exprs;
    exprs.reserve(matches.size());
    for (const Match& m : matches) exprs.push_back(m.expr);
    return exprs;
}

}  // namespace tempiro
