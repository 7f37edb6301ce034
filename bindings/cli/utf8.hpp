// UTF-8 as the tool reads it: characters, broken sequences, word characters.
//
// Broken UTF-8 is read as the Unicode standard recommends for substitution:
// each maximal ill-formed subpart (a lone byte, or the start of a sequence
// cut short) is one character that is no letter and begins no phrase. Text
// between broken sequences is scanned as it stands, so the phrases and
// their places are those of the text decoded with U+FFFD in each gap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tempiro::cli {

// The character that begins at `p`: its byte length and, when well formed, its
// code point. A broken sequence gives the length of its maximal subpart.
struct Char {
    std::size_t length;
    char32_t code_point;
    bool valid;
};

Char decode(const char* p, const char* end) noexcept;

// The length of the well-formed run that begins at `from`.
std::size_t valid_run(std::string_view text, std::size_t from) noexcept;

// The number of characters in `text`, a broken subpart counting as one.
std::uint64_t count_chars(std::string_view text) noexcept;

// Letters and digits for --whole-words: ASCII letters and digits, the
// ordinal indicators ª and º, µ, every letter of U+00C0 to U+024F (Latin-1
// Supplement, Latin Extended-A and -B; not × and ÷) and the combining marks
// U+0300 to U+036F, which belong to the letter before them.
bool is_word_char(char32_t c) noexcept;

// Whether [begin, end) stands between non-word characters inside the
// well-formed run [run_begin, run_end) of `text`. Outside the run there is
// a broken sequence, a line break or the edge of the text: no word there.
bool is_whole_word(std::string_view text, std::size_t run_begin, std::size_t run_end,
                   std::size_t begin, std::size_t end) noexcept;

}  // namespace tempiro::cli
