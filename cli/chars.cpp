#include "chars.hpp"

#include <cstring>

#include "tempiro/detail/isa.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/utf8.hpp"

#if TEMPIRO_X86_SSE2 && !defined(TEMPIRO_SCAN_PORTABLE_ONLY)
#include <emmintrin.h>
#define TEMPIRO_CLI_SSE2 1
#else
#define TEMPIRO_CLI_SSE2 0
#endif

namespace tempiro::cli {
namespace {

constexpr std::uint64_t highs = 0x8080808080808080u;

std::uint64_t load8(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Eight bytes that begin a character and hold only ASCII bytes and whole
// two-byte sequences (C2 to DF, then 80 to BF), as most of Portuguese text
// does: the number of those sequences, the bytes less the characters. -1
// for any other eight bytes, which are then read a character at a time.
int two_byte_pairs(std::uint64_t word) noexcept {
    const std::uint64_t high = word & highs;  // each byte's top bit
    if (high == 0) return 0;
    const std::uint64_t bit6 = (word << 1) & highs;  // each byte's bit 6, in its top bit
    const std::uint64_t bit5 = (word << 2) & highs;
    // Bits 4 to 1 not all clear: not C0 or C1, which would be overlong.
    const std::uint64_t above_c1 = ((word & 0x1E1E1E1E1E1E1E1Eu) + 0x7F7F7F7F7F7F7F7Fu) & highs;
    const std::uint64_t continuation = high & ~bit6;
    const std::uint64_t lead = high & bit6 & ~bit5 & above_c1;
    if ((continuation | lead) != high) return -1;  // longer sequences, C0, C1
    // Each lead followed by a continuation byte in the next byte of the
    // text, and each continuation byte after a lead, all within the eight.
    constexpr std::uint64_t last = detail::little_endian ? std::uint64_t{0x80} << 56 : 0x80;
    if (lead & last) return -1;
    const std::uint64_t after_lead = detail::little_endian ? lead << 8 : lead >> 8;
    if (after_lead != continuation) return -1;
    // The continuation bytes counted by adding up their top bits, a byte
    // each, into the top byte: a multiply rather than a population count,
    // which is a library call where the processor's instruction is not
    // assumed.
    return static_cast<int>(((continuation >> 7) * 0x0101010101010101u) >> 56);
}

#if TEMPIRO_CLI_SSE2
// two_byte_pairs for sixteen bytes, a register at a time.
int two_byte_pairs16(const char* p) noexcept {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (high == 0) return 0;
    // As signed bytes, 80 to BF are -128 to -65 and C2 to DF are -62 to -33.
    const __m128i continuations = _mm_cmplt_epi8(v, _mm_set1_epi8(-64));
    const auto continuation = static_cast<unsigned>(_mm_movemask_epi8(continuations));
    const auto lead = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)))));
    if ((continuation | lead) != high || (lead & 0x8000u) != 0 || lead << 1 != continuation)
        return -1;
    // The continuation bytes' count, their 0x01 bytes summed.
    const __m128i sums =
        _mm_sad_epu8(_mm_and_si128(continuations, _mm_set1_epi8(1)), _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}
#endif

// The code point of the well-formed sequence of `length` bytes at `i`.
char32_t code_point(std::string_view text, std::size_t i, std::size_t length) noexcept {
    static constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(text[i]) & lead_bits[length];
    for (std::size_t k = 1; k < length; ++k)
        value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    return value;
}

}  // namespace

std::uint64_t count_chars(std::string_view text) noexcept {
    std::uint64_t count = 0;
    std::size_t i = 0;
#if TEMPIRO_CLI_SSE2
    static const bool vectors = detail::baseline_vectors_allowed();
#endif
    while (i < text.size()) {
#if TEMPIRO_CLI_SSE2
        if (vectors && text.size() - i >= 16) {
            if (const int pairs = two_byte_pairs16(text.data() + i); pairs >= 0) {
                i += 16, count += 16 - static_cast<unsigned>(pairs);
                continue;
            }
        }
#endif
        if (text.size() - i >= 8) {
            if (const int pairs = two_byte_pairs(load8(text.data() + i)); pairs >= 0) {
                i += 8, count += 8 - static_cast<unsigned>(pairs);
                continue;
            }
        }
        i += utf8_sequence(text, i).length;
        ++count;
    }
    return count;
}

bool is_whole_word(std::string_view text, std::size_t begin, std::size_t end) noexcept {
    if (begin > 0) {
        // The character before ends at `begin` only if it is well formed and
        // begins at the last byte before that is no continuation byte: a
        // broken sequence holds at most one byte that is not.
        std::size_t start = begin - 1;
        while (start > 0 && begin - start < 4 && is_continuation(static_cast<unsigned char>(text[start])))
            --start;
        const Utf8Sequence before = utf8_sequence(text, start);
        if (before.valid && start + before.length == begin &&
            is_word_char(code_point(text, start, before.length)))
            return false;
    }
    if (end < text.size()) {
        const Utf8Sequence after = utf8_sequence(text, end);
        if (after.valid && is_word_char(code_point(text, end, after.length))) return false;
    }
    return true;
}

}  // namespace tempiro::cli
