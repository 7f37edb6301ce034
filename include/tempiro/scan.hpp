// The scan: every phrase of a longer text, leftmost first and never
// overlapping, with the grammar tried only where a phrase may begin when the
// grammar can tell where that is.
#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>
#include <vector>

#include "tempiro/detail/phrase_starts.hpp"
#include "tempiro/detail/stops.hpp"
#include "tempiro/match.hpp"
#include "tempiro/utf8.hpp"

namespace tempiro {

// The search for phrase starts in use: the one the environment variable
// TEMPIRO_SEARCH names (portable, ssse3, avx2, avx512 or neon), else the
// default for this processor, the one measured fastest on its kind (see
// detail/isa.hpp). The variable also caps the instruction set of every
// other vector path of the library and the program, and the Python
// module's vector encoders (their fallback blocks are chosen when compiling).
std::string_view search_name() noexcept;

// Why TEMPIRO_SEARCH was not followed, as one line naming the choices this
// processor has, or empty when it was followed or is unset. The library
// reports it on standard error once, at its first scan, and goes on with
// the default search; a program may make it fatal.
std::string_view search_error() noexcept;

// A grammar that can tell, without matching, where a phrase may begin (see
// detail/phrase_starts.hpp); the scan then tries only those positions.
template <class G>
concept SkippingGrammar = Grammar<G> && requires(const G& grammar) {
    { grammar.phrase_starts() } -> std::same_as<const detail::PhraseStarts&>;
};

namespace detail {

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
            position += utf8_step(input, position);
        }
    }
}

// A grammar that takes the literals the exact test left at the cursor (see
// detail/phrase_starts.hpp), so that it need not test again, and may decide
// from them alone.
template <class G>
concept LiteralsGrammar = SkippingGrammar<G> && requires(const G& grammar, Cursor& cursor,
                                                         PhraseStarts::Literals literals) {
    { grammar.match_at(cursor, literals) } -> std::same_as<Result<HumanDateExpr>>;
};

template <SkippingGrammar G>
Result<HumanDateExpr> match_with(const G& grammar, Cursor& cursor,
                                 PhraseStarts::Literals literals) noexcept {
    if constexpr (LiteralsGrammar<G>) {
        return grammar.match_at(cursor, literals);
    } else {
        return grammar.match(cursor);
    }
}

// A receiver of phrases that holds them in a list may be told, when the list
// is full, how many the text is likely to hold, so that the list grows once
// to about its size instead of doubling into fresh memory again and again.
template <class Found>
void make_room(Found& found, const Candidates& candidates) noexcept {
    if constexpr (requires { found.full(); found.expect(std::size_t{}); }) {
        if (found.full()) found.expect(candidates.expected());
    }
}

// The same results, with the grammar tried only where a phrase may begin. The
// positions in between are ones where the plain scan's grammar would fail at
// once, and the scan moves over them the way the stepping would (see
// detail/stops.hpp): straight to the next candidate when that is a possible
// phrase start, character by character up to a candidate where broken UTF-8
// could make the stepping pass it by. `position` is always one that the
// stepping reaches; `from` is where to look for the next candidate.
template <SkippingGrammar G, class Found>
bool scan_skipping(std::string_view input, const G& grammar, Found&& found,
                   StopSearch search = find_stops) {
    Candidates candidates(grammar.phrase_starts(), input, search);
    std::size_t position = 0;
    std::size_t from = 0;
    std::size_t search_start = 0;
    for (;;) {
        const std::size_t stop = candidates.next(from);
        if (stop == input.size()) return true;  // no phrase begins in the rest
        if (may_be_stepped_over(input, stop)) {
            while (position < stop) position += utf8_step(input, position);
            if (position != stop) {
                from = position;
                continue;
            }
        } else {
            position = stop;
        }
        Cursor cursor = input.substr(position);
        if (const Result<HumanDateExpr> result =
                match_with(grammar, cursor, candidates.literals())) {
            const std::size_t end = input.size() - cursor.size();
            if (end == search_start) return false;
            make_room(found, candidates);
            found(*result, position, end);
            position = search_start = end;
        } else {
            position += utf8_step(input, position);
        }
        from = position;
    }
}

