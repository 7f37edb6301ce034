// Where a phrase may begin: the first bytes of the literals that a grammar's
// top-level rule can begin with, and of what must follow them, as lookup
// tables built at compile time from the grammar's own vocabulary, so that they
// cannot drift from it.
//
// Two tests, a coarse one for the searches for stops and an exact one for the
// few positions that pass it:
//
// - The coarse test looks at three bytes: a position passes if they are the
//   first three bytes of one of the literals, or of a literal and what must
//   follow it. The literals are grouped into eight buckets, mostly by their
//   first byte; each table entry holds one bit per bucket, and a position
//   passes when some bucket's bit survives the AND over its three bytes, the
//   bytes looked up by nibble. That can let through positions that no literal
//   begins (two literals of one bucket mixed, or two nibbles of different
//   bytes), never drop one that a literal begins. The vector searches look the
//   nibbles up sixteen or thirty-two positions at a time; the portable search
//   reads the same bits from tables by whole byte, eight positions at a time,
//   so that every search finds the same stops.
// - The exact test looks at six bytes, each literal with a bit of its own, so
//   that words that only begin like a phrase ("estado", "em casa", "problema")
//   go no further than the test.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "tempiro/cursor.hpp"

namespace tempiro::detail {

// A set of byte values.
struct ByteSet {
    std::array<std::uint64_t, 4> bits{};

    constexpr void add(unsigned char byte) noexcept {
        bits[byte >> 6] |= std::uint64_t{1} << (byte & 63);
    }
    constexpr bool has(unsigned char byte) const noexcept {
        return (bits[byte >> 6] >> (byte & 63)) & 1;
    }

    static constexpr ByteSet of(std::string_view bytes) noexcept {
        ByteSet set;
        for (const char c : bytes) set.add(static_cast<unsigned char>(c));
        return set;
    }
    // The first bytes of a table's words.
    template <class Words>
    static constexpr ByteSet first_bytes(const Words& words) noexcept {
        ByteSet set;
        for (const auto& word : words) set.add(static_cast<unsigned char>(text_of(word)[0]));
        return set;
    }
    friend constexpr ByteSet operator|(ByteSet a, const ByteSet& b) noexcept {
        for (std::size_t i = 0; i < a.bits.size(); ++i) a.bits[i] |= b.bits[i];
        return a;
    }
};

// Literals that a phrase may begin with, and what must follow each of them:
// a byte of then[0], then one of then[1], and so on; past that, anything.
// With `own_bucket`, the group's literals share one bucket of the coarse
// test that no other literal has: for many literals of one byte each («0» to
// «9»), which spread over the buckets by their first bytes would let through
// whatever begins like the longer literals sharing them, and in one bucket
// let through their own bytes alone.
struct StartWords {
    std::span<const std::string_view> words;
    std::span<const ByteSet> then{};
    bool own_bucket = false;
};

// The limits of the tables, each stopping the compile with a message that
// names it and says what to do. These are never defined and not constexpr:
// PhraseStarts::of runs at compile time, and a call to one of them there is
// the error.
//
// The exact test gives each literal a bit of a 64-bit word, so that a
// literal that only begins like another is told apart from it; a 65th literal
// would have to share a bit and weaken the test. Make Literals wider (an
// array of words, ANDed word by word in literals_at) rather than lift the check.
void more_than_64_start_literals_make_PhraseStarts_Literals_wider() noexcept;
// group_literals has one entry per group; raise max_groups.
void more_than_max_groups_groups_of_start_literals_raise_PhraseStarts_max_groups() noexcept;
// The scan jumps straight to the positions that pass, and lands on a
// character start only because every literal begins with an ASCII byte (see
// detail/stops.hpp).
void start_literal_empty_or_not_beginning_with_an_ASCII_byte() noexcept;
// Groups with a bucket of their own leave the others at least one.
void too_many_groups_with_own_bucket_for_PhraseStarts_buckets() noexcept;

class PhraseStarts {
public:
    static constexpr std::size_t depth = 3;        // bytes the coarse test looks at
    static constexpr std::size_t exact_depth = 6;  // bytes the exact test looks at
    static constexpr std::size_t buckets = 8;      // bits of the coarse test
    static constexpr std::size_t max_groups = 8;

    // One bit per literal.
    using Literals = std::uint64_t;
    static constexpr std::size_t max_literals = 64;

