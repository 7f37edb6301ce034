// The portable search for stops, for processors and compilers without a
// vector search: the coarse test of PhraseStarts on eight positions at a time
// in one 64-bit word, a byte per position.
//
// The usual way looks the text up two bytes at a time, in a table of every
// pair of byte values made once per process from the nibble tables: a pair
// at bytes i and i+1 settles what those two bytes say about the four
// positions i-2 to i+1, so a word of eight positions takes four lookups
// rather than the ten of a lookup by single byte. The table takes 256 KiB,
// of which text touches a few lines (the pairs it is made of), and is made on
// the first search with a set of tables: half a millisecond or so, most of it
// the first touch of the memory. The lookup by single byte remains for when
// no table can be made (memory short, or more sets of tables in use than are
// kept).
//
// Text is read with memcpy, and a pair's table index is the 16-bit integer
// that memcpy makes of the two bytes on this processor, the table laid out
// for that byte order; the positions are bytes of a 64-bit integer by
// arithmetic, not by memory. So neither alignment nor byte order matters.
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "searches.hpp"

namespace tempiro::detail {
namespace {

constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Full;

// Bit L set when byte L of `lanes` is not zero.
constexpr std::uint64_t nonzero_bytes(std::uint64_t lanes) noexcept {
    // The top bit of each byte: set by the addition when the low seven bits
    // are not all zero, kept when it was set already; no carry crosses bytes.
    const std::uint64_t top = (((lanes & low_bits) + low_bits) | lanes) & ~low_bits;
    // Gathers the top bits, bit 8L + 7 to bit 56 + L, with no two products
    // landing on the same bit.
    return ((top >> 7) * 0x0102040810204080ull) >> 56;
}

static_assert(nonzero_bytes(0) == 0);
static_assert(nonzero_bytes(0x0100000000000080ull) == 0x81);
static_assert(nonzero_bytes(0xFF00FF00FF00FF00ull) == 0xAA);
static_assert(nonzero_bytes(~0ull) == 0xFF);

// The buckets that byte `value` lets pass at offset k.
std::uint8_t buckets(const PhraseStarts& starts, std::size_t k, unsigned char value) noexcept {
    return starts.by_low_nibble[k][value & 0x0F] & starts.by_high_nibble[k][value >> 4];
}

// The pair table of one set of nibble tables. Entry for bytes a, b (at i,
// i+1) holds, byte by byte from the lowest, the buckets that positions i-2,
// i-1, i and i+1 do NOT let pass by these two bytes; inverted so that what
// a pair leaves open, and what shifts bring in, is 0, and entries combine by OR.
struct PairTable {
    static_assert(PhraseStarts::depth == 3);
    using Nibbles = std::array<std::array<std::uint8_t, 16>, PhraseStarts::depth>;
    Nibbles low;
    Nibbles high;
    std::uint32_t entries[1u << 16];

    bool made_from(const PhraseStarts& starts) const noexcept {
        return low == starts.by_low_nibble && high == starts.by_high_nibble;
    }
};

PairTable* make_pair_table(const PhraseStarts& starts) noexcept {
    auto* table = new (std::nothrow) PairTable;
    if (table == nullptr) return nullptr;
    table->low = starts.by_low_nibble;
    table->high = starts.by_high_nibble;
    std::uint32_t by_byte[PhraseStarts::depth][256];
    for (std::size_t k = 0; k < PhraseStarts::depth; ++k) {
        for (unsigned value = 0; value < 256; ++value) {
            by_byte[k][value] = buckets(starts, k, static_cast<unsigned char>(value));
        }
    }
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            // The 16-bit integer that memcpy makes of the bytes a, b.
            const unsigned index = little_endian ? a | b << 8 : a << 8 | b;
            const std::uint32_t open = by_byte[2][a] | (by_byte[1][a] & by_byte[2][b]) << 8 |
                                       (by_byte[0][a] & by_byte[1][b]) << 16 |
                                       by_byte[0][b] << 24;
            table->entries[index] = ~open;
        }
    }
    return table;
}

// The tables made so far, filled in order and kept for the life of the
// process; a grammar has one set of nibble tables, so a few places are plenty.
std::atomic<const PairTable*> pair_tables[4];

