#include "scan.hpp"

#include <cstring>
#include <vector>

#include "output.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/parse.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/utf8.hpp"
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
    std::uint64_t column_ = 0;
};

}  // namespace

// Scanned a part at a time, each ending after a line feed: a part fits in
// the processor's cache while it is checked and scanned, and is small enough
// that broken UTF-8 in one costs only that part the slower scan by runs.
constexpr std::size_t part_size = std::size_t{64} << 10;

std::uint64_t scan_piece(std::string_view text, PiecePlace place, std::string_view path,
                         const ScanSettings& settings, std::string& out) {
    static constexpr locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
    Places places(text);
    std::uint64_t count = 0;
    const auto take = [&](const std::vector<Match>& matches, std::size_t shift) {
        for (const Match& match : matches) {
            const std::size_t begin = shift + match.begin;
            const std::size_t end = shift + match.end;
            if (settings.whole_words && !is_whole_word(text, begin, end)) continue;
            ++count;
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
    };
    for (std::size_t part_begin = 0; part_begin < text.size();) {
        std::size_t part_end = text.size();
        if (text.size() - part_begin > part_size) {
            const std::size_t feed = text.find('\n', part_begin + part_size);
            if (feed != std::string_view::npos) part_end = feed + 1;
        }
        const std::string_view part = text.substr(part_begin, part_end - part_begin);
        if (!settings.every_position) {
            // The prose scan reads broken UTF-8 itself, and looks at no line but the phrase's.
            take(extract_prose(part, grammar, {settings.ignore_case, 0}), part_begin);
        } else if (!may_hide_characters(part)) {
            // The scan stops at every character here: as over the text with U+FFFD for each broken sequence.
            take(extract_matches(part, grammar), part_begin);
        } else {
            // Each well-formed run on its own, and past the broken sequence that ends it.
            for (std::size_t run = 0; run < part.size();) {
                const std::size_t run_end = run + valid_run(part, run);
                take(extract_matches(part.substr(run, run_end - run), grammar), part_begin + run);
                run = run_end == part.size() ? run_end : run_end + utf8_sequence(part, run_end).length;
            }
        }
        part_begin = part_end;
    }
    return count;
}

}  // namespace tempiro::cli
