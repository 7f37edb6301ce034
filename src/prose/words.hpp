// Characters and words as the prose scan reads them. Broken UTF-8 is read
// the way the program reads it: each maximal ill-formed subpart is one
// character that is no letter.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "tempiro/prose.hpp"

namespace tempiro::prose {

using tempiro::is_word_char;  // declared in tempiro/prose.hpp

// One character of a text: its length in bytes and, when well formed, its
// code point. A broken one is its maximal ill-formed subpart.
struct Char {
    std::size_t length = 1;
    char32_t code = 0;
    bool valid = false;
};

Char char_at(std::string_view text, std::size_t i) noexcept;

// Whether the character at `i` (none at the end) is a letter or digit.
bool word_char_at(std::string_view text, std::size_t i) noexcept;

// Whether a well-formed letter or digit ends exactly at `i`.
bool word_char_before_slow(std::string_view text, std::size_t i) noexcept;
inline bool word_char_before(std::string_view text, std::size_t i) noexcept {
    if (i == 0 || i > text.size()) return false;
    const auto b = static_cast<unsigned char>(text[i - 1]);
    if (b >= 0x80) return word_char_before_slow(text, i);
    return (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
}

// The capital letters that case folding knows: ASCII A to Z, and À to Þ
// (C3 80 to C3 9E) except × (C3 97), whose small letters are two bytes
// long too, so folding keeps every offset.
constexpr bool is_capital_at(std::string_view text, std::size_t i) noexcept {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 'A' && b <= 'Z') return true;
    if (b != 0xC3 || i + 1 >= text.size()) return false;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    return next >= 0x80 && next <= 0x9E && next != 0x97;
}

// The byte with an ASCII capital folded to small, without a branch.
constexpr unsigned char fold_ascii(unsigned char b) noexcept {
    return static_cast<unsigned char>(b | (static_cast<unsigned>(b - 'A') < 26u) << 5);
}

// A byte after `before` as folding all capitals leaves it (fold_at at every
// character): an ASCII capital folded, and the second byte of À to Þ
// (before it C3, itself 80 to 9E but 97) as that of à to þ; without a branch.
constexpr unsigned char folded(unsigned char b, unsigned char before) noexcept {
    const bool accented = (before == 0xC3) & (static_cast<unsigned>(b - 0x80) < 0x1Fu) & (b != 0x97);
    return static_cast<unsigned char>(
        b | ((static_cast<unsigned>(b - 'A') < 26u) | static_cast<unsigned>(accented)) << 5);
}

// Folds the capital at `i` of `bytes` in place, if there is one; returns the
// length of the character there (1 for anything not a folded capital).
std::size_t fold_at(char* bytes, std::size_t size, std::size_t i) noexcept;

// Copies `size` bytes from `from` to `to` (which do not overlap), with the
// first character's capital folded, or with `all` every capital, as fold_at
// at each character would leave them.
inline void fold_copy(const char* from, std::size_t size, char* to, bool all) noexcept {
    if (size == 0) return;
    if (!all) {
        std::memcpy(to, from, size);
        fold_at(to, size, 0);
        return;
    }
    const auto* const in = reinterpret_cast<const unsigned char*>(from);
    to[0] = static_cast<char>(fold_ascii(in[0]));
    for (std::size_t i = 1; i < size; ++i) to[i] = static_cast<char>(folded(in[i], in[i - 1]));
}

// A word of the text: the bytes [begin, end), empty when there is none.
struct Word {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool empty() const noexcept { return begin == end; }
    std::string_view in(std::string_view text) const noexcept {
        return text.substr(begin, end - begin);
    }
};

// The word that ends before `i` with only blanks and tabs (at least one)
// between, looking back no further than `floor`; empty when something else
// comes between or the word would reach past `floor`.
Word word_before(std::string_view text, std::size_t i, std::size_t floor) noexcept;

// The last word that ends at or before `i`, whatever comes between, looking
// back no further than `floor`; empty when there is none.
Word last_word_before(std::string_view text, std::size_t i, std::size_t floor) noexcept;

// The word that begins at `i`: its letters and digits before `ceiling`;
// empty when none is there.
Word word_at(std::string_view text, std::size_t i, std::size_t ceiling) noexcept;

// The word that begins after `i` with only blanks and tabs (at least one)
// between, within [i, ceiling); empty when something else comes between.
Word word_after(std::string_view text, std::size_t i, std::size_t ceiling) noexcept;

// The first word that begins at or after `i`, whatever comes between,
// within [i, ceiling); empty when there is none.
Word first_word_after(std::string_view text, std::size_t i, std::size_t ceiling) noexcept;

// Whether `word` equals `lower` once its capitals are folded.
bool same_letters(std::string_view word, std::string_view lower) noexcept;
inline bool same_word(std::string_view word, std::string_view lower) noexcept {
    // Most words are told apart by their length alone.
    return word.size() == lower.size() && same_letters(word, lower);
}

// Whether `word` is one of `lowers`, its capitals folded.
template <class Words>
bool one_of(std::string_view word, const Words& lowers) noexcept {
    for (const std::string_view lower : lowers)
        if (same_word(word, lower)) return true;
    return false;
}

}  // namespace tempiro::prose
