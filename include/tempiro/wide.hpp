// The wide reading: every date reference a reader of running pt-BR text
// sees, not only the library's forms. Clock times and parts of the day,
// calendar dates, weeks, weekends, months and years, past days and offsets,
// compounds of these, bounds, ranges, repetition and holidays, each found as
// a phrase with its fields and read against a reference day into a Reading.
//
// It runs on the prose scan's terms (prose.hpp): phrases begin at word starts
// and end at word ends, the first letter may be a capital (every letter with
// ignore_case), nothing is read across a line feed, and named rules drop the
// words that only look like dates («café da manhã», «boa noite», «2 a 1»).
// Every phrase extract_prose finds is found here too, with the same day, on
// its own or inside a wider phrase («sexta, dia 17»). The library's grammar,
// extract_all and the exact scan are not touched by any of this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tempiro/calendar.hpp"
#include "tempiro/expr.hpp"

namespace tempiro {

struct WideOptions {
    // Fold case throughout the phrase, as ProseOptions::ignore_case does.
    bool ignore_case = false;
    // The byte where scanning starts: the bytes before it are context only
    // (word starts, the rules' words before a phrase). No phrase begins
    // before it.
    std::size_t start = 0;
    // Also read the spellings people type without accents or in short:
    // «amanha», «sabado», «proxima», «hj», «6ª feira», «6a feira». On by
    // default (see the README's table of reading choices for the figures).
    bool typed_spellings = true;
};

// How many bytes before a position the scan and its rules look at, and how
// many past the end of a phrase, never past a line feed: a caller that cuts
// a text other than at a line start gives each window at least this much of
// what precedes it (WideOptions::start) and of what follows it. A phrase
// itself holds no line feed.
inline constexpr std::size_t wide_lookbehind = 64;
inline constexpr std::size_t wide_lookahead = 64;

// What a phrase is. The names (wide_kind_name) are stable, for JSON and Python.
enum class WideKind : unsigned char {
    Library,        // "library": the library's own forms, read as the library reads them
    ClockTime,      // "clock_time": «às 10h», «10h30», «às onze da manhã», «meio-dia»
    TimeRange,      // "time_range": «das 9h às 18h», «entre 14h e 16h»
    PartOfDay,      // "part_of_day": «de manhã», «à noite», «esta noite», «final do dia»
    Date,           // "date": «15 de maio», «15/05/2024», «dia 15», «1º de maio»
    Month,          // "month": «maio de 2024», «em maio»
    Year,           // "year": «até 2025», «em 2019»
    Period,         // "period": «semana que vem», «mês passado», «fim de semana», «fim do mês»
    PastDay,        // "past_day": «ontem», «anteontem», «segunda passada», «último sábado»
    Offset,         // "offset": «há 3 dias», «daqui a 2 semanas», «dia seguinte», «véspera»
    WeekdayDate,    // "weekday_date": «sexta-feira (21)», «domingo, 3 de setembro de 2011»
    DayTime,        // "day_time": «amanhã às 10h», «sexta à noite», «noite de quarta-feira»
    WeekdayOfWeek,  // "weekday_of_week": «terça da semana que vem»
    Bound,          // "bound": «até sexta», «a partir de segunda», «desde ontem»
    Range,          // "range": «de segunda a sexta», «de 10 a 15 de maio»
    Repetition,     // "repetition": «às sextas», «todas as segundas», «aos domingos»
    Holiday,        // "holiday": «Natal», «Carnaval», «Páscoa», «Dia das Mães»
};

std::string_view wide_kind_name(WideKind kind) noexcept;

// One field of a phrase: a name and either a number or a word (word empty
// for a number). The names and words are static strings, stable for JSON
// and Python:
//   day, month, year          the calendar date written (month 1 to 12)
//   weekday                   "monday" .. "sunday"
//   hour, minute              a clock time (24-hour)
//   end_hour, end_minute      the end of a time range
//   end_day, end_month, end_weekday   the end of a range of days
//   part                      "dawn", "morning", "afternoon", "evening", "night",
//                             "end_of_day"
//   days                      a signed count of days from the reference day
//                             («ontem» -1, «há 3 dias» -3, «daqui a 2 semanas» 14)
//   months                    a signed count of months («há 2 anos» -24)
//   days_back                 7 more days back («sábado retrasado»)
//   unit                      "day", "week", "month", "year" (with count)
//   count                     how many units an offset counts
//   relation                  "this", "next", "last", "following", "coming";
//                             "after_date", "before_date" for days counted
//                             from a date («três dias depois», «dois dias
//                             antes do Natal»)
//   from_day, from_month, from_year, from_holiday, from_tense, from_weekday
//                             that date, as day, month, year, holiday,
//                             tense and weekday are for a date of its own
//                             («dois dias antes de sexta»: from_weekday
//                             "friday"); none for «na véspera» alone
//   period                    "week", "weekend", "month", "year", "semester"
//                             (with number 1 or 2), "span" («os últimos 7
//                             dias»: count and unit, relation next or last),
//                             "fortnight"
//   within                    "month", "year": the n-th week or fortnight of
//                             a month or a year («primeira semana de
//                             setembro», «segunda quinzena do mês que vem»),
//                             number 1 to 5 or -1 for the last, the month
//                             named (month, year) or by relation
//   list_first, list_days     a weekday after others in a list («seg, ter e
//                             qua»): the list's first weekday and how many
//                             days this one lies after it
//   position                  "start", "end"
//   bound                     "until", "from", "since"
//   repeats                   1 for a habitual phrase
//   holiday                   "christmas", "christmas_eve", "new_year",
//                             "new_years_eve", "tiradentes", "labour_day",
//                             "independence", "all_souls", "republic",
//                             "valentines", "carnival", "ash_wednesday",
//                             "good_friday", "easter", "corpus_christi",
//                             "mothers_day", "fathers_day"
//   tense                     "past" when the sentence is in the past tense
//                             (the rule PastTense: «No sábado, o time venceu»)
struct WideField {
    std::string_view name;
    std::int64_t number = 0;
    std::string_view word{};
};

namespace detail {

// The names and words of the wide grammar, each a small id: a phrase keeps
// ids, not views. A phrase's fields are named and worded from this table
// only, so a field never refers to a caller's buffer and nothing is kept
// for the process.
inline constexpr std::string_view wide_texts[] = {
    // names
    "day", "month", "year", "weekday", "hour", "minute", "end_hour", "end_minute", "end_day",
    "end_month", "end_weekday", "part", "days", "months", "days_back", "unit", "count", "relation",
    "from_day", "from_month", "from_year", "from_holiday", "from_tense", "from_weekday", "period",
    "within", "list_first", "list_days", "position", "bound", "repeats", "holiday", "tense",
    "number",
    // words ("day", "month", "year" are above)
    "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday", "dawn", "morning",
    "afternoon", "evening", "night", "end_of_day", "week", "this", "next", "last", "following",
    "coming", "after_date", "before_date", "weekend", "semester", "span", "fortnight", "start",
    "end", "until", "from", "since", "christmas", "christmas_eve", "new_year", "new_years_eve",
    "tiradentes", "labour_day", "independence", "all_souls", "republic", "valentines", "carnival",
    "ash_wednesday", "good_friday", "easter", "corpus_christi", "mothers_day", "fathers_day", "past"};
inline constexpr auto wide_known = static_cast<std::uint16_t>(std::size(wide_texts));
inline constexpr std::uint16_t wide_no_id = 0xFFFF;

// An open-addressed table from a string's hash to its index in wide_texts,
// made at compile time: a lookup is a hash, a probe or two and a compare,
// all of it folded away for a literal.
inline constexpr std::size_t wide_slots = 256;
inline constexpr std::uint8_t wide_empty_slot = 0xFF;
static_assert(wide_known < wide_empty_slot && wide_known * 2 < wide_slots);

constexpr std::size_t wide_hash(std::string_view s) noexcept {
    if (s.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(s[i])); };
    return (s.size() * 31 + at(0) * 7 + at(s.size() - 1) * 131 + at(s.size() / 2) * 17) % wide_slots;
}

constexpr std::array<std::uint8_t, wide_slots> wide_make_table() noexcept {
    std::array<std::uint8_t, wide_slots> table{};
    for (auto& slot : table) slot = wide_empty_slot;
    for (std::uint8_t id = 0; id < wide_known; ++id) {
        std::size_t at = wide_hash(wide_texts[id]);
        while (table[at] != wide_empty_slot) at = (at + 1) % wide_slots;
        table[at] = id;
    }
    return table;
}
inline constexpr std::array<std::uint8_t, wide_slots> wide_table = wide_make_table();

// The id of a name or word, wide_no_id for a string outside the table.
constexpr std::uint16_t wide_id(std::string_view text) noexcept {
    for (std::size_t at = wide_hash(text); wide_table[at] != wide_empty_slot; at = (at + 1) % wide_slots)
        if (wide_texts[wide_table[at]] == text) return wide_table[at];
    return wide_no_id;
}
// The string of an id, empty for wide_no_id.
constexpr std::string_view wide_text(std::uint16_t id) noexcept {
    return id < wide_known ? wide_texts[id] : std::string_view();
}

}  // namespace detail

