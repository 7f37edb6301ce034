// The vector search for stops, written once over a small vector layer and
// instantiated for each instruction set (stops_ssse3.cpp, stops_avx2.cpp,
// stops_avx512.cpp, stops_neon.cpp). Each lane stands for one position p: the lane's three bytes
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
// and may give, where the instruction set does these in fewer steps:
//   V::and3(a, b, c)                   a & b & c
//   V::nonzero(const Bytes (&)[64 / lanes])  bit i set where lane i is not 0
//                                      (by default through equal and mask)
//   V::lookup_ascii(table, bytes)      table[byte & 15] where the byte is
//                                      ASCII, anything elsewhere (x86's byte
//                                      shuffle, which reads the low nibble
//                                      and gives 0 for a set top bit)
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
    // The same lookup for the ASCII letters and digits (see searches.hpp).
    typename V::Bytes word_low;
    typename V::Bytes word_high;

    explicit Tables(const PhraseStarts& starts) noexcept
        : word_low(V::table(ascii_word_by_low_nibble)),
          word_high(V::table(ascii_word_by_high_nibble)) {
        for (std::size_t k = 0; k < PhraseStarts::depth; ++k) {
            low[k] = V::table(starts.by_low_nibble[k]);
            high[k] = V::table(starts.by_high_nibble[k]);
        }
    }
};

template <class V>
inline typename V::Bytes and3(typename V::Bytes a, typename V::Bytes b,
                              typename V::Bytes c) noexcept {
    if constexpr (requires { V::and3(a, b, c); }) {
        return V::and3(a, b, c);
    } else {
        return V::bitwise_and(a, V::bitwise_and(b, c));
    }
}

// The lookup indices of each byte: its low and its high nibble.
template <class V>
inline typename V::Bytes low_nibbles(typename V::Bytes bytes) noexcept {
    return V::bitwise_and(bytes, V::splat(0x0F));
}

template <class V>
inline typename V::Bytes high_nibbles(typename V::Bytes bytes) noexcept {
    return V::bitwise_and(V::shift_right_4(bytes), V::splat(0x0F));
}

// The lookup of each byte's nibbles in a pair of tables, ANDed.
template <class V>
inline typename V::Bytes nibble_lookup(typename V::Bytes low, typename V::Bytes high,
                                       typename V::Bytes bytes) noexcept {
    return V::bitwise_and(V::lookup(low, low_nibbles<V>(bytes)),
                          V::lookup(high, high_nibbles<V>(bytes)));
}

// 0 in the lanes where no phrase may begin.
//
// A phrase begins with an ASCII byte, so the first byte's high-nibble table
// is 0 from 8 on (PhraseStarts::of refuses any other first byte), and its
// low-nibble lookup may give anything for the other bytes: where the layer
// has V::lookup_ascii, which looks up an ASCII byte by its low nibble
// unmasked, the first byte's mask is saved.
template <class V>
inline typename V::Bytes buckets(const Tables<V>& t, const char* p) noexcept {
    const auto first = V::load(p);
    typename V::Bytes low;
    if constexpr (requires { V::lookup_ascii(t.low[0], first); }) {
        low = V::lookup_ascii(t.low[0], first);
    } else {
        low = V::lookup(t.low[0], low_nibbles<V>(first));
    }
    auto bits = V::bitwise_and(low, V::lookup(t.high[0], high_nibbles<V>(first)));
    for (std::size_t k = 1; k < PhraseStarts::depth; ++k) {
        const auto bytes = V::load(p + k);
        const auto low_k = V::lookup(t.low[k], low_nibbles<V>(bytes));
        const auto high_k = V::lookup(t.high[k], high_nibbles<V>(bytes));
        bits = and3<V>(bits, low_k, high_k);
    }
    return bits;
}

// Bit i set where lane i of the 64 is not 0.
template <class V, std::size_t registers>
inline std::uint64_t nonzero(const typename V::Bytes (&v)[registers]) noexcept {
    if constexpr (requires { V::nonzero(v); }) {
        return V::nonzero(v);
    } else {
        const auto none = V::splat(0);
        typename V::Bytes empty[registers];
        for (std::size_t r = 0; r < registers; ++r) empty[r] = V::equal(v[r], none);
        return ~V::mask(empty);
    }
}

