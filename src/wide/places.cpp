#include "places.hpp"

#include <algorithm>
#include <iterator>

namespace tempiro::wide {
namespace {

using namespace std::string_view_literals;

constexpr bool ascii_letter(unsigned char b) noexcept { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }
constexpr bool digit(unsigned char b) noexcept { return b >= '0' && b <= '9'; }

// The ASCII word of at most 8 letters at [i, ...), folded, or empty.
std::string_view ascii_word(std::string_view text, std::size_t i, char (&buffer)[8]) noexcept {
    std::size_t n = 0;
    while (i + n < text.size() && n < 8 && ascii_letter(static_cast<unsigned char>(text[i + n]))) {
        buffer[n] = static_cast<char>(text[i + n] | 0x20);
        ++n;
    }
    // A word that goes on past eight letters, or with an accented letter («às», «mês»).
    if (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) == 0xC3 || n == 8)) return "\x01"sv;
    return {buffer, n};
}

// Whether the word that ends at b is one that leads a number into a date or
// a time: «às», «das», «dia», «em», «até».
bool lead_before(std::string_view text, std::size_t b) noexcept {
    std::size_t s = b;
    while (s > 0 && (ascii_letter(static_cast<unsigned char>(text[s - 1])) ||
                     static_cast<unsigned char>(text[s - 1]) >= 0x80))
        --s;
    if (s == b) return true;
    if (b - s > 8) return false;
    static constexpr std::string_view leads[] = {
        "as"sv, "das"sv, "dia"sv, "em"sv, "desde"sv, "de"sv, "entre"sv, "faz"sv, "daqui"sv, "a"sv,
        "pelas"sv, "e"sv, "ou"sv, "do"sv, "no"sv, "ano"sv, "volta"sv, "partir"sv, "dentro"sv};
    char low[8];
    for (std::size_t k = 0; k < b - s; ++k) low[k] = static_cast<char>(text[s + k] | 0x20);
    const std::string_view before(low, b - s);
    if (std::find(std::begin(leads), std::end(leads), before) != std::end(leads)) return true;
    // «às», «até», «há»: an accented letter.
    return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(s), text.begin() + static_cast<std::ptrdiff_t>(b),
                       [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }) &&
           b - s <= 4;
}

constexpr bool blank(unsigned char b) noexcept { return b == ' ' || b == '\t' || b == '\r'; }

// Whether a token of digits alone may end before byte b, or begin after it:
// b is no letter, no digit, no hyphen (which may join «2024-05-15») and no
// part of a character that may be a letter.
constexpr bool apart(unsigned char b) noexcept { return b < 0x80 && !digit(b) && !ascii_letter(b) && b != '-'; }

std::size_t digits_end(std::string_view text, std::size_t i) noexcept {
    while (i < text.size() && digit(static_cast<unsigned char>(text[i]))) ++i;
    return i;
}

}  // namespace

