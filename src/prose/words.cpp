/*
 * Reads characters, letters and words of UTF-8 text by byte offset, and folds and compares
 * capitals of ASCII and the accented Latin range À to Þ. Forward searches step by the length that
 * char_at reports, so a broken sequence is passed as one unit and ends a word. Backward searches
 * ask word_char_before at each offset, then skip continuation bytes to reach the start of the
 * character. Nothing is kept between calls: results are offsets into the caller's text, and the
 * bounds passed in must lie within it, since the blank-skipping loops index without a size check.
 */
#include "words.hpp"

#include "tempiro/utf8.hpp"

namespace tempiro {

bool is_word_char(char32_t c) noexcept {
    struct Range {
        char32_t first, last;
    };
    // Sorted; × (U+00D7) and ÷ (U+00F7) fall in the gaps.
    static constexpr Range ranges[] = {
        {U'0', U'9'},     {U'A', U'Z'},     {U'a', U'z'},     {0x00AA, 0x00AA}, {0x00B5, 0x00B5},
        {0x00BA, 0x00BA}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x024F}, {0x0300, 0x036F},
    };
    for (const Range& r : ranges) {
        // Holds only while the ranges stay sorted: one added out of order would be cut off here by
        // a higher one before it.
        if (c < r.first) return false;
        if (c <= r.last) return true;
    }
    return false;
}

}  // namespace tempiro

namespace tempiro::prose {

Char char_at(std::string_view text, std::size_t i) noexcept {
    const Utf8Sequence sequence = utf8_sequence(text, i);
    if (!sequence.valid) return {sequence.length, 0, false};
    static constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // The lead byte gives the top bits and each later byte six more: C3 A9 starts as 3 and becomes
    // 3 << 6 | 0x29 = 0xE9.
    char32_t code = static_cast<unsigned char>(text[i]) & lead_bits[sequence.length];
    for (std::size_t k = 1; k < sequence.length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    return {sequence.length, code, true};
}

bool word_char_at(std::string_view text, std::size_t i) noexcept {
    if (i >= text.size()) return false;
    const Char c = char_at(text, i);
    return c.valid && is_word_char(c.code);
}

bool word_char_before_slow(std::string_view text, std::size_t i) noexcept {
    if (i == 0 || i > text.size()) return false;
    // A well-formed character ending at `i` begins at the last byte before
    // it that is no continuation byte, at most four bytes back; a broken
    // sequence holds at most one byte that is not.
    std::size_t start = i - 1;
    while (start > 0 && i - start < 4 && is_continuation(static_cast<unsigned char>(text[start])))
        --start;
    const Char c = char_at(text, start);
    // The length check refuses an `i` inside a character and a stray byte after one: in C3 A9 80
    // with `i` 3, the character found at 0 ends at 2.
    return c.valid && start + c.length == i && is_word_char(c.code);
}

std::size_t fold_at(char* bytes, std::size_t size, std::size_t i) noexcept {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 'A' && b <= 'Z') {
        bytes[i] = static_cast<char>(b + 0x20);
        return 1;
    }
    if (b == 0xC3 && i + 1 < size) {
        const auto next = static_cast<unsigned char>(bytes[i + 1]);
        // 9F is left out because it is ß, already small; adding 0x20 would turn it into ÿ.
        if (next >= 0x80 && next <= 0x9E && next != 0x97) {
            bytes[i + 1] = static_cast<char>(next + 0x20);
            return 2;
        }
    }
    return 1;
}

namespace {

constexpr bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

}  // namespace

Word word_before(std::string_view text, std::size_t i, std::size_t floor) noexcept {
    std::size_t end = i;
    while (end > floor && is_blank(text[end - 1])) --end;
    // Without a blank the text before touches `i`; at the floor there was nothing but blanks.
    if (end == i || end == floor) return {};
    std::size_t begin = end;
    while (begin > floor && word_char_before(text, begin)) {
        --begin;
        while (begin > floor && is_continuation(static_cast<unsigned char>(text[begin]))) --begin;
    }
    // A word reaching back to the floor may go on before it: not known.
    if (begin == end || (begin == floor && floor > 0 && word_char_before(text, floor))) return {};
    return {begin, end};
}

// Unlike word_before, a word that crosses the floor is returned cut off there, not dropped.
Word last_word_before(std::string_view text, std::size_t i, std::size_t floor) noexcept {
    std::size_t end = i;
    while (end > floor && !word_char_before(text, end)) --end;
    std::size_t begin = end;
    while (begin > floor && word_char_before(text, begin)) {
        --begin;
        while (begin > floor && is_continuation(static_cast<unsigned char>(text[begin]))) --begin;
    }
    return {begin, end};
}

Word word_after(std::string_view text, std::size_t i, std::size_t ceiling) noexcept {
    std::size_t begin = i;
    while (begin < ceiling && is_blank(text[begin])) ++begin;
    if (begin == i) return {};
    return word_at(text, begin, ceiling);
}

Word first_word_after(std::string_view text, std::size_t i, std::size_t ceiling) noexcept {
    std::size_t begin = i;
    while (begin < ceiling) {
        const Char c = char_at(text, begin);
        if (c.valid && is_word_char(c.code)) break;
        begin += c.length;
    }
    // A character that straddles the ceiling can carry `begin` past it.
    return begin >= ceiling ? Word{} : word_at(text, begin, ceiling);
}

Word word_at(std::string_view text, std::size_t i, std::size_t ceiling) noexcept {
    std::size_t end = i;
    while (end < ceiling) {
        const Char c = char_at(text, end);
        // A character that straddles the ceiling is left out whole, so a longer word comes back
        // shortened.
        if (!c.valid || !is_word_char(c.code) || end + c.length > ceiling) break;
        end += c.length;
    }
    return {i, end};
}

// Of the same length.
bool same_letters(std::string_view word, std::string_view lower) noexcept {
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto w = static_cast<unsigned char>(word[i]);
        auto folded = w;
        if (w >= 'A' && w <= 'Z') {
            folded = static_cast<unsigned char>(w + 0x20);
        } else if (i > 0 && static_cast<unsigned char>(word[i - 1]) == 0xC3 && w >= 0x80 &&
                   w <= 0x9E && w != 0x97) {
            folded = static_cast<unsigned char>(w + 0x20);
        }
        if (folded != static_cast<unsigned char>(lower[i])) return false;
    }
    return true;
}

}  // namespace tempiro::prose