    // Eight positions and the bytes that the last of them looks at.
    static constexpr std::size_t word_positions = 8;
    static constexpr std::size_t word_bytes = word_positions + depth - 1;

    // The coarse test's bucket bits, by nibble (vector byte lookups): a byte
    // passes a bucket at offset k when both of its nibbles do. At offset 0
    // the high nibbles from 8 on pass none, as every literal begins with an
    // ASCII byte; the vector searches rely on it (see vector_kernel.hpp).
    std::array<std::array<std::uint8_t, 16>, depth> by_low_nibble{};
    std::array<std::array<std::uint8_t, 16>, depth> by_high_nibble{};
    // The same bits for eight positions at once, by the value of byte j of
    // the ten bytes they look at: byte L of by_word_byte[j][value] holds the
    // buckets that position L lets pass when byte j has that value, all of
    // them when position L does not look at byte j.
    std::array<std::array<std::uint64_t, 256>, word_bytes> by_word_byte{};
    // The exact test's literal bits, by the byte value at offset k.
    std::array<std::array<Literals, 256>, exact_depth> by_byte{};
    // The bits of each group's literals, in the order the groups were given.
    std::array<Literals, max_groups> group_literals{};
    // Set for the searches of word starts: a position passes only where the
    // byte before it is no ASCII letter or digit (the text's start counts as
    // a blank).
    bool after_no_ascii_word = false;

    // How the kinds of literals past the buckets share them (see Buckets):
    // in the order met, or each where it widens the coarse test least. Which
    // lets through fewer places depends on the text and the literals: the
    // first does better for the library grammar's on Portuguese prose.
    enum class Sharing { in_order, least_widening };

    // The tables of the literals, given as groups of tables.
    static constexpr PhraseStarts of(std::initializer_list<StartWords> groups,
                                     Sharing sharing = Sharing::in_order);

    // The literals that may begin at byte `i` of `text`, as bits to test
    // against group_literals. Near the end, bytes past it are taken as free,
    // which keeps the answer on the safe side.
    constexpr Literals literals_at(std::string_view text, std::size_t i) const noexcept {
        const auto at = [&](std::size_t k) {
            return by_byte[k][static_cast<unsigned char>(text[i + k])];
        };
        if (text.size() - i >= exact_depth) {  // the usual case, straight through
            static_assert(exact_depth == 6);
            return at(0) & at(1) & at(2) & at(3) & at(4) & at(5);
        }
        Literals bits = ~Literals{0};
        for (std::size_t k = 0; k < exact_depth && i + k < text.size(); ++k) bits &= at(k);
        return bits;
    }

    // Whether a phrase may begin at byte `i` of `text`.
    constexpr bool may_begin(std::string_view text, std::size_t i) const noexcept {
        return literals_at(text, i) != 0;
    }

    // Makes by_word_byte again from the nibble tables, after they were
    // changed (widened to let capitals through, say).
    constexpr void make_word_tables() noexcept;

private:
    class Buckets;

    static constexpr void check(std::initializer_list<StartWords> groups) noexcept;
    constexpr void add_literal(std::string_view word, std::span<const ByteSet> then,
                               Literals literal, std::uint8_t bucket,
                               std::array<Literals, exact_depth>& free_literals,
                               std::array<std::uint8_t, depth>& free_buckets) noexcept;
    constexpr void allow(std::size_t k, unsigned char byte, Literals literal,
                         std::uint8_t bucket) noexcept;
    constexpr void add_free(const std::array<Literals, exact_depth>& free_literals,
                            const std::array<std::uint8_t, depth>& free_buckets) noexcept;
};

// A bucket holds the literals of one first byte, the short ones apart: what
// may follow them is looser than the bytes of a longer literal and would
// otherwise let through everything that begins like one of those. The first
// `reserved` buckets are the own_bucket groups', one each. The other kinds
// take the other buckets in the order met; past those, they share them in
// the order met again or, with least_widening, each kind joins the
// bucket it widens least: the one whose coarse test, the nibbles each of its
// three bytes may have, lets through the fewest more triples of bytes
// common in text with it («par» passing a bucket of «março» and «proclama»
// costs more than «dia» joining «abril»).
class PhraseStarts::Buckets {
public:
    constexpr Buckets(std::initializer_list<StartWords> groups, std::size_t reserved, Sharing sharing) noexcept {
        for (const StartWords& group : groups) {
            if (group.own_bucket) continue;
            for (const std::string_view word : group.words) {
                const std::size_t kind = kind_of(word);
                for (std::size_t k = 0; k < depth; ++k) nibbles_[kind][k] |= Nibbles::at(word, group.then, k);
            }
        }
        std::array<Nibbles3, buckets> taken{};
        const std::size_t open = buckets - reserved;
        for (std::size_t kind = 0; kind < met_; ++kind) {
            std::size_t best = kind % open;
            if (kind >= open && sharing == Sharing::least_widening) {
                best = 0;
                for (std::size_t b = 1; b < open; ++b)
                    if (widening(taken[b], nibbles_[kind]) < widening(taken[best], nibbles_[kind])) best = b;
            }
            for (std::size_t k = 0; k < depth; ++k) taken[best][k] |= nibbles_[kind][k];
            bucket_[kind] = static_cast<std::uint8_t>(1u << (reserved + best));
        }
    }

