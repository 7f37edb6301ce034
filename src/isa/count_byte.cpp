// count_byte, one version per instruction set. Each vector version compares
// a few registers at a time and keeps per-lane counts in bytes, which it adds
// up across lanes before any can pass 255; the tail shorter than its stride
// is left to the portable version.
#include "tempiro/detail/count_byte.hpp"

#include <cstdint>
#include <cstring>

#if TEMPIRO_X86_DISPATCH
#include <immintrin.h>

#include "target.hpp"
#endif
#if TEMPIRO_NEON
#include <arm_neon.h>
#endif

namespace tempiro::detail {
namespace {

// Eight bytes a step, with no table: a byte of x is zero exactly where the
// text's byte is the one counted. Adding 0x7F to each byte's low seven bits
// carries into its top bit unless they are all zero, so the top bits left
// clear in (sum | x) mark the zero bytes, with no carry from one byte to the
// next; the marks are summed by a multiply into the top byte (a population
// count is a library call where the processor's instruction is not assumed).
// Only counts come out, so byte order does not matter.
std::size_t count_portable(std::string_view text, char byte) noexcept {
    constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t pattern = ones * static_cast<unsigned char>(byte);
    const char* p = text.data();
    std::size_t left = text.size();
    std::size_t count = 0;
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t x = word ^ pattern;
        const std::uint64_t zero = ~(((x & lows) + lows) | x) & ~lows;
        count += static_cast<std::size_t>(((zero >> 7) * ones) >> 56);
    }
    for (; left > 0; ++p, --left) count += *p == byte;
    return count;
}

}  // namespace
}  // namespace tempiro::detail

#if TEMPIRO_X86_DISPATCH

TEMPIRO_TARGET_BEGIN("sse2")
namespace tempiro::detail {
namespace {

// Four registers a step; a matching lane is -1, so subtracting the
// comparison counts it. 255 steps at most between sums.
std::size_t count_sse2(std::string_view text, char byte) noexcept {
    const __m128i wanted = _mm_set1_epi8(byte);
    const char* p = text.data();
    std::size_t left = text.size();
    std::size_t count = 0;
    while (left >= 64) {
        __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
        for (std::size_t steps = left / 64 < 255 ? left / 64 : 255; steps > 0; --steps) {
            const auto* v = reinterpret_cast<const __m128i*>(p);
            a = _mm_sub_epi8(a, _mm_cmpeq_epi8(_mm_loadu_si128(v), wanted));
            b = _mm_sub_epi8(b, _mm_cmpeq_epi8(_mm_loadu_si128(v + 1), wanted));
            c = _mm_sub_epi8(c, _mm_cmpeq_epi8(_mm_loadu_si128(v + 2), wanted));
            d = _mm_sub_epi8(d, _mm_cmpeq_epi8(_mm_loadu_si128(v + 3), wanted));
            p += 64, left -= 64;
        }
        const __m128i zero = _mm_setzero_si128();
        const __m128i sums = _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)),
                                           _mm_add_epi64(_mm_sad_epu8(c, zero), _mm_sad_epu8(d, zero)));
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
    return count + count_portable({p, left}, byte);
}

}  // namespace
}  // namespace tempiro::detail
TEMPIRO_TARGET_END

TEMPIRO_TARGET_BEGIN(TEMPIRO_TARGET_AVX2)
namespace tempiro::detail {
namespace {

std::size_t count_avx2(std::string_view text, char byte) noexcept {
    const __m256i wanted = _mm256_set1_epi8(byte);
    const char* p = text.data();
    std::size_t left = text.size();
    std::size_t count = 0;
    while (left >= 128) {
        __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
        for (std::size_t steps = left / 128 < 255 ? left / 128 : 255; steps > 0; --steps) {
            const auto* v = reinterpret_cast<const __m256i*>(p);
            a = _mm256_sub_epi8(a, _mm256_cmpeq_epi8(_mm256_loadu_si256(v), wanted));
            b = _mm256_sub_epi8(b, _mm256_cmpeq_epi8(_mm256_loadu_si256(v + 1), wanted));
            c = _mm256_sub_epi8(c, _mm256_cmpeq_epi8(_mm256_loadu_si256(v + 2), wanted));
            d = _mm256_sub_epi8(d, _mm256_cmpeq_epi8(_mm256_loadu_si256(v + 3), wanted));
            p += 128, left -= 128;
        }
        const __m256i zero = _mm256_setzero_si256();
        const __m256i sums =
            _mm256_add_epi64(_mm256_add_epi64(_mm256_sad_epu8(a, zero), _mm256_sad_epu8(b, zero)),
                             _mm256_add_epi64(_mm256_sad_epu8(c, zero), _mm256_sad_epu8(d, zero)));
        // Each 64-bit lane holds at most 4 * 8 * 255: the low 32 bits of each.
        const __m128i pairs = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(pairs)) +
                 static_cast<std::size_t>(_mm_extract_epi32(pairs, 2));
    }
    return count + count_sse2({p, left}, byte);
}

}  // namespace
}  // namespace tempiro::detail
TEMPIRO_TARGET_END

