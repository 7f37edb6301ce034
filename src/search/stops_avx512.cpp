// The vector search for stops with AVX-512BW: sixty-four positions a
// register, one register a block. The lookups are vpshufb's, within each
// 128-bit part, rather than AVX-512VBMI's byte permutes across the register,
// which need no nibble masking but measured twice as slow for the search on
// a processor that has them (AMD Zen 5).
#include "searches.hpp"

#if TEMPIRO_SCAN_X86

#include <array>
#include <immintrin.h>

#include "../isa/target.hpp"

TEMPIRO_TARGET_BEGIN(TEMPIRO_TARGET_AVX512)

#include "vector_kernel.hpp"

namespace tempiro::detail {
namespace {

struct Avx512 {
    using Bytes = __m512i;
    static constexpr std::size_t lanes = 64;

    static Bytes load(const char* p) noexcept { return _mm512_loadu_si512(p); }
    static Bytes table(const std::array<std::uint8_t, 16>& t) noexcept {
        // The same table in each 128-bit part: vpshufb looks up within each.
        // (The first part copied to the others by a shuffle, zero-masked with
        // every lane kept: GCC 12's broadcast and plain shuffle start from an
        // undefined register and warn of it.)
        const __m512i first =
            _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
        return _mm512_maskz_shuffle_i32x4(~__mmask16{0}, first, first, 0);
    }
    static Bytes splat(std::uint8_t byte) noexcept {
        return _mm512_set1_epi8(static_cast<char>(byte));
    }
    static Bytes bitwise_and(Bytes a, Bytes b) noexcept { return _mm512_and_si512(a, b); }
    static Bytes and3(Bytes a, Bytes b, Bytes c) noexcept {
        return _mm512_ternarylogic_epi32(a, b, c, 0x80);
    }
    static Bytes shift_right_4(Bytes a) noexcept { return _mm512_srli_epi16(a, 4); }
    static Bytes lookup(Bytes table, Bytes indices) noexcept {
        return _mm512_shuffle_epi8(table, indices);
    }
    static Bytes lookup_ascii(Bytes table, Bytes bytes) noexcept { return _mm512_shuffle_epi8(table, bytes); }
    static Bytes equal(Bytes a, Bytes b) noexcept {
        return _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(a, b));
    }
    static std::uint64_t mask(const Bytes (&v)[1]) noexcept { return _mm512_movepi8_mask(v[0]); }
    static std::uint64_t nonzero(const Bytes (&v)[1]) noexcept {
        return _mm512_test_epi8_mask(v[0], v[0]);
    }
};

}  // namespace

StopBatch find_stops_avx512(const PhraseStarts& starts, std::string_view text, std::size_t from,
                            std::span<std::size_t> out) noexcept {
    return vector::find_stops<Avx512>(starts, text, from, out);
}

StopBatch find_either_stops_avx512(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                   std::size_t from, std::span<std::size_t> out) noexcept {
    return vector::find_either_stops<Avx512>(a, b, text, from, out);
}

}  // namespace tempiro::detail

TEMPIRO_TARGET_END

#endif
