// Where a phrase may begin: the first bytes of the literals that a grammar's
// top-level rule can begin with, as lookup tables built at compile time from
// the grammar's own vocabulary, so that they cannot drift from it.
//
// A position can begin a phrase only if its next three bytes are the first
// three bytes of one of those literals (a shorter literal leaves the bytes
// after it free). The literals are grouped into eight buckets, mostly by their
// first byte; each table entry holds one bit per bucket, and a position passes when
// some bucket's bit survives the AND over its three bytes. That can let
// through a few positions that no literal begins (two literals of one bucket
// mixed), never drop one that a literal begins.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace tempiro::detail {

struct PhraseStarts {
    static constexpr std::size_t depth = 3;  // bytes of each literal looked at

    // Bucket bits by the exact byte value at offset k of the position.
    std::array<std::array<std::uint8_t, 256>, depth> by_byte{};
    // The same sets split by nibble, for the vector search (pshufb lookups):
    // a byte passes a bucket at offset k when both of its nibbles do. Split
    // sets are wider than the exact ones, never narrower.
    std::array<std::array<std::uint8_t, 16>, depth> by_low_nibble{};
    std::array<std::array<std::uint8_t, 16>, depth> by_high_nibble{};

    // The literals, given as groups of tables (each a span of strings).
    static constexpr PhraseStarts of(std::initializer_list<std::span<const std::string_view>> groups);

    // Whether a phrase may begin at byte `i` of `text`. Near the end, bytes
    // past it are taken as free, which keeps the answer on the safe side.
    constexpr bool may_begin(std::string_view text, std::size_t i) const noexcept {
        unsigned bits = 0xFF;
        for (std::size_t k = 0; k < depth && i + k < text.size(); ++k) {
            bits &= by_byte[k][static_cast<unsigned char>(text[i + k])];
        }
        return bits != 0;
    }
};

constexpr PhraseStarts PhraseStarts::of(
    std::initializer_list<std::span<const std::string_view>> groups) {
    PhraseStarts s;
    // A bucket holds the literals of one first byte, the short ones apart:
    // their free bytes would otherwise let through everything that begins
    // like a longer literal of the bucket. Past eight such groups, groups
    // share buckets in the order met.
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
    for (const auto group : groups) {
        for (const std::string_view word : group) {
            // The scan jumps straight to the positions that pass; that it
            // lands on a character start relies on every literal beginning
            // with an ASCII byte (see detail/stops.hpp). A throw here stops
            // the compile.
            if (word.empty() || static_cast<unsigned char>(word[0]) >= 0x80) {
                throw "a phrase literal is empty or begins with a non-ASCII byte";
            }
            const auto bit = static_cast<std::uint8_t>(1u << bucket_of(word));
            for (std::size_t k = 0; k < depth; ++k) {
                if (k < word.size()) {
                    const auto byte = static_cast<unsigned char>(word[k]);
                    s.by_byte[k][byte] |= bit;
                    s.by_low_nibble[k][byte & 0x0F] |= bit;
                    s.by_high_nibble[k][byte >> 4] |= bit;
                } else {  // past the end of a short literal: any byte
                    for (auto& entry : s.by_byte[k]) entry |= bit;
                    for (auto& entry : s.by_low_nibble[k]) entry |= bit;
                    for (auto& entry : s.by_high_nibble[k]) entry |= bit;
                }
            }
        }
    }
    return s;
}

// The text strings of a table of words with values.
template <class Word, std::size_t N>
constexpr std::array<std::string_view, N> texts_of(const Word (&table)[N]) noexcept {
    std::array<std::string_view, N> texts{};
    for (std::size_t i = 0; i < N; ++i) texts[i] = table[i].text;
    return texts;
}

}  // namespace tempiro::detail
