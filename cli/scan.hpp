// Finding the phrases of one stretch of text, with their lines and columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "output.hpp"
#include "tempiro/prose.hpp"

namespace tempiro::cli {

// Where a stretch stands in its input: the byte offset of its first byte,
// the line feeds before it and the characters between the last of them and
// the stretch. A stretch begins where the text may be cut (see reader.hpp).
struct PiecePlace {
    std::uint64_t offset = 0;
    std::uint64_t lines_before = 0;
    std::uint64_t columns_before = 0;
};

struct ScanSettings {
    bool prose = true;  // the prose scan; else the library's exact one
    bool ignore_case = false;  // for the prose scan, which folds case itself
    bool whole_words = false;  // for the exact scan: only phrases that are whole words
    bool places = true;  // fill in each phrase's line and column
};

// How much text the prose scan looks at before and after a stretch, to tell
// word starts and to apply its rules: stretches scanned apart read as the
// whole text does when each is given this much of its neighbours.
inline constexpr std::size_t context_before = prose_lookbehind;
inline constexpr std::size_t context_after = prose_lookahead;

// Calls `found` for each phrase of `text` (its text, expression and place;
// line and column left 0 without `settings.places`) until it returns false,
// and returns how many it was called for. `folded` is the text that the
// exact scan reads, of the same length: `text` itself, or its copy with
// capitals made small (see fold_case). `before` and `after` are the bytes
// just before and after `text` in the input (at most context_before and
// context_after of them), which the prose scan reads but takes no phrase
// from. No phrase holds a broken sequence, and the phrases are those of the
// text with U+FFFD in place of each.
std::uint64_t scan_text(std::string_view text, std::string_view folded, PiecePlace place,
                        const ScanSettings& settings, const std::function<bool(const Found&)>& found,
                        std::string_view before = {}, std::string_view after = {});

// Where the stretch after `text` stands, given where `text` stood.
PiecePlace place_after(std::string_view text, PiecePlace place) noexcept;

// Where the text after a stretch stands, given where the stretch began
// (`start`) and the place after it counted from the stretch's own start
// (`delta`); the offset is left 0.
PiecePlace place_then(PiecePlace start, PiecePlace delta) noexcept;

// `text` with the capitals A to Z and U+00C0 to U+00DE (but ×) made small,
// into `into`: each keeps its length in bytes.
void fold_case(std::string_view text, std::string& into);

}  // namespace tempiro::cli
