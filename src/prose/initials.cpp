#include "initials.hpp"

#include <bit>
#include <cstdint>

// TEMPIRO_SCAN_PORTABLE_ONLY (CMake's TEMPIRO_VECTOR_SEARCH=OFF) builds the
// byte-by-byte search alone, as processors without a vector search run it.
#if defined(TEMPIRO_SCAN_PORTABLE_ONLY)
#elif defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TEMPIRO_PROSE_SSE2 1
// GCC and Clang (which defines __GNUC__ too) build a version for processors
// with AVX2, chosen at run time.
#if defined(__GNUC__) && !defined(TEMPIRO_PROSE_NO_AVX2)
#include <immintrin.h>
#define TEMPIRO_PROSE_AVX2 1
#define TEMPIRO_PROSE_TARGET_AVX2 __attribute__((target("avx2")))
#endif
#elif defined(__aarch64__) || defined(_M_ARM64)
#include <arm_neon.h>
#define TEMPIRO_PROSE_NEON 1
#endif

namespace tempiro::prose {
namespace {

// The letters, small, that begin the words a phrase may begin with:
// «amanhã», «daqui», «esta», «hoje», «próxima», «quarta», «segunda», «terça».
constexpr char initials[] = {'a', 'd', 'e', 'h', 'p', 'q', 's', 't'};

struct Table {
    bool either[256] = {};
    bool ascii_word[256] = {};
    constexpr Table() {
        for (const char c : initials) {
            const auto small = static_cast<unsigned char>(c);
            either[small - 0x20] = either[small] = true;
        }
        for (int c = '0'; c <= '9'; ++c) ascii_word[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c) ascii_word[c] = ascii_word[c + 0x20] = true;
    }
};
constexpr Table table{};

// Whether the byte at `i` is a wanted letter after no ASCII letter or digit.
bool wanted_at(std::string_view text, std::size_t i) noexcept {
    return table.either[static_cast<unsigned char>(text[i])] &&
           (i == 0 || !table.ascii_word[static_cast<unsigned char>(text[i - 1])]);
}

#if defined(TEMPIRO_PROSE_SSE2)
// The places a block marks in `mask` (bit k for byte i + k), written out.
std::size_t write_mask(std::uint64_t mask, std::size_t i, std::size_t* out) noexcept {
    std::size_t n = 0;
    for (; mask != 0; mask &= mask - 1)
        out[n++] = i + static_cast<std::size_t>(std::countr_zero(mask));
    return n;
}
#endif

// An ASCII letter or digit is a byte from '0' to '9', or from 'a' to 'z'
// once bit 5 is set; bytes from 0x80 up are negative in the signed
// comparisons and count as none.
#if defined(TEMPIRO_PROSE_SSE2)
// Without a byte shuffle, the letters are compared one by one, 16 bytes at a
// time, each with the byte before it.
std::uint64_t mask64_sse2(const char* p, const __m128i (&letters)[8]) noexcept {
    const auto load = [](const char* q) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    };
    const auto between = [](__m128i v, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    const __m128i bit5 = _mm_set1_epi8(0x20);
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        const char* const q = p + 16 * part;
        const __m128i v = _mm_or_si128(load(q), bit5);
        __m128i hit = _mm_cmpeq_epi8(v, letters[0]);
        for (int k = 1; k < 8; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, letters[k]));
        const __m128i before = load(q - 1);
        const __m128i in_word =
            _mm_or_si128(between(_mm_or_si128(before, bit5), 'a', 'z'), between(before, '0', '9'));
        mask |= std::uint64_t{static_cast<std::uint32_t>(
                    _mm_movemask_epi8(_mm_andnot_si128(in_word, hit)))}
                << (16 * part);
    }
    return mask;
}

