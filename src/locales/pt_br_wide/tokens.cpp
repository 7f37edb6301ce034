#include "tokens.hpp"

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

constexpr bool alnum(unsigned char b) noexcept {
    return (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
}

// Copies the character of `length` bytes at i of `from` into `to` as the
// prose scan folds it (words.hpp: folded): an ASCII capital, or À to Þ but
// ×, to its small letter; the folded copy keeps every offset.
void fold_char(const unsigned char* from, std::size_t i, std::size_t length, char* to) noexcept {
    to[i] = static_cast<char>(prose::fold_ascii(from[i]));
    for (std::size_t k = i + 1; k < i + length; ++k) to[k] = static_cast<char>(prose::folded(from[k], from[k - 1]));
}

}  // namespace

void tokenize(std::string_view text, std::string& folded, std::vector<Token>& tokens) {
    // Only the tokens' bytes are folded, as they are read: the blanks
    // between them are no token's.
    folded.resize(text.size());
    char* const low = folded.data();
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    tokens.clear();
    bool spaced = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            spaced = true;
            ++i;
            continue;
        }
        // Written in place: a token built aside and copied in is read back
        // before its bytes are stored, which stalls the copy.
        Token& t = tokens.emplace_back();
        t.begin = i;
        t.spaced = spaced;
        spaced = false;
        // An ASCII byte is a character of its own, a word's only when a
        // letter or a digit: most tokens are read without decoding.
        const auto lead = static_cast<unsigned char>(c);
        const bool ascii = lead < 0x80;
        const prose::Char first = ascii ? prose::Char{1, lead, true} : prose::char_at(text, i);
        if (ascii ? alnum(lead) : (first.valid && prose::is_word_char(first.code))) {
            std::size_t j = i;
            bool digits = true;
            while (j < text.size()) {
                // Most of a word is ASCII: letters and digits read without decoding.
                const auto b = bytes[j];
                if (b < 0x80) {
                    const bool number = b >= '0' && b <= '9';
                    if (number || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z')) {
                        if (!number) {
                            digits = false;
                            if (b <= 'Z') {
                                if (j == i) t.initial_capital = true;
                                else t.later_capital = true;
                            }
                        }
                        low[j] = static_cast<char>(prose::fold_ascii(b));
                        ++j;
                        continue;
                    }
                    if (b == '-' && j > i && joins(text, i, j)) {
                        digits = false;
                        low[j] = '-';
                        ++j;
                        continue;
                    }
                    break;
                }
                const prose::Char ch = prose::char_at(text, j);
                if (!ch.valid || !prose::is_word_char(ch.code)) {
                    // A hyphen joins the words of a compound the grammar
                    // reads whole («segunda-feira», «meio-dia», «meia-noite»,
                    // «ano-novo») and the numbers of «2024-05-15».
                    if (j < text.size() && text[j] == '-' && j > i && joins(text, i, j)) {
                        digits = false;
                        low[j] = '-';
                        ++j;
                        continue;
                    }
                    break;
                }
                if (!(ch.code >= '0' && ch.code <= '9')) digits = false;
                fold_char(bytes, j, ch.length, low);
                if (text.compare(j, ch.length, std::string_view(low, text.size()), j, ch.length) != 0) {
                    if (j == i) t.initial_capital = true;
                    else t.later_capital = true;
                }
                j += ch.length;
            }
            t.end = j;
            t.word = true;
            t.digits = digits;
        } else {
            t.end = i + first.length;
            fold_char(bytes, i, first.length, low);
        }
        t.text = std::string_view(low + t.begin, t.end - t.begin);
        i = t.end;
    }
}

}  // namespace tempiro::wide
