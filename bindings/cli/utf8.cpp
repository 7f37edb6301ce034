#include "utf8.hpp"

#include <cstring>

namespace tempiro::cli {
namespace {

constexpr bool in(unsigned char byte, unsigned char low, unsigned char high) noexcept {
    return byte >= low && byte <= high;
}

// Eight ASCII bytes at `p`: the common case, taken a word at a time.
bool ascii8(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

}  // namespace

Char decode(const char* p, const char* end) noexcept {
    const auto lead = static_cast<unsigned char>(*p);
    if (lead < 0x80) return {1, lead, true};
    // The range of the second byte depends on the lead (no overlong forms,
    // no surrogates, nothing past U+10FFFF); later bytes are 80 to BF.
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    char32_t value;
    if (in(lead, 0xC2, 0xDF)) {
        length = 2, value = lead & 0x1Fu;
    } else if (in(lead, 0xE0, 0xEF)) {
        length = 3, value = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (in(lead, 0xF0, 0xF4)) {
        length = 4, value = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, 0xFFFD, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (p + i == end) return {i, 0xFFFD, false};
        const auto byte = static_cast<unsigned char>(p[i]);
        if (!in(byte, low, high)) return {i, 0xFFFD, false};
        value = (value << 6) | (byte & 0x3Fu);
        low = 0x80, high = 0xBF;
    }
    return {length, value, true};
}

std::size_t valid_run(std::string_view text, std::size_t from) noexcept {
    const char* const begin = text.data() + from;
    const char* const end = text.data() + text.size();
    const char* p = begin;
    while (p != end) {
        if (end - p >= 8 && ascii8(p)) {
            p += 8;
            continue;
        }
        const Char c = decode(p, end);
        if (!c.valid) break;
        p += c.length;
    }
    return static_cast<std::size_t>(p - begin);
}

std::uint64_t count_chars(std::string_view text) noexcept {
    const char* p = text.data();
    const char* const end = p + text.size();
    std::uint64_t count = 0;
    while (p != end) {
        if (end - p >= 8 && ascii8(p)) {
            p += 8, count += 8;
            continue;
        }
        p += decode(p, end).length;
        ++count;
    }
    return count;
}

bool is_word_char(char32_t c) noexcept {
    struct Range {
        char32_t first, last;
    };
    // Sorted; × (U+00D7) and ÷ (U+00F7) fall in the gaps.
    static constexpr Range ranges[] = {
        {U'0', U'9'},       {U'A', U'Z'},       {U'a', U'z'},       {0x00AA, 0x00AA},
        {0x00B5, 0x00B5},   {0x00BA, 0x00BA},   {0x00C0, 0x00D6},   {0x00D8, 0x00F6},
        {0x00F8, 0x024F},   {0x0300, 0x036F},
    };
    for (const Range& r : ranges) {
        if (c < r.first) return false;
        if (c <= r.last) return true;
    }
    return false;
}

bool is_whole_word(std::string_view text, std::size_t run_begin, std::size_t run_end,
                   std::size_t begin, std::size_t end) noexcept {
    if (begin > run_begin) {
        // Inside a well-formed run a character starts at the first byte
        // that is not a continuation byte.
        std::size_t start = begin - 1;
        while (start > run_begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        if (is_word_char(decode(text.data() + start, text.data() + begin).code_point))
            return false;
    }
    if (end < run_end &&
        is_word_char(decode(text.data() + end, text.data() + run_end).code_point))
        return false;
    return true;
}

}  // namespace tempiro::cli
