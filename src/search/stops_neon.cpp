// The vector search for stops with NEON, the baseline of 64-bit Arm: sixteen
// positions a register.
#include "searches.hpp"

#if TEMPIRO_SCAN_NEON

#include <arm_neon.h>
#include <array>

#include "vector_kernel.hpp"

namespace tempiro::detail {
namespace {

struct Neon {
    using Bytes = uint8x16_t;
    static constexpr std::size_t lanes = 16;

    static Bytes load(const char* p) noexcept {
        return vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
    }
    static Bytes table(const std::array<std::uint8_t, 16>& t) noexcept {
        return vld1q_u8(t.data());
    }
    static Bytes splat(std::uint8_t byte) noexcept { return vdupq_n_u8(byte); }
    static Bytes bitwise_and(Bytes a, Bytes b) noexcept { return vandq_u8(a, b); }
    static Bytes shift_right_4(Bytes a) noexcept { return vshrq_n_u8(a, 4); }
    static Bytes lookup(Bytes table, Bytes indices) noexcept { return vqtbl1q_u8(table, indices); }
    static Bytes equal(Bytes a, Bytes b) noexcept { return vceqq_u8(a, b); }
    // No movemask: each lane keeps the bit of its place within eight lanes,
    // and three rounds of pairwise adds gather the 64 lanes into 64 bits.
    static std::uint64_t mask(const Bytes (&v)[4]) noexcept {
        static constexpr std::uint8_t place[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                   1, 2, 4, 8, 16, 32, 64, 128};
        const Bytes weights = vld1q_u8(place);
        const Bytes first = vpaddq_u8(vandq_u8(v[0], weights), vandq_u8(v[1], weights));
        const Bytes second = vpaddq_u8(vandq_u8(v[2], weights), vandq_u8(v[3], weights));
        const Bytes both = vpaddq_u8(first, second);
        return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(both, both)), 0);
    }
};

}  // namespace

StopBatch find_stops_neon(const PhraseStarts& starts, std::string_view text, std::size_t from,
                          std::span<std::size_t> out) noexcept {
    return vector::find_stops<Neon>(starts, text, from, out);
}

StopBatch find_either_stops_neon(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                 std::size_t from, std::span<std::size_t> out) noexcept {
    return vector::find_either_stops<Neon>(a, b, text, from, out);
}

}  // namespace tempiro::detail

#endif
