// The vector search for stops with AVX-512BW and the byte permutes of
// AVX-512VBMI: the nibble lookups permute over the table repeated four
// times, which reads the low six bits of each index, so that no nibble needs
// masking.
#include "searches.hpp"

#if TEMPIRO_SCAN_X86

#include <array>
#include <immintrin.h>

#include "target.hpp"

namespace tempiro::detail {

bool has_avx512vbmi() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi");
}

}  // namespace tempiro::detail

TEMPIRO_TARGET_BEGIN("avx512f,avx512bw,avx512vbmi")

#include "vector_kernel.hpp"
#include "avx512_layer.hpp"

namespace tempiro::detail {
namespace {

struct Avx512Vbmi : Avx512 {
    // Bits 4 and 5 of an index pick a copy of the table, bits 6 and 7 are
    // not read: neither needs clearing.
    static Bytes low_nibble(Bytes a) noexcept { return a; }
    static Bytes high_nibble(Bytes a) noexcept { return _mm512_srli_epi16(a, 4); }
    // The bytes at p+1 taken from those at p and p+2 by one two-register
    // permute rather than loaded: a 64-byte load at an odd place always
    // spans two cache lines.
    static void depth_loads(const char* p, Bytes (&out)[3]) noexcept {
        alignas(64) static constexpr std::uint8_t next[64] = {
            1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
            17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
            33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
            49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 126};
        out[0] = load(p);
        out[2] = load(p + 2);
        // Index 126 is byte 62 of the second register: p + 64.
        out[1] = _mm512_permutex2var_epi8(out[0], _mm512_load_si512(next), out[2]);
    }
    static Bytes lookup(Bytes table, Bytes indices) noexcept {
        // The zero-masked form with every lane kept: the plain one starts
        // from an undefined register, of which GCC 12 warns.
        return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, indices, table);
    }
};

}  // namespace

StopBatch find_stops_avx512vbmi(const PhraseStarts& starts, std::string_view text,
                                std::size_t from, std::span<std::size_t> out) noexcept {
    return vector::find_stops<Avx512Vbmi>(starts, text, from, out);
}

}  // namespace tempiro::detail

TEMPIRO_TARGET_END

#endif
