// Finding the phrases of one piece of text, with their lines and columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tempiro/calendar.hpp"

namespace tempiro::cli {

enum class Output { Count, Lines, Json };

struct ScanSettings {
    Output output = Output::Lines;
    bool whole_words = false;
    bool every_position = false;  // the exact scan, not the prose one
    bool ignore_case = false;     // for the prose scan
    CalendarDate today{};
};

// Where a piece stands in its input: the byte offset of its first byte and
// the number of line feeds before it. A piece begins at the start of a line.
struct PiecePlace {
    std::uint64_t offset = 0;
    std::uint64_t lines_before = 0;
};

// Appends the piece's phrases to `out` in the chosen output (nothing for
// Count) and returns how many there are. No phrase holds a broken
// sequence, and the phrases are those of the text with U+FFFD in place of
// each: where a lead byte cut short could make the scan step over the
// character after it, each well-formed run is scanned on its own.
std::uint64_t scan_piece(std::string_view text, PiecePlace place, std::string_view path,
                         const ScanSettings& settings, std::string& out);

}  // namespace tempiro::cli
