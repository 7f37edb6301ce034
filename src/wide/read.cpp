// A wide phrase read against a reference day: its fields turned into a day
// or an interval, a time, flags, and the other readings it could have.
#include <algorithm>

#include "days.hpp"
#include "tempiro/wide.hpp"

namespace tempiro {
namespace {

using wide::serial;
using wide::shift;

int weekday_index(std::string_view name) noexcept {
    for (int k = 0; k < 7; ++k)
        if (wide::weekday_names[k] == name) return k;
    return -1;
}

// How many periods a relation word moves from the current one: «que vem»,
// «próximo» and «seguinte» one on, «passado» one back, none otherwise.
int relation_step(std::string_view relation) noexcept {
    return relation == "next" || relation == "following" ? 1 : relation == "last" ? -1 : 0;
}

int weekday_of(CalendarDate date) noexcept { return static_cast<int>(date.weekday()); }

// The day `weekday` on or after `today` (0 to 6 days on), the last one
// before it (1 to 7 days back), the first one after it (1 to 7 on).
std::optional<CalendarDate> forward(CalendarDate today, int weekday) noexcept {
    return shift(today, (weekday - weekday_of(today) + 7) % 7);
}
std::optional<CalendarDate> backward(CalendarDate today, int weekday) noexcept {
    const int back = (weekday_of(today) - weekday + 7) % 7;
    return shift(today, -(back == 0 ? 7 : back));
}
std::optional<CalendarDate> coming(CalendarDate today, int weekday) noexcept {
    const int on = (weekday - weekday_of(today) + 7) % 7;
    return shift(today, on == 0 ? 7 : on);
}

Reading day_reading(std::optional<CalendarDate> date) {
    Reading r;
    r.date = date;
    if (date) {
        r.first = date;
        r.end = shift(*date, 1);
    }
    return r;
}

Reading interval_reading(std::optional<CalendarDate> first, std::optional<CalendarDate> end,
                         Grain grain) {
    Reading r;
    if (first && end) {
        r.first = first;
        r.end = end;
    }
    r.grain = grain;
    return r;
}

std::optional<TimeOfDay> part_from(std::string_view part, bool end) noexcept {
    for (const PartOfDayHours& row : part_of_day_hours)
        if (row.part == part) return end ? row.to : row.from;
    return std::nullopt;
}

// The holiday's day in year y: fixed ones by date, movable ones from Easter.
struct HolidayDays {
    std::optional<CalendarDate> day, first, end;
};

HolidayDays holiday_in(std::string_view name, std::int64_t y) noexcept {
    struct Fixed {
        std::string_view name;
        unsigned month, day;
    };
    constexpr Fixed fixed[] = {
        {"christmas", 12, 25}, {"christmas_eve", 12, 24}, {"new_year", 1, 1},
        {"new_years_eve", 12, 31}, {"tiradentes", 4, 21}, {"labour_day", 5, 1},
        {"independence", 9, 7}, {"all_souls", 11, 2}, {"republic", 11, 15},
        {"valentines", 6, 12},
    };
    for (const Fixed& f : fixed)
        if (f.name == name) {
            const auto day = wide::ymd(y, f.month, f.day);
            return {day, day, day ? shift(*day, 1) : std::nullopt};
        }
    if (y < 1583 || y > 9999) return {};
    const std::int64_t e = wide::easter(y);
    const auto at = [](std::int64_t s) {
        const auto day = wide::from_serial(s);
        return HolidayDays{day, day, wide::from_serial(s + 1)};
    };
    if (name == "carnival")
        return {wide::from_serial(e - 47), wide::from_serial(e - 50), wide::from_serial(e - 46)};
    if (name == "ash_wednesday") return at(e - 46);
    if (name == "good_friday") return at(e - 2);
    if (name == "easter") return at(e);
    if (name == "corpus_christi") return at(e + 60);
    if (name == "mothers_day" || name == "fathers_day") {
        const auto day = CalendarDate::nth_weekday(static_cast<std::int32_t>(y),
                                                   name == "mothers_day" ? 5 : 8,
                                                   Weekday::Sunday, 2);
        return {day, day, day ? shift(*day, 1) : std::nullopt};
    }
    return {};
}

// The years a yearless day is read in: the reference year, and the years
// before and after for the options and the alternatives.
// The choice for a yearless day, FollowTense resolved by the phrase's tense.
ReadChoices::Yearless yearless_choice(const WidePhrase& p, ReadChoices choices) noexcept {
    if (choices.yearless != ReadChoices::Yearless::FollowTense) return choices.yearless;
    return p.word("tense") == "past" ? ReadChoices::Yearless::Last : ReadChoices::Yearless::Next;
}

template <class DayIn>
Reading yearless(CalendarDate today, ReadChoices::Yearless choice, DayIn day_in) {
    const std::int64_t y = today.year();
    const Reading current = day_in(y);
    Reading next = current, last = current;  // replaced below when they differ
    const auto on_or_after = [&](const Reading& r) { return r.end && serial(*r.end) > serial(today); };
    const auto on_or_before = [&](const Reading& r) {
        return r.first && serial(*r.first) <= serial(today);
    };
    if (!on_or_after(current)) next = day_in(y + 1);
    if (!on_or_before(current)) last = day_in(y - 1);
    Reading chosen = choice == ReadChoices::Yearless::Next   ? next
                     : choice == ReadChoices::Yearless::Last ? last
                                                             : current;
    for (const Reading* other : {&current, static_cast<const Reading*>(&next), static_cast<const Reading*>(&last)})
        if (other->first != chosen.first &&
            std::none_of(chosen.alternatives.begin(), chosen.alternatives.end(),
                         [&](const Reading& a) { return a.first == other->first; }))
            chosen.alternatives.push_back(*other);
    return chosen;
}

Reading period_reading(const WidePhrase& p, CalendarDate today) {
    const std::string_view period = p.word("period"), relation = p.word("relation"),
                           position = p.word("position");
    const int step = relation_step(relation);
    const std::int64_t t = serial(today);
    if (period == "week") {
        const std::int64_t monday = t - weekday_of(today) + 7 * step;
        return interval_reading(wide::from_serial(monday), wide::from_serial(monday + 7), Grain::Week);
    }
    if (period == "weekend") {
        // The coming weekend, or the one under way on a Saturday or Sunday.
        const int wd = weekday_of(today);
        std::int64_t saturday = t + (5 - wd);
        if (step < 0) saturday -= 7;
        Reading r = interval_reading(wide::from_serial(saturday), wide::from_serial(saturday + 2),
                                     Grain::Weekend);
        return r;
    }
    if (period == "month") {
        std::int64_t y = today.year();
        int m = static_cast<int>(today.month()) - 1 + step;
        if (const auto year = p.number("year")) y = *year;
        if (const auto month = p.number("month")) m = static_cast<int>(*month) - 1;
        y += m < 0 ? -1 : m / 12;
        m = (m % 12 + 12) % 12;
        const unsigned length = wide::month_length(y, static_cast<unsigned>(m + 1));
        unsigned from = 1, to = length + 1;
        if (position == "start") to = 11;
        if (position == "middle") from = 11, to = 21;
        if (position == "end") from = 21;
        const auto first = wide::ymd(y, static_cast<unsigned>(m + 1), from);
        Reading r = interval_reading(first, first ? shift(*first, to - from) : std::nullopt,
                                     position.empty() ? Grain::Month : Grain::Day);
        return r;
    }
    if (period == "span") {
        // «os últimos 7 dias»: up to today, today left out; «os próximos 3
        // dias»: from tomorrow.
        const std::string_view unit = p.word("unit");
        const std::int64_t n = p.number("count").value_or(0);
        const std::int64_t days = unit == "day" ? n : unit == "week" ? 7 * n : unit == "month" ? 30 * n : 365 * n;
        return step < 0 ? interval_reading(wide::from_serial(t - days), wide::from_serial(t), Grain::Day)
                        : interval_reading(wide::from_serial(t + 1), wide::from_serial(t + 1 + days), Grain::Day);
    }
    if (period == "semester") {
        const std::int64_t y = p.number("year").value_or(today.year());
        const bool second = p.number("number").value_or(1) == 2;
        return interval_reading(wide::ymd(y, second ? 7 : 1, 1), second ? wide::ymd(y + 1, 1, 1) : wide::ymd(y, 7, 1),
                                Grain::Month);
    }
    if (period == "year") {
        std::int64_t y = today.year() + step;
        if (const auto year = p.number("year")) y = *year;
        unsigned from = 1, to = 13;
        if (position == "start") to = 2;
        if (position == "middle") from = 6, to = 8;
        if (position == "end") from = 12;
        const auto first = wide::ymd(y, from, 1);
        const auto end = to == 13 ? wide::ymd(y + 1, 1, 1) : wide::ymd(y, to, 1);
        return interval_reading(first, end, position.empty() ? Grain::Year : Grain::Month);
    }
    return {};
}

// The n-th week (n 1 to 5, -1 the last) or fortnight of the days [first,
// end), serials. A week is seven days counted from the first («primeira
// semana de setembro» the 1st to the 7th, the last the last seven), whatever
// weekday the first is; the Monday-to-Sunday week of the n-th Monday is the
// alternative. The first fortnight is the 1st to the 15th, the second the
// rest of the month.
Reading nth_of(std::int64_t first, std::int64_t end, std::string_view period, std::int64_t n) {
    if (period == "fortnight") {
        const std::int64_t middle = first + 15;
        return n == 1 ? interval_reading(wide::from_serial(first), wide::from_serial(middle), Grain::Day)
                      : interval_reading(wide::from_serial(middle), wide::from_serial(end), Grain::Day);
    }
    const std::int64_t from = n > 0 ? first + 7 * (n - 1) : end - 7;
    if (from >= end) return {};  // no fifth week in February
    Reading r = interval_reading(wide::from_serial(from), wide::from_serial(std::min(from + 7, end)), Grain::Week);
    const auto weekday = [](std::int64_t s) { return static_cast<int>(((s % 7) + 7 + 3) % 7); };  // 0 Monday
    const std::int64_t monday = n > 0 ? first + (7 - weekday(first)) % 7 + 7 * (n - 1)
                                      : end - 1 - weekday(end - 1);
    if (monday < end && monday != from) {
        r.alternatives.push_back(
            interval_reading(wide::from_serial(monday), wide::from_serial(monday + 7), Grain::Week));
    }
    return r;
}

// «primeira semana de setembro», «segunda quinzena do mês que vem»,
// «última semana do ano»: a stretch of the month or year it is of.
Reading ordinal_reading(const WidePhrase& p, CalendarDate today, ReadChoices choices);

// The reading of the day part of a phrase: everything but the time, the
// flags and the end of a range.
Reading day_part(const WidePhrase& p, CalendarDate today, ReadChoices choices) {
    if (p.has("within")) return ordinal_reading(p, today, choices);
    const auto day = p.number("day"), month = p.number("month"), year = p.number("year");
    const int weekday = weekday_index(p.word("weekday"));
    const std::string_view relation = p.word("relation");

    if (p.has("holiday")) {
        const std::string_view name = p.word("holiday");
        const auto in = [&](std::int64_t y) {
            const HolidayDays h = holiday_in(name, y);
            Reading r = day_reading(h.day);
            r.first = h.first;
            r.end = h.end;
            return r;
        };
        if (year) return in(*year);
        return yearless(today, yearless_choice(p, choices), in);
    }
    if (day && month) {
        const auto in = [&](std::int64_t y) {
            return day_reading(wide::ymd(y, static_cast<unsigned>(*month), static_cast<unsigned>(*day)));
        };
        Reading r = year ? in(*year) : yearless(today, yearless_choice(p, choices), in);
        if (weekday >= 0 && r.date && weekday_of(*r.date) != weekday) r.inconsistent = true;
        return r;
    }
    if (month) {
        const auto in = [&](std::int64_t y) {
            const auto first = wide::ymd(y, static_cast<unsigned>(*month), 1);
            const auto end = *month == 12 ? wide::ymd(y + 1, 1, 1)
                                          : wide::ymd(y, static_cast<unsigned>(*month) + 1, 1);
            return interval_reading(first, end, Grain::Month);
        };
        if (p.has("position")) {
            // «início de março»: a part of a named month, its year chosen as
            // a yearless date's is (the period takes its year from the day
            // it is given).
            if (year) return period_reading(p, today);
            const auto part_in = [&](std::int64_t y) {
                const auto in_year = wide::ymd(y, 1, 1);
                return in_year ? period_reading(p, *in_year) : Reading{};
            };
            return yearless(today, yearless_choice(p, choices), part_in);
        }
        return year ? in(*year) : yearless(today, yearless_choice(p, choices), in);
    }
    if (year) {
        if (p.has("position")) return period_reading(p, today);
        return interval_reading(wide::ymd(*year, 1, 1), wide::ymd(*year + 1, 1, 1), Grain::Year);
    }
    if (p.has("period") && weekday >= 0) {
        // «terça da semana que vem»: the weekday of the week named.
        const Reading week = period_reading(p, today);
        if (!week.first) return {};
        return day_reading(shift(*week.first, weekday));
    }
    if (p.has("period")) return period_reading(p, today);
    if (const auto months = p.number("months")) {
        std::int64_t m = static_cast<std::int64_t>(today.month()) - 1 + *months;
        const std::int64_t y = today.year() + (m >= 0 ? m / 12 : -((11 - m) / 12));
        m = (m % 12 + 12) % 12;
        const unsigned d = std::min(today.day(), wide::month_length(y, static_cast<unsigned>(m + 1)));
        return day_reading(wide::ymd(y, static_cast<unsigned>(m + 1), d));
    }
    if (relation == "after_date" || relation == "before_date") {
        // Counted from a date written before or after it, or a holiday,
        // read as that date would be.
        const auto from_day = p.number("from_day"), from_month = p.number("from_month");
        const std::string_view from_holiday = p.word("from_holiday");
        const int from_weekday = weekday_index(p.word("from_weekday"));
        if (from_weekday >= 0 && p.has("days")) {
            // «dois dias antes de sexta»: from the weekday as a bare one is
            // read (forward; the last one as the alternative, and first by
            // the sentence's tense under FollowTense).
            const std::int64_t days = *p.number("days");
            const auto moved = [&](std::optional<CalendarDate> d) {
                return day_reading(d ? shift(*d, days) : std::nullopt);
            };
            Reading r = moved(forward(today, from_weekday));
            Reading past = moved(backward(today, from_weekday));
            if (choices.weekday == ReadChoices::BareWeekday::FollowTense &&
                p.word("from_tense") == "past")
                std::swap(r, past);
            r.alternatives.push_back(past);
            return r;
        }
        if (((!from_day || !from_month) && from_holiday.empty()) || !p.has("days"))
            return day_reading(std::nullopt);
        const auto in = [&](std::int64_t y) {
            if (!from_holiday.empty()) return day_reading(holiday_in(from_holiday, y).day);
            return day_reading(wide::ymd(y, static_cast<unsigned>(*from_month), static_cast<unsigned>(*from_day)));
        };
        const auto from_year = p.number("from_year");
        // The date's own tense, not the count's: «Chegou em 2 de março e
        // três dias depois...».
        ReadChoices::Yearless choice = choices.yearless;
        if (choice == ReadChoices::Yearless::FollowTense)
            choice = p.word("from_tense") == "past" ? ReadChoices::Yearless::Last : ReadChoices::Yearless::Next;
        const Reading from = from_year ? in(*from_year) : yearless(today, choice, in);
        return day_reading(from.date ? shift(*from.date, *p.number("days")) : std::nullopt);
    }
    if (const auto days = p.number("days")) {
        Reading r = day_reading(shift(today, *days));
        const std::string_view unit = p.word("unit");
        if (unit == "week" || unit == "month" || unit == "year") r.grain = Grain::Day;
        return r;
    }
    if (weekday >= 0 && relation == "last") {
        const auto last = backward(today, weekday);
        return day_reading(last ? shift(*last, -p.number("days_back").value_or(0)) : last);
    }

    // The library's forms, and a weekday with a day number.
    Reading r;
    if (p.expr) {
        const Evaluation e = p.expr->relative_to(today);
        r = day_reading(e.status == Evaluation::Status::Date ? std::optional(e.date) : std::nullopt);
        const auto tag = p.expr->tag();
        const int wd = static_cast<int>(p.expr->weekday());
        if (tag == HumanDateExpr::Tag::ThisWeekWeekday) {
            Reading past = day_reading(backward(today, wd));
            if (choices.weekday == ReadChoices::BareWeekday::FollowTense && p.word("tense") == "past")
                std::swap(r, past);
            r.alternatives.push_back(past);
            // Said on that weekday, the library's day is today; «quarta»
            // said on a Wednesday is as often next week's.
            if (wd == weekday_of(today)) r.alternatives.push_back(day_reading(shift(today, 7)));
            // In a list («seg, ter e qua») read forward, the day that keeps
            // the list in order: the list's first weekday read forward, and
            // the days this one lies after it. (Read back, the order would
            // move the list's earlier days, not this one.)
            const int list_first = weekday_index(p.word("list_first"));
            if (list_first >= 0 && r.date && serial(*r.date) >= serial(today)) {
                const auto base = forward(today, list_first);
                const Reading listed = day_reading(base ? shift(*base, p.number("list_days").value_or(0)) : base);
                if (listed.date != r.date &&
                    std::none_of(r.alternatives.begin(), r.alternatives.end(),
                                 [&](const Reading& a) { return a.date == listed.date; }))
                    r.alternatives.push_back(listed);
            }
        } else if (tag == HumanDateExpr::Tag::NextWeekWeekday) {
            Reading near = day_reading(coming(today, wd));
            if (choices.next == ReadChoices::NextWeekday::Coming) std::swap(r, near);
            r.alternatives.push_back(near);
        }
    } else if (weekday >= 0) {
        r = day_reading(forward(today, weekday));
        r.alternatives.push_back(day_reading(backward(today, weekday)));
    } else if (day) {
        // «dia 15»: in the reference month, or the next or last such day.
        const auto in_month = [&](std::int64_t months) {
            std::int64_t y = today.year(), m = static_cast<std::int64_t>(today.month()) - 1 + months;
            y += m < 0 ? -1 : m / 12;
            m = (m % 12 + 12) % 12;
            return day_reading(wide::ymd(y, static_cast<unsigned>(m + 1), static_cast<unsigned>(*day)));
        };
        const Reading current = in_month(0);
        const bool past = !current.date || serial(*current.date) < serial(today);
        const bool ahead = !current.date || serial(*current.date) > serial(today);
        const Reading next = past ? in_month(1) : current, last = ahead ? in_month(-1) : current;
        const ReadChoices::Yearless choice = yearless_choice(p, choices);
        r = choice == ReadChoices::Yearless::Next   ? next
            : choice == ReadChoices::Yearless::Last ? last
                                                    : current;
        for (const Reading* other : {&current, static_cast<const Reading*>(&next), static_cast<const Reading*>(&last)})
            if (other->date != r.date &&
                std::none_of(r.alternatives.begin(), r.alternatives.end(),
                             [&](const Reading& a) { return a.date == other->date; }))
                r.alternatives.push_back(*other);
        return r;
    } else {
        r = day_reading(today);  // a time or a part of the day alone: today
    }
    // A weekday glossed by a day number: checked, never moved to fit.
    if (day && r.date && static_cast<std::int64_t>(r.date->day()) != *day) {
        const bool fits_other = std::any_of(r.alternatives.begin(), r.alternatives.end(), [&](const Reading& a) {
            return a.date && static_cast<std::int64_t>(a.date->day()) == *day;
        });
        if (!fits_other) r.inconsistent = true;
    }
    return r;
}

Reading ordinal_reading(const WidePhrase& p, CalendarDate today, ReadChoices choices) {
    const std::string_view period = p.word("period"), relation = p.word("relation");
    const std::int64_t n = p.number("number").value_or(1);
    const int step = relation_step(relation);
    const auto month_in = [&](std::int64_t y, std::int64_t m) {
        y += m < 0 ? -1 - (-1 - m) / 12 : m / 12;
        m = (m % 12 + 12) % 12;
        const auto first = wide::ymd(y, static_cast<unsigned>(m + 1), 1);
        if (!first) return Reading{};
        const std::int64_t s = serial(*first);
        return nth_of(s, s + wide::month_length(y, static_cast<unsigned>(m + 1)), period, n);
    };
    const auto year_in = [&](std::int64_t y) {
        const auto first = wide::ymd(y, 1, 1), next = wide::ymd(y + 1, 1, 1);
        return first && next ? nth_of(serial(*first), serial(*next), period, n) : Reading{};
    };
    const auto month = p.number("month"), year = p.number("year");
    if (p.word("within") == "year") return year_in(year.value_or(today.year() + step));
    if (!month) return month_in(today.year(), static_cast<std::int64_t>(today.month()) - 1 + step);
    const auto in = [&](std::int64_t y) { return month_in(y, *month - 1); };
    return year ? in(*year) : yearless(today, yearless_choice(p, choices), in);
}

}  // namespace

Reading read(const WidePhrase& phrase, CalendarDate today, std::optional<TimeOfDay> now,
             ReadChoices choices) {
    Reading r = day_part(phrase, today, choices);

    // The end of a range of days.
    const auto end_day = phrase.number("end_day");
    const int end_weekday = weekday_index(phrase.word("end_weekday"));
    if ((end_day || end_weekday >= 0) && r.first) {
        std::optional<CalendarDate> last;
        if (end_day) {
            const std::int64_t m = phrase.number("end_month").value_or(r.first->month());
            last = wide::ymd(r.first->year(), static_cast<unsigned>(m), static_cast<unsigned>(*end_day));
            // A yearless range read forward is the next one not yet over:
            // «de 10 a 15 de maio» said on the 12th is this year's.
            if (!phrase.has("year") && phrase.has("month") && last &&
                yearless_choice(phrase, choices) == ReadChoices::Yearless::Next &&
                r.first->year() > today.year()) {
                const auto earlier_last = wide::ymd(r.first->year() - 1, static_cast<unsigned>(m),
                                                    static_cast<unsigned>(*end_day));
                const auto earlier_first = wide::ymd(r.first->year() - 1, r.first->month(), r.first->day());
                if (earlier_last && earlier_first && serial(*earlier_last) >= serial(today)) {
                    r.first = earlier_first;
                    last = earlier_last;
                }
            }
        } else {
            last = forward(*r.first, end_weekday);
        }
        if (last && serial(*last) >= serial(*r.first)) {
            r.end = shift(*last, 1);
            r.date.reset();
            r.alternatives.clear();
        }
    }

    // The time of day.
    const auto hour = phrase.number("hour"), minute = phrase.number("minute");
    const std::string_view part = phrase.word("part");
    if (hour) {
        r.time = TimeOfDay{static_cast<unsigned char>(*hour), static_cast<unsigned char>(minute.value_or(0))};
        r.grain = minute ? Grain::Minute : Grain::Hour;
        if (const auto end_hour = phrase.number("end_hour"))
            r.time_end = TimeOfDay{static_cast<unsigned char>(*end_hour),
                                   static_cast<unsigned char>(phrase.number("end_minute").value_or(0))};
    } else if (!part.empty()) {
        r.time = part_from(part, false);
        r.time_end = part_from(part, true);
        r.grain = Grain::PartOfDay;
    }
    if (r.time && now && !phrase.has("days") && !phrase.expr && !phrase.has("weekday") &&
        !phrase.has("day") && r.date) {
        const TimeOfDay until = r.time_end.value_or(*r.time);
        if (until.hour * 60 + until.minute <= now->hour * 60 + now->minute) {
            Reading tomorrow = r;
            tomorrow.alternatives.clear();
            tomorrow.date = shift(*r.date, 1);
            tomorrow.first = tomorrow.date;
            tomorrow.end = tomorrow.date ? shift(*tomorrow.date, 1) : std::nullopt;
            r.alternatives.push_back(tomorrow);
        }
    }

    r.repeats = phrase.number("repeats").value_or(0) != 0;
    const std::string_view bound = phrase.word("bound");
    r.open_start = bound == "until";
    r.open_end = bound == "from" || bound == "since";
    if (r.repeats) {
        r.date.reset();
        r.alternatives.clear();
    }
    for (Reading& a : r.alternatives) {
        a.time = r.time;
        a.time_end = r.time_end;
        a.grain = r.grain;
    }
    r.ambiguous = std::any_of(r.alternatives.begin(), r.alternatives.end(),
                              [&](const Reading& a) { return a.date != r.date || a.first != r.first; });
    return r;
}

}  // namespace tempiro
