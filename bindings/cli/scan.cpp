/*
 * Finds the date phrases in one piece of a larger text and counts them, appending each to the
 * caller's string as JSON or as a line unless only the count is wanted. The piece is cut into runs
 * of well-formed UTF-8, each scanned alone, so no phrase spans a broken sequence. Offsets go from
 * run to piece to whole text, and a forward-only counter supplies lines and columns.
 */
#include "scan.hpp"

#include <cstring>

#include "output.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/parse.hpp"
#include "utf8.hpp"

namespace tempiro::cli {
namespace {

// Line and column of positions met in increasing order, counted as it goes
// so that each byte is looked at once.
class Places {
public:
    explicit Places(std::string_view text) noexcept : text_(text) {}

    // Line (from 0 within the piece) and column (from 1) of `position`.
    void advance(std::size_t position, std::uint64_t& line, std::uint64_t& column) noexcept {
        // `position` must not be below the last one given, or the length passed to memchr would
        // wrap to a huge value.
        const char* p = text_.data() + counted_;
        const char* const end = text_.data() + position;
        while (const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            p = static_cast<const char*>(feed) + 1;
            ++line_;
            line_start_ = static_cast<std::size_t>(p - text_.data());
        }
        counted_ = position;
        if (column_from_ < line_start_) column_from_ = line_start_, column_ = 0;
        column_ += count_chars(text_.substr(column_from_, position - column_from_));
        column_from_ = position;
        line = line_;
        column = column_ + 1;
    }

private:
    std::string_view text_;
    std::size_t counted_ = 0;
    std::uint64_t line_ = 0;
    std::size_t line_start_ = 0;
    std::size_t column_from_ = 0;
    // Characters, not bytes, between the line's start and column_from_.
    std::uint64_t column_ = 0;
};

}  // namespace

std::uint64_t scan_piece(std::string_view text, PiecePlace place, std::string_view path,
                         const ScanSettings& settings, std::string& out) {
    static constexpr locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
    Places places(text);
    std::uint64_t count = 0;
    std::size_t run_begin = 0;
    // Each turn moves forward, since decode gives a length of at least 1 even for a broken
    // sequence.
    while (run_begin < text.size()) {
        const std::size_t run_end = run_begin + valid_run(text, run_begin);
        const std::string_view run = text.substr(run_begin, run_end - run_begin);
        for (const Match& match : extract_matches(run, grammar)) {
            const std::size_t begin = run_begin + match.begin;
            const std::size_t end = run_begin + match.end;
            // Neighbours are looked at only within the run, so a broken byte beside a match counts
            // as a word boundary.
            if (settings.whole_words && !is_whole_word(text, run_begin, run_end, begin, end))
                continue;
            ++count;
            // Leaves before any line or column is worked out, and `out` stays untouched.
            if (settings.output == Output::Count) continue;
            Found found{text.substr(begin, end - begin), match.expr, 0, 0,
                        place.offset + begin, place.offset + end};
            places.advance(begin, found.line, found.column);
            found.line += place.lines_before + 1;
            if (settings.output == Output::Json)
                append_json(out, path, found, settings.today);
            else
                append_line(out, path, found, settings.today);
        }
        // Past the broken sequence that ended the run.
        run_begin = run_end == text.size() ? run_end : run_end + decode(text.data() + run_end, text.data() + text.size()).length;
    }
    return count;
}

}  // namespace tempiro::cli
