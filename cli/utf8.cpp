#include "utf8.hpp"

#include <cstring>

#include "tempiro/detail/isa.hpp"
#include "tempiro/detail/stops.hpp"
#include "tempiro/utf8.hpp"

// The vector versions, and the portable one beside them, chosen at run time
// (see tempiro/detail/isa.hpp).
#if TEMPIRO_X86_SSE2
#include <emmintrin.h>
#define TEMPIRO_CLI_SSE2 1
// GCC and Clang build a second version for processors with AVX2.
#if TEMPIRO_GNU_TARGETS && !defined(__AVX2__)
#include <immintrin.h>
#define TEMPIRO_CLI_AVX2 1
#endif
#elif TEMPIRO_NEON
#include <arm_neon.h>
#define TEMPIRO_CLI_NEON 1
#endif

namespace tempiro::cli {
namespace {

constexpr std::uint64_t highs = 0x8080808080808080u;

std::uint64_t load8(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

bool ascii8(const char* p) noexcept { return (load8(p) & highs) == 0; }

// The test of detail::may_be_stepped_over on a block of `width` bytes at
// once, with at least three bytes before it. The bytes one, two and three
// places back are loaded so that each falls in the lane of the byte it may
// claim. No shortcut for blocks without lead bytes: in accented text those
// come every few bytes, too often for a branch on them to pay.
#if defined(TEMPIRO_CLI_SSE2)
constexpr std::size_t width = 64;

__m128i hidden16(const char* p) noexcept {
    const auto load = [](const char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    const auto at_least = [](__m128i v, int byte) {
        const __m128i bound = _mm_set1_epi8(static_cast<char>(byte));
        return _mm_cmpeq_epi8(_mm_max_epu8(v, bound), v);
    };
    const __m128i claimed = _mm_or_si128(_mm_or_si128(at_least(load(p - 1), 0xC0), at_least(load(p - 2), 0xE0)),
                                         at_least(load(p - 3), 0xF0));
    // Continuation bytes, 80 to BF, are the signed bytes below -64.
    const __m128i continuation = _mm_cmplt_epi8(load(p), _mm_set1_epi8(-64));
    return _mm_andnot_si128(continuation, claimed);
}

bool hides_in_block(const char* p) noexcept {
    const __m128i hidden = _mm_or_si128(_mm_or_si128(hidden16(p), hidden16(p + 16)),
                                        _mm_or_si128(hidden16(p + 32), hidden16(p + 48)));
    return _mm_movemask_epi8(hidden) != 0;
}

#ifdef TEMPIRO_CLI_AVX2
#define TEMPIRO_CLI_TARGET_AVX2 __attribute__((target("avx2")))

TEMPIRO_CLI_TARGET_AVX2 __m256i load32(const char* p) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

TEMPIRO_CLI_TARGET_AVX2 __m256i at_least32(__m256i v, int byte) noexcept {
    const __m256i bound = _mm256_set1_epi8(static_cast<char>(byte));
    return _mm256_cmpeq_epi8(_mm256_max_epu8(v, bound), v);
}

TEMPIRO_CLI_TARGET_AVX2 __m256i hidden32(const char* p) noexcept {
    const __m256i claimed = _mm256_or_si256(_mm256_or_si256(at_least32(load32(p - 1), 0xC0),
                                                            at_least32(load32(p - 2), 0xE0)),
                                            at_least32(load32(p - 3), 0xF0));
    const __m256i continuation = _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), load32(p));
    return _mm256_andnot_si256(continuation, claimed);
}

TEMPIRO_CLI_TARGET_AVX2 std::size_t blocks_avx2(std::string_view text, std::size_t i) noexcept {
    for (; text.size() - i >= width; i += width) {
        const char* const p = text.data() + i;
        if (!_mm256_testz_si256(_mm256_or_si256(hidden32(p), hidden32(p + 32)), _mm256_set1_epi8(-1))) break;
    }
    return i;
}
#endif
#elif defined(TEMPIRO_CLI_NEON)
constexpr std::size_t width = 64;

uint8x16_t hidden16(const char* p) noexcept {
    const auto load = [](const char* q) { return vld1q_u8(reinterpret_cast<const std::uint8_t*>(q)); };
    const uint8x16_t claimed = vorrq_u8(vorrq_u8(vcgeq_u8(load(p - 1), vdupq_n_u8(0xC0)),
                                                 vcgeq_u8(load(p - 2), vdupq_n_u8(0xE0))),
                                        vcgeq_u8(load(p - 3), vdupq_n_u8(0xF0)));
    const uint8x16_t continuation = vceqq_u8(vandq_u8(load(p), vdupq_n_u8(0xC0)), vdupq_n_u8(0x80));
    return vbicq_u8(claimed, continuation);
}

bool hides_in_block(const char* p) noexcept {
    const uint8x16_t hidden = vorrq_u8(vorrq_u8(hidden16(p), hidden16(p + 16)),
                                       vorrq_u8(hidden16(p + 32), hidden16(p + 48)));
    return vmaxvq_u8(hidden) != 0;
}
#endif

// A byte's bit 7 is set in `x & x << 1` when its bits 7 and 6 are; the bits
// shifted in from the next byte fall outside the mask, so the byte order of
// the word does not matter.
constexpr std::size_t word_width = 8;

bool hides_in_word(const char* p) noexcept {
    const std::uint64_t back1 = load8(p - 1), back2 = load8(p - 2), back3 = load8(p - 3);
    const std::uint64_t at_c0 = back1 & back1 << 1;
    const std::uint64_t at_e0 = back2 & back2 << 1 & back2 << 2;
    const std::uint64_t at_f0 = back3 & back3 << 1 & back3 << 2 & back3 << 3;
    const std::uint64_t here = load8(p);
    const std::uint64_t continuation = here & ~(here << 1);
    return ((at_c0 | at_e0 | at_f0) & ~continuation & highs) != 0;
}

// The code point of the well-formed sequence of `length` bytes at `i`.
char32_t code_point(std::string_view text, std::size_t i, std::size_t length) noexcept {
    static constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(text[i]) & lead_bits[length];
    for (std::size_t k = 1; k < length; ++k)
        value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    return value;
}

// From `i`, while no block may hide a character: where the first one that
// may begins, or where the whole blocks end.
std::size_t blocks(std::string_view text, std::size_t i) noexcept {
#ifdef TEMPIRO_CLI_AVX2
    static const bool avx2 = detail::isa_allowed(detail::Isa::avx2);
    if (avx2) return blocks_avx2(text, i);
#endif
#if defined(TEMPIRO_CLI_SSE2) || defined(TEMPIRO_CLI_NEON)
    static const bool vectors = detail::baseline_vectors_allowed();
    if (vectors) {
        for (; text.size() - i >= width; i += width)
            if (hides_in_block(text.data() + i)) break;
        return i;
    }
#endif
    for (; text.size() - i >= word_width; i += word_width)
        if (hides_in_word(text.data() + i)) break;
    return i;
}

// Letters and digits for --whole-words (see is_whole_word).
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

}  // namespace

bool may_hide_characters(std::string_view text) noexcept {
    // Byte by byte where fewer than three bytes come before, and from the
    // block that may hide one (to make sure) or the last whole block on.
    std::size_t i = 0;
    for (; i < text.size() && i < 3; ++i)
        if (detail::may_be_stepped_over(text, i)) return true;
    for (i = blocks(text, i); i < text.size(); ++i)
        if (detail::may_be_stepped_over(text, i)) return true;
    return false;
}

std::size_t valid_run(std::string_view text, std::size_t from) noexcept {
    std::size_t i = from;
    while (i < text.size()) {
        if (text.size() - i >= 8 && ascii8(text.data() + i)) {
            i += 8;
            continue;
        }
        const Utf8Sequence sequence = utf8_sequence(text, i);
        if (!sequence.valid) break;
        i += sequence.length;
    }
    return i - from;
}

std::uint64_t count_chars(std::string_view text) noexcept {
    std::uint64_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= 8 && ascii8(text.data() + i)) {
            i += 8, count += 8;
            continue;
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
