// The vector search for stops, written once over a small vector layer and
// instantiated for each instruction set (stops_ssse3.cpp, stops_avx2.cpp,
// stops_neon.cpp). Each lane stands for one position p: the lane's three bytes
// p, p+1, p+2 are looked up by nibble in the PhraseStarts tables and the bucket
// bits ANDed; a lane whose bits survive may begin a phrase.
//
// The layer V gives:
//   V::Bytes, V::lanes                 a register of `lanes` bytes
//   V::load(const char*)               an unaligned load
//   V::table(const std::array<uint8_t, 16>&)  a 16-entry table for lookup
//   V::splat(uint8_t)                  every lane the same byte
//   V::bitwise_and(a, b)
//   V::shift_right_4(a)                each byte shifted (what enters from the
//                                      neighbour is masked off here)
//   V::lookup(table, indices)          table[index] per lane, indices 0..15
//   V::equal(a, b)                     0xFF where equal, else 0
//   V::mask(const Bytes (&)[64 / lanes])  the top bit of each of the 64 lanes,
//                                      lane i as bit i
//
// An instruction-set file includes this header where its functions are
// compiled for that instruction set (the standard and library headers first,
// outside that region), so that everything here is compiled for it too.
#pragma once

namespace tempiro::detail::vector {

template <class V>
struct Tables {
    typename V::Bytes low[PhraseStarts::depth];
    typename V::Bytes high[PhraseStarts::depth];

    explicit Tables(const PhraseStarts& starts) noexcept {
        for (std::size_t k = 0; k < PhraseStarts::depth; ++k) {
            low[k] = V::table(starts.by_low_nibble[k]);
            high[k] = V::table(starts.by_high_nibble[k]);
        }
    }
};

// 0 in the lanes where no phrase may begin.
template <class V>
inline typename V::Bytes buckets(const Tables<V>& t, const char* p) noexcept {
    const auto nibble = V::splat(0x0F);
    auto bits = V::splat(0xFF);
    for (std::size_t k = 0; k < PhraseStarts::depth; ++k) {
        const auto bytes = V::load(p + k);
        const auto low = V::lookup(t.low[k], V::bitwise_and(bytes, nibble));
        const auto high = V::lookup(t.high[k], V::bitwise_and(V::shift_right_4(bytes), nibble));
        bits = V::bitwise_and(bits, V::bitwise_and(low, high));
    }
    return bits;
}

template <class V>
StopBatch find_stops(const PhraseStarts& starts, std::string_view text, std::size_t from,
                     std::span<std::size_t> out) noexcept {
    static_assert(64 % V::lanes == 0);
    constexpr std::size_t registers = 64 / V::lanes;
    const Tables<V> t(starts);
    const auto none = V::splat(0);
    // A block reads the two bytes after its last lane.
    constexpr std::size_t block_bytes = 64 + PhraseStarts::depth - 1;
    return search_blocks<block_bytes>(starts, text, from, out, [&](std::size_t base) {
        typename V::Bytes empty[registers];
        for (std::size_t r = 0; r < registers; ++r) {
            empty[r] = V::equal(buckets(t, text.data() + base + r * V::lanes), none);
        }
        return ~V::mask(empty);
    });
}

}  // namespace tempiro::detail::vector