// A phrase's fields, in the order they were first set: a view of the phrase
// (valid while it lives unchanged), each field made on reading.
class WideFields {
public:
    class iterator {
    public:
        using value_type = WideField;
        using difference_type = std::ptrdiff_t;
        using reference = WideField;
        using iterator_category = std::input_iterator_tag;
        iterator() = default;
        WideField operator*() const noexcept { return field(names_, values_, words_, at_); }
        iterator& operator++() noexcept {
            ++at_;
            return *this;
        }
        iterator operator++(int) noexcept {
            iterator was = *this;
            ++at_;
            return was;
        }
        friend bool operator==(iterator a, iterator b) noexcept { return a.at_ == b.at_; }

    private:
        friend class WideFields;
        iterator(const WideFields& of, std::size_t at) noexcept
            : names_(of.names_), values_(of.values_), words_(of.words_), at_(at) {}
        const std::uint16_t* names_ = nullptr;
        const std::int64_t* values_ = nullptr;
        std::uint16_t words_ = 0;
        std::size_t at_ = 0;
    };

    std::size_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }
    WideField operator[](std::size_t i) const noexcept { return field(names_, values_, words_, i); }
    iterator begin() const noexcept { return {*this, 0}; }
    iterator end() const noexcept { return {*this, count_}; }

