#include "tempiro/report.hpp"

#include <algorithm>
#include <cstdint>

#include "tempiro/utf8.hpp"

namespace tempiro {
namespace {

// Number of characters in `text` if it is well-formed UTF-8, or -1 otherwise.
std::int64_t utf8_characters(std::string_view text) noexcept {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const Utf8Sequence sequence = utf8_sequence(text, i);
        if (!sequence.valid) return -1;
        i += sequence.length;
    }
    return count;
}

void append_number(std::string& out, std::size_t n) { out += std::to_string(n); }

void render_single_line(const ParseFailure& failure, std::string& out) {
    out += failure.input;
    out += '\n';
    out.append(failure.offset, ' ');  // bytes, not characters
    out += "^\n";
}

void render_multi_line(const ParseFailure& failure, std::string& out) {
    const std::string_view input = failure.input;
    const std::size_t o = failure.offset;
    const std::size_t s = std::min(o, input.size() - 1);
    const std::size_t e = o - s;

    // The line feed at s itself belongs to the line it ends.
    const std::size_t previous_feed = s == 0 ? std::string_view::npos : input.rfind('\n', s - 1);
    const std::size_t b = previous_feed == std::string_view::npos ? 0 : previous_feed + 1;
    const auto line_index =
        static_cast<std::size_t>(std::count(input.begin(), input.begin() + b, '\n'));

    // A multi-byte character at s leaves the bytes through s incomplete, so the
    // column then counts bytes; everywhere else it counts characters.
    const std::int64_t characters = utf8_characters(input.substr(b, s - b + 1));
    const std::size_t column_index =
        (characters >= 0 ? static_cast<std::size_t>(characters - 1) : s - b) + e;

    const std::size_t line_end = input.find('\n', b);
    const std::string_view line =
        input.substr(b, line_end == std::string_view::npos ? std::string_view::npos : line_end - b);

    const std::size_t L = line_index + 1;
    const std::size_t C = column_index + 1;
    const std::size_t G = std::to_string(L).size();

    out += "parse error at line ";
    append_number(out, L);
    out += ", column ";
    append_number(out, C);
    out += '\n';
    out.append(G, ' ');
    out += " |\n";
    append_number(out, L);
    out += " | ";
    out += line;
    out += '\n';
    out.append(G, ' ');
    out += " | ";
    out.append(C - 1, ' ');
    out += "^\n";
}

}  // namespace

void render_report(const ParseFailure& failure, std::string& out) {
    if (failure.input.find('\n') == std::string_view::npos) {
        render_single_line(failure, out);
    } else {
        render_multi_line(failure, out);
    }
}

std::string render_report(const ParseFailure& failure) {
    std::string out;
    render_report(failure, out);
    return out;
}

}  // namespace tempiro
