// Which bytes may sit inside a phrase: the one table that every cut of a
// text derives from (the program's pieces, the stream scanner's stretches,
// the prose scan's copies).
//
// The grammar's literals hold ASCII letters, blanks, tabs, '.', '-' and
// accented letters, and its counts digits. So a phrase is made of those
// bytes and of the bytes of non-ASCII characters (0x80 to 0xFF); any other
// byte ends it, and a scan that runs into one reads as it would at the end
// of the text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace tempiro {

struct PhraseBytes {
    bool inside[256] = {};
    constexpr PhraseBytes() {
        for (int b = 0x80; b < 256; ++b) inside[b] = true;
        for (int b = 'a'; b <= 'z'; ++b) inside[b] = inside[b - 0x20] = true;
        for (int b = '0'; b <= '9'; ++b) inside[b] = true;
        for (const char c : {' ', '\t', '.', '-'}) inside[static_cast<unsigned char>(c)] = true;
    }
};
inline constexpr PhraseBytes phrase_bytes{};

// Whether the byte may sit inside a phrase.
constexpr bool in_phrase(char c) noexcept { return phrase_bytes.inside[static_cast<unsigned char>(c)]; }

// Whether a text may be cut after this byte: no phrase holds it, and as every
// such byte is ASCII it is a character of its own whatever comes before it,
// so the exact scan finds on either side of the cut the phrases of the whole
// text, with the same places and the same broken sequences. A line feed is
// one. (The prose scan reads some context across a cut: see prose.hpp.)
constexpr bool cuts_after(char c) noexcept { return !in_phrase(c); }

// What a byte is to a reading of the grammar: one that may not sit in a
// phrase stops it; blanks and digits come in runs of any length; the rest
// (letters, '.', '-' and the bytes of other characters) make its literals.
// A comparison that runs into a stop fails as it would at the end of the
// text, so the grammar reads the same from a copy that ends before one.
enum class PhraseByte : unsigned char { Stop, Blank, Digit, Other };

struct PhraseByteKinds {
    PhraseByte of[256] = {};
    constexpr PhraseByteKinds() {
        for (int b = 0; b < 256; ++b) of[b] = phrase_bytes.inside[b] ? PhraseByte::Other : PhraseByte::Stop;
        for (int b = '0'; b <= '9'; ++b) of[b] = PhraseByte::Digit;
        of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = PhraseByte::Blank;
    }
};
inline constexpr PhraseByteKinds phrase_byte_kinds{};

// How far the grammar can read from `begin`: the reading there is the same
// on the text and on its bytes [begin, phrase_reach) alone. The reach never
// decreases from one position to the next, so those bytes settle every
// reading that begins before `begin` too. A phrase has at
// most five blank-separated tokens («primeira segunda feira de março»), so
// six are enough; a token other than a count is a literal or a few joined by
// '-' or '.', at most 13 bytes, so one of more than 32 bytes is never read to
// its end and the reach may stop inside it. Counts and runs of blanks have
// no bound and are read whole.
constexpr std::size_t phrase_reach(std::string_view text, std::size_t begin) noexcept {
    constexpr std::size_t longest_token = 32;
    constexpr int most_tokens = 6;
    const auto kind = [&](std::size_t k) { return phrase_byte_kinds.of[static_cast<unsigned char>(text[k])]; };
    std::size_t i = begin;
    for (int tokens = 0; tokens < most_tokens; ++tokens) {
        const std::size_t token = i;
        // Digits, however many: a count.
        while (i < text.size() && kind(i) == PhraseByte::Digit) ++i;
        // Past its first other byte, a token is read no further than
        // longest_token bytes from its start.
        if (i < text.size() && kind(i) == PhraseByte::Other) {
            const std::size_t cut = std::max(token + longest_token + 1, i + 1);
            while (i < text.size() && i < cut && kind(i) >= PhraseByte::Digit) ++i;
            if (i == cut) return i;
        }
        if (i == text.size() || kind(i) != PhraseByte::Blank) return i;
        while (i < text.size() && kind(i) == PhraseByte::Blank) ++i;
    }
    return i;
}

}  // namespace tempiro
