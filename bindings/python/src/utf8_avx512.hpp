// UTF-8 from the code units a str stores, 32 units a step with AVX-512 where
// none of them takes more than two bytes: the method of utf8_ssse3.hpp, with
// the byte compress of VBMI2 in place of the looked-up shuffle, so that a
// step needs no table and no branch on which units are ASCII, and its end is
// stored under a mask, writing nothing past the encoding. Where some take
// three bytes (punctuation such as «–» and «…», box drawing, other scripts),
// sixteen units a step go in 32-bit lanes the same way.
//
// Only where functions can be compiled for AVX-512 alone (TEMPIRO_X86_DISPATCH),
// and not in a build that asks for the portable blocks alone; the caller asks
// the processor first (see utf8_choice.hpp).
#pragma once

#include "tempiro/detail/isa.hpp"

#if TEMPIRO_X86_DISPATCH && !defined(TEMPIRO_PORTABLE_ASCII)
#define TEMPIRO_UTF8_AVX512 1

#include "utf8_encode.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

#include <immintrin.h>

// Every processor with AVX-512 has POPCNT.
#define TEMPIRO_AVX512_VBMI2 __attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt")))

namespace tempiro::python::utf8::avx512 {

// Whether this processor has what the encoder needs beyond AVX-512F and BW.
inline bool processor_has_vbmi2() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi2") != 0;
}

// 32 units as 16-bit lanes, and whether all of them are below U+0800.
TEMPIRO_AVX512_VBMI2 inline bool load(const std::uint8_t* p, __m512i& lanes) noexcept {
    lanes = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    return true;
}

TEMPIRO_AVX512_VBMI2 inline bool load(const std::uint16_t* p, __m512i& lanes) noexcept {
    lanes = _mm512_loadu_si512(p);
    return _mm512_test_epi16_mask(lanes, _mm512_set1_epi16(static_cast<short>(0xF800))) == 0;
}

TEMPIRO_AVX512_VBMI2 inline bool load(const std::uint32_t* p, __m512i& lanes) noexcept {
    const __m512i low = _mm512_loadu_si512(p), high = _mm512_loadu_si512(p + 16);
    const __m512i wide = _mm512_set1_epi32(static_cast<int>(0xFFFFF800u));
    // The low half of every 32-bit lane, in order: even 16-bit lanes of both.
    const __m512i evens = _mm512_set_epi16(62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38,
                                           36, 34, 32, 30, 28, 26, 24, 22, 20, 18, 16, 14, 12,
                                           10, 8, 6, 4, 2, 0);
    lanes = _mm512_permutex2var_epi16(low, evens, high);
    return (_mm512_test_epi32_mask(low, wide) | _mm512_test_epi32_mask(high, wide)) == 0;
}