std::size_t blocks_sse2(std::string_view text, std::size_t& i, std::size_t* out,
                        std::size_t capacity) noexcept {
    __m128i letters[8];
    for (int k = 0; k < 8; ++k) letters[k] = _mm_set1_epi8(initials[k]);
    std::size_t n = 0;
    for (; text.size() - i >= 64 && capacity - n >= 64; i += 64) {
        const std::uint64_t mask = mask64_sse2(text.data() + i, letters);
        if (mask != 0) n += write_mask(mask, i, out + n);
    }
    return n;
}
#endif

#if defined(TEMPIRO_PROSE_AVX2)
// The grammar's coarse test on 32 places at once, as the exact scan's
// search makes it (detail/phrase_starts.hpp): the bucket bits of each of the
// three bytes by its two nibbles, ANDed. Each place's first byte has its
// capital folded (bit 5 set on 'A' to 'Z'), and with fold_all the other two
// as well. Bytes from 0x80 up have high nibbles of 8 or more and are looked
// up as they are. 66 bytes are read from each block: the byte before it and
// two after.
template <bool fold_all>
TEMPIRO_PROSE_TARGET_AVX2 std::size_t blocks_avx2(const detail::PhraseStarts& starts,
                                                  std::string_view text, std::size_t& i,
                                                  std::size_t* out, std::size_t capacity) noexcept {
    // Each 16-byte table in both halves of a vector, for the shuffles.
    __m256i low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        const __m128i l =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts.by_low_nibble[k].data()));
        const __m128i h =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts.by_high_nibble[k].data()));
        low[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(l), l, 1);
        high[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(h), h, 1);
    }
    const __m256i nibble = _mm256_set1_epi8(0x0F), bit5 = _mm256_set1_epi8(0x20),
                  zero = _mm256_setzero_si256();
    const __m256i below_a = _mm256_set1_epi8('a' - 1), above_z = _mm256_set1_epi8('z' + 1);
    const __m256i below_A = _mm256_set1_epi8('A' - 1), above_Z = _mm256_set1_epi8('Z' + 1);
    const __m256i below_0 = _mm256_set1_epi8('0' - 1), above_9 = _mm256_set1_epi8('9' + 1);
    std::size_t n = 0;
    for (; text.size() - i >= 66 && capacity - n >= 64; i += 64) {
        std::uint64_t mask = 0;
        for (int half = 0; half < 2; ++half) {
            const char* const q = text.data() + i + 32 * half;
            __m256i buckets = _mm256_set1_epi8(-1);
            for (int k = 0; k < 3; ++k) {
                __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + k));
                if (k == 0 || fold_all) {
                    const __m256i capital = _mm256_and_si256(_mm256_cmpgt_epi8(v, below_A),
                                                             _mm256_cmpgt_epi8(above_Z, v));
                    v = _mm256_or_si256(v, _mm256_and_si256(capital, bit5));
                }
                const __m256i by_low = _mm256_shuffle_epi8(low[k], _mm256_and_si256(v, nibble));
                const __m256i by_high =
                    _mm256_shuffle_epi8(high[k], _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
                buckets = _mm256_and_si256(buckets, _mm256_and_si256(by_low, by_high));
            }
            const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 1));
            const __m256i folded = _mm256_or_si256(before, bit5);
            const __m256i letter = _mm256_and_si256(_mm256_cmpgt_epi8(folded, below_a),
                                                    _mm256_cmpgt_epi8(above_z, folded));
            const __m256i digit = _mm256_and_si256(_mm256_cmpgt_epi8(before, below_0),
                                                   _mm256_cmpgt_epi8(above_9, before));
            const __m256i pass =
                _mm256_andnot_si256(_mm256_cmpeq_epi8(buckets, zero), _mm256_set1_epi8(-1));
            const auto bits = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_andnot_si256(_mm256_or_si256(letter, digit), pass)));
            mask |= std::uint64_t{bits} << (32 * half);
        }
        if (mask != 0) n += write_mask(mask, i, out + n);
    }
    return n;
}
#endif

