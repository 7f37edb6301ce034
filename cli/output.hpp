// How a phrase is printed: the grep-like line and the JSON object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tempiro/expr.hpp"

namespace tempiro::cli {

// One phrase with its place: line and column count from 1, the column in
// characters; start and end are byte offsets in the input.
struct Found {
    std::string_view text;
    HumanDateExpr expr;
    std::uint64_t line;
    std::uint64_t column;
    std::uint64_t start;
    std::uint64_t end;
};

// How results are written, decided once from the options and the inputs.
struct OutputStyle {
    bool with_filename = true;  // PATH: before each result
    bool null_after_path = false;  // a NUL byte instead of the ':' after PATH
    bool color = false;  // ANSI colours for the path, the place and the phrase
};

// PATH:LINE:COLUMN: TEXT DATE and a line feed (PATH: as the style says).
void append_line(std::string& out, const OutputStyle& style, std::string_view path, const Found& found,
                 CalendarDate today);

// One JSON object on one line.
void append_json(std::string& out, std::string_view path, const Found& found, CalendarDate today);

// PATH:N (PATH: as the style says), or {"path": PATH, "count": N} for JSON.
void append_count(std::string& out, const OutputStyle& style, std::string_view path, std::uint64_t count,
                  bool json);

// YYYY-MM-DD; years outside 0 to 9999 with a sign and at least four digits.
std::string format_date(CalendarDate date);

// A JSON string; bytes that are not UTF-8 become U+FFFD.
void append_json_string(std::string& out, std::string_view text);

}  // namespace tempiro::cli
