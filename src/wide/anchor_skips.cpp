#include "anchor_skips.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>

#include "../locales/pt_br_wide/vocabulary.hpp"
#include "../prose/words.hpp"
#include "word_keys.hpp"

namespace tempiro::wide {
namespace {

using namespace std::string_view_literals;
namespace vocabulary = wide::vocabulary;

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

// The grammar's lists that the tests below ask about, as sets of keys.
constexpr WordSet<64> leads_and_openers(vocabulary::number_leads, vocabulary::number_openers);
constexpr WordSet<128> number_followers(vocabulary::number_marks, vocabulary::number_joins, vocabulary::months,
                                        vocabulary::units);
constexpr WordSet<32> units(vocabulary::units);
constexpr WordSet<64> count_words(vocabulary::count_words);
// The words before a period that make it one: «esta semana», «próximo
// mês», «a primeira semana de maio», «na segunda semana desse mês», «fim do
// ano» (no number's leads).
constexpr std::string_view period_leads[] = {
    "do"sv, "de"sv, "da"sv, "deste"sv, "desta"sv, "desse"sv, "dessa"sv, "próximos"sv, "proximos"sv,
    "últimos"sv, "ultimos"sv, "primeira"sv, "segunda"sv, "terceira"sv, "quarta"sv, "quinta"sv,
    "1ª"sv, "2ª"sv, "3ª"sv, "4ª"sv, "5ª"sv, "1a"sv, "2a"sv, "3a"sv, "4a"sv, "5a"sv};
constexpr WordSet<128> period_before(vocabulary::this_words, vocabulary::next_words, period_leads);

// Whether the word that ends at b is one that leads a number into a date or
// a time: «às», «das», «dia», «em», «até».
bool lead_before(std::string_view text, std::size_t b) noexcept {
    std::size_t s = b;
    // Back over its letters, ASCII or of two bytes (the only others a word
    // holds), not over a mark glued on before it («“às 10,», «—em 5-6-24,»).
    const auto letter_before = [&](std::size_t i) {
        const auto c = static_cast<unsigned char>(text[i - 1]);
        return c < 0x80 ? ascii_letter(c) : prose::word_char_before(text, i);
    };
    while (s > 0 && letter_before(s)) s -= static_cast<unsigned char>(text[s - 1]) >= 0x80 ? 2 : 1;
    if (s == b) return true;
    if (b - s > 8) return false;
    char low[8];
    for (std::size_t k = 0; k < b - s; ++k) low[k] = static_cast<char>(text[s + k] | 0x20);
    if (leads_and_openers.has(std::string_view(low, b - s))) return true;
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

// The word that begins at i, folded into `buffer` (at most its size), as
// far as it is letters and digits: the grammar's token there, or the first
// part of one that a hyphen joins on («meio-dia»). Empty when none begins
// there or it is longer than the buffer.
template <std::size_t N>
std::string_view word_from(std::string_view text, std::size_t i, char (&buffer)[N]) noexcept {
    std::size_t n = 0;
    unsigned char before = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // ASCII letters and digits, most of any word, folded on their own.
        if (digit(b) || ascii_letter(b)) {
            if (n == N) return {};
            buffer[n++] = static_cast<char>(prose::fold_ascii(b));
            before = b;
            ++i;
            continue;
        }
        std::size_t length = 1;
        if (b >= 0x80) {
            const prose::Char c = prose::char_at(text, i);
            if (!c.valid || !prose::is_word_char(c.code)) break;
            length = c.length;
        } else if (!digit(b) && !ascii_letter(b)) {
            break;
        }
        if (n + length > N) return {};
        for (std::size_t k = 0; k < length; ++k, ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            buffer[n++] = static_cast<char>(prose::folded(byte, before));
            before = byte;
        }
    }
    return {buffer, n};
}

// Whether the word that ends at b, folded, may be one of `words`: the
// letters before b end with one of them, after no ASCII letter or digit (a
// byte of a character that is no letter may come before the word).
template <std::size_t N>
bool word_before_among(std::string_view text, std::size_t b, const WordEnds<N>& words) noexcept {
    constexpr std::size_t longest = 12;  // bytes, more than any of the words
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // The letters before b folded, read from b back.
    WordKey end;
    for (std::size_t k = 0; k < longest && k < b && (ascii_letter(at(b - 1 - k)) || at(b - 1 - k) >= 0x80); ++k) {
        const std::size_t i = b - 1 - k;
        const std::uint64_t byte = prose::folded(at(i), i > 0 ? at(i - 1) : 0);
        (k < 8 ? end.lo : end.hi) |= byte << (8 * (k % 8));
    }
    for (std::uint64_t found = words.ending(end); found != 0; found &= found - 1) {
        const std::size_t start = b - words.size_of(static_cast<std::size_t>(std::countr_zero(found)));
        if (start == 0 || !(ascii_letter(at(start - 1)) || digit(at(start - 1)))) return true;
    }
    return false;
}

constexpr WordEnds number_leads_ending(vocabulary::number_leads);

// What may follow a number of one or two digits in a phrase: what makes it
// a day, an hour or a count (the grammar's marks, months and units), or the
// start of a range («10 a 15 de maio», «14 e 16»).
bool number_follower(std::string_view word) noexcept { return number_followers.has(word); }

}  // namespace

// How a weekday's name, whole or short, ends (no more than four bytes).
constexpr std::string_view weekday_end_words[] = {"eira"sv, "unda"sv, "rça"sv, "erca"sv, "arta"sv, "inta"sv,
                                                  "exta"sv, "bado"sv, "ingo"sv, "seg"sv,  "ter"sv,  "qua"sv,
                                                  "qui"sv,  "sex"sv,  "sáb"sv,  "sab"sv,  "dom"sv};
constexpr WordEnds weekday_ends(weekday_end_words);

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
        // «15-05-24»: two digits in each of three parts.
        if (c == '-' && q - p == 2 && digit(at(q + 1)) && digit(at(q + 2)) && at(q + 3) == '-' &&
            digit(at(q + 4)) && digit(at(q + 5)) && !digit(at(q + 6)))
            return true;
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
            // The last four bytes before e, ASCII ones small, read from e back.
            WordKey end;
            for (std::size_t k = 0; k < 4 && k < e; ++k) {
                const auto y = static_cast<unsigned char>(text[e - 1 - k]);
                end.lo |= std::uint64_t{static_cast<unsigned char>(y < 0x80 ? y | 0x20 : y)} << (8 * k);
            }
            if (weekday_ends.ending(end) != 0) return true;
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
    // What may follow a number in a phrase, «feira» («6 feira»), or a word
    // past eight letters or with an accented one («às», «mês»).
    const std::string_view next = letter ? ascii_word(text, w, buffer) : std::string_view{};
    if (letter && (number_follower(next) || next == "feira"sv || next == "\x01"sv)) return true;
    // The word before: a lead keeps it («às 4 pessoas» is rare; «em 2 dias» is the library's).
    std::size_t b = p;
    while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    if (b == p) return true;  // «(21)», «,20»
    return lead_before(text, b);
}

