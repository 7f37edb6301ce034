#include "places.hpp"

#include "chars.hpp"
#include "tempiro/detail/count_byte.hpp"

namespace tempiro::cli {

PiecePlace place_after(std::string_view text, PiecePlace place) noexcept {
    place.offset += text.size();
    // The line feeds counted a vector at a time; the characters after the
    // last of them, which a backward search finds within a line.
    const std::size_t feeds = detail::count_byte(text, '\n');
    if (feeds == 0) {
        place.columns_before += count_chars(text);
    } else {
        place.lines_before += feeds;
        place.columns_before = count_chars(text.substr(text.rfind('\n') + 1));
    }
    return place;
}

PiecePlace place_then(PiecePlace start, PiecePlace delta) noexcept {
    if (delta.lines_before == 0) return {0, start.lines_before, start.columns_before + delta.columns_before};
    return {0, start.lines_before + delta.lines_before, delta.columns_before};
}

}  // namespace tempiro::cli