// The scan of text that may hold broken UTF-8, read the forgiving way: each
// maximal ill-formed subpart (see utf8.hpp) is one character that begins no
// phrase, so the results are those of the text with U+FFFD in place of each,
// the spans those of the text as given. Every ASCII byte then begins a
// character, every literal a phrase may begin with begins with one, and no
// phrase holds a broken sequence (its literals are well formed); so every
// candidate is a place to try, and a failure moves on to the next one, with
// no stepping at all.
template <SkippingGrammar G, class Found>
bool scan_lenient(std::string_view input, const G& grammar, Found&& found,
                  StopSearch search = find_stops) {
    Candidates candidates(grammar.phrase_starts(), input, search);
    std::size_t from = 0;
    std::size_t search_start = 0;
    for (;;) {
        const std::size_t stop = candidates.next(from);
        if (stop == input.size()) return true;
        Cursor cursor = input.substr(stop);
        if (const Result<HumanDateExpr> result =
                match_with(grammar, cursor, candidates.literals())) {
            const std::size_t end = input.size() - cursor.size();
            if (end == search_start) return false;
            make_room(found, candidates);
            found(*result, stop, end);
            from = search_start = end;
        } else {
            from = stop + 1;
        }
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

// What one of the scans above found, as a list of make(expr, begin, end): it
// runs as scan(found). The empty list when the scan gave up.
template <class Item, class Make>
struct Collector {
    std::vector<Item>& items;
    Make make;

    void operator()(const HumanDateExpr& expr, std::size_t begin, std::size_t end) {
        items.push_back(make(expr, begin, end));
    }
    bool full() const noexcept { return items.size() == items.capacity(); }
    // At least half again as many as now, since an estimate below that would
    // only make the list grow more often than pushing would; at most nine
    // times as many and 4096 more, since one made early, on a start unlike
    // the rest, could be far too high.
    void expect(std::size_t total) {
        const std::size_t least = items.size() + items.size() / 2 + 16;
        const std::size_t most = 9 * items.size() + 4096;
        items.reserve(total < least ? least : total > most ? most : total);
    }
};

template <class Make, class Scan>
auto collect(Make make, Scan scan) {
    using Item = decltype(make(HumanDateExpr{}, 0, 0));
    std::vector<Item> items;
    const bool complete = scan(Collector<Item, Make>{items, make});
    if (!complete) items.clear();
    return items;
}

inline constexpr auto as_match = [](const HumanDateExpr& expr, std::size_t begin, std::size_t end) {
    return Match{expr, begin, end};
};

inline constexpr auto as_expr = [](const HumanDateExpr& expr, std::size_t, std::size_t) {
    return expr;
};

// extract_matches and extract_matches_lenient with a given search for stops,
// for checking each search this processor has against the others.
template <SkippingGrammar G>
std::vector<Match> extract_matches_using(StopSearch search, std::string_view input,
                                         const G& grammar) {
    return collect(as_match,
                   [&](auto found) { return scan_skipping(input, grammar, found, search); });
}

template <SkippingGrammar G>
std::vector<Match> extract_matches_lenient_using(StopSearch search, std::string_view input,
                                                 const G& grammar) {
    return collect(as_match,
                   [&](auto found) { return scan_lenient(input, grammar, found, search); });
}

}  // namespace detail

// Every phrase of the text, leftmost first and never overlapping, with spans.
// At each character position the grammar is tried; a failure steps one whole
// character on. A phrase of no text where nothing was skipped would loop
// forever, so the scan then gives up with nothing.
template <Grammar G>
std::vector<Match> extract_matches(std::string_view input, const G& grammar) {
    return detail::collect(detail::as_match,
                           [&](auto found) { return detail::scan(input, grammar, found); });
}

// The same, trying the grammar at every position: the definition itself, kept
// for checking the skipping scan against it.
template <Grammar G>
std::vector<Match> extract_matches_plain(std::string_view input, const G& grammar) {
    return detail::collect(detail::as_match,
                           [&](auto found) { return detail::scan_plain(input, grammar, found); });
}

// Every phrase of a text that may hold broken UTF-8, with spans into it: each
// maximal ill-formed subpart counts as one character that begins no phrase,
// so the phrases are those that extract_matches finds in the text with each
// replaced by U+FFFD, and the spans are where they stand in the text as
// given. On well-formed text it is extract_matches.
template <SkippingGrammar G>
std::vector<Match> extract_matches_lenient(std::string_view input, const G& grammar) {
    return detail::collect(detail::as_match, [&](auto found) {
        return detail::scan_lenient(input, grammar, found);
    });
}

// Every phrase of the text, in order; an empty list when there is none.
template <Grammar G>
std::vector<HumanDateExpr> extract_all(std::string_view input, const G& grammar) {
    return detail::collect(detail::as_expr,
                           [&](auto found) { return detail::scan(input, grammar, found); });
}

}  // namespace tempiro
