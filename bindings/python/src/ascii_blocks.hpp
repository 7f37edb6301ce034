// Copying the ASCII start of a block of code units as bytes, one instruction
// set per struct. Each has the same interface:
//
//   Block<Unit>::width                 code units read and bytes written per step
//   Block<Unit>::copy(p, out)          reads width units at p, writes width bytes
//                                      at out, and returns how many of the units
//                                      at the start are ASCII (width if all);
//                                      only that many written bytes are meaningful.
//
// Loads and stores go through memcpy or the unaligned intrinsics: `out` has no
// alignment at all, and the units are only aligned to their own size.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tempiro/detail/isa.hpp"

#if !defined(TEMPIRO_PORTABLE_ASCII) && TEMPIRO_X86_SSE2
#define TEMPIRO_ASCII_SSE2 1
#include <emmintrin.h>
#elif !defined(TEMPIRO_PORTABLE_ASCII) && TEMPIRO_NEON
#define TEMPIRO_ASCII_NEON 1
#include <arm_neon.h>
#endif

namespace tempiro::python::ascii {

// Index of the first set lane in a mask whose lanes are `lane_bits` wide and
// lie in memory order inside the word.
inline unsigned first_lane(std::uint64_t mask, unsigned lane_bits) noexcept {
    if constexpr (tempiro::detail::little_endian) {
        return static_cast<unsigned>(std::countr_zero(mask)) / lane_bits;
    } else {
        return static_cast<unsigned>(std::countl_zero(mask)) / lane_bits;
    }
}

// A machine word at a time: the test of the high bits does not depend on byte
// order, only finding the first non-ASCII lane does.
template <class Unit>
struct Portable;

template <>
struct Portable<std::uint8_t> {
    static constexpr std::size_t width = 8;
    static unsigned copy(const std::uint8_t* p, char* out) noexcept {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        std::memcpy(out, &word, sizeof word);
        const std::uint64_t high = word & 0x8080808080808080u;
        return high == 0 ? width : first_lane(high, 8);
    }
};

template <>
struct Portable<std::uint16_t> {
    static constexpr std::size_t width = 4;
    static unsigned copy(const std::uint16_t* p, char* out) noexcept {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<char>(p[i]);
        const std::uint64_t high = word & 0xFF80FF80FF80FF80u;
        return high == 0 ? width : first_lane(high, 16);
    }
};

template <>
struct Portable<std::uint32_t> {
    static constexpr std::size_t width = 4;
    static unsigned copy(const std::uint32_t* p, char* out) noexcept {
        std::uint64_t words[2];
        std::memcpy(words, p, sizeof words);
        for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<char>(p[i]);
        constexpr std::uint64_t high = 0xFFFFFF80FFFFFF80u;
        if ((words[0] & high) != 0) return first_lane(words[0] & high, 32);
        return (words[1] & high) == 0 ? width : 2 + first_lane(words[1] & high, 32);
    }
};

#if defined(TEMPIRO_ASCII_SSE2)

// `non_ascii` has one bit per lane, the first lane lowest.
inline unsigned first_set(int non_ascii) noexcept {
    const auto mask = static_cast<unsigned>(non_ascii) & 0xFFFFu;
    return mask == 0 ? 16 : static_cast<unsigned>(std::countr_zero(mask));
}

template <class Unit>
struct Sse2;

template <>
struct Sse2<std::uint8_t> {
    static constexpr std::size_t width = 16;
    static unsigned copy(const std::uint8_t* p, char* out) noexcept {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        return first_set(_mm_movemask_epi8(v));
    }
};

template <>
struct Sse2<std::uint16_t> {
    static constexpr std::size_t width = 16;
    static unsigned copy(const std::uint16_t* p, char* out) noexcept {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        // Saturation garbles non-ASCII lanes, which the caller does not use.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        const __m128i ascii_a = _mm_cmpeq_epi16(_mm_and_si128(a, high), zero);
        const __m128i ascii_b = _mm_cmpeq_epi16(_mm_and_si128(b, high), zero);
        return first_set(~_mm_movemask_epi8(_mm_packs_epi16(ascii_a, ascii_b)));
    }
};

template <>
struct Sse2<std::uint32_t> {
    static constexpr std::size_t width = 16;
    static unsigned copy(const std::uint32_t* p, char* out) noexcept {
        const __m128i* in = reinterpret_cast<const __m128i*>(p);
        const __m128i a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1);
        const __m128i c = _mm_loadu_si128(in + 2), d = _mm_loadu_si128(in + 3);
        // Saturation garbles non-ASCII lanes, which the caller does not use;
        // units stop at U+10FFFF, so none is negative as a 32-bit lane.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
        const __m128i high = _mm_set1_epi32(static_cast<int>(0xFFFFFF80u));
        const __m128i zero = _mm_setzero_si128();
        const auto ascii = [&](__m128i v) { return _mm_cmpeq_epi32(_mm_and_si128(v, high), zero); };
        const __m128i lanes = _mm_packs_epi16(_mm_packs_epi32(ascii(a), ascii(b)),
                                              _mm_packs_epi32(ascii(c), ascii(d)));
        return first_set(~_mm_movemask_epi8(lanes));
    }
};