namespace {

bool number_has_company(std::string_view text, std::size_t p, std::size_t q, std::size_t next) noexcept {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const auto mark = [](unsigned char b) { return b == '/' || b == '.' || b == ':'; };
    // The marks beside it first, the words beside it after.
    if (next < text.size() && mark(at(next))) return true;
    std::size_t b = p;
    while (b > 0 && blank(at(b - 1))) --b;
    const unsigned char before = b > 0 ? at(b - 1) : 0;
    if (b > 0 && (mark(before) || before == '(' || before == ',' || before == '-')) return true;
    if (next < text.size() && next > q) {
        char buffer[12];
        const std::string_view word = word_from(text, next, buffer);
        if (!word.empty() && number_follower(word)) return true;
    }
    // After «de», «do», «da», «entre» or «ao» (openers, not leads) a number is
    // read only with what follows it («de 10 a 15 de maio», «cerca de 3 dias»).
    return b > 0 && b < p && (ascii_letter(before) || before >= 0x80) &&
           word_before_among(text, b, number_leads_ending);
}

}  // namespace

// A number joined to others by hyphens («2008-2012», «1-2008»), one token
// of the window around p: none but a date's («2024-05-15», «15-05-2024»).
bool hyphened_no_date(std::string_view text, std::size_t p, std::size_t window_begin) noexcept {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    std::size_t s = p, e = p, hyphens = 0;
    for (;;) {
        while (s > window_begin && digit(at(s - 1))) --s;
        if (s < window_begin + 2 || at(s - 1) != '-' || !digit(at(s - 2))) break;
        --s, ++hyphens;
    }
    for (;;) {
        e = digits_end(text, e);
        if (e + 1 >= text.size() || at(e) != '-' || !digit(at(e + 1))) break;
        ++e, ++hyphens;
    }
    // The token begins with a digit, in the window, and ends there.
    if (hyphens == 0 || s == window_begin || !apart(at(s - 1)) || (e < text.size() && !apart(at(e)))) return false;
    // A date's has three parts in 6 to 10 bytes («2024-05-15», «5-6-2024», «5-6-24»).
    const std::size_t size = e - s;
    return !(size >= 6 && size <= 10 && hyphens == 2);
}