// The pair table of `starts`, made on first use; nullptr when it cannot be made.
const PairTable* pair_table(const PhraseStarts& starts) noexcept {
    PairTable* made = nullptr;
    for (auto& slot : pair_tables) {
        const PairTable* table = slot.load(std::memory_order_acquire);
        while (table == nullptr) {
            if (made == nullptr) made = make_pair_table(starts);
            if (made == nullptr) return nullptr;
            // Another thread may have filled the place meanwhile, perhaps
            // with the same table.
            if (slot.compare_exchange_strong(table, made, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
                return made;
            }
        }
        if (table->made_from(starts)) {
            delete made;
            return table;
        }
    }
    delete made;
    return nullptr;
}

std::uint64_t pair_entry(const PairTable& table, const char* p) noexcept {
    std::uint16_t pair;
    std::memcpy(&pair, p, 2);
    return table.entries[pair];
}

// Bit 8w + L of `rows` moved to bit 8L + w: the transpose of the 8 by 8 bit
// matrix whose row L is byte L.
constexpr std::uint64_t transpose_bits(std::uint64_t rows) noexcept {
    std::uint64_t t = (rows ^ (rows >> 7)) & 0x00AA00AA00AA00AAull;
    rows ^= t ^ (t << 7);
    t = (rows ^ (rows >> 14)) & 0x0000CCCC0000CCCCull;
    rows ^= t ^ (t << 14);
    t = (rows ^ (rows >> 28)) & 0x00000000F0F0F0F0ull;
    return rows ^ t ^ (t << 28);
}

static_assert(transpose_bits(0x0000000000000002ull) == 0x0000000000000100ull);
static_assert(transpose_bits(0x8000000000000000ull) == 0x8000000000000000ull);
static_assert(transpose_bits(0x0100000000000000ull) == 0x0000000000000080ull);

constexpr std::uint64_t ones = 0x0101010101010101ull;

// The top bit of each byte of `closed` that is 0xFF: no bucket open, the
// position fails. (closed & 0x7F) + 1 reaches 0x80 only from 0x7F and never
// carries out of its byte.
constexpr std::uint64_t failing(std::uint64_t closed) noexcept {
    return ((closed & low_bits) + ones) & closed & ~low_bits;
}

static_assert(failing(0x00FF7FFE80FFFF01ull) == 0x0080000000808000ull);

constexpr std::size_t block_bytes = 64 + PhraseStarts::depth - 1;

// The block of 64 positions from p by a pair table.
TEMPIRO_ALWAYS_INLINE std::uint64_t block_by_pair(const PairTable& table, const char* const p) noexcept {
    static_assert(PhraseStarts::word_positions == 8);
    // The pair at bytes 0 and 1 of a word is the one at 8 and 9 of the
    // word before: its upper half, positions 0 and 1, is carried over.
    std::uint64_t carried = pair_entry(table, p) >> 16;
    // Bit 8L + w for position L of word w, transposed at the end: each
    // word's top bits enter at the top of the bytes and move down a bit
    // per word after it (a shift by a different amount per word costs
    // each its own mask constant).
    std::uint64_t fails = 0;
    const auto word = [&]<std::size_t w>(std::integral_constant<std::size_t, w>) {
        const char* const q = p + 8 * w;
        const std::uint64_t last = pair_entry(table, q + 8);
        const std::uint64_t closed = carried | pair_entry(table, q + 2) |
                                     pair_entry(table, q + 4) << 16 |
                                     pair_entry(table, q + 6) << 32 | last << 48;
        carried = last >> 16;
        fails = fails >> 1 | failing(closed);
    };
    [&]<std::size_t... w>(std::index_sequence<w...>) {
        (word(std::integral_constant<std::size_t, w>{}), ...);
    }(std::make_index_sequence<8>{});
    return ~transpose_bits(fails);
}

// The block of 64 positions from p by the tables by single byte.
TEMPIRO_ALWAYS_INLINE std::uint64_t block_by_byte(const PhraseStarts& starts, const char* const p) noexcept {
    constexpr std::size_t words = 64 / PhraseStarts::word_positions;
    const auto& by_byte = starts.by_word_byte;
    std::uint64_t mask = 0;
    for (std::size_t w = 0; w < words; ++w) {
        const char* const q = p + w * PhraseStarts::word_positions;
        std::uint64_t lanes = ~std::uint64_t{0};
        for (std::size_t j = 0; j < PhraseStarts::word_bytes; ++j) {
            lanes &= by_byte[j][static_cast<unsigned char>(q[j])];
        }
        mask |= nonzero_bytes(lanes) << (w * PhraseStarts::word_positions);
    }
    return mask;
}

StopBatch find_stops_by_pair(const PairTable& table, const PhraseStarts& starts,
                             std::string_view text, std::size_t from,
                             std::span<std::size_t> out) noexcept {
    return search_blocks<block_bytes>(starts, text, from, out, [&](std::size_t base) {
        return block_by_pair(table, text.data() + base);
    });
}

StopBatch find_stops_by_byte(const PhraseStarts& starts, std::string_view text, std::size_t from,
                             std::span<std::size_t> out) noexcept {
    return search_blocks<block_bytes>(starts, text, from, out, [&](std::size_t base) {
        return block_by_byte(starts, text.data() + base);
    });
}

}  // namespace

std::uint64_t stops_at_edge(const PhraseStarts& starts, std::string_view text,
                            std::size_t base) noexcept {
    std::uint64_t mask = 0;
    const std::size_t end = text.size() - base < 64 ? text.size() : base + 64;
    for (std::size_t i = base; i < end; ++i) {
        unsigned bits = 0xFF;
        for (std::size_t k = 0; k < PhraseStarts::depth && i + k < text.size(); ++k) {
            bits &= buckets(starts, k, static_cast<unsigned char>(text[i + k]));
        }
        if (bits != 0 && !(starts.after_no_ascii_word && after_ascii_word(text, i))) {
            mask |= std::uint64_t{1} << (i - base);
        }
    }
    return mask;
}

StopBatch find_stops_portable(const PhraseStarts& starts, std::string_view text, std::size_t from,
                              std::span<std::size_t> out) noexcept {
    if (const PairTable* table = pair_table(starts)) {
        return find_stops_by_pair(*table, starts, text, from, out);
    }
    return find_stops_by_byte(starts, text, from, out);
}

StopBatch find_either_stops_portable(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                     std::size_t from, std::span<std::size_t> out) noexcept {
    const PairTable* const pair_a = pair_table(a);
    const PairTable* const pair_b = pair_table(b);
    const auto block = [&](const PairTable* pair, const PhraseStarts& starts, std::size_t base) {
        return pair != nullptr ? block_by_pair(*pair, text.data() + base) : block_by_byte(starts, text.data() + base);
    };
    return search_blocks<block_bytes>(
        a.after_no_ascii_word, text, from, out,
        [&](std::size_t base) { return block(pair_a, a, base) | block(pair_b, b, base); },
        [&](std::size_t base) { return stops_at_edge(a, text, base) | stops_at_edge(b, text, base); });
}

}  // namespace tempiro::detail
