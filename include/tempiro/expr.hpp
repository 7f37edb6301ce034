// The date expression: what a phrase means relative to a reference day.
#pragma once

#include <cstdint>

#include "tempiro/calendar.hpp"

namespace tempiro {

enum class RelativeDay : std::uint8_t { Today = 0, Tomorrow = 1, DayAfterTomorrow = 2 };

// The calendar month number is the value plus 1.
enum class Month : std::uint8_t {
    January = 0,
    February = 1,
    March = 2,
    April = 3,
    May = 4,
    June = 5,
    July = 6,
    August = 7,
    September = 8,
    October = 9,
    November = 10,
    December = 11,
};

// The occurrence number is the value plus 1.
enum class Ordinal : std::uint8_t { First = 0, Second = 1, Third = 2, Fourth = 3, Fifth = 4 };

// What evaluating an expression against a reference day gives. `NoDate` is the
// ordinary answer of an n-th weekday that the month lacks; `OutOfRange` means
// the day would lie beyond the calendar, which callers report as an error.
struct Evaluation {
    enum class Status : std::uint8_t { Date, NoDate, OutOfRange };

    Status status = Status::NoDate;
    CalendarDate date{};  // meaningful only when status is Date
};

// A tagged union of five variants, a plain immutable value: an 8-bit tag with
// at most three 8-bit fields or one 64-bit count.
class HumanDateExpr {
public:
    enum class Tag : std::uint8_t {
        RelativeDay = 0,
        InNDays = 1,
        ThisWeekWeekday = 2,
        NextWeekWeekday = 3,
        OrdinalWeekdayOfMonth = 4,
    };

    // «hoje»: present so that the type is a plain, default-constructible value.
    constexpr HumanDateExpr() noexcept : HumanDateExpr(Tag::RelativeDay, 0, 0, 0, 0) {}

    static constexpr HumanDateExpr relative_day(RelativeDay kind) noexcept {
        return HumanDateExpr(Tag::RelativeDay, static_cast<std::uint8_t>(kind), 0, 0, 0);
    }
    static constexpr HumanDateExpr in_n_days(std::uint64_t count) noexcept {
        return HumanDateExpr(Tag::InNDays, 0, 0, 0, count);
    }
    static constexpr HumanDateExpr this_week_weekday(Weekday day) noexcept {
        return HumanDateExpr(Tag::ThisWeekWeekday, static_cast<std::uint8_t>(day), 0, 0, 0);
    }
    static constexpr HumanDateExpr next_week_weekday(Weekday day) noexcept {
        return HumanDateExpr(Tag::NextWeekWeekday, static_cast<std::uint8_t>(day), 0, 0, 0);
    }
    static constexpr HumanDateExpr ordinal_weekday_of_month(Ordinal ordinal, Weekday day,
                                                            Month month) noexcept {
        return HumanDateExpr(Tag::OrdinalWeekdayOfMonth, static_cast<std::uint8_t>(ordinal),
                             static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
                             0);
    }

    constexpr Tag tag() const noexcept { return tag_; }

    // Payload accessors; each is meaningful only for the variants named.
    constexpr RelativeDay relative_day_kind() const noexcept {  // RelativeDay
        return static_cast<RelativeDay>(a_);
    }
    constexpr std::uint64_t count() const noexcept { return count_; }  // InNDays
    constexpr Weekday weekday() const noexcept {  // the three weekday variants
        return static_cast<Weekday>(tag_ == Tag::OrdinalWeekdayOfMonth ? b_ : a_);
    }
    constexpr Ordinal ordinal() const noexcept { return static_cast<Ordinal>(a_); }
    constexpr Month month() const noexcept { return static_cast<Month>(c_); }

    // The day this expression names, counted from `now`.
    Evaluation relative_to(CalendarDate now) const noexcept;

    // Same variant and every payload field equal; variants never equal each
    // other, whatever dates they would give.
    friend constexpr bool operator==(const HumanDateExpr& x, const HumanDateExpr& y) noexcept {
        if (x.tag_ != y.tag_) return false;
        switch (x.tag_) {
            case Tag::InNDays: return x.count_ == y.count_;
            case Tag::OrdinalWeekdayOfMonth:
                return x.a_ == y.a_ && x.b_ == y.b_ && x.c_ == y.c_;
            default: return x.a_ == y.a_;
        }
    }

private:
    constexpr HumanDateExpr(Tag tag, std::uint8_t a, std::uint8_t b, std::uint8_t c,
                            std::uint64_t count) noexcept
        : tag_(tag), a_(a), b_(b), c_(c), count_(count) {}

    Tag tag_;
    std::uint8_t a_, b_, c_;
    std::uint64_t count_;
};

}  // namespace tempiro