private:
    friend class WidePhrase;
    WideFields(const std::uint16_t* names, const std::int64_t* values, std::uint16_t words,
               std::size_t count) noexcept
        : names_(names), values_(values), words_(words), count_(count) {}
    static WideField field(const std::uint16_t* names, const std::int64_t* values, std::uint16_t words,
                           std::size_t i) noexcept {
        if (words >> i & 1u) return {detail::wide_text(names[i]), 0, detail::wide_text(static_cast<std::uint16_t>(values[i]))};
        return {detail::wide_text(names[i]), values[i], {}};
    }
    const std::uint16_t* names_;
    const std::int64_t* values_;
    std::uint16_t words_;
    std::size_t count_;
};

// A phrase of the text: its byte span [begin, end), its kind, its fields and,
// for the library's forms (and the library's form inside a compound), the
// library's own expression.
//
// A phrase is a small value: its fields are ids (detail::wide_texts) and
// numbers, the first inline_fields of them in the phrase itself (as many as
// nearly every phrase has) and, past those, all of them in a block of its
// own. Construction writes no field slot, and a copy copies the fields in
// use only.
class WidePhrase {
public:
    static constexpr std::size_t max_fields = 14;
    static constexpr std::size_t inline_fields = 6;

    std::size_t begin = 0;
    std::size_t end = 0;
    std::optional<HumanDateExpr> expr;
    WideKind kind = WideKind::Library;