bool worth_reading(std::string_view text, std::size_t p) noexcept {
    std::size_t q = p;
    while (q < text.size() && digit(static_cast<unsigned char>(text[q]))) ++q;
    if (q - p == 4 || q >= text.size()) return true;
    const auto c = static_cast<unsigned char>(text[q]);
    const bool spaced = c == ' ' || c == '\t';
    if (!spaced) {
        if (ascii_letter(c)) return (c | 0x20) == 'h' || (c | 0x20) == 'a' || (c | 0x20) == 'p';
        const auto at = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
        if (c >= 0x80) return true;
        // «15/05», «10:30», not «4: Formato».
        if (c == '/' || c == ':') return digit(at(q + 1));
        // «13.5.2015», not «foram 2.», «6.03», «3.0.html» or «2.6.17».
        if (c == '.') {
            std::size_t k = q + 1;
            while (digit(at(k)) && k - q <= 2) ++k;
            if (k == q + 1 || at(k) != '.') return false;
            const std::size_t y = ++k;
            while (digit(at(k))) ++k;
            return k - y == 4 && !(at(k) == '.' && digit(at(k + 1)));
        }
        // «sexta (21)», «quarta-feira, 20,»: a number after a weekday and a bracket or a comma.
        std::size_t b = p;
        while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
        if (b > 0 && (text[b - 1] == '(' || text[b - 1] == ',')) {
            std::size_t e = b - 1;
            while (e > 0 && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
            static constexpr std::string_view weekday_ends[] = {"eira"sv, "unda"sv, "rça"sv, "erca"sv,
                                                                "arta"sv, "inta"sv, "exta"sv, "bado"sv,
                                                                "ingo"sv, "seg"sv, "ter"sv, "qua"sv,
                                                                "qui"sv, "sex"sv, "sáb"sv, "sab"sv, "dom"sv};
            const std::string_view before = text.substr(0, e);
            for (const std::string_view end : weekday_ends)
                if (before.size() >= end.size() &&
                    std::equal(end.begin(), end.end(), before.end() - static_cast<std::ptrdiff_t>(end.size()),
                               [](char x, char y) { return x == (y | (static_cast<unsigned char>(y) < 0x80 ? 0x20 : 0)); }))
                    return true;
            if (e > 0 && text[e - 1] == '.') return true;  // «seg., 10 de set.»
            return false;
        }
        if (b == p) return false;
        return lead_before(text, b);
    }
    std::size_t w = q;
    while (w < text.size() && (text[w] == ' ' || text[w] == '\t')) ++w;
    if (w >= text.size() || static_cast<unsigned char>(text[w]) == 0xC3 || text[w] == '(' || text[w] == '-')
        return true;  // «10 às 12», «15 (sexta)», «10 - 12»
    const bool letter = ascii_letter(static_cast<unsigned char>(text[w]));
    char buffer[8];
    static constexpr std::string_view after[] = {
        "de"sv, "horas"sv, "hora"sv, "h"sv, "hs"sv, "hrs"sv, "e"sv, "a"sv, "as"sv, "ao"sv, "dias"sv,
        "dia"sv, "semanas"sv, "semana"sv, "meses"sv, "anos"sv, "ano"sv, "am"sv, "pm"sv, "da"sv,
        "ate"sv, "feira"sv, "do"sv, "\x01"sv};
    const std::string_view next = letter ? ascii_word(text, w, buffer) : std::string_view{};
    if (letter && std::find(std::begin(after), std::end(after), next) != std::end(after)) return true;
    // The word before: a lead keeps it («às 4 pessoas» is rare; «em 2 dias» is the library's).
    std::size_t b = p;
    while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    if (b == p) return true;  // «(21)», «,20»
    return lead_before(text, b);
}

bool holds_no_phrase(std::string_view text, std::size_t p, std::size_t window_begin) noexcept {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const std::size_t q = digits_end(text, p);
    if (q == p || (p > 0 && !apart(at(p - 1))) || (q < text.size() && !apart(at(q)))) return false;
    // Every form reads a number of at most four digits.
    if (q - p > 4) return true;
    std::size_t next = q;
    while (next < text.size() && blank(at(next))) ++next;
    // Three digits are only ever a count, and a unit follows a count: «há
    // 100 dias», «365 dias atrás», «nos últimos 120 dias» («dia», «semana»,
    // «mês», «ano» and their plurals, by their first letter).
    if (q - p == 3) {
        if (next == q || next == text.size()) return true;
        const unsigned char first = at(next) | 0x20;
        return !(first == 'd' || first == 's' || first == 'm' || first == 'a');
    }
    // A number between two others with blanks only between them: the number
    // before, a token of its own the grammar sees (inside the window)...
    std::size_t before_end = p;
    while (before_end > window_begin && blank(at(before_end - 1))) --before_end;
    if (before_end == p || before_end == window_begin || !digit(at(before_end - 1))) return false;
    std::size_t before = before_end - 1;
    while (before > window_begin && digit(at(before - 1))) --before;
    if (before > 0 && !apart(at(before - 1))) return false;
    // ...and after it another, the line's end or the text's.
    if (next == text.size() || at(next) == '\n') return true;
    if (next == q || !digit(at(next))) return false;
    const std::size_t after_end = digits_end(text, next);
    return after_end == text.size() || apart(at(after_end));
}

}  // namespace tempiro::wide
