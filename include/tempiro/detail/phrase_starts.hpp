// Where a phrase may begin: the first bytes of the literals that a grammar's
// top-level rule can begin with, and of what must follow them, as lookup
// tables built at compile time from the grammar's own vocabulary, so that they
// cannot drift from it.
//
// Two tests, a coarse one for the vector search and an exact one for the few
// positions that pass it:
//
// - The vector search looks at three bytes: a position passes if they are the
//   first three bytes of one of the literals, or of a literal and what must
//   follow it. The literals are grouped into eight buckets, mostly by their
//   first byte; each table entry holds one bit per bucket, and a position
//   passes when some bucket's bit survives the AND over its three bytes, the
//   bytes looked up by nibble. That can let through positions that no literal
//   begins (two literals of one bucket mixed, or two nibbles of different
//   bytes), never drop one that a literal begins.
// - The exact test looks at six bytes, each literal with a bit of its own
//   (while there are at most 64), so that words that only begin like a phrase
//   ("estado", "em casa", "problema") go no further than the test.
#pragma once

#include <array>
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
        for (const auto& word : words) {
            set.add(static_cast<unsigned char>(std::string_view(word)[0]));
        }
        return set;
    }
    friend constexpr ByteSet operator|(ByteSet a, const ByteSet& b) noexcept {
        for (std::size_t i = 0; i < a.bits.size(); ++i) a.bits[i] |= b.bits[i];
        return a;
    }
};

// Literals that a phrase may begin with, and what must follow each of them:
// a byte of then[0], then one of then[1], and so on; past that, anything.
struct StartWords {
    std::span<const std::string_view> words;
    std::span<const ByteSet> then{};
};

struct PhraseStarts {
    static constexpr std::size_t depth = 3;        // bytes the vector search looks at
    static constexpr std::size_t exact_depth = 6;  // bytes the exact test looks at

    // The vector search's bucket bits, by nibble (pshufb lookups): a byte
    // passes a bucket at offset k when both of its nibbles do.
    std::array<std::array<std::uint8_t, 16>, depth> by_low_nibble{};
    std::array<std::array<std::uint8_t, 16>, depth> by_high_nibble{};
    // The exact test's literal bits, by the byte value at offset k.
    std::array<std::array<std::uint64_t, 256>, exact_depth> by_byte{};

    // The literals, given as groups of tables.
    static constexpr PhraseStarts of(std::initializer_list<StartWords> groups);

    // The bits of each group's literals, in the order the groups were given.
    static constexpr std::size_t max_groups = 8;
    std::array<std::uint64_t, max_groups> group_literals{};

    // The literals that may begin at byte `i` of `text`, as bits to test
    // against group_literals. Near the end, bytes past it are taken as free,
    // which keeps the answer on the safe side.
    constexpr std::uint64_t literals_at(std::string_view text, std::size_t i) const noexcept {
        const auto at = [&](std::size_t k) {
            return by_byte[k][static_cast<unsigned char>(text[i + k])];
        };
        if (text.size() - i >= exact_depth) {  // the usual case, straight through
            static_assert(exact_depth == 6);
            return at(0) & at(1) & at(2) & at(3) & at(4) & at(5);
        }
        std::uint64_t bits = ~std::uint64_t{0};
        for (std::size_t k = 0; k < exact_depth && i + k < text.size(); ++k) bits &= at(k);
        return bits;
    }

    // Whether a phrase may begin at byte `i` of `text`.
    constexpr bool may_begin(std::string_view text, std::size_t i) const noexcept {
        return literals_at(text, i) != 0;
    }
};

constexpr PhraseStarts PhraseStarts::of(std::initializer_list<StartWords> groups) {
    PhraseStarts s;
    // A bucket holds the literals of one first byte, the short ones apart:
    // what may follow them is looser than the bytes of a longer literal and
    // would otherwise let through everything that begins like one of those.
    // Past eight such groups, groups share buckets in the order met.
    struct Group {
        unsigned char first;
        bool short_word;
    };
    std::array<Group, 512> groups_met{};
    std::size_t distinct = 0;
    const auto bucket_of = [&](std::string_view word) {
        const Group g{static_cast<unsigned char>(word[0]), word.size() < depth};
        for (std::size_t b = 0; b < distinct; ++b) {
            if (groups_met[b].first == g.first && groups_met[b].short_word == g.short_word) return b % 8;
        }
        groups_met[distinct] = g;
        return distinct++ % 8;
    };
    // What lets anything through at offset k, entered once at the end.
    std::array<std::uint64_t, exact_depth> free_literals{};
    std::array<std::uint8_t, depth> free_buckets{};
    if (groups.size() > max_groups) throw "too many groups of phrase literals";
    std::size_t literals = 0;
    std::size_t group_index = 0;
    for (const StartWords& group : groups) {
        for (const std::string_view word : group.words) {
            // The scan jumps straight to the positions that pass; that it
            // lands on a character start relies on every literal beginning
            // with an ASCII byte (see detail/stops.hpp). A throw here stops
            // the compile.
            if (word.empty() || static_cast<unsigned char>(word[0]) >= 0x80) {
                throw "a phrase literal is empty or begins with a non-ASCII byte";
            }
            const auto bucket = static_cast<std::uint8_t>(1u << bucket_of(word));
            const std::uint64_t literal = std::uint64_t{1} << (literals++ % 64);
            s.group_literals[group_index] |= literal;
            const auto allow = [&](std::size_t k, unsigned char byte) {
                s.by_byte[k][byte] |= literal;
                if (k < depth) {
                    s.by_low_nibble[k][byte & 0x0F] |= bucket;
                    s.by_high_nibble[k][byte >> 4] |= bucket;
                }
            };
            // At offset k the literal allows its own byte, what must follow
            // it, or anything.
            for (std::size_t k = 0; k < exact_depth; ++k) {
                if (k < word.size()) {
                    allow(k, static_cast<unsigned char>(word[k]));
                } else if (k - word.size() < group.then.size()) {
                    for (unsigned byte = 0; byte < 256; ++byte) {
                        if (group.then[k - word.size()].has(static_cast<unsigned char>(byte))) {
                            allow(k, static_cast<unsigned char>(byte));
                        }
                    }
                } else {
                    free_literals[k] |= literal;
                    if (k < depth) free_buckets[k] |= bucket;
                }
            }
        }
        ++group_index;
    }
    for (std::size_t k = 0; k < exact_depth; ++k) {
        for (auto& entry : s.by_byte[k]) entry |= free_literals[k];
    }
    for (std::size_t k = 0; k < depth; ++k) {
        for (auto& entry : s.by_low_nibble[k]) entry |= free_buckets[k];
        for (auto& entry : s.by_high_nibble[k]) entry |= free_buckets[k];
    }
    return s;
}

// The text strings of a table of words with values.
template <class Entry, std::size_t N>
constexpr std::array<std::string_view, N> texts_of(const Entry (&table)[N]) noexcept {
    std::array<std::string_view, N> texts{};
    for (std::size_t i = 0; i < N; ++i) texts[i] = text_of(table[i]);
    return texts;
}

}  // namespace tempiro::detail
