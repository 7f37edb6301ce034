// The two ways text reaches a grammar: a whole-input parse and a scan.
#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

#include "tempiro/detail/phrase_starts.hpp"
#include "tempiro/detail/stops.hpp"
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

    friend constexpr bool operator==(const Match&, const Match&) noexcept = default;
};

// A grammar that can tell, without matching, where a phrase may begin (see
// detail/phrase_starts.hpp); the scan then tries only those positions.
template <class G>
concept SkippingGrammar = Grammar<G> && requires(const G& grammar) {
    { grammar.phrase_starts() } -> std::same_as<const detail::PhraseStarts&>;
};

namespace detail {

// The step from the character at `position` to the next one.
inline std::size_t step(std::string_view input, std::size_t position) noexcept {
    const std::size_t length = utf8_length(static_cast<unsigned char>(input[position]));
    return length < input.size() - position ? length : input.size() - position;
}

// The scan as defined: the grammar at every character position, leftmost
// first; a failure steps one whole character on, a match resumes after the
// phrase. Each phrase goes to found(expr, begin, end). Returns false when a
// phrase of no text was read where nothing was skipped: the scan would loop
// forever, so it gives up and the result is the empty list.
template <Grammar G, class Found>
bool scan_plain(std::string_view input, const G& grammar, Found&& found) {
    std::size_t position = 0;
    for (;;) {
        const std::size_t search_start = position;
        for (;;) {
            Cursor cursor = input.substr(position);
            if (const Result<HumanDateExpr> result = grammar.match(cursor)) {
                const std::size_t end = input.size() - cursor.size();
                if (end == search_start) return false;
                found(*result, position, end);
                position = end;
                break;
            }
            if (position == input.size()) return true;
            position += step(input, position);
        }
    }
}

// The same results, with the grammar tried only where a phrase may begin. The
// positions in between are ones where the plain scan's grammar would fail at
// once, and the scan moves over them the way the stepping would (see
// detail/stops.hpp): straight to the next stop when that is a possible phrase
// start, character by character up to a stop where broken UTF-8 could make
// the stepping pass it by. `position` is always one that the stepping reaches;
// `from` is where to look for the next stop.
template <SkippingGrammar G, class Found>
bool scan_skipping(std::string_view input, const G& grammar, Found&& found,
                   StopSearch search = find_stops) {
    const PhraseStarts& starts = grammar.phrase_starts();
    Stops stops(starts, input, search);
    std::size_t position = 0;
    std::size_t from = 0;
    std::size_t search_start = 0;
    for (;;) {
        const std::size_t stop = stops.next(from);
        if (stop == input.size()) return true;  // no phrase begins in the rest
        // The search looks at fewer bytes than the exact test, and by
        // nibble; where the exact test says no, the grammar would fail.
        if (!starts.may_begin(input, stop)) {
            from = stop + 1;
            continue;
        }
        if (may_be_stepped_over(input, stop)) {
            while (position < stop) position += step(input, position);
            if (position != stop) {
                from = position;
                continue;
            }
        } else {
            position = stop;
        }
        Cursor cursor = input.substr(position);
        if (const Result<HumanDateExpr> result = grammar.match(cursor)) {
            const std::size_t end = input.size() - cursor.size();
            if (end == search_start) return false;
            found(*result, position, end);
            position = search_start = end;
        } else {
            position += step(input, position);
        }
        from = position;
    }
}

// The skipping scan when the grammar offers it, else the plain one.
template <Grammar G, class Found>
bool scan(std::string_view input, const G& grammar, Found&& found) {
    if constexpr (SkippingGrammar<G>) {
        return scan_skipping(input, grammar, found);
    } else {
        return scan_plain(input, grammar, found);
    }
}

enum class Positions { Skipping, Every };

// The scan's phrases as a list of make(expr, begin, end).
template <Positions positions, Grammar G, class Make>
auto collect(std::string_view input, const G& grammar, Make make) {
    std::vector<decltype(make(HumanDateExpr{}, 0, 0))> items;
    const auto found = [&](const HumanDateExpr& expr, std::size_t begin, std::size_t end) {
        items.push_back(make(expr, begin, end));
    };
    const bool complete = positions == Positions::Every ? scan_plain(input, grammar, found)
                                                        : scan(input, grammar, found);
    if (!complete) items.clear();
    return items;
}

inline constexpr auto as_match = [](const HumanDateExpr& expr, std::size_t begin, std::size_t end) {
    return Match{expr, begin, end};
};

inline constexpr auto as_expr = [](const HumanDateExpr& expr, std::size_t, std::size_t) { return expr; };

}  // namespace detail

// Every phrase of the text, leftmost first and never overlapping, with spans.
// At each character position the grammar is tried; a failure steps one whole
// character on. A phrase of no text where nothing was skipped would loop
// forever, so the scan then gives up with nothing.
template <Grammar G>
std::vector<Match> extract_matches(std::string_view input, const G& grammar) {
    return detail::collect<detail::Positions::Skipping>(input, grammar, detail::as_match);
}

// The same, trying the grammar at every position: the definition itself, kept
// for checking the skipping scan against it.
template <Grammar G>
std::vector<Match> extract_matches_plain(std::string_view input, const G& grammar) {
    return detail::collect<detail::Positions::Every>(input, grammar, detail::as_match);
}

// Every phrase of the text, in order; an empty list when there is none.
template <Grammar G>
std::vector<HumanDateExpr> extract_all(std::string_view input, const G& grammar) {
    return detail::collect<detail::Positions::Skipping>(input, grammar, detail::as_expr);
}

}  // namespace tempiro
