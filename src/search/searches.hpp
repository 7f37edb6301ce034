// The searches for stops, one per instruction set, and what they share.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "tempiro/detail/isa.hpp"
#include "tempiro/detail/stops.hpp"

// Which vector searches this build has (see tempiro/detail/isa.hpp): the
// x86 ones, compiled for their instructions function by function and chosen
// at run time, with GCC and Clang; NEON, the baseline of 64-bit Arm, chosen
// when compiling. Every other build, MSVC's included, has the portable
// search alone, and so does one that asks for it alone
// (TEMPIRO_SCAN_PORTABLE_ONLY).
#define TEMPIRO_SCAN_X86 TEMPIRO_X86_DISPATCH
#define TEMPIRO_SCAN_NEON TEMPIRO_NEON

// The block loop below is inlined into each search, so that a vector search's
// block, compiled for its instructions, is inlined into it in turn.
#if defined(__GNUC__)
#define TEMPIRO_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define TEMPIRO_ALWAYS_INLINE inline
#endif

namespace tempiro::detail {

// One block of 64 positions by the coarse test, bit j for position base + j,
// byte by byte, the bytes past the end of the text taken as free; for the
// blocks that the searches cannot load whole (the last ones, which lack the
// bytes after them). With after_no_ascii_word, only positions after no ASCII
// letter or digit.
std::uint64_t stops_at_edge(const PhraseStarts& starts, std::string_view text,
                            std::size_t base) noexcept;

// The ASCII letters and digits by nibble, as the coarse test's buckets are:
// a byte is one when the entries of its two nibbles share a bit. Bit 0 the
// digits (30 to 39), bit 1 the letters of 41 to 4F and 61 to 6F, bit 2 those
// of 50 to 5A and 70 to 7A.
inline constexpr std::array<std::uint8_t, 16> ascii_word_by_low_nibble = [] {
    std::array<std::uint8_t, 16> t{};
    for (unsigned low = 0; low < 16; ++low) {
        t[low] = static_cast<std::uint8_t>((low <= 9 ? 1 : 0) | (low >= 1 ? 2 : 0) |
                                           (low <= 0xA ? 4 : 0));
    }
    return t;
}();
inline constexpr std::array<std::uint8_t, 16> ascii_word_by_high_nibble = {
    0, 0, 0, 1, 2, 4, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr bool is_ascii_word(unsigned char byte) noexcept {
    return (ascii_word_by_low_nibble[byte & 0x0F] & ascii_word_by_high_nibble[byte >> 4]) != 0;
}

static_assert([] {
    for (unsigned b = 0; b < 256; ++b) {
        const bool word = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (is_ascii_word(static_cast<unsigned char>(b)) != word) return false;
    }
    return true;
}());

// Whether the byte before position `at` is an ASCII letter or digit.
inline bool after_ascii_word(std::string_view text, std::size_t at) noexcept {
    return at > 0 && is_ascii_word(static_cast<unsigned char>(text[at - 1]));
}

// `mask` (bit j for position base + j) without the positions after an ASCII
// letter or digit, one stop at a time.
inline std::uint64_t drop_after_ascii_words(std::uint64_t mask, std::string_view text,
                                            std::size_t base) noexcept {
    for (std::uint64_t rest = mask; rest != 0; rest &= rest - 1) {
        const int j = std::countr_zero(rest);
        if (after_ascii_word(text, base + static_cast<std::size_t>(j))) {
            mask &= ~(std::uint64_t{1} << j);
        }
    }
    return mask;
}

// The number of bits set, all bits at once rather than by std::popcount,
// which without the POPCNT instruction (the portable search, the SSSE3 one)
// is a library call in the middle of the block loop.
constexpr std::size_t count_bits(std::uint64_t x) noexcept {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<std::size_t>((x * 0x0101010101010101ull) >> 56);
}

static_assert(count_bits(0) == 0 && count_bits(~0ull) == 64);
static_assert(count_bits(0x8000000000000001ull) == 2);

// Writes the positions of a block's bits to `out` (which has room for 64);
// returns how many. Four at a time whatever their number, the first four
// always, so that the usual block, with none to four stops, costs no branch
// on their number and little writing past them.
inline std::size_t write_stops(std::uint64_t mask, std::size_t base, std::size_t* out) noexcept {
    const std::size_t count = count_bits(mask);
    std::size_t n = 0;
    do {
        for (std::size_t k = 0; k < 4; ++k) {
            const int lowest = std::countr_zero(mask | (std::uint64_t{1} << 63));
            out[n + k] = base + static_cast<std::size_t>(lowest);
            mask &= mask - 1;
        }
        n += 4;
    } while (n < count);
    return count;
}

// The loop every search runs: block after block of 64 positions, each found
// by block(base) while `block_bytes` bytes from base on are in the text and by
// edge(base) after that, until the text ends or `out` has no room for a
// whole block. Unless `words_settled` (the blocks' masks already leave out
// what after_no_ascii_word asks, or the caller has seen that it asks
// nothing), the positions after an ASCII letter or digit are dropped here
// where `after_no_ascii_word` (the tables' flag) asks for it. The edge's
// blocks are stops_at_edge's, of one set of tables or of each of two.
template <std::size_t block_bytes, bool words_settled = false, class Block, class Edge>
TEMPIRO_ALWAYS_INLINE StopBatch search_blocks(bool after_no_ascii_word, std::string_view text,
                                              std::size_t from, std::span<std::size_t> out,
                                              Block block, Edge edge) noexcept {
    std::size_t count = 0;
    std::size_t base = from;
    // The whole blocks first, in a loop that asks nothing about the edge.
    const std::size_t whole_end = text.size() >= block_bytes ? text.size() - block_bytes + 1 : 0;
    for (; base < whole_end && out.size() - count >= 64; base += 64) {
        std::uint64_t mask = block(base);
        if (!words_settled && after_no_ascii_word) {
            mask = drop_after_ascii_words(mask, text, base);
        }
        count += write_stops(mask, base, out.data() + count);
    }
    for (; base < text.size() && out.size() - count >= 64; base += 64) {
        count += write_stops(edge(base), base, out.data() + count);
    }
    return {count, base < text.size() ? base : text.size()};
}

// The same for one set of tables.
template <std::size_t block_bytes, bool words_settled = false, class Block>
TEMPIRO_ALWAYS_INLINE StopBatch search_blocks(const PhraseStarts& starts, std::string_view text,
                                              std::size_t from, std::span<std::size_t> out,
                                              Block block) noexcept {
    return search_blocks<block_bytes, words_settled>(
        starts.after_no_ascii_word, text, from, out, block,
        [&](std::size_t base) { return stops_at_edge(starts, text, base); });
}

StopBatch find_stops_portable(const PhraseStarts& starts, std::string_view text, std::size_t from,
                              std::span<std::size_t> out) noexcept;
StopBatch find_either_stops_portable(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                     std::size_t from, std::span<std::size_t> out) noexcept;

// Callable only when the processor has the named instructions.
#if TEMPIRO_SCAN_X86
StopBatch find_stops_ssse3(const PhraseStarts& starts, std::string_view text, std::size_t from,
                           std::span<std::size_t> out) noexcept;
StopBatch find_stops_avx2(const PhraseStarts& starts, std::string_view text, std::size_t from,
                          std::span<std::size_t> out) noexcept;
StopBatch find_stops_avx512(const PhraseStarts& starts, std::string_view text, std::size_t from,
                            std::span<std::size_t> out) noexcept;
StopBatch find_either_stops_ssse3(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                  std::size_t from, std::span<std::size_t> out) noexcept;
StopBatch find_either_stops_avx2(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                 std::size_t from, std::span<std::size_t> out) noexcept;
StopBatch find_either_stops_avx512(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                   std::size_t from, std::span<std::size_t> out) noexcept;
#endif
#if TEMPIRO_SCAN_NEON
StopBatch find_stops_neon(const PhraseStarts& starts, std::string_view text, std::size_t from,
                          std::span<std::size_t> out) noexcept;
StopBatch find_either_stops_neon(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                 std::size_t from, std::span<std::size_t> out) noexcept;
#endif

}  // namespace tempiro::detail
