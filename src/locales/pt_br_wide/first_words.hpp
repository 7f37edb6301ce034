// What a word may begin, for the wide grammar's rules: a set of bits per
// word (a weekday name, a month, a word that leads a clock time...), found by
// one lookup in a table built at compile time. Each rule asks for its bits
// before it reads anything, so that the many words that begin no phrase cost
// that lookup and not every rule. A bit only says a rule *may* begin there:
// the rule still reads the words itself, so a bit too many costs time, never
// a phrase.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tokens.hpp"
#include "vocabulary.hpp"

namespace tempiro::wide::first_words {

using Bits = std::uint64_t;

enum : Bits {
    Starter = Bits{1} << 0,        // a phrase may begin with it (Forms::at tries it)
    Atom = Bits{1} << 1,           // a library phrase begins there (set by position, not by word)
    WeekdayName = Bits{1} << 2,    // «sexta», «sextas», «sexta-feira», «6ª»
    WeekdayShort = Bits{1} << 3,   // «sex», «sáb»
    Number = Bits{1} << 4,         // only digits
    NumberLed = Bits{1} << 5,      // a digit, then more: «10h», «1º», «2024-05-15»
    Year = Bits{1} << 6,           // four digits
    Count = Bits{1} << 7,          // «dois», «duas», «dez»
    Month = Bits{1} << 8,          // «maio», «marco»
    TypedDay = Bits{1} << 9,       // «amanha», «hj», «depois»
    PastDay = Bits{1} << 10,       // «ontem», «antes», «última»
    DateWord = Bits{1} << 11,      // «dia», «primeiro»
    Holiday = Bits{1} << 12,       // the first word of a holiday's name
    OffsetWord = Bits{1} << 13,    // «há», «daqui», «em»
    PartWord = Bits{1} << 14,      // «manhã», «noite»
    PartLead = Bits{1} << 15,      // «de», «à», «pela», «fim», «da»: before a part of day
    ClockLead = Bits{1} << 16,     // «às», «das», «por», «meio-dia»: before or for a time
    PeriodWord = Bits{1} << 17,    // «semana», «esta», «próximo», «fim», «meados»
    BoundWord = Bits{1} << 18,     // «até», «desde», «a»
    RangeWord = Bits{1} << 19,     // «de», «entre», «do», «da»
    Repeat = Bits{1} << 20,        // «às», «aos», «todas», «toda»
    // Exactly the words of one of the vocabulary's lists, for the rules
    // that look a word up in it.
    MonthShort = Bits{1} << 21,    // month_abbreviations
    Unit = Bits{1} << 22,          // units
    NextWord = Bits{1} << 23,      // next_words
    Position = Bits{1} << 24,      // positions
    ThisWord = Bits{1} << 25,      // this_words
    PartLeadWord = Bits{1} << 26,  // part_leads
    PeriodNoun = Bits{1} << 27,    // period_nouns
    YearLead = Bits{1} << 28,      // year_leads
    Clause = Bits{1} << 29,        // clause_words
    // What may follow a number that begins a phrase: «15 de», «15 maio»,
    // «3 dias», «10 horas», «9 da noite», «8 pm» (or a «/», «.», «:»).
    AfterNumber = Bits{1} << 30,
    Eve = Bits{1} << 31,           // «véspera», «vésperas»
};

// The bits each rule begins with (the rules of Forms, by name).
inline constexpr Bits weekday_word = WeekdayName | WeekdayShort;
inline constexpr Bits typed_library = TypedDay | WeekdayName;
inline constexpr Bits past_day = PastDay | Atom | WeekdayName;
inline constexpr Bits calendar_date = DateWord | Number | NumberLed;
inline constexpr Bits offset = OffsetWord | DateWord | Count | Number;
inline constexpr Bits day = Atom | typed_library | past_day | calendar_date | Holiday | offset;
inline constexpr Bits weekday_with_date = Atom | weekday_word;
inline constexpr Bits day_with_time = PartWord | PartLead | day | weekday_with_date;
inline constexpr Bits clock = ClockLead | Count | Number | NumberLed;
inline constexpr Bits timed = ClockLead | RangeWord | BoundWord | clock;
inline constexpr Bits part_of_day = PartLead;
inline constexpr Bits period = PeriodWord;
inline constexpr Bits bound = BoundWord;
inline constexpr Bits range = RangeWord | WeekdayShort;
inline constexpr Bits repetition = Repeat | WeekdayName;
inline constexpr Bits eve = Eve;

// The words and their bits, found through an open-addressed index of two
// bytes a slot: a word that is not there (most) costs a look at that small
// index, seldom a comparison.
class Table {
public:
    static constexpr std::size_t size = 1024;       // slots of the index
    static constexpr std::size_t most_words = 512;