    constexpr std::uint8_t of(std::string_view word) noexcept { return bucket_[kind_of(word)]; }

private:
    struct Kind {
        unsigned char first = 0;
        bool short_word = false;
    };
    // The low and the high nibbles a byte may have, as 16-bit sets.
    struct Nibbles {
        std::uint32_t low = 0, high = 0;

        constexpr Nibbles& operator|=(const Nibbles& other) noexcept {
            low |= other.low;
            high |= other.high;
            return *this;
        }
        // How many of the bytes they let through are common in text: the
        // small letters, accented or not, the blank, the digits.
        constexpr std::uint64_t common() const noexcept {
            constexpr std::array<std::uint32_t, 16> common_low = {
                0, 0, 0x0001, 0x03FF, 0, 0, 0xFFFE, 0x07FF, 0, 0, 0xFFFF, 0xFFFF, 0x0008, 0, 0, 0};
            std::uint64_t n = 0;
            for (std::size_t h = 0; h < 16; ++h)
                if (high >> h & 1) n += static_cast<std::uint64_t>(std::popcount(low & common_low[h]));
            return n;
        }
        // Those of the byte at offset k after a literal's start.
        static constexpr Nibbles at(std::string_view word, std::span<const ByteSet> then, std::size_t k) noexcept {
            Nibbles n;
            const auto add = [&](unsigned byte) {
                n.low |= 1u << (byte & 0x0F);
                n.high |= 1u << (byte >> 4);
            };
            if (k < word.size()) {
                add(static_cast<unsigned char>(word[k]));
            } else if (k - word.size() < then.size()) {
                for (unsigned byte = 0; byte < 256; ++byte)
                    if (then[k - word.size()].has(static_cast<unsigned char>(byte))) add(byte);
            } else {
                n.low = n.high = 0xFFFF;
            }
            return n;
        }
    };
    using Nibbles3 = std::array<Nibbles, depth>;

    // How many byte triples a bucket lets through.
    static constexpr std::uint64_t size(const Nibbles3& n) noexcept {
        return n[0].common() * n[1].common() * n[2].common();
    }
    // How many more it lets through with `more` in it.
    static constexpr std::uint64_t widening(const Nibbles3& bucket, const Nibbles3& more) noexcept {
        Nibbles3 both = bucket;
        for (std::size_t k = 0; k < depth; ++k) both[k] |= more[k];
        return size(both) - size(bucket);
    }

    constexpr std::size_t kind_of(std::string_view word) noexcept {
        const Kind kind{static_cast<unsigned char>(word[0]), word.size() < depth};
        std::size_t b = 0;
        while (b < met_ && !(kinds_[b].first == kind.first && kinds_[b].short_word == kind.short_word)) ++b;
        if (b == met_) kinds_[met_++] = kind;
        return b;
    }

