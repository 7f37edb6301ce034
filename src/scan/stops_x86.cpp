// The search for stops with SSSE3 or AVX2, compiled for those instructions
// function by function, so that the rest of the build stays plain x86-64 and
// only a processor that has them runs them (see stops.cpp).
//
// Each lane stands for one position p. A lane's three bytes p, p+1, p+2 are
// looked up by nibble (pshufb) in the PhraseStarts tables and the bucket bits
// ANDed; a lane whose bits survive may begin a phrase.
#include "stops_x86.hpp"

#if TEMPIRO_SCAN_X86

#include <immintrin.h>

namespace tempiro::detail {
namespace {

// A block needs the two bytes after its last lane.
constexpr std::size_t after = PhraseStarts::depth - 1;

// Needs base < text.size(), which both loops check first, as the unsigned difference would wrap
// otherwise. With a depth of 3, a block needs 66 bytes: its last load starts at base + 50 for
// SSSE3, or base + 34 for AVX2, and ends at base + 65.
bool loadable(std::string_view text, std::size_t base) noexcept {
    return text.size() - base >= 64 + after;
}

// One pair of nibble tables for each offset within a phrase start, filled once per search, before
// the block loop.
struct Tables128 {
    __m128i low[PhraseStarts::depth], high[PhraseStarts::depth];
};

__attribute__((target("ssse3"))) __m128i table128(const std::array<std::uint8_t, 16>& t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
}

[[gnu::always_inline]] inline __attribute__((target("ssse3"))) __m128i load128(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Bit i of the result is set when position p + i may begin a phrase. Reads depth - 1 bytes beyond
// the sixteen lanes, so the caller must have checked loadable().
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) std::uint32_t lanes16(const Tables128& t, const char* p) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    // Every bucket starts as possible, and each offset can only clear bits, so a bucket survives
    // only if all the offsets allow it.
    __m128i bits = _mm_set1_epi8(-1);
    for (std::size_t k = 0; k < PhraseStarts::depth; ++k) {
        const __m128i v = load128(p + k);
        const __m128i lo = _mm_shuffle_epi8(t.low[k], _mm_and_si128(v, nibble));
        // The shift works on 16-bit units and lets in bits of the neighbouring byte; without the
        // mask they would spoil the index.
        const __m128i hi = _mm_shuffle_epi8(t.high[k], _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
        bits = _mm_and_si128(bits, _mm_and_si128(lo, hi));
    }
    // The comparison marks the lanes with no bucket left, so the complement marks the stops. The
    // complement also sets the upper 16 bits, which would spill into the next lanes' places in the
    // block: 0xFFFE becomes 0xFFFF0001, then 1.
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bits, _mm_setzero_si128()))) & 0xFFFFu;
}

struct Tables256 {
    __m256i low[PhraseStarts::depth], high[PhraseStarts::depth];
};

__attribute__((target("avx2"))) __m256i table256(const std::array<std::uint8_t, 16>& t) {
    // The 256-bit shuffle looks up within each 128-bit half, so both halves need the whole table.
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
}

[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m256i load256(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The same test as lanes16 on 32 positions; it reads depth - 1 bytes beyond them.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) std::uint32_t lanes32(const Tables256& t, const char* p) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    __m256i bits = _mm256_set1_epi8(-1);
    for (std::size_t k = 0; k < PhraseStarts::depth; ++k) {
        const __m256i v = load256(p + k);
        const __m256i lo = _mm256_shuffle_epi8(t.low[k], _mm256_and_si256(v, nibble));
        const __m256i hi =
            _mm256_shuffle_epi8(t.high[k], _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
        bits = _mm256_and_si256(bits, _mm256_and_si256(lo, hi));
    }
    // All 32 bits are lanes here, so the complement needs no masking.
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bits, _mm256_setzero_si256())));
}

}  // namespace

// Goes on while 64 slots are free, since one block can hold 64 stops. The returned position is
// where the next call resumes; an `out` of fewer than 64 slots yields no stops and no progress.
__attribute__((target("ssse3"))) StopBatch find_stops_ssse3(const PhraseStarts& starts,
                                                            std::string_view text, std::size_t from,
                                                            std::span<std::size_t> out) noexcept {
    Tables128 t;
    for (std::size_t k = 0; k < PhraseStarts::depth; ++k) {
        t.low[k] = table128(starts.by_low_nibble[k]);
        t.high[k] = table128(starts.by_high_nibble[k]);
    }
    std::size_t count = 0;
    std::size_t base = from;
    for (; base < text.size() && out.size() - count >= 64; base += 64) {
        if (!loadable(text, base)) {
            // With 100 bytes from 0 on, the block at 0 is loaded whole, while the one at 64 has 36
            // bytes left and is tested byte by byte.
            count += write_stops(stops_at_edge(starts, text, base), base, out.data() + count);
            continue;
        }
        const char* p = text.data() + base;
        // Each part is widened to 64 bits before its shift, as shifting a 32-bit value by 32 or 48
        // is undefined.
        const std::uint64_t mask = std::uint64_t{lanes16(t, p)} | std::uint64_t{lanes16(t, p + 16)} << 16 |
                                   std::uint64_t{lanes16(t, p + 32)} << 32 |
                                   std::uint64_t{lanes16(t, p + 48)} << 48;
        count += write_stops(mask, base, out.data() + count);
    }
    // The last step can carry base past the end, to 128 for a text of 100 bytes, so the end is
    // returned instead.
    return {count, base < text.size() ? base : text.size()};
}

// The same loop and contract as find_stops_ssse3, with two registers to a block instead of four.
__attribute__((target("avx2"))) StopBatch find_stops_avx2(const PhraseStarts& starts,
                                                            std::string_view text, std::size_t from,
                                                            std::span<std::size_t> out) noexcept {
    Tables256 t;
    for (std::size_t k = 0; k < PhraseStarts::depth; ++k) {
        t.low[k] = table256(starts.by_low_nibble[k]);
        t.high[k] = table256(starts.by_high_nibble[k]);
    }
    std::size_t count = 0;
    std::size_t base = from;
    for (; base < text.size() && out.size() - count >= 64; base += 64) {
        if (!loadable(text, base)) {
            count += write_stops(stops_at_edge(starts, text, base), base, out.data() + count);
            continue;
        }
        const char* p = text.data() + base;
        const std::uint64_t mask = std::uint64_t{lanes32(t, p)} | std::uint64_t{lanes32(t, p + 32)} << 32;
        count += write_stops(mask, base, out.data() + count);
    }
    return {count, base < text.size() ? base : text.size()};
}

}  // namespace tempiro::detail

#endif
