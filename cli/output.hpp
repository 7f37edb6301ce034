// How a phrase is printed: the grep-like line and the JSON object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "colors.hpp"
#include "reading.hpp"
#include "tempiro/expr.hpp"
#include "tempiro/wide.hpp"

namespace tempiro::cli {

struct Options;

// One phrase with its place: line and column count from 1, the column in
// characters; start and end are byte offsets in the input. A phrase of the
// wide reading has `wide` (its expr is then the library's expression, if it
// has one); a phrase of the library's scans has none.
struct Found {
    std::string_view text;
    HumanDateExpr expr;
    std::uint64_t line;
    std::uint64_t column;
    std::uint64_t start;
    std::uint64_t end;
    const WidePhrase* wide = nullptr;
};

// How results are written, decided once from the options and the inputs.
struct OutputStyle {
    bool with_filename = true;  // PATH: before each result
    bool null_after_path = false;  // a NUL byte instead of the ':' after PATH
    bool color = false;  // ANSI colours for the path, the place, the separators and the phrase
    Colors colors;  // which, when `color`
    bool json = false;  // for counts and paths alone
    ReadSettings read;  // how the wide reading's phrases are read
};

// The style for these options. `one_plain_input`: the command line names a
// single input that is no directory (or none, without -r), whose path is
// then left out unless -H asks for it. Colour under --color=auto needs a
// terminal and a TERM other than "dumb"; GREP_COLORS changes its colours.
OutputStyle output_style(const Options& options, bool one_plain_input, bool stdout_is_terminal);

// Where a phrase's place (its line and column) lies in its output, so that
// the output may be made before the place is known and the place written
// in afterwards (append_place_span).
struct PlaceSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// PATH:LINE:COLUMN: TEXT DATE and a line feed; for the wide reading,
// PATH:LINE:COLUMN: TEXT READING, the reading in ISO 8601 (iso_reading).
void append_line(std::string& out, std::string_view path, const Found& found, CalendarDate today,
                 const OutputStyle& style, PlaceSpan* place = nullptr);

// One JSON object on one line, the path always in it.
void append_json(std::string& out, std::string_view path, const Found& found, CalendarDate today,
                 const OutputStyle& style, PlaceSpan* place = nullptr);

// What the PlaceSpan of append_line (json false) or append_json holds, for
// this line and column.
void append_place_span(std::string& out, bool json, std::uint64_t line, std::uint64_t column,
                       const OutputStyle& style);

// PATH:N, N alone without the path, or {"path": PATH, "count": N} for JSON.
void append_count(std::string& out, std::string_view path, std::uint64_t count,
                  const OutputStyle& style);

// The path alone for -l and -L: followed by a line feed, or by a NUL byte
// with -Z; {"path": PATH} for JSON.
void append_path(std::string& out, std::string_view path, const OutputStyle& style);

}  // namespace tempiro::cli
