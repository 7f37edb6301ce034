// The byte shuffles that close the gaps in eight 16-bit words of one or two
// UTF-8 bytes each (see utf8_ssse3.hpp and utf8_neon.hpp): both instruction
// sets read an index of 0x80 as "write zero".
#pragma once

#include <array>
#include <cstdint>

namespace tempiro::python::utf8 {

// For each set of the eight words that hold two bytes (bit i for word i):
// the shuffle that keeps byte 2i of every word and byte 2i+1 of those, in
// order, and how many bytes that keeps.
struct Gathers {
    std::array<std::array<std::uint8_t, 16>, 256> shuffle;
    std::array<std::uint8_t, 256> length;
};

constexpr Gathers make_gathers() noexcept {
    Gathers gathers{};
    for (unsigned twos = 0; twos < 256; ++twos) {
        unsigned kept = 0;
        for (unsigned word = 0; word < 8; ++word) {
            gathers.shuffle[twos][kept++] = static_cast<std::uint8_t>(2 * word);
            if ((twos >> word) & 1) {
                gathers.shuffle[twos][kept++] = static_cast<std::uint8_t>(2 * word + 1);
            }
        }
        gathers.length[twos] = static_cast<std::uint8_t>(kept);
        for (; kept < 16; ++kept) gathers.shuffle[twos][kept] = 0x80;  // zero
    }
    return gathers;
}

inline constexpr Gathers gathers = make_gathers();

}  // namespace tempiro::python::utf8
