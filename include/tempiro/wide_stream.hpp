// The wide reading (wide.hpp) as a scan of the stream scanner (stream.hpp).
// Its phrases hold bytes after which the library's phrases may be cut
// («25/12», «às 10:30», «sexta-feira, 20»), so a text is cut for it only
// after a line feed, which no phrase holds and no rule reads across; a line
// longer than a step is settled by its reach, so no line is held whole.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "tempiro/stream.hpp"
#include "tempiro/wide.hpp"

namespace tempiro {

constexpr bool cuts_after_line_feed(char c) noexcept { return c == '\n'; }

// How far the wide reading can read from `begin`: its reading there, and at
// every place before it, is the same on the text and on its bytes
// [0, wide_reach) alone. It never decreases from one place to the next.
std::size_t wide_reach(std::string_view text, std::size_t begin) noexcept;

struct WideScan {
    using Phrase = WidePhrase;
    static constexpr std::size_t lookbehind = wide_lookbehind;
    static constexpr std::size_t lookahead = wide_lookahead;
    static constexpr bool (*cuts_after)(char) noexcept = cuts_after_line_feed;
    static constexpr std::size_t (*reach)(std::string_view, std::size_t) noexcept = wide_reach;
    WideOptions options;  // its `start` is the stream's

    void find(std::string_view window, std::size_t start, std::vector<Phrase>& out) const {
        WideOptions here = options;
        here.start = start;
        const std::vector<WidePhrase> found = extract_wide(window, here);
        out.insert(out.end(), found.begin(), found.end());
    }
};

}  // namespace tempiro
