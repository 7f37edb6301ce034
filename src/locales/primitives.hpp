// The matching primitives every locale grammar is written with. Each reads at
// the cursor, moves it forward over what it matched, and on failure leaves it
// where the conventions below say; none allocates.
//
// - literal: exact bytes, case-sensitive, no look at what follows;
//   does not move on failure.
// - space: one or more U+0020 or U+0009; does not move on failure.
// - digits: one or more ASCII digits; does not move on failure.
// - sequence: plain statements one after another with an early return; the
//   cursor stays after the parts already matched.
// - optional: sets the cursor back when its part fails.
// - choice: each alternative from the same place; when all fail, the cursor
//   stays where the last one left it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "tempiro/match.hpp"

namespace tempiro::locales {

// Byte by byte rather than through memcmp: the literals are a few bytes
// long and most comparisons end at the first or second byte, where a call
// would cost more than the comparison.
inline bool literal(Cursor& cursor, std::string_view text) noexcept {
    if (cursor.size() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (cursor[i] != text[i]) return false;
    }
    cursor.remove_prefix(text.size());
    return true;
}

constexpr bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

// The same characters as text, for the tables of where a phrase may begin.
inline constexpr std::string_view blanks = " \t";

inline bool space(Cursor& cursor) noexcept {
    std::size_t n = 0;
    while (n < cursor.size() && is_blank(cursor[n])) ++n;
    cursor.remove_prefix(n);
    return n > 0;
}

constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// The same characters as text, for the tables of where a phrase may begin.
inline constexpr std::string_view digit_chars = "0123456789";

// The run of ASCII digits at the cursor; empty when there is none.
inline std::string_view digits(Cursor& cursor) noexcept {
    std::size_t n = 0;
    while (n < cursor.size() && is_digit(cursor[n])) ++n;
    const std::string_view run = cursor.substr(0, n);
    cursor.remove_prefix(n);
    return run;
}

// A table's literals as a trie: one node per distinct prefix, each marked with
// the first entry in table order whose text ends there. The entries that match
// at the cursor are exactly those whose text is a prefix of it, so they all
// lie on the one path that the cursor's bytes spell out; reading that path
// once finds the first of them in table order, where trying entry after entry
// would compare the shared first bytes ("ter", "qui", "seg"...) again and again.
struct TrieNode {
    static constexpr std::uint16_t none = UINT16_MAX;

    unsigned char byte = 0;
    std::uint16_t child = 0;    // first child; 0 when none (the root is no one's child)
    std::uint16_t sibling = 0;  // next child of the same parent; 0 when none
    std::uint16_t entry = none;  // the first entry whose text ends here
};

template <std::size_t Capacity>
struct Trie {
    std::array<TrieNode, Capacity> nodes{};
    std::size_t size = 1;  // the root, the empty prefix
    // The root's children by byte: most choices fail on the first byte, and
    // this way they do so after one lookup.
    std::array<std::uint16_t, 256> first{};

    // The child of `node` reached by `byte`; 0 when there is none.
    constexpr std::size_t child(std::size_t node, unsigned char byte) const noexcept {
        if (node == 0) return first[byte];
        for (std::size_t c = nodes[node].child; c != 0; c = nodes[c].sibling) {
            if (nodes[c].byte == byte) return c;
        }
        return 0;
    }
};

template <class Entry, std::size_t N>
constexpr std::size_t trie_capacity(const Entry (&table)[N]) noexcept {
    std::size_t bytes = 1;
    for (const auto& entry : table) bytes += text_of(entry).size();
    return bytes;
}

template <const auto& table>
constexpr auto make_trie() {
    static_assert(std::size(table) < TrieNode::none && trie_capacity(table) < TrieNode::none);
    Trie<trie_capacity(table)> trie;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        std::size_t node = 0;
        for (const char c : text_of(table[i])) {
            const auto byte = static_cast<unsigned char>(c);
            std::size_t next = trie.child(node, byte);
            if (next == 0) {
                next = trie.size++;
                trie.nodes[next].byte = byte;
                trie.nodes[next].sibling = trie.nodes[node].child;
                trie.nodes[node].child = static_cast<std::uint16_t>(next);
            }
            if (node == 0) trie.first[byte] = static_cast<std::uint16_t>(next);
            node = next;
        }
        // An earlier entry of the same text keeps its place.
        if (trie.nodes[node].entry == TrieNode::none) {
            trie.nodes[node].entry = static_cast<std::uint16_t>(i);
        }
    }
    return trie;
}

template <const auto& table>
inline constexpr auto trie_of = make_trie<table>();

// A choice of the table's literals, in table order: the index of the first
// that matches (the cursor moved past it), or the table's size when none does
// (the cursor where it began). Each byte at the cursor is looked at once, and
// no further than the longest literal reaches.
template <const auto& table>
std::size_t choice(Cursor& cursor) noexcept {
    constexpr auto& trie = trie_of<table>;
    std::size_t best = trie.nodes[0].entry;
    std::size_t best_length = 0;
    std::size_t node = 0;
    for (std::size_t i = 0; i < cursor.size(); ++i) {
        node = trie.child(node, static_cast<unsigned char>(cursor[i]));
        if (node == 0) break;
        if (trie.nodes[node].entry < best) {
            best = trie.nodes[node].entry;
            best_length = i + 1;
        }
    }
    if (best == TrieNode::none) return std::size(table);
    cursor.remove_prefix(best_length);
    return best;
}

// A choice of literals with values.
template <const auto& table>
auto one_of(Cursor& cursor) noexcept -> Result<decltype(table[0].value)> {
    const std::size_t i = choice<table>(cursor);
    if (i == std::size(table)) return Failure{};
    return table[i].value;
}

// A choice of literals whose text is discarded.
template <const auto& table>
bool any_of(Cursor& cursor) noexcept {
    return choice<table>(cursor) != std::size(table);
}

// An optional part: `part` is a callable taking the cursor and returning
// something testable; on failure the cursor goes back and nothing is kept.
template <class Part>
void optional(Cursor& cursor, Part part) noexcept {
    const Cursor start = cursor;
    if (!part(cursor)) cursor = start;
}

}  // namespace tempiro::locales
