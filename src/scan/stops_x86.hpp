// The vector searches for stops, for x86 processors that have the instructions.
#pragma once

#include <bit>

#include "tempiro/detail/stops.hpp"

#if defined(__x86_64__) || defined(__i386__)
#define TEMPIRO_SCAN_X86 1
#else
#define TEMPIRO_SCAN_X86 0
#endif

namespace tempiro::detail {

// One block of 64 positions by the portable rule, bit j for position
// base + j; used by the vector searches where a block cannot be loaded whole.
std::uint64_t stops_at_edge(const PhraseStarts& starts, std::string_view text,
                            std::size_t base) noexcept;

// Writes the positions of a block's bits to `out` (which has room for 64);
// returns how many. Four at a time whatever their number, so that the usual
// block, with one or two stops, costs no mispredicted branch and little
// writing past them.
inline std::size_t write_stops(std::uint64_t mask, std::size_t base, std::size_t* out) noexcept {
    const auto count = static_cast<std::size_t>(std::popcount(mask));
    for (std::size_t n = 0; n < count; n += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            out[n + k] = base + static_cast<std::size_t>(std::countr_zero(mask | (std::uint64_t{1} << 63)));
            mask &= mask - 1;
        }
    }
    return count;
}

#if TEMPIRO_SCAN_X86
// Callable only when the processor has the named instructions.
StopBatch find_stops_ssse3(const PhraseStarts& starts, std::string_view text, std::size_t from,
                           std::span<std::size_t> out) noexcept;
StopBatch find_stops_avx2(const PhraseStarts& starts, std::string_view text, std::size_t from,
                          std::span<std::size_t> out) noexcept;
#endif

}  // namespace tempiro::detail