// A year is read after a word that leads one («em 2019», «eleições de
// 2022», «fim de 2025», «maio de 2024», «ano 2024»), after a mark («(2019)»,
// «, 2024», «-2020», «15/05/2024», «13.05.2024»), or at its line's start
// (or its window's): after any other word («ISO 8601», «Copyright 2009») it
// is none. A number of four digits below 1000 may be a count («0100 dias»).
// Beside the grammar's table of them, the words before a year that a bound
// or a period reads («até o 2025» is read as «até 2025», «do fim de 2025»).
constexpr std::string_view more_year_leads[] = {
    "ate"sv, "da"sv, "o"sv, "deste"sv, "desta"sv,
};
constexpr WordEnds year_leads_ending(vocabulary::year_leads, more_year_leads);

bool year_after_other(std::string_view text, std::size_t p, std::size_t window_begin) noexcept {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (at(p) == '0') return false;
    std::size_t b = p;
    while (b > window_begin && blank(at(b - 1))) --b;
    if (b == window_begin) return false;
    const unsigned char before = at(b - 1);
    if (before == '\n' || before == '(' || before == ',' || before == '-' || before == '/' || before == '.') return false;
    if (!(ascii_letter(before) || digit(before) || before >= 0x80)) return true;
    // A word: the whole of it inside the window, or the grammar sees less.
    std::size_t s = b;
    while (s > window_begin && (ascii_letter(at(s - 1)) || digit(at(s - 1)) || at(s - 1) >= 0x80)) --s;
    if (s == window_begin) return false;
    return !word_before_among(text, b, year_leads_ending);
}

// A word's key made when compiling.
consteval WordKey key(std::string_view word) { return WordKey::of(word); }

// Whether the word of key `w` begins with the `n` bytes (at most eight) of `start`.
constexpr bool begins(const WordKey& w, const WordKey& start, std::size_t n) noexcept {
    return (w.lo & (n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1)) == start.lo;
}

