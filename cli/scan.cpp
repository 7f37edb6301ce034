#include "scan.hpp"

#include <cstring>
#include <vector>

#include "output.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/parse.hpp"
#include "tempiro/utf8.hpp"
#include "utf8.hpp"

namespace tempiro::cli {
namespace {

// Line and column of positions met in increasing order, counted as it goes
// so that each byte is looked at once.
class Places {
public:
    Places(std::string_view text, std::uint64_t columns_before) noexcept
        : text_(text), column_(columns_before) {}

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

// The exact scan reads a part at a time, each ending after a line feed, so
// that a part is still in the processor's cache when its phrases' places
// are counted.
constexpr std::size_t scan_part_size = std::size_t{64} << 10;

}  // namespace

std::uint64_t scan_text(std::string_view text, std::string_view folded, PiecePlace place,
                        const ScanSettings& settings, const std::function<bool(const Found&)>& found,
                        std::string_view before, std::string_view after) {
    static constexpr locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
    Places places(text, place.columns_before);
    std::uint64_t count = 0;
    bool going = true;
    const auto take = [&](const std::vector<Match>& matches, std::ptrdiff_t shift) {
        for (const Match& match : matches) {
            const std::size_t begin = static_cast<std::size_t>(shift + static_cast<std::ptrdiff_t>(match.begin));
            const std::size_t end = static_cast<std::size_t>(shift + static_cast<std::ptrdiff_t>(match.end));
            if (begin >= text.size()) break;  // in the context after the text
            if (!settings.prose && settings.whole_words && !is_whole_word(folded, begin, end)) continue;
            ++count;
            Found phrase{text.substr(begin, end - begin), match.expr, 0, 0,
                         place.offset + begin, place.offset + end};
            if (settings.places) {
                places.advance(begin, phrase.line, phrase.column);
                phrase.line += place.lines_before + 1;
            }
            if (!found(phrase)) {
                going = false;
                return;
            }
        }
    };
    if (settings.prose && (before.empty() || before.back() == '\n') && after.empty()) {
        // Whole lines, or the text's edges: the rules look at nothing else.
        take(extract_prose(text, grammar, {settings.ignore_case, 0}), 0);
        return count;
    }
    if (settings.prose) {
        // The text between its neighbours' bytes, which only the rules read.
        thread_local std::string window;
        window.assign(before);
        window.append(text);
        window.append(after);
        take(extract_prose(window, grammar, {settings.ignore_case, before.size()}),
             -static_cast<std::ptrdiff_t>(before.size()));
        return count;
    }
    for (std::size_t part_begin = 0; going && part_begin < folded.size();) {
        std::size_t part_end = folded.size();
        if (folded.size() - part_begin > scan_part_size) {
            const std::size_t feed = folded.find('\n', part_begin + scan_part_size);
            if (feed != std::string_view::npos) part_end = feed + 1;
        }
        // Each broken sequence is one character that begins no phrase: the
        // phrases of the text with U+FFFD for each.
        take(extract_matches_lenient(folded.substr(part_begin, part_end - part_begin), grammar),
             static_cast<std::ptrdiff_t>(part_begin));
        part_begin = part_end;
    }
    return count;
}

PiecePlace place_after(std::string_view text, PiecePlace place) noexcept {
    place.offset += text.size();
    // One forward pass for the line feeds (memchr is fast where a backward
    // search for the last one is byte by byte), then the characters after
    // the last.
    const char* line = text.data();
    const char* const end = text.data() + text.size();
    std::uint64_t feeds = 0;
    while (const void* feed = std::memchr(line, '\n', static_cast<std::size_t>(end - line))) {
        line = static_cast<const char*>(feed) + 1;
        ++feeds;
    }
    const std::uint64_t columns =
        count_chars(text.substr(static_cast<std::size_t>(line - text.data())));
    if (feeds == 0) {
        place.columns_before += columns;
    } else {
        place.lines_before += feeds;
        place.columns_before = columns;
    }
    return place;
}

PiecePlace place_then(PiecePlace start, PiecePlace delta) noexcept {
    if (delta.lines_before == 0) return {0, start.lines_before, start.columns_before + delta.columns_before};
    return {0, start.lines_before + delta.lines_before, delta.columns_before};
}

void fold_case(std::string_view text, std::string& into) {
    into.assign(text);
    for (std::size_t i = 0; i < into.size(); ++i) {
        const auto b = static_cast<unsigned char>(into[i]);
        if (b >= 'A' && b <= 'Z') {
            into[i] = static_cast<char>(b | 0x20);
        } else if (b == 0xC3 && i + 1 < into.size()) {
            // U+00C0 to U+00DE are C3 80 to C3 9E; × is C3 97.
            const auto next = static_cast<unsigned char>(into[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) into[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
}

}  // namespace tempiro::cli
