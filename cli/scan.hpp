// Finding the phrases of one stretch of text, with their lines and columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "output.hpp"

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
    bool whole_words = false;
    bool places = true;  // fill in each phrase's line and column
};

// Calls `found` for each phrase of `text` (its text, expression and place;
// line and column left 0 without `settings.places`) until it returns false,
// and returns how many it was called for. `folded` is the text that is
// scanned, of the same length: `text` itself, or its copy with capitals made
// small (see fold_case). No phrase holds a broken sequence, and the phrases
// are those of the text with U+FFFD in place of each.
std::uint64_t scan_text(std::string_view text, std::string_view folded, PiecePlace place,
                        const ScanSettings& settings, const std::function<bool(const Found&)>& found);

// Where the stretch after `text` stands, given where `text` stood.
PiecePlace place_after(std::string_view text, PiecePlace place) noexcept;

// `text` with the capitals A to Z and U+00C0 to U+00DE (but ×) made small,
// into `into`: each keeps its length in bytes.
void fold_case(std::string_view text, std::string& into);

}  // namespace tempiro::cli