    constexpr void add(std::string_view word, Bits bits) {
        shapes_[shape(word)] |= std::uint16_t{1} << std::min<std::size_t>(word.size(), 15);
        std::size_t i = hash(word);
        while (index_[i] != 0 && words_[index_[i] - 1].word != word) i = (i + 1) % size;
        if (index_[i] == 0) {
            words_[count_] = {word, 0};  // past most_words: not a constant expression
            index_[i] = static_cast<std::uint16_t>(++count_);
        }
        words_[index_[i] - 1].bits |= bits;
    }
    template <class T, std::size_t N>
    constexpr void add(const vocabulary::Entry<T> (&entries)[N], Bits bits) {
        for (const auto& e : entries) add(e.text, bits);
    }
    template <std::size_t N>
    constexpr void add(const std::string_view (&words)[N], Bits bits) {
        for (const std::string_view w : words) add(w, bits);
    }

    // The bits of a word (not empty), or 0.
    constexpr Bits find(std::string_view word) const noexcept {
        // Most words that are none have a first byte and a length that no
        // word here has: one look tells them.
        if (!(shapes_[shape(word)] >> std::min<std::size_t>(word.size(), 15) & 1u)) return 0;
        for (std::size_t i = hash(word);; i = (i + 1) % size) {
            const std::uint16_t n = index_[i];
            if (n == 0) return 0;
            const Word& w = words_[n - 1];
            if (w.word.size() == word.size() && w.word == word) return w.bits;
        }
    }
    // How many words it holds (kept well under the index's size, so that a
    // word not in it soon meets an empty slot).
    constexpr std::size_t words() const noexcept { return count_; }

private:
    struct Word {
        std::string_view word;
        Bits bits = 0;
    };
    // Words of the grammar differ mostly in their length and their first,
    // second and last bytes.
    static constexpr std::size_t hash(std::string_view w) noexcept {
        const auto b = [&](std::size_t i) {
            return static_cast<std::size_t>(static_cast<unsigned char>(w[i]));
        };
        return (w.size() * 101 + b(0) * 31 + b(w.size() > 1 ? 1 : 0) * 3 + b(w.size() - 1) * 7) %
               size;
    }
    static constexpr std::size_t shape(std::string_view w) noexcept { return static_cast<unsigned char>(w[0]); }
    // Per first byte, a bit per length (15 for any longer) of the words held.
    std::array<std::uint16_t, 256> shapes_{};
    std::array<std::uint16_t, size> index_{};
    std::array<Word, most_words> words_{};
    std::size_t count_ = 0;
};

namespace v = vocabulary;
using namespace std::string_view_literals;

// The table of every word the rules begin with; `starters` are the words a
// phrase may begin with.
template <std::size_t N>
constexpr Table table(const std::string_view (&starters)[N]) {
    Table t;
    t.add(starters, Starter);
    t.add(v::weekdays, WeekdayName);
    t.add(v::weekday_plurals, WeekdayName);
    t.add(v::weekday_abbreviations, WeekdayShort);
    t.add(v::months, Month);
    t.add(v::count_words, Count);
    t.add(v::parts_of_day, PartWord);
    t.add(v::part_leads, PartLead);
    t.add(v::positions, PeriodWord);
    t.add(v::this_words, PeriodWord);
    t.add(v::next_words, PeriodWord | PastDay | NextWord);
    t.add(v::month_abbreviations, MonthShort);
    t.add(v::units, Unit);
    t.add(v::positions, Position);
    t.add(v::this_words, ThisWord);
    t.add(v::part_leads, PartLeadWord);
    t.add(v::period_nouns, PeriodNoun);
    t.add(v::year_leads, YearLead);
    t.add(v::clause_words, Clause);
    t.add(v::number_marks, AfterNumber);
    t.add(v::months, AfterNumber);
    t.add(v::units, AfterNumber);
    for (const v::Holiday& h : v::holidays) t.add(h.words[0], Holiday);
    constexpr std::string_view typed[] = {"amanha"sv, "hj"sv, "depois"sv};
    constexpr std::string_view past[] = {"ontem"sv, "anteontem"sv, "antes"sv};
    constexpr std::string_view dates[] = {"dia"sv, "primeiro"sv};
    constexpr std::string_view eves[] = {"véspera"sv, "vésperas"sv, "vespera"sv, "vesperas"sv};
    constexpr std::string_view offsets[] = {"há"sv,    "faz"sv,    "ha"sv,
                                            "daqui"sv, "dentro"sv, "em"sv};
    constexpr std::string_view part_leads[] = {"fim"sv, "final"sv, "finalzinho"sv, "da"sv};
    constexpr std::string_view clock_leads[] = {
        "por"sv, "a"sv,  "até"sv, "ate"sv,  "desde"sv, "às"sv,       "das"sv,       "de"sv,
        "entre"sv, "as"sv, "pelas"sv, "à"sv, "meio"sv, "meia"sv, "meio-dia"sv, "meia-noite"sv};
    constexpr std::string_view periods[] = {"próximos"sv, "proximos"sv, "últimos"sv, "ultimos"sv,
                                            "primeiro"sv, "segundo"sv,  "fim"sv,     "final"sv,
                                            "fds"sv,      "finde"sv,    "semana"sv,  "mês"sv,
                                            "mes"sv,      "ano"sv};
    constexpr std::string_view bounds[] = {"até"sv, "ate"sv, "a"sv, "desde"sv};
    constexpr std::string_view ranges[] = {"entre"sv, "de"sv, "do"sv, "da"sv};
    constexpr std::string_view repeats[] = {"todas"sv, "todos"sv, "toda"sv, "todo"sv, "às"sv,
                                            "as"sv,    "aos"sv,   "nas"sv,  "nos"sv,  "os"sv};
    t.add(typed, TypedDay);
    t.add(past, PastDay);
    t.add(dates, DateWord);
    t.add(eves, Eve);
    t.add(offsets, OffsetWord);
    t.add(part_leads, PartLead);
    t.add(clock_leads, ClockLead);
    t.add(periods, PeriodWord);
    t.add(bounds, BoundWord);
    t.add(ranges, RangeWord);
    t.add(repeats, Repeat);
    return t;
}

// The bits of a token, by its folded text alone.
inline Bits of(const Table& table, const Token& t) noexcept {
    if (!t.word || t.text.empty()) return 0;
    const char c = t.text[0];
    if (c >= '0' && c <= '9') {
        if (t.digits) return Starter | Number | (t.text.size() == 4 ? Bits{Year} : Bits{0});
        return Starter | NumberLed | (c >= '2' && c <= '6' ? Bits{WeekdayName} : Bits{0});
    }
    Bits bits = table.find(t.text);
    // «segunda-feira», «sextas-feiras», «sabado-feira»: a weekday name
    // joined to its «-feira».
    std::string_view w = t.text;
    if (w.size() > 7 && w.ends_with("-feiras")) w.remove_suffix(7);
    else if (w.size() > 6 && w.ends_with("-feira")) w.remove_suffix(6);
    if (w.size() != t.text.size()) bits |= table.find(w) & WeekdayName;
    return bits;
}

}  // namespace tempiro::wide::first_words
