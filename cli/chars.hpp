// UTF-8 as the tool reads it: characters, broken sequences, word characters.
//
// Broken UTF-8 is read as the Unicode standard recommends for substitution:
// each maximal ill-formed subpart (a lone byte, or the start of a sequence
// cut short; see tempiro/utf8.hpp) is one character that is no letter and
// begins no phrase. Text between broken sequences is scanned as it stands,
// so the phrases and their places are those of the text decoded with U+FFFD
// in each gap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tempiro::cli {

// The number of characters in `text`, a broken subpart counting as one.
std::uint64_t count_chars(std::string_view text) noexcept;

// Whether [begin, end) of `text` stands between non-word characters for
// --whole-words. Word characters are ASCII letters and digits, the ordinal
// indicators ª and º, µ, every letter of U+00C0 to U+024F (Latin-1
// Supplement, Latin Extended-A and -B; not × and ÷) and the combining marks
// U+0300 to U+036F, which belong to the letter before them. A broken
// sequence, a line break or the edge of the text is no word.
bool is_whole_word(std::string_view text, std::size_t begin, std::size_t end) noexcept;

}  // namespace tempiro::cli
