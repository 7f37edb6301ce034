// The words of a text as the wide grammar reads them: runs of letters and
// digits (a hyphen between two of them joins them: «segunda-feira»,
// «meio-dia»), each other visible character a token of its own, blanks
// between them, and a line feed as a token that no phrase crosses.
#pragma once

#include <cstddef>
#include <memory>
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

// What a rule reads past the last token: no word, no text.
inline constexpr Token no_token{};

// Cuts a text into tokens one at a time, from its start.
class Cutter {
public:
    // Starts on `text`, whose first byte is byte `base` of what the offsets
    // count; `folded` receives the folded copy the tokens view (sized here,
    // once: it must outlive them and not be resized while they are read).
    void start(std::string_view text, std::size_t base, std::string& folded);
    // Cuts the tokens that follow into out[0], out[1]... until `most` are
    // cut, or one that begins at or after byte `stop`, or the text's end;
    // gives how many it cut.
    std::size_t cut(Token* out, std::size_t most, std::size_t stop) noexcept;
    // Whether the text's end was met: no token follows.
    bool ended() const noexcept { return ended_; }

private:
    std::string_view text_;
    std::size_t base_ = 0;
    char* low_ = nullptr;
    std::size_t i_ = 0;
    bool spaced_ = false;
    bool ended_ = false;
};

// The tokens of `text`, from its start, into `tokens` (cleared first, its
// storage kept for the next call); `folded` receives the folded copy the
// tokens view (and must outlive them).
void tokenize(std::string_view text, std::string& folded, std::vector<Token>& tokens);

// The tokens of a stretch of a text, cut only as far as they are read: most
// places the grammar is read at fail at their first words, so most of a
// stretch is never cut. Reading a token cuts the text up to it, and the
// tokens are the same whenever they are cut, so reading is const.
class Tokens {
public:
    // Starts over on the bytes [begin, end) of `text`; offsets stay the text's.
    void reset(std::string_view text, std::size_t begin, std::size_t end);

    // Token k; past the last, no_token. A reference stays good while this
    // stretch is read: the tokens are cut into room for one per byte.
    const Token& operator[](std::size_t k) const noexcept { return k < count_ ? tokens_[k] : cut_to(k); }
    // Whether there is a token k.
    bool has(std::size_t k) const noexcept { return k < count_ || &cut_to(k) != &no_token; }
    // The first token that begins at or after byte b (the count of all of
    // them when none does).
    std::size_t first_from(std::size_t b) const noexcept;

private:
    // Cuts up to token k, or to the stretch's end; gives token k.
    const Token& cut_to(std::size_t k) const noexcept;

    mutable Cutter cutter_;
    // Room for a token per byte of the stretch, count_ of them cut.
    std::unique_ptr<Token[]> tokens_;
    std::size_t room_ = 0;
    mutable std::size_t count_ = 0;
    std::string folded_;
};

}  // namespace tempiro::wide