#if defined(TEMPIRO_PROSE_NEON)
// The AVX2 search's test with NEON's table lookups, 16 places at a time;
// each 16-byte result narrowed to four bits a place.
std::size_t blocks_neon(const detail::PhraseStarts& starts, std::string_view text, std::size_t& i,
                        bool fold_all, std::size_t* out, std::size_t capacity) noexcept {
    uint8x16_t low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        low[k] = vld1q_u8(starts.by_low_nibble[k].data());
        high[k] = vld1q_u8(starts.by_high_nibble[k].data());
    }
    const uint8x16_t nibble = vdupq_n_u8(0x0F), bit5 = vdupq_n_u8(0x20);
    std::size_t n = 0;
    for (; text.size() - i >= 66 && capacity - n >= 64; i += 64) {
        for (std::size_t part = 0; part < 64; part += 16) {
            const auto* const q = reinterpret_cast<const std::uint8_t*>(text.data() + i + part);
            uint8x16_t buckets = vdupq_n_u8(0xFF);
            for (int k = 0; k < 3; ++k) {
                uint8x16_t v = vld1q_u8(q + k);
                if (k == 0 || fold_all) {
                    const uint8x16_t capital =
                        vandq_u8(vcgeq_u8(v, vdupq_n_u8('A')), vcleq_u8(v, vdupq_n_u8('Z')));
                    v = vorrq_u8(v, vandq_u8(capital, bit5));
                }
                buckets = vandq_u8(buckets, vandq_u8(vqtbl1q_u8(low[k], vandq_u8(v, nibble)),
                                                     vqtbl1q_u8(high[k], vshrq_n_u8(v, 4))));
            }
            const uint8x16_t before = vld1q_u8(q - 1);
            const uint8x16_t folded = vorrq_u8(before, bit5);
            // Unsigned here: bytes from 0x80 up are above 'z' and '9'.
            const uint8x16_t letter =
                vandq_u8(vcgeq_u8(folded, vdupq_n_u8('a')), vcleq_u8(folded, vdupq_n_u8('z')));
            const uint8x16_t digit =
                vandq_u8(vcgeq_u8(before, vdupq_n_u8('0')), vcleq_u8(before, vdupq_n_u8('9')));
            const uint8x16_t pass = vbicq_u8(vtstq_u8(buckets, buckets), vorrq_u8(letter, digit));
            std::uint64_t mask =
                vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(pass), 4)), 0);
            while (mask != 0) {
                const auto bit = static_cast<std::size_t>(std::countr_zero(mask));
                out[n++] = i + part + bit / 4;
                mask &= ~(std::uint64_t{0xF} << (bit & ~std::size_t{3}));
            }
        }
    }
    return n;
}
#endif

}  // namespace

std::size_t find_initials(const detail::PhraseStarts& starts, std::string_view text,
                          std::size_t from, bool fold_all, std::size_t* out, std::size_t capacity,
                          std::size_t& scanned_to) noexcept {
    std::size_t i = from;
    std::size_t n = 0;
    // The first byte has no byte before it in the text to load.
    if (i == 0 && !text.empty()) {
        if (wanted_at(text, 0)) out[n++] = 0;
        i = 1;
    }
    bool vector = false;
#if defined(TEMPIRO_PROSE_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        n += fold_all ? blocks_avx2<true>(starts, text, i, out + n, capacity - n)
                      : blocks_avx2<false>(starts, text, i, out + n, capacity - n);
        vector = true;
    }
#elif defined(TEMPIRO_PROSE_NEON)
    n += blocks_neon(starts, text, i, fold_all, out + n, capacity - n);
    vector = true;
#else
    static_cast<void>(starts);
    static_cast<void>(fold_all);
#endif
#if defined(TEMPIRO_PROSE_SSE2)
    if (!vector) n += blocks_sse2(text, i, out + n, capacity - n);
    vector = true;
#endif
    // Byte by byte: the rest of a short text or after the last block, and
    // the whole text where there is no vector search (a batch at a time).
    if (!vector || text.size() - i < 66)
        for (; i < text.size() && n < capacity; ++i)
            if (wanted_at(text, i)) out[n++] = i;
    scanned_to = i;
    return n;
}

}  // namespace tempiro::prose