// A word of dates that no phrase holds where it is: a unit in the plural
// with no count before it («os dias», «dias úteis»: a count is a number or
// a word of the grammar's, «3 dias», «dez anos»); «segundo» but in «segundo
// semestre», and the longer words an anchor begins («segundos»,
// «finalmente», «meios»), which no form reads; «fim», «final», «meio»,
// «meia», «mês», «ano», «semana» without the word that makes them a date
// («no mês», «o ano será»).
bool word_holds_no_phrase(std::string_view text, std::size_t p, std::size_t window_begin) noexcept {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    char buffer[12];
    const std::string_view word = word_from(text, p, buffer);
    const std::size_t end = p + word.size();
    // The word is a token of its own (no hyphen joins it on).
    if (word.empty() || (end < text.size() && at(end) == '-')) return false;
    std::size_t next = end;
    while (next < text.size() && blank(at(next))) ++next;
    char after_buffer[12];
    const std::string_view after = next > end ? word_from(text, next, after_buffer) : std::string_view{};
    // The words as keys, compared with the words below at once.
    const WordKey w = WordKey::of(word), a = WordKey::of(after);
    if (begins(w, key("segund"), 6))
        return w == key("segundo") ? a != key("semestre") : w != key("segunda") && w != key("segundas");
    // «fim do mês», «final de semana», «finalzinho do dia»; not «o fim.»,
    // «finalmente».
    if (begins(w, key("fim"), 3) || begins(w, key("final"), 5)) {
        if (w != key("fim") && w != key("final") && w != key("finalzinho")) return true;
        return !(a == key("do") || a == key("da") || a == key("de") || a == key("deste") || a == key("desta"));
    }
    // «meio dia», «meia noite», «às 10 e meia»; not «no meio de», «meias».
    if (begins(w, key("meio"), 4) || begins(w, key("meia"), 4)) {
        if (w == key("meio")) return a != key("dia");
        if (w != key("meia")) return true;
        static constexpr std::string_view and_word[] = {"e"sv};
        static constexpr WordEnds and_ending(and_word);
        std::size_t b = p;
        while (b > window_begin && blank(at(b - 1))) --b;
        return a != key("noite") && !(b < p && b > window_begin && word_before_among(text, b, and_ending));
    }
    const bool plural_unit = w == key("dias") || w == key("meses") || w == key("anos");
    const bool period_word = w == key("mês") || w == key("mes") || w == key("ano") || w == key("semana");
    if (!plural_unit && !period_word) return false;
    // The token before it: a word, folded; a number; or none in the window
    // (a mark, or the window's start). Unknown when the word would reach
    // past the window's start.
    std::size_t b = p;
    while (b > window_begin && blank(at(b - 1))) --b;
    char before_buffer[12];
    std::string_view before;
    bool number_before = false;
    if (b > window_begin && b < p) {
        if (digit(at(b - 1))) {
            number_before = true;
        } else if (ascii_letter(at(b - 1)) || at(b - 1) >= 0x80) {
            std::size_t s = b;
            while (s > window_begin && (ascii_letter(at(s - 1)) || digit(at(s - 1)) || at(s - 1) >= 0x80)) --s;
            if (s == window_begin && s > 0) return false;
            before = word_from(text, s, before_buffer);
            if (s + before.size() != b) return false;
        }
    }
    // A count: «3 dias», «dez anos», «um mês».
    if (number_before || count_words.has(before)) return false;
    if (plural_unit) return true;
    // A period: «mês que vem», «ano passado», «semana seguinte», «ano
    // novo», «ano 2024»; «este mês», «próxima semana», «últimos anos»;
    // «fim do mês», «fim de semana»; an ordinal week.
    if (a == key("que") || a == key("passado") || a == key("passada") || a == key("seguinte")) return false;
    if (w == key("ano") && (a == key("novo") || (next < text.size() && digit(at(next))))) return false;
    return !period_before.has(before);
}

bool holds_no_phrase(std::string_view text, std::size_t p, std::size_t window_begin) noexcept {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (!digit(at(p))) return word_holds_no_phrase(text, p, window_begin);
    const std::size_t q = digits_end(text, p);
    if (q == p) return false;
    if ((p > 0 && at(p - 1) == '-') || (q + 1 < text.size() && at(q) == '-' && digit(at(q + 1))))
        return hyphened_no_date(text, p, window_begin);
    if ((p > 0 && !apart(at(p - 1))) || (q < text.size() && !apart(at(q)))) return false;
    // Every form reads a number of at most four digits.
    if (q - p > 4) return true;
    std::size_t next = q;
    while (next < text.size() && blank(at(next))) ++next;
    // Three digits are only ever a count, and a unit follows a count: «há
    // 100 dias», «365 dias atrás», «nos últimos 120 dias».
    if (q - p == 3) {
        if (next == q || next == text.size()) return true;
        char buffer[12];
        const std::string_view unit = word_from(text, next, buffer);
        return !units.has(unit);
    }
    // A number of one or two digits is read with the word before or after
    // it, or the mark between it and the next («15/05», «10:30», «(21)»,
    // «quarta-feira, 20»): without any that may, it is none.
    if (q - p <= 2 && !number_has_company(text, p, q, next)) return true;
    if (q - p == 4 && year_after_other(text, p, window_begin)) return true;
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