// Sixteen units as 32-bit lanes, for a step where some take three bytes (the
// zero-masking forms: GCC 12's plain ones start from an undefined register,
// which it then warns of).
TEMPIRO_AVX512_VBMI2 inline __m512i load_wide(const std::uint8_t* p) noexcept {
    return _mm512_maskz_cvtepu8_epi32(0xFFFF,
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

TEMPIRO_AVX512_VBMI2 inline __m512i load_wide(const std::uint16_t* p) noexcept {
    return _mm512_maskz_cvtepu16_epi32(0xFFFF,
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

TEMPIRO_AVX512_VBMI2 inline __m512i load_wide(const std::uint32_t* p) noexcept {
    return _mm512_loadu_si512(p);
}

// Writes the UTF-8 of 32 units below U+0800 and returns the end of it. Each
// lane becomes the word of its bytes in order: the unit itself when ASCII,
// else lead byte low and trail byte high; the compress drops the high bytes
// of the ASCII lanes.
TEMPIRO_AVX512_VBMI2 inline char* put_two_byte_step(__m512i lanes, char* out) noexcept {
    const __mmask32 one = _mm512_cmplt_epu16_mask(lanes, _mm512_set1_epi16(0x80));
    const __m512i lead = _mm512_or_si512(_mm512_srli_epi16(lanes, 6), _mm512_set1_epi16(0xC0));
    const __m512i trail = _mm512_slli_epi16(_mm512_and_si512(lanes, _mm512_set1_epi16(0x3F)), 8);
    const __m512i two = _mm512_or_si512(_mm512_or_si512(lead, trail),
                                        _mm512_set1_epi16(static_cast<short>(0x8000)));
    const __m512i words = _mm512_mask_blend_epi16(one, two, lanes);
    // Every low byte is kept (a U+0000 too); a high byte only where it is a
    // trail byte, which is never zero.
    const __mmask64 kept = _mm512_test_epi8_mask(words, words) | 0x5555555555555555u;
    const auto length = static_cast<unsigned>(std::popcount(kept));  // 32 to 64
    _mm512_mask_storeu_epi8(out, ~std::uint64_t{0} >> (64 - length),
                            _mm512_maskz_compress_epi8(kept, words));
    return out + length;
}

// The same for sixteen units in 32-bit lanes, each up to three bytes long:
// false, writing nothing, when one is a surrogate or takes four bytes.
TEMPIRO_AVX512_VBMI2 inline bool put_three_byte_step(__m512i lanes, char*& out) noexcept {
    constexpr __mmask16 all = 0xFFFF;  // the zero-masking shifts, as for load_wide
    const __m512i six = _mm512_set1_epi32(0x3F), trail_bits = _mm512_set1_epi32(0x80);
    const __mmask16 four = _mm512_cmpge_epu32_mask(lanes, _mm512_set1_epi32(0x10000));
    const __mmask16 surrogate = _mm512_cmpeq_epi32_mask(
        _mm512_and_si512(lanes, _mm512_set1_epi32(0xF800)), _mm512_set1_epi32(0xD800));
    if ((four | surrogate) != 0) return false;
    const __mmask16 several = _mm512_cmpge_epu32_mask(lanes, _mm512_set1_epi32(0x80));
    const __mmask16 three = _mm512_cmpge_epu32_mask(lanes, _mm512_set1_epi32(0x800));
    // Each lane becomes the word of its bytes in order, lowest first.
    const __m512i sixes = _mm512_maskz_srli_epi32(all, lanes, 6);
    const __m512i last = _mm512_or_si512(_mm512_and_si512(lanes, six), trail_bits);
    const __m512i middle = _mm512_or_si512(_mm512_and_si512(sixes, six), trail_bits);
    const __m512i two = _mm512_or_si512(_mm512_or_si512(sixes, _mm512_set1_epi32(0xC0)),
                                        _mm512_maskz_slli_epi32(all, last, 8));
    const __m512i lead = _mm512_or_si512(_mm512_maskz_srli_epi32(all, lanes, 12),
                                         _mm512_set1_epi32(0xE0));
    const __m512i wide = _mm512_or_si512(
        lead, _mm512_or_si512(_mm512_maskz_slli_epi32(all, middle, 8),
                              _mm512_maskz_slli_epi32(all, last, 16)));
    const __m512i words =
        _mm512_mask_blend_epi32(three, _mm512_mask_blend_epi32(several, lanes, two), wide);
    // Every lowest byte is kept; the others where they are trail bytes.
    const __mmask64 kept = _mm512_test_epi8_mask(words, words) | 0x1111111111111111u;
    const auto length = static_cast<unsigned>(std::popcount(kept));  // 16 to 48
    _mm512_mask_storeu_epi8(out, ~std::uint64_t{0} >> (64 - length),
                            _mm512_maskz_compress_epi8(kept, words));
    out += length;
    return true;
}

// The encoder of utf8_encode.hpp, with the same contract, though it writes
// nothing past the encoding's end.
template <class Unit>
TEMPIRO_AVX512_VBMI2 Encoded encode(const Unit* units, std::size_t count, char* out) noexcept {
    const Unit* p = units;
    const Unit* const end = units + count;
    while (end - p >= 32) {
        __m512i lanes;
        if (load(p, lanes)) {
            out = put_two_byte_step(lanes, out);
            p += 32;
            continue;
        }
        // Some unit takes three bytes or more: sixteen at a time, and a unit
        // at a time where one is a surrogate or takes four bytes.
        for (const Unit* const stop = p + 32; p != stop;) {
            if (put_three_byte_step(load_wide(p), out)) {
                p += 16;
                continue;
            }
            for (const Unit* const half = p + 16; p != half; ++p) {
                if (*p < 0x80) {
                    *out++ = static_cast<char>(*p);
                } else if (!put_non_ascii(*p, out)) {
                    return {out, static_cast<std::size_t>(p - units)};
                }
            }
        }
    }
    return finish(units, p, end, out);
}

}  // namespace tempiro::python::utf8::avx512

#undef TEMPIRO_AVX512_VBMI2

#endif
