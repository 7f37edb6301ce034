// The colours of the output, as grep paints its own: the defaults, and the
// GREP_COLORS variable that changes them.
#pragma once

#include <string>
#include <string_view>

namespace tempiro::cli {

// What --color paints. Each part holds an SGR sequence's parameters ("01;31"),
// empty for a part left plain; grep's names are in brackets.
struct Colors {
    std::string phrase = "01;31";  // the phrase found [ms, or mt for both ms and mc]
    std::string path = "35";  // [fn]
    std::string line = "32";  // the line number [ln]
    std::string column = "32";  // the column, where grep -ob puts a byte offset [bn]
    std::string separator = "36";  // each ':' after a path or a number [se]
    bool erase_line = true;  // each sequence followed by \e[K, clearing to the line's end; [ne] drops it
};

// grep's defaults changed by a GREP_COLORS value, read as grep reads it:
// NAME=VALUE and NAME items between ':', a VALUE of digits and ';' alone.
// Names this output has no use for (mc, sl, cx, rv) and unknown names are
// passed over; a VALUE with anything else in it ends the reading there,
// keeping what came before.
Colors parse_grep_colors(std::string_view spec);

// `text` painted with `sgr`: \e[SGRm, \e[K, the text, \e[m, \e[K (without
// the \e[K under ne); the text alone when `sgr` is empty.
void append_painted(std::string& out, std::string_view sgr, std::string_view text, const Colors& colors);

}  // namespace tempiro::cli
