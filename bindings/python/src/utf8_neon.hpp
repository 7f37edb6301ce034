// UTF-8 from the code units a str stores, sixteen units a step with NEON
// wherever none of them takes more than two bytes: the method of
// utf8_ssse3.hpp, the table lookup of NEON closing the gaps.
//
// Only on 64-bit Arm, little-endian (TEMPIRO_NEON), where NEON is always
// there, and not in a build that asks for the portable blocks alone.
#pragma once

#include "tempiro/detail/isa.hpp"

#if TEMPIRO_NEON && !defined(TEMPIRO_PORTABLE_ASCII)
#define TEMPIRO_UTF8_NEON 1

#include "utf8_encode.hpp"
#include "utf8_gathers.hpp"

#include <cstddef>
#include <cstdint>

#include <arm_neon.h>

namespace tempiro::python::utf8::neon {

// Sixteen units as two vectors of eight 16-bit lanes. A 4-byte unit from
// U+10000 on saturates to 0xFFFF, which still reads as wider than two bytes.
inline void load(const std::uint8_t* p, uint16x8_t& low, uint16x8_t& high) noexcept {
    const uint8x16_t bytes = vld1q_u8(p);
    low = vmovl_u8(vget_low_u8(bytes));
    high = vmovl_u8(vget_high_u8(bytes));
}

inline void load(const std::uint16_t* p, uint16x8_t& low, uint16x8_t& high) noexcept {
    low = vld1q_u16(p);
    high = vld1q_u16(p + 8);
}

inline void load(const std::uint32_t* p, uint16x8_t& low, uint16x8_t& high) noexcept {
    low = vcombine_u16(vqmovn_u32(vld1q_u32(p)), vqmovn_u32(vld1q_u32(p + 4)));
    high = vcombine_u16(vqmovn_u32(vld1q_u32(p + 8)), vqmovn_u32(vld1q_u32(p + 12)));
}

// Writes the UTF-8 of eight units below U+0800 (16 bytes stored, as many as
// it returns meaningful) and returns the end of it.
inline char* put_eight(uint16x8_t units, char* out) noexcept {
    const uint16x8_t one = vcltq_u16(units, vdupq_n_u16(0x80));
    const uint16x8_t lead = vorrq_u16(vshrq_n_u16(units, 6), vdupq_n_u16(0xC0));
    const uint16x8_t trail = vshlq_n_u16(vandq_u16(units, vdupq_n_u16(0x3F)), 8);
    const uint16x8_t two = vorrq_u16(vorrq_u16(lead, trail), vdupq_n_u16(0x8000));
    const uint16x8_t words = vbslq_u16(one, units, two);
    static constexpr std::uint16_t bits[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    const unsigned twos = vaddvq_u16(vbicq_u16(vld1q_u16(bits), one));
    const uint8x16_t gather = vld1q_u8(gathers.shuffle[twos].data());
    vst1q_u8(reinterpret_cast<std::uint8_t*>(out),
             vqtbl1q_u8(vreinterpretq_u8_u16(words), gather));
    return out + gathers.length[twos];
}

// The encoder of utf8_encode.hpp, with the same contract: `out` has room for
// the encoding and `slack` bytes more; a step stores 16 bytes at a place no
// later than the encoding's end, at least eight of them meaningful.
template <class Unit>
Encoded encode(const Unit* units, std::size_t count, char* out) noexcept {
    static_assert(slack >= 16);
    const Unit* p = units;
    const Unit* const end = units + count;
    while (end - p >= 16) {
        uint16x8_t low, high;
        load(p, low, high);
        if (sizeof(Unit) == 1 || vmaxvq_u16(vorrq_u16(low, high)) < 0x800) {
            out = put_eight(high, put_eight(low, out));
            p += 16;
            continue;
        }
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

}  // namespace tempiro::python::utf8::neon

#endif
