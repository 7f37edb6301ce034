#include "utf8.hpp"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TEMPIRO_CLI_SSE2 1
#endif

namespace tempiro::cli {
namespace {

constexpr bool in(unsigned char byte, unsigned char low, unsigned char high) noexcept {
    return byte >= low && byte <= high;
}

// The high bits of the eight bytes at `p`: zero when all are ASCII.
std::uint64_t non_ascii8(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word & 0x8080808080808080u;
}

bool ascii8(const char* p) noexcept { return non_ascii8(p) == 0; }

constexpr std::uint64_t bad_word = ~std::uint64_t{0};

// Whether the eight bytes at `p` (little-endian) are ASCII and two-byte
// sequences only, each lead C2 to DF followed by a continuation byte; the
// lead of a pair may be the last byte of the word before (`pending` 0x80).
// Gives bad_word when not, else whether the last byte is a pending lead.
std::uint64_t pairs_of_two8(const char* p, std::uint64_t pending) noexcept {
    constexpr std::uint64_t highs = 0x8080808080808080u;
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t high = word & highs;
    const std::uint64_t bit6 = (word << 1) & highs;
    const std::uint64_t bit5 = (word << 2) & highs;
    const std::uint64_t lead = high & bit6;
    const std::uint64_t continuation = high & ~bit6;
    // C0 and C1 would be overlong: bits 4 to 1 of a lead must not all be 0.
    const std::uint64_t low_bits = (((word & 0x1E1E1E1E1E1E1E1Eu) + 0x7F7F7F7F7F7F7F7Fu) & highs);
    if ((lead & bit5) != 0 || (lead & ~low_bits) != 0) return bad_word;
    if (continuation != ((lead << 8) | pending)) return bad_word;
    return lead >> 56;
}

#ifdef TEMPIRO_CLI_SSE2
// The same test on sixteen bytes, with the bytes' bits gathered by movemask:
// -1 when it fails, else 1 when the last byte is a pending lead and 0 when not.
int pairs_of_two16(const char* p, bool pending) noexcept {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(v));
    if (high == 0) return pending ? -1 : 0;
    // A 16-bit shift moves each byte's bit 6 (and 5) to its own bit 7.
    const auto bit6 = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 1)));
    const auto bit5 = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 2)));
    const auto overlong = _mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE))), _mm_set1_epi8(static_cast<char>(0xC0))));
    const std::uint32_t lead = high & bit6;
    const std::uint32_t continuation = high & ~bit6;
    if ((lead & bit5) != 0 || overlong != 0) return -1;
    if (continuation != (((lead << 1) | (pending ? 1u : 0u)) & 0xFFFFu)) return -1;
    return static_cast<int>(lead >> 15);
}
#endif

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
    std::uint64_t pending = 0;  // 0x80 when the word before ended with a two-byte lead
    while (p != end) {
#ifdef TEMPIRO_CLI_SSE2
        if (end - p >= 16) {
            if (const int next = pairs_of_two16(p, pending != 0); next >= 0) {
                pending = next ? 0x80 : 0;
                p += 16;
                continue;
            }
        }
#endif
        if constexpr (std::endian::native == std::endian::little) {
            if (end - p >= 8) {
                const std::uint64_t next = pairs_of_two8(p, pending);
                if (next != bad_word) {
                    pending = next;
                    p += 8;
                    continue;
                }
            }
        }
        // Character by character, from the lead left pending, to the end of this word.
        if (pending) --p, pending = 0;
        const char* const stop = end - p >= 8 ? p + 8 : end;
        while (p < stop) {
            const Char c = decode(p, end);
            if (!c.valid) return static_cast<std::size_t>(p - begin);
            p += c.length;
        }
    }
    // A lead taken as pending at the very end has no continuation.
    if (pending) --p;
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
