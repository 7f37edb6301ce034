// The vector search for stops with SSSE3: sixteen positions a register.
#include "searches.hpp"

#if TEMPIRO_SCAN_X86

#include <array>
#include <immintrin.h>

#include "../isa/target.hpp"

// The struct and the kernel both belong inside this region: _mm_shuffle_epi8 needs SSSE3.
TEMPIRO_TARGET_BEGIN(TEMPIRO_TARGET_SSSE3)

#include "vector_kernel.hpp"

namespace tempiro::detail {
namespace {

struct Ssse3 {
    using Bytes = __m128i;
    // The kernel works in blocks of 64 places, so 16 lanes make four registers, the array size
    // mask() takes.
    static constexpr std::size_t lanes = 16;

    static Bytes load(const char* p) noexcept {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static Bytes table(const std::array<std::uint8_t, 16>& t) noexcept {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
    }
    static Bytes splat(std::uint8_t byte) noexcept {
        return _mm_set1_epi8(static_cast<char>(byte));
    }
    static Bytes bitwise_and(Bytes a, Bytes b) noexcept { return _mm_and_si128(a, b); }
    // There is no shift of single bytes, so pairs shift together: bytes 0x41, 0xC3 become 0x34,
    // 0x0C, and high_nibbles masks the 0x34 to 4.
    static Bytes shift_right_4(Bytes a) noexcept { return _mm_srli_epi16(a, 4); }
    static Bytes lookup(Bytes table, Bytes indices) noexcept {
        return _mm_shuffle_epi8(table, indices);
    }
    // No mask needed: 'a' (0x61) reads entry 1, while 0xC3 gives 0.
    static Bytes lookup_ascii(Bytes table, Bytes bytes) noexcept { return _mm_shuffle_epi8(table, bytes); }
    static Bytes equal(Bytes a, Bytes b) noexcept { return _mm_cmpeq_epi8(a, b); }
    static std::uint64_t mask(const Bytes (&v)[4]) noexcept {
        std::uint64_t bits = 0;
        for (std::size_t r = 0; r < 4; ++r) {
            // Widened before the shift, since register 3 moves by 48; lane 5 of register 2 becomes
            // bit 37.
            bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(v[r]))} << (16 * r);
        }
        return bits;
    }
};

}  // namespace

// The processor is not checked here, so the caller must know it has SSSE3.
StopBatch find_stops_ssse3(const PhraseStarts& starts, std::string_view text, std::size_t from,
                           std::span<std::size_t> out) noexcept {
    return vector::find_stops<Ssse3>(starts, text, from, out);
}

// Whether only word starts count is read from `a` alone, so `b` must agree.
StopBatch find_either_stops_ssse3(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                  std::size_t from, std::span<std::size_t> out) noexcept {
    return vector::find_either_stops<Ssse3>(a, b, text, from, out);
}

}  // namespace tempiro::detail

TEMPIRO_TARGET_END

#endif
