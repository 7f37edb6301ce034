// How far the wide reading at a place can read, for a stream that settles a
// long line before its end.
#include <algorithm>

#include "../locales/pt_br_wide/anchors.hpp"
#include "../prose/words.hpp"
#include "tempiro/phrase_bytes.hpp"
#include "tempiro/wide_stream.hpp"

namespace tempiro {

std::size_t wide_reach(std::string_view text, std::size_t begin) noexcept {
    // A phrase that begins before `begin` has its anchor at most anchor_lead
    // bytes after it, and is read from a window that ends anchor_reach bytes
    // after the anchor, at the end of the word there; a word that goes on
    // for longer than a token can be holds no phrase's end. The library's
    // phrases inside the window reach as phrase_reach says.
    constexpr std::size_t longest_word_tail = 64;
    const std::size_t window_end = std::min(text.size(), begin + wide::anchor_lead + wide::anchor_reach);
    std::size_t end = window_end;
    const std::size_t tail_end = std::min(text.size(), window_end + longest_word_tail);
    while (end < tail_end && text[end] != '\n' && prose::word_char_at(text, end)) ++end;
    return std::max(end, phrase_reach(text, window_end));
}

}  // namespace tempiro