TEMPIRO_TARGET_BEGIN(TEMPIRO_TARGET_AVX512)
namespace tempiro::detail {
namespace {

// The comparison's mask counted as it comes: no lane counts to add up.
std::size_t count_avx512(std::string_view text, char byte) noexcept {
    const __m512i wanted = _mm512_set1_epi8(byte);
    const char* p = text.data();
    std::size_t left = text.size();
    std::uint64_t a = 0, b = 0;
    for (; left >= 128; p += 128, left -= 128) {
        a += static_cast<std::uint64_t>(
            __builtin_popcountll(_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), wanted)));
        b += static_cast<std::uint64_t>(
            __builtin_popcountll(_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + 64), wanted)));
    }
    // The rest by masked loads, which read nothing past the text.
    for (; left > 0; p += 64, left -= left < 64 ? left : 64) {
        const __mmask64 lanes = ~__mmask64{0} >> (64 - (left < 64 ? left : 64));
        a += static_cast<std::uint64_t>(__builtin_popcountll(
            _mm512_mask_cmpeq_epi8_mask(lanes, _mm512_maskz_loadu_epi8(lanes, p), wanted)));
    }
    return static_cast<std::size_t>(a + b);
}

}  // namespace
}  // namespace tempiro::detail
TEMPIRO_TARGET_END

#endif  // TEMPIRO_X86_DISPATCH

#if TEMPIRO_NEON
namespace tempiro::detail {
namespace {

std::size_t count_neon(std::string_view text, char byte) noexcept {
    const uint8x16_t wanted = vdupq_n_u8(static_cast<std::uint8_t>(byte));
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t left = text.size();
    std::size_t count = 0;
    while (left >= 64) {
        uint8x16_t a = vdupq_n_u8(0), b = a, c = a, d = a;
        for (std::size_t steps = left / 64 < 255 ? left / 64 : 255; steps > 0; --steps) {
            a = vsubq_u8(a, vceqq_u8(vld1q_u8(p), wanted));
            b = vsubq_u8(b, vceqq_u8(vld1q_u8(p + 16), wanted));
            c = vsubq_u8(c, vceqq_u8(vld1q_u8(p + 32), wanted));
            d = vsubq_u8(d, vceqq_u8(vld1q_u8(p + 48), wanted));
            p += 64, left -= 64;
        }
        count += vaddlvq_u8(a) + vaddlvq_u8(b) + vaddlvq_u8(c) + vaddlvq_u8(d);
    }
    return count + count_portable({reinterpret_cast<const char*>(p), left}, byte);
}

}  // namespace
}  // namespace tempiro::detail
#endif

namespace tempiro::detail {

const ByIsa<CountByte>& count_byte_versions() noexcept {
    static const ByIsa<CountByte> versions = [] {
        ByIsa<CountByte> v;
        v[Isa::portable] = count_portable;
#if TEMPIRO_X86_DISPATCH
        // SSE2 is all the SSSE3 level asks of this.
        if (processor_has(Isa::ssse3)) v[Isa::ssse3] = count_sse2;
        if (processor_has(Isa::avx2)) v[Isa::avx2] = count_avx2;
        if (processor_has(Isa::avx512)) v[Isa::avx512] = count_avx512;
#endif
#if TEMPIRO_NEON
        v[Isa::neon] = count_neon;
#endif
        return v;
    }();
    return versions;
}

std::size_t count_byte(std::string_view text, char byte) noexcept {
    static const CountByte chosen = count_byte_versions().allowed();
    return chosen(text, byte);
}

}  // namespace tempiro::detail
