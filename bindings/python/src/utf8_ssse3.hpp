// UTF-8 from the code units a str stores, sixteen units a step with SSSE3
// wherever none of them takes more than two bytes: the whole of ASCII and
// Latin-1 text, and most Portuguese text of any width. Each unit becomes a
// 16-bit word holding its one or two bytes, and one byte shuffle, looked up
// by which of eight words hold two, closes the gaps. A step takes no branch
// on which units are ASCII, so text whose accents come every few words does
// not pay a misprediction for each one, as copying ASCII runs does.
//
// Only where functions can be compiled for SSSE3 alone (TEMPIRO_X86_DISPATCH),
// and not in a build that asks for the portable blocks alone; the caller asks
// the processor first (see utf8_choice.hpp).
#pragma once

#include "tempiro/detail/isa.hpp"

#if TEMPIRO_X86_DISPATCH && !defined(TEMPIRO_PORTABLE_ASCII)
#define TEMPIRO_UTF8_SSSE3 1

#include "utf8_encode.hpp"
#include "utf8_gathers.hpp"

#include <cstddef>
#include <cstdint>

#include <tmmintrin.h>

#define TEMPIRO_SSSE3 __attribute__((target("ssse3")))

namespace tempiro::python::utf8::ssse3 {

// Sixteen units as two vectors of eight 16-bit lanes. A 4-byte unit from
// U+8000 on saturates to 0x7FFF, which still reads as wider than two bytes.
TEMPIRO_SSSE3 inline void load(const std::uint8_t* p, __m128i& low, __m128i& high) noexcept {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    low = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    high = _mm_unpackhi_epi8(bytes, _mm_setzero_si128());
}

TEMPIRO_SSSE3 inline void load(const std::uint16_t* p, __m128i& low, __m128i& high) noexcept {
    low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
}

TEMPIRO_SSSE3 inline void load(const std::uint32_t* p, __m128i& low, __m128i& high) noexcept {
    // Units stop at U+10FFFF, so none is negative as a 32-bit lane.
    const __m128i* in = reinterpret_cast<const __m128i*>(p);
    low = _mm_packs_epi32(_mm_loadu_si128(in), _mm_loadu_si128(in + 1));
    high = _mm_packs_epi32(_mm_loadu_si128(in + 2), _mm_loadu_si128(in + 3));
}

// Writes the UTF-8 of eight units below U+0800 (16 bytes stored, as many as
// it returns meaningful) and returns the end of it.
TEMPIRO_SSSE3 inline char* put_eight(__m128i units, char* out) noexcept {
    // Signed compares are right here: every lane is below 0x0800.
    const __m128i one = _mm_cmplt_epi16(units, _mm_set1_epi16(0x80));
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
    const __m128i trail = _mm_slli_epi16(_mm_and_si128(units, _mm_set1_epi16(0x3F)), 8);
    const __m128i two = _mm_or_si128(_mm_or_si128(lead, trail),
                                     _mm_set1_epi16(static_cast<short>(0x8000)));
    const __m128i words = _mm_or_si128(_mm_and_si128(one, units), _mm_andnot_si128(one, two));
    const unsigned twos =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(one, one))) & 0xFFu;
    const __m128i gather =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(gathers.shuffle[twos].data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(words, gather));
    return out + gathers.length[twos];
}

// Whether every lane of both is below 0x0800.
TEMPIRO_SSSE3 inline bool below_three_bytes(__m128i low, __m128i high) noexcept {
    const __m128i wide = _mm_and_si128(_mm_or_si128(low, high),
                                       _mm_set1_epi16(static_cast<short>(0xF800)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(wide, _mm_setzero_si128())) == 0xFFFF;
}

// The encoder of utf8_encode.hpp, with the same contract: `out` has room for
// the encoding and `slack` bytes more; a step stores 16 bytes at a place no
// later than the encoding's end, at least eight of them meaningful.
template <class Unit>
TEMPIRO_SSSE3 Encoded encode(const Unit* units, std::size_t count, char* out) noexcept {
    static_assert(slack >= 16);
    const Unit* p = units;
    const Unit* const end = units + count;
    while (end - p >= 16) {
        __m128i low, high;
        load(p, low, high);
        if (sizeof(Unit) == 1 || below_three_bytes(low, high)) {
            out = put_eight(high, put_eight(low, out));
            p += 16;
            continue;
        }
        // Wider characters come in runs (box drawing, other scripts), where
        // a unit at a time is as quick as anything short of a wider step.
        for (const Unit* const stop = p + 16; p != stop; ++p) {
            if (*p < 0x80) {
                *out++ = static_cast<char>(*p);
            } else if (!put_non_ascii(*p, out)) {
                return {out, static_cast<std::size_t>(p - units)};
            }
        }
    }
    return finish(units, p, end, out);
}

}  // namespace tempiro::python::utf8::ssse3

#undef TEMPIRO_SSSE3

#endif