template <class V>
StopBatch find_stops(const PhraseStarts& starts, std::string_view text, std::size_t from,
                     std::span<std::size_t> out) noexcept {
    static_assert(64 % V::lanes == 0);
    constexpr std::size_t registers = 64 / V::lanes;
    // A block reads the two bytes after its last lane.
    constexpr std::size_t block_bytes = 64 + PhraseStarts::depth - 1;
    if (from >= text.size() || text.size() - from < block_bytes) {
        // No whole block: the tables are not worth making (a short call's
        // text is often all edge).
        return search_blocks<block_bytes>(starts, text, from, out,
                                          [](std::size_t) { return std::uint64_t{0}; });
    }
    const Tables<V> t(starts);
    const auto block = [&](std::size_t base) {
        typename V::Bytes bits[registers];
        for (std::size_t r = 0; r < registers; ++r) {
            bits[r] = buckets(t, text.data() + base + r * V::lanes);
        }
        return nonzero<V, registers>(bits);
    };
    // Settled once here rather than asked again at every block.
    if (!starts.after_no_ascii_word) {
        return search_blocks<block_bytes, true>(starts, text, from, out, block);
    }
    // Word starts only: the block's letters and digits found by the same
    // lookup, moved one place on and with the byte before the block brought
    // in, clear the places after them.
    return search_blocks<block_bytes, true>(starts, text, from, out, [&](std::size_t base) {
        typename V::Bytes words[registers];
        for (std::size_t r = 0; r < registers; ++r) {
            words[r] = nibble_lookup<V>(t.word_low, t.word_high, V::load(text.data() + base + r * V::lanes));
        }
        const std::uint64_t after_words =
            nonzero<V, registers>(words) << 1 | std::uint64_t{after_ascii_word(text, base)};
        return block(base) & ~after_words;
    });
}

// The stops of either of two sets of tables in one pass: each register's
// bytes loaded and split into nibbles once for both (the two lookups of the
// same loads), the letters and digits before found once.
template <class V>
StopBatch find_either_stops(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                            std::size_t from, std::span<std::size_t> out) noexcept {
    constexpr std::size_t registers = 64 / V::lanes;
    constexpr std::size_t block_bytes = 64 + PhraseStarts::depth - 1;
    const auto edge = [&](std::size_t base) {
        return stops_at_edge(a, text, base) | stops_at_edge(b, text, base);
    };
    if (from >= text.size() || text.size() - from < block_bytes) {
        return search_blocks<block_bytes>(a.after_no_ascii_word, text, from, out,
                                          [](std::size_t) { return std::uint64_t{0}; }, edge);
    }
    const Tables<V> ta(a), tb(b);
    const auto block = [&](std::size_t base) {
        typename V::Bytes bits_a[registers], bits_b[registers];
        for (std::size_t r = 0; r < registers; ++r) {
            bits_a[r] = buckets(ta, text.data() + base + r * V::lanes);
            bits_b[r] = buckets(tb, text.data() + base + r * V::lanes);
        }
        return nonzero<V, registers>(bits_a) | nonzero<V, registers>(bits_b);
    };
    if (!a.after_no_ascii_word) {
        return search_blocks<block_bytes, true>(false, text, from, out, block, edge);
    }
    return search_blocks<block_bytes, true>(true, text, from, out, [&](std::size_t base) {
        typename V::Bytes words[registers];
        for (std::size_t r = 0; r < registers; ++r) {
            words[r] = nibble_lookup<V>(ta.word_low, ta.word_high, V::load(text.data() + base + r * V::lanes));
        }
        const std::uint64_t after_words =
            nonzero<V, registers>(words) << 1 | std::uint64_t{after_ascii_word(text, base)};
        return block(base) & ~after_words;
    }, edge);
}

}  // namespace tempiro::detail::vector
