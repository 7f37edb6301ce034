// The vector search for stops with AVX2: thirty-two positions a register.
#include "searches.hpp"

#if TEMPIRO_SCAN_X86

#include <array>
#include <immintrin.h>

#include "../isa/target.hpp"

TEMPIRO_TARGET_BEGIN(TEMPIRO_TARGET_AVX2)

#include "vector_kernel.hpp"

namespace tempiro::detail {
namespace {

// With 32 lanes, a block of 64 positions takes two registers, hence the array of two that mask()
// takes.
struct Avx2 {
    using Bytes = __m256i;
    static constexpr std::size_t lanes = 32;

    static Bytes load(const char* p) noexcept {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static Bytes table(const std::array<std::uint8_t, 16>& t) noexcept {
        // The same table in both halves: the lookup stays within each.
        const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
        return _mm256_broadcastsi128_si256(half);
    }
    static Bytes splat(std::uint8_t byte) noexcept {
        return _mm256_set1_epi8(static_cast<char>(byte));
    }
    static Bytes bitwise_and(Bytes a, Bytes b) noexcept { return _mm256_and_si256(a, b); }
    // Shifts 16-bit units, so the low nibble of each odd byte enters the top of the byte before
    // it: bytes 34 12 (hex) become 23 01, and only masking with 0F leaves the high nibbles 3 and
    // 1.
    static Bytes shift_right_4(Bytes a) noexcept { return _mm256_srli_epi16(a, 4); }
    static Bytes lookup(Bytes table, Bytes indices) noexcept {
        return _mm256_shuffle_epi8(table, indices);
    }
    // Takes whole bytes unmasked: vpshufb indexes by the low four bits, but gives 0 where the top
    // bit is set. So 0x41 reads entry 1, and 0xC3 gives 0.
    static Bytes lookup_ascii(Bytes table, Bytes bytes) noexcept { return _mm256_shuffle_epi8(table, bytes); }
    static Bytes equal(Bytes a, Bytes b) noexcept { return _mm256_cmpeq_epi8(a, b); }
    static std::uint64_t mask(const Bytes (&v)[2]) noexcept {
        // movemask returns a signed int: without the cast to 32 unsigned bits, a set lane 31 would
        // extend its sign over the upper half. Lane 5 of v[1] becomes bit 37.
        return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v[0]))} |
               std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v[1]))} << 32;
    }
};

}  // namespace

StopBatch find_stops_avx2(const PhraseStarts& starts, std::string_view text, std::size_t from,
                           std::span<std::size_t> out) noexcept {
    return vector::find_stops<Avx2>(starts, text, from, out);
}

StopBatch find_either_stops_avx2(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                 std::size_t from, std::span<std::size_t> out) noexcept {
    return vector::find_either_stops<Avx2>(a, b, text, from, out);
}

}  // namespace tempiro::detail

TEMPIRO_TARGET_END

#endif
