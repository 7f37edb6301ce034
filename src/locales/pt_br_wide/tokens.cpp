#include "tokens.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "../../prose/words.hpp"

namespace tempiro::wide {
namespace {

// Whether the hyphen at j joins the word that began at i to the next one.
bool joins(std::string_view text, std::size_t i, std::size_t j) noexcept {
    const auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    if (digit(j - 1) && digit(j + 1)) return digit(i);
    static constexpr std::string_view second[] = {"feira", "feiras", "dia", "noite", "novo"};
    for (const std::string_view w : second) {
        if (text.size() - (j + 1) < w.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < w.size() && same; ++k) same = (text[j + 1 + k] | 0x20) == w[k];
        if (same && !prose::word_char_at(text, j + 1 + w.size())) return true;
    }
    return false;
}

// What the tokenizer needs to know of a byte, from a table: one load and
// one compare per byte where a run of tests would branch on each.
enum Class : unsigned char { other, blank, small, capital, digit, high };

constexpr auto byte_classes = [] {
    struct Table {
        Class of[256] = {};
    } table;
    for (int b = 0; b < 256; ++b) {
        Class c = other;
        if (b == ' ' || b == '\t' || b == '\r') c = blank;
        else if (b >= 'a' && b <= 'z') c = small;
        else if (b >= 'A' && b <= 'Z') c = capital;
        else if (b >= '0' && b <= '9') c = digit;
        else if (b >= 0x80) c = high;
        table.of[b] = c;
    }
    return table;
}();

constexpr Class class_of(unsigned char b) noexcept { return byte_classes.of[b]; }

// The length of the run of small ASCII letters at the start of the 8 bytes
// at `at` (8 when all are), read as one word: a byte is small when, its top
// bit clear, adding 0x1F sets that bit (at least 'a') and adding 5 does not
// (at most 'z'); no sum carries into the next byte.
inline std::size_t small_run(const unsigned char* at) noexcept {
    constexpr std::uint64_t top = 0x8080808080808080u;
    std::uint64_t x = 0;
    std::memcpy(&x, at, sizeof x);
    const std::uint64_t low7 = x & ~top;
    const std::uint64_t from_a = low7 + 0x1F1F1F1F1F1F1F1Fu;
    const std::uint64_t past_z = low7 + 0x0505050505050505u;
    const std::uint64_t small = from_a & ~past_z & ~x & top;
    const std::uint64_t other = ~small & top;
    return other == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(other)) / 8;
}

// Copies the character of `length` bytes at i of `from` into `to` as the
// prose scan folds it (words.hpp: folded): an ASCII capital, or À to Þ but
// ×, to its small letter; the folded copy keeps every offset.
void fold_char(const unsigned char* from, std::size_t i, std::size_t length, char* to) noexcept {
    to[i] = static_cast<char>(prose::fold_ascii(from[i]));
    for (std::size_t k = i + 1; k < i + length; ++k) to[k] = static_cast<char>(prose::folded(from[k], from[k - 1]));
}

// Cuts the token at i of `text` (not a blank) into the fresh token t, its
// offsets from `base`, its folded bytes into `low`; gives the byte after it.
inline std::size_t cut_one(std::string_view text, std::size_t base, char* low, std::size_t i, Token& t) noexcept {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const auto lead = bytes[i];
    const Class lead_class = class_of(lead);
    // An ASCII byte is a character of its own, a word's only when a
    // letter or a digit: most tokens are read without decoding.
    const prose::Char first = lead_class == high ? prose::char_at(text, i) : prose::Char{1, lead, true};
    const bool word = lead_class == high ? first.valid && prose::is_word_char(first.code) : lead_class != other;
    std::size_t j = i;
    if (word) {
        bool digits = true;
        while (j < size) {
            const auto b = bytes[j];
            const Class c = class_of(b);
            if (c == small) {
                // Most of a word is a run of small ASCII letters, copied as it is.
                digits = false;
                if constexpr (std::endian::native == std::endian::little) {
                    // Eight bytes at a time, copied whole: those past the
                    // run are the next token's or a blank, written again
                    // (or left, as no token's) when they are read.
                    while (j + 8 <= size) {
                        std::memcpy(low + j, bytes + j, 8);
                        const std::size_t run = small_run(bytes + j);
                        j += run;
                        if (run < 8) break;
                    }
                }
                while (j < size && class_of(bytes[j]) == small) {
                    low[j] = static_cast<char>(bytes[j]);
                    ++j;
                }
                continue;
            }
            if (c == digit) {
                low[j] = static_cast<char>(b);
                ++j;
                continue;
            }
            if (c == capital) {
                digits = false;
                if (j == i) t.initial_capital = true;
                else t.later_capital = true;
                low[j] = static_cast<char>(b | 0x20);
                ++j;
                continue;
            }
            if (c == high) {
                const prose::Char ch = prose::char_at(text, j);
                if (!ch.valid || !prose::is_word_char(ch.code)) break;
                digits = false;
                fold_char(bytes, j, ch.length, low);
                if (text.compare(j, ch.length, std::string_view(low, size), j, ch.length) != 0) {
                    if (j == i) t.initial_capital = true;
                    else t.later_capital = true;
                }
                j += ch.length;
                continue;
            }
            // A hyphen joins the words of a compound the grammar reads
            // whole («segunda-feira», «meio-dia», «meia-noite»,
            // «ano-novo») and the numbers of «2024-05-15».
            if (b == '-' && j > i && joins(text, i, j)) {
                digits = false;
                low[j] = '-';
                ++j;
                continue;
            }
            break;
        }
        t.word = true;
        t.digits = digits;
    } else {
        j = i + first.length;
        fold_char(bytes, i, first.length, low);
    }
    t.begin = base + i;
    t.end = base + j;
    t.text = std::string_view(low + i, j - i);
    return j;
}

}  // namespace