    WidePhrase() noexcept {}  // leaves the field slots unwritten
    WidePhrase(const WidePhrase& other)
        : begin(other.begin), end(other.end), expr(other.expr), kind(other.kind), count_(other.count_),
          words_(other.words_) {
        if (!other.spill_) {
            copy_inline(other);
            return;
        }
        spill_ = new Spill;
        copy_slots(other.spill_->names, other.spill_->values, spill_->names, spill_->values);
    }
    WidePhrase(WidePhrase&& other) noexcept
        : begin(other.begin), end(other.end), expr(other.expr), kind(other.kind), count_(other.count_),
          words_(other.words_), spill_(other.spill_) {
        if (spill_) other.drop_spill();
        else copy_inline(other);
    }
    WidePhrase& operator=(const WidePhrase& other) {
        if (this == &other) return *this;
        if (spill_ || other.spill_) return *this = WidePhrase(other);
        copy_plain(other);
        copy_inline(other);
        return *this;
    }
    WidePhrase& operator=(WidePhrase&& other) noexcept {
        if (this == &other) return *this;
        delete spill_;
        copy_plain(other);
        spill_ = other.spill_;
        if (spill_) other.drop_spill();
        else copy_inline(other);
        return *this;
    }
    ~WidePhrase() { delete spill_; }

    WideFields fields() const noexcept { return {names(), values(), words_, count_}; }
    // The field's number or word, when the phrase has it.
    std::optional<std::int64_t> number(std::string_view name) const noexcept {
        const int i = find(name);
        if (i < 0 || (words_ >> i & 1u)) return std::nullopt;
        return values()[i];
    }
    std::string_view word(std::string_view name) const noexcept {
        const int i = find(name);
        if (i < 0 || !(words_ >> i & 1u)) return {};
        return detail::wide_text(static_cast<std::uint16_t>(values()[i]));
    }
    bool has(std::string_view name) const noexcept { return find(name) >= 0; }

    // Sets a field (replacing one of the same name); for the grammar. The
    // name, and the word if any, must be the grammar's (detail::wide_texts,
    // the names and words listed with WideField): for any other string, or
    // a new name in a phrase that already has max_fields, nothing is set
    // and set returns false. Making room for the fields past inline_fields
    // may throw std::bad_alloc, the phrase then unchanged.
    bool set(std::string_view name, std::int64_t number) {
        const std::uint16_t id = detail::wide_id(name);
        return id != detail::wide_no_id && put(id, number, false);
    }
    // An empty word is the number 0, as a field with no word reads.
    bool set(std::string_view name, std::string_view word) {
        if (word.empty()) return set(name, std::int64_t{0});
        const std::uint16_t id = detail::wide_id(name), value = detail::wide_id(word);
        return id != detail::wide_no_id && value != detail::wide_no_id && put(id, value, true);
    }
    // Drops every field and the expression; for the grammar.
    void clear() noexcept {
        count_ = 0;
        words_ = 0;
        expr.reset();
        kind = WideKind::Library;
    }

private:
    // Every field of a phrase that has more than inline_fields.
    struct Spill {
        std::uint16_t names[max_fields];
        std::int64_t values[max_fields];
    };

    const std::uint16_t* names() const noexcept { return spill_ ? spill_->names : names_; }
    const std::int64_t* values() const noexcept { return spill_ ? spill_->values : values_; }
    // The count_ fields in use, and no slot past them.
    void copy_slots(const std::uint16_t* names, const std::int64_t* values, std::uint16_t* to_names,
                    std::int64_t* to_values) const noexcept {
        for (std::size_t i = 0; i < count_; ++i) {
            to_names[i] = names[i];
            to_values[i] = values[i];
        }
    }
    // Everything but the fields' slots.
    void copy_plain(const WidePhrase& other) noexcept {
        begin = other.begin;
        end = other.end;
        expr = other.expr;
        kind = other.kind;
        count_ = other.count_;
        words_ = other.words_;
    }
    void copy_inline(const WidePhrase& other) noexcept { copy_slots(other.names_, other.values_, names_, values_); }
    // Leaves a phrase whose block was taken empty.
    void drop_spill() noexcept {
        spill_ = nullptr;
        count_ = 0;
        words_ = 0;
    }
    bool put(std::uint16_t name, std::int64_t value, bool word);
    int find(std::string_view name) const noexcept {
        const std::uint16_t id = detail::wide_id(name);
        if (id == detail::wide_no_id) return -1;
        const std::uint16_t* const in = names();
        for (std::size_t i = 0; i < count_; ++i)
            if (in[i] == id) return static_cast<int>(i);
        return -1;
    }

    std::uint8_t count_ = 0;
    std::uint16_t words_ = 0;  // bit i: field i is a word, its value the word's id
    std::uint16_t names_[inline_fields];
    std::int64_t values_[inline_fields];
    Spill* spill_ = nullptr;
};

