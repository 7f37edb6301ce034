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

}  // namespace tempiro
