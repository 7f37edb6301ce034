/*
 * Reads a GREP_COLORS value over the default colours, a later item overriding an earlier one, and
 * wraps text in the resulting SGR parameters, which go into the output as they stand and so are
 * held to digits and ';' when parsed.
 */
#include "colors.hpp"

namespace tempiro::cli {
namespace {

// An empty value passes too, so "fn=" leaves the path plain.
bool is_sgr(std::string_view value) noexcept {
    return value.find_first_not_of("0123456789;") == std::string_view::npos;
}

}  // namespace

Colors parse_grep_colors(std::string_view spec) {
    Colors colors;
    while (!spec.empty()) {
        const std::size_t colon = spec.find(':');
        const std::string_view item = spec.substr(0, colon);
        // The last item has no ':' after it; emptying spec then ends the loop.
        spec = colon == std::string_view::npos ? std::string_view{} : spec.substr(colon + 1);
        const std::size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        if (equals == std::string_view::npos) {
            if (name == "ne") colors.erase_line = false;
            continue;  // rv, and names that need a value given none
        }
        const std::string_view value = item.substr(equals + 1);
        // Items before this one stay applied: "fn=34:ln=x:se=31" changes the path and leaves the
        // separator at its default.
        if (!is_sgr(value)) break;
        if (name == "ms" || name == "mt") colors.phrase = value;
        else if (name == "fn") colors.path = value;
        else if (name == "ln") colors.line = value;
        else if (name == "bn") colors.column = value;
        else if (name == "se") colors.separator = value;
        else if (name == "ne") colors.erase_line = false;
    }
    return colors;
}

void append_painted(std::string& out, std::string_view sgr, std::string_view text, const Colors& colors) {
    if (sgr.empty()) {
        out += text;
        return;
    }
    out += "\x1b[";
    out += sgr;
    out += colors.erase_line ? "m\x1b[K" : "m";
    out += text;
    out += colors.erase_line ? "\x1b[m\x1b[K" : "\x1b[m";
}

}  // namespace tempiro::cli