    std::array<Kind, max_literals> kinds_{};
    std::array<Nibbles3, max_literals> nibbles_{};
    std::array<std::uint8_t, max_literals> bucket_{};
    std::size_t met_ = 0;
};

constexpr PhraseStarts PhraseStarts::of(std::initializer_list<StartWords> groups, Sharing sharing) {
    check(groups);
    PhraseStarts s;
    std::size_t reserved = 0;
    for (const StartWords& group : groups) reserved += group.own_bucket ? 1 : 0;
    Buckets buckets(groups, reserved, sharing);
    std::size_t own = 0;
    // What lets anything through at offset k, entered once at the end.
    std::array<Literals, exact_depth> free_literals{};
    std::array<std::uint8_t, depth> free_buckets{};
    std::size_t literals = 0;
    std::size_t group_index = 0;
    for (const StartWords& group : groups) {
        const auto own_bucket = static_cast<std::uint8_t>(1u << own);
        if (group.own_bucket) ++own;
        for (const std::string_view word : group.words) {
            const Literals literal = Literals{1} << literals++;
            s.group_literals[group_index] |= literal;
            s.add_literal(word, group.then, literal, group.own_bucket ? own_bucket : buckets.of(word),
                          free_literals, free_buckets);
        }
        ++group_index;
    }
    s.add_free(free_literals, free_buckets);
    s.make_word_tables();
    return s;
}

constexpr void PhraseStarts::check(std::initializer_list<StartWords> groups) noexcept {
    if (groups.size() > max_groups) {
        more_than_max_groups_groups_of_start_literals_raise_PhraseStarts_max_groups();
    }
    std::size_t literals = 0, own = 0;
    for (const StartWords& group : groups) {
        if (group.own_bucket && ++own == buckets) {
            too_many_groups_with_own_bucket_for_PhraseStarts_buckets();
        }
        for (const std::string_view word : group.words) {
            if (word.empty() || static_cast<unsigned char>(word[0]) >= 0x80) {
                start_literal_empty_or_not_beginning_with_an_ASCII_byte();
            }
            ++literals;
        }
    }
    if (literals > max_literals) more_than_64_start_literals_make_PhraseStarts_Literals_wider();
}

// At offset k a literal allows its own byte, what must follow it, or anything.
constexpr void PhraseStarts::add_literal(std::string_view word, std::span<const ByteSet> then,
                                         Literals literal, std::uint8_t bucket,
                                         std::array<Literals, exact_depth>& free_literals,
                                         std::array<std::uint8_t, depth>& free_buckets) noexcept {
    for (std::size_t k = 0; k < exact_depth; ++k) {
        if (k < word.size()) {
            allow(k, static_cast<unsigned char>(word[k]), literal, bucket);
        } else if (k - word.size() < then.size()) {
            const ByteSet& next = then[k - word.size()];
            for (unsigned byte = 0; byte < 256; ++byte) {
                if (next.has(static_cast<unsigned char>(byte))) {
                    allow(k, static_cast<unsigned char>(byte), literal, bucket);
                }
            }
        } else {
            free_literals[k] |= literal;
            if (k < depth) free_buckets[k] |= bucket;
        }
    }
}

constexpr void PhraseStarts::allow(std::size_t k, unsigned char byte, Literals literal,
                                   std::uint8_t bucket) noexcept {
    by_byte[k][byte] |= literal;
    if (k < depth) {
        by_low_nibble[k][byte & 0x0F] |= bucket;
        by_high_nibble[k][byte >> 4] |= bucket;
    }
}

constexpr void PhraseStarts::add_free(
    const std::array<Literals, exact_depth>& free_literals,
    const std::array<std::uint8_t, depth>& free_buckets) noexcept {
    for (std::size_t k = 0; k < exact_depth; ++k) {
        for (auto& entry : by_byte[k]) entry |= free_literals[k];
    }
    for (std::size_t k = 0; k < depth; ++k) {
        for (auto& entry : by_low_nibble[k]) entry |= free_buckets[k];
        for (auto& entry : by_high_nibble[k]) entry |= free_buckets[k];
    }
}

constexpr void PhraseStarts::make_word_tables() noexcept {
    for (std::size_t j = 0; j < word_bytes; ++j) {
        for (unsigned value = 0; value < 256; ++value) {
            std::uint64_t lanes = 0;
            for (std::size_t lane = 0; lane < word_positions; ++lane) {
                std::uint64_t bits = 0xFF;
                if (lane <= j && j - lane < depth) {
                    const std::size_t k = j - lane;
                    bits = by_low_nibble[k][value & 0x0F] & by_high_nibble[k][value >> 4];
                }
                lanes |= bits << (8 * lane);
            }
            by_word_byte[j][value] = lanes;
        }
    }
}

// The text strings of a table of words with or without values.
template <class Entry, std::size_t N>
constexpr std::array<std::string_view, N> texts_of(const Entry (&table)[N]) noexcept {
    std::array<std::string_view, N> texts{};
    for (std::size_t i = 0; i < N; ++i) texts[i] = text_of(table[i]);
    return texts;
}

}  // namespace tempiro::detail
