// The length of the UTF-8 encoding of a str's code units, counted before
// encoding so that the buffer is had at its exact size: an over-sized one,
// trimmed afterwards, is fresh memory of the system's on every call, and
// each of its pages faults when first written.
#pragma once

#include "ascii_blocks.hpp"

#include <cstddef>
#include <cstdint>

namespace tempiro::python::utf8 {

// Code units at or above U+0080, plus those at or above U+0800, from `count`
// units at `units` (a surrogate counted as the character it would be).
template <class Unit>
std::size_t count_beyond_ascii(const Unit* units, std::size_t count) noexcept {
    std::size_t extra = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t c = units[i];
        extra += static_cast<std::size_t>(c >= 0x80) + static_cast<std::size_t>(c >= 0x800) +
                 static_cast<std::size_t>(c >= 0x10000);
    }
    return extra;
}

#if defined(TEMPIRO_ASCII_SSE2)

// 16 units a step, counted in lanes of 8 bits (at most 255 steps before they
// are summed) or 16 bits (two per unit, at most 16383 steps).
inline std::size_t count_beyond_ascii_sse2(const std::uint8_t* units, std::size_t count) noexcept {
    std::size_t extra = 0, i = 0;
    const __m128i zero = _mm_setzero_si128();
    while (count - i >= 16) {
        const std::size_t steps = (count - i) / 16 < 255 ? (count - i) / 16 : 255;
        __m128i lanes = zero;
        for (std::size_t k = 0; k < steps; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmplt_epi8(v, zero));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        extra += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    return extra + count_beyond_ascii(units + i, count - i);
}

inline std::size_t count_beyond_ascii_sse2(const std::uint16_t* units, std::size_t count) noexcept {
    std::size_t extra = 0, i = 0;
    // Unsigned comparisons from signed ones: both sides moved by 0x8000.
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i two = _mm_set1_epi16(static_cast<short>(0x807F));
    const __m128i three = _mm_set1_epi16(static_cast<short>(0x87FF));
    while (count - i >= 16) {
        const std::size_t steps = (count - i) / 16 < 8191 ? (count - i) / 16 : 8191;
        __m128i lanes = _mm_setzero_si128();
        for (std::size_t k = 0; k < steps; ++k, i += 16) {
            const __m128i a = _mm_xor_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i)), flip);
            const __m128i b = _mm_xor_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8)), flip);
            lanes = _mm_sub_epi16(lanes, _mm_cmpgt_epi16(a, two));
            lanes = _mm_sub_epi16(lanes, _mm_cmpgt_epi16(a, three));
            lanes = _mm_sub_epi16(lanes, _mm_cmpgt_epi16(b, two));
            lanes = _mm_sub_epi16(lanes, _mm_cmpgt_epi16(b, three));
        }
        alignas(16) std::uint16_t counts[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
        for (const std::uint16_t n : counts) extra += n;
    }
    return extra + count_beyond_ascii(units + i, count - i);
}

#endif

// The exact length of the UTF-8 encoding of `count` units, a surrogate
// counted as the three bytes it would take.
template <class Unit>
std::size_t encoded_size(const Unit* units, std::size_t count) noexcept {
#if defined(TEMPIRO_ASCII_SSE2)
    if constexpr (sizeof(Unit) < 4) return count + count_beyond_ascii_sse2(units, count);
#endif
    return count + count_beyond_ascii(units, count);
}

}  // namespace tempiro::python::utf8
