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
