// The words of a text as the wide grammar reads them: runs of letters and
// digits (a hyphen between two of them joins them: «segunda-feira»,
// «meio-dia»), each other visible character a token of its own, blanks
// between them, and a line feed as a token that no phrase crosses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tempiro::wide {

struct Token {
    std::size_t begin = 0;
    std::size_t end = 0;
    // The token's bytes with every capital folded (the folding keeps offsets).
    std::string_view text;
    // A run of letters and digits (else one punctuation character or a line feed).
    bool word = false;
    // Only ASCII digits.
    bool digits = false;
    // A capital at the token's first letter, and one anywhere after it.
    bool initial_capital = false;
    bool later_capital = false;
    // Blanks between the token before and this one.
    bool spaced = false;

    // Most words differ from the one asked for in their length or first byte.
    bool is(std::string_view folded) const noexcept {
        return text.size() == folded.size() && !text.empty() && text[0] == folded[0] && text == folded;
    }
    bool punct(char c) const noexcept { return !word && text.size() == 1 && text[0] == c; }
    bool feed() const noexcept { return !word && text == "\n"; }
};

// The tokens of `text`, from its start, into `tokens` (cleared first, its
// storage kept for the next call); `folded` receives the folded copy the
// tokens view (and must outlive them).
void tokenize(std::string_view text, std::string& folded, std::vector<Token>& tokens);

}  // namespace tempiro::wide
