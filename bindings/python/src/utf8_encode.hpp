// UTF-8 from the code units a str stores (1, 2 or 4 bytes each), in one pass.
// Needs nothing from the interpreter, so that every block kind can be built
// and checked on its own.
#pragma once

#include "ascii_blocks.hpp"

#include <cstddef>
#include <cstdint>

namespace tempiro::python::utf8 {

// The most bytes one code unit of this size can take in UTF-8: a 1-byte unit
// is at most U+00FF, a 2-byte unit at most U+FFFF.
template <class Unit>
inline constexpr std::size_t max_bytes = sizeof(Unit) == 1 ? 2 : sizeof(Unit) == 2 ? 3 : 4;

inline constexpr std::size_t no_surrogate = static_cast<std::size_t>(-1);

// The most bytes an encoder here writes past the end of the encoding it
// returns: a Block is stored whole although only its ASCII start is kept.
inline constexpr std::size_t slack = 16;

struct Encoded {
    char* end;              // one past the last byte written
    std::size_t surrogate;  // index of the first surrogate met, or no_surrogate
};

// Writes a code point from U+0080 on; false, writing nothing, for a surrogate,
// which UTF-8 cannot carry.
inline bool put_non_ascii(std::uint32_t c, char*& out) noexcept {
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        out += 2;
    } else if (c < 0x10000) {
        if ((c & 0xF800) == 0xD800) return false;
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        out += 3;
    } else {
        out[0] = static_cast<char>(0xF0 | (c >> 18));
        out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (c & 0x3F));
        out += 4;
    }
    return true;
}

// The units from `p` to `end`, one at a time, after those from `units` on
// that a faster step has written up to `out`.
template <class Unit>
Encoded finish(const Unit* units, const Unit* p, const Unit* end, char* out) noexcept {
    for (; p != end; ++p) {
        if (*p < 0x80) {
            *out++ = static_cast<char>(*p);
        } else if (!put_non_ascii(*p, out)) {
            return {out, static_cast<std::size_t>(p - units)};
        }
    }
    return {out, no_surrogate};
}

// Encodes `count` units at `units` into `out`, which has room for their
// encoding and `slack` bytes more. Runs of ASCII go a Block at a time; the
// bytes a block writes beyond the ASCII it finds fit in the slack, because
// `out` never passes the encoding's end.
template <template <class> class Block, class Unit>
Encoded encode(const Unit* units, std::size_t count, char* out) noexcept {
    const Unit* p = units;
    const Unit* const end = units + count;
    using B = Block<Unit>;
    static_assert(B::width <= slack);
    while (static_cast<std::size_t>(end - p) >= B::width) {
        const unsigned ascii = B::copy(p, out);
        p += ascii;
        out += ascii;
        if (ascii == B::width) continue;
        if (!put_non_ascii(*p, out)) return {out, static_cast<std::size_t>(p - units)};
        ++p;
    }
    return finish(units, p, end, out);
}

}  // namespace tempiro::python::utf8