void Cutter::start(std::string_view text, std::size_t base, std::string& folded) {
    // Only the tokens' bytes are folded, as they are read: the blanks
    // between them are no token's.
    folded.resize(text.size());
    text_ = text;
    base_ = base;
    low_ = folded.data();
    i_ = 0;
    spaced_ = false;
    ended_ = false;
}

std::size_t Cutter::cut(Token* out, std::size_t most, std::size_t stop) noexcept {
    const std::string_view text = text_;
    std::size_t i = i_, n = 0;
    bool spaced = spaced_;
    while (n < most) {
        while (i < text.size() && class_of(static_cast<unsigned char>(text[i])) == blank) {
            spaced = true;
            ++i;
        }
        if (i == text.size()) {
            ended_ = true;
            break;
        }
        Token& t = out[n++];
        t = Token{};
        t.spaced = spaced;
        spaced = false;
        i = cut_one(text, base_, low_, i, t);
        if (t.begin >= stop) break;
    }
    i_ = i;
    spaced_ = spaced;
    return n;
}


void tokenize(std::string_view text, std::string& folded, std::vector<Token>& tokens) {
    Cutter cutter;
    cutter.start(text, 0, folded);
    tokens.resize(text.size());
    tokens.resize(cutter.cut(tokens.data(), tokens.size(), static_cast<std::size_t>(-1)));
}

void Tokens::reset(std::string_view text, std::size_t begin, std::size_t end) {
    cutter_.start(text.substr(begin, end - begin), begin, folded_);
    // Never more tokens than bytes: no token moves while the stretch is read.
    if (room_ < end - begin) {
        room_ = std::max(end - begin, 2 * room_);
        tokens_ = std::make_unique<Token[]>(room_);
    }
    count_ = 0;
}

const Token& Tokens::cut_to(std::size_t k) const noexcept {
    if (!cutter_.ended()) count_ += cutter_.cut(tokens_.get() + count_, k + 1 - count_, static_cast<std::size_t>(-1));
    return k < count_ ? tokens_[k] : no_token;
}

std::size_t Tokens::first_from(std::size_t b) const noexcept {
    if ((count_ == 0 || tokens_[count_ - 1].begin < b) && !cutter_.ended())
        count_ += cutter_.cut(tokens_.get() + count_, room_ - count_, b);
    std::size_t k = count_;
    while (k > 0 && tokens_[k - 1].begin >= b) --k;
    return k;
}

}  // namespace tempiro::wide