// The phrases of the text, leftmost first and never overlapping, with byte
// offsets from the start of `text` (not from options.start). Any bytes are
// accepted, as by extract_prose.
std::vector<WidePhrase> extract_wide(std::string_view text, WideOptions options = {});

// How fine a reading is.
enum class Grain : unsigned char { Minute, Hour, PartOfDay, Day, Week, Weekend, Month, Year };

// "minute", "hour", "part_of_day", "day", "week", "weekend", "month", "year".
std::string_view grain_name(Grain grain) noexcept;

struct TimeOfDay {
    unsigned char hour = 0;    // 0 to 23
    unsigned char minute = 0;  // 0 to 59
    friend constexpr bool operator==(TimeOfDay, TimeOfDay) noexcept = default;
};

// The hours a part of the day stands for, [from, to) with to 24 for midnight:
// the table the reading uses and the README documents.
struct PartOfDayHours {
    std::string_view part;
    TimeOfDay from, to;
};
inline constexpr PartOfDayHours part_of_day_hours[] = {
    {"dawn", {0, 0}, {6, 0}},         // «de madrugada»
    {"morning", {6, 0}, {12, 0}},     // «de manhã»
    {"afternoon", {12, 0}, {18, 0}},  // «à tarde»
    {"evening", {18, 0}, {24, 0}},    // «à noite», «esta noite»
    {"night", {18, 0}, {24, 0}},      // «de noite»
    {"end_of_day", {17, 0}, {24, 0}}, // «final do dia»
};

// How a phrase is read where Portuguese leaves a choice. Each default is
// the one the README's table gives with its reason.
struct ReadChoices {
    // A bare weekday («sábado»): Forward reads it as the library does, the
    // day on or after the reference day, with the last one before it as an
    // alternative; FollowTense reads the last one when the sentence is in
    // the past tense (the field tense = "past") and forward otherwise.
    enum class BareWeekday : unsigned char { Forward, FollowTense } weekday = BareWeekday::Forward;
    // «próxima sexta»: Library is the library's reading (the Friday of the
    // week after the coming one's), with the coming Friday as an
    // alternative; Coming reads the first Friday after the reference day.
    enum class NextWeekday : unsigned char { Library, Coming } next = NextWeekday::Library;
    // A date without a year («15 de maio», «dia 20», «Natal»): by default
    // by tense, the last such day on or before the reference day when the
    // sentence is in the past tense (tense = "past"), else the next on or
    // after it; or always in the reference day's year (month, for «dia 20»),
    // or always the next, or always the last. The others are alternatives
    // when they differ.
    enum class Yearless : unsigned char { CurrentYear, Next, Last, FollowTense } yearless = Yearless::FollowTense;
};

// A phrase read against a reference day.
struct Reading {
    // The one day the phrase names, when it names one.
    std::optional<CalendarDate> date;
    // The days it covers, [first, end): one day for a phrase that names a
    // day, a week, a month... None when it names no day that exists
    // («quinta sexta-feira de fevereiro» in a year without one) or is
    // inconsistent.
    std::optional<CalendarDate> first, end;
    Grain grain = Grain::Day;
    // A time of day, when it has one, and the end of a time range or a part
    // of the day (exclusive; 24:00 as {24, 0}).
    std::optional<TimeOfDay> time, time_end;
    bool repeats = false;     // «às sextas», «todas as segundas»
    bool open_start = false;  // «até sexta»: from whenever up to end
    bool open_end = false;    // «a partir de segunda», «desde ontem»
    // A weekday whose day number or date falls on another weekday
    // («sexta-feira, 20 de maio» in a year where that is a Monday): the
    // date is the one written, nothing is resolved.
    bool inconsistent = false;
    // The other readings the phrase could have, and whether any differs
    // from this one.
    std::vector<Reading> alternatives;
    bool ambiguous = false;
};

// The reading of `phrase` against `today`, and `now` when the time of day is
// known (a clock time already past today then has the next day's as an
// alternative).
Reading read(const WidePhrase& phrase, CalendarDate today,
             std::optional<TimeOfDay> now = std::nullopt, ReadChoices choices = {});

}  // namespace tempiro