template <class Unit>
using Fast = Sse2<Unit>;

#elif defined(TEMPIRO_ASCII_NEON)

// One nibble per byte lane of a 0x00/0xFF comparison result.
inline unsigned first_set_nibble(uint8x16_t non_ascii) noexcept {
    const std::uint64_t mask = vget_lane_u64(
        vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(non_ascii), 4)), 0);
    return mask == 0 ? 16 : static_cast<unsigned>(std::countr_zero(mask)) / 4;
}

template <class Unit>
struct Neon;

template <>
struct Neon<std::uint8_t> {
    static constexpr std::size_t width = 16;
    static unsigned copy(const std::uint8_t* p, char* out) noexcept {
        const uint8x16_t v = vld1q_u8(p);
        vst1q_u8(reinterpret_cast<std::uint8_t*>(out), v);
        return first_set_nibble(vcgeq_u8(v, vdupq_n_u8(0x80)));
    }
};

template <>
struct Neon<std::uint16_t> {
    static constexpr std::size_t width = 16;
    static unsigned copy(const std::uint16_t* p, char* out) noexcept {
        const uint16x8_t a = vld1q_u16(p);
        const uint16x8_t b = vld1q_u16(p + 8);
        vst1q_u8(reinterpret_cast<std::uint8_t*>(out), vcombine_u8(vmovn_u16(a), vmovn_u16(b)));
        const uint16x8_t limit = vdupq_n_u16(0x80);
        return first_set_nibble(
            vcombine_u8(vmovn_u16(vcgeq_u16(a, limit)), vmovn_u16(vcgeq_u16(b, limit))));
    }
};

template <>
struct Neon<std::uint32_t> {
    static constexpr std::size_t width = 16;
    static unsigned copy(const std::uint32_t* p, char* out) noexcept {
        const uint32x4_t a = vld1q_u32(p), b = vld1q_u32(p + 4);
        const uint32x4_t c = vld1q_u32(p + 8), d = vld1q_u32(p + 12);
        const auto narrow = [](uint32x4_t x, uint32x4_t y, uint32x4_t z, uint32x4_t w) {
            return vcombine_u8(vmovn_u16(vcombine_u16(vmovn_u32(x), vmovn_u32(y))),
                               vmovn_u16(vcombine_u16(vmovn_u32(z), vmovn_u32(w))));
        };
        vst1q_u8(reinterpret_cast<std::uint8_t*>(out), narrow(a, b, c, d));
        const uint32x4_t limit = vdupq_n_u32(0x80);
        return first_set_nibble(narrow(vcgeq_u32(a, limit), vcgeq_u32(b, limit),
                                       vcgeq_u32(c, limit), vcgeq_u32(d, limit)));
    }
};

template <class Unit>
using Fast = Neon<Unit>;

#else

template <class Unit>
using Fast = Portable<Unit>;

#endif

}  // namespace tempiro::python::ascii
