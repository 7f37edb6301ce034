#include "tempiro/expr.hpp"

namespace tempiro {
namespace {

Evaluation date_or_out_of_range(std::optional<CalendarDate> date) noexcept {
    if (!date) return {Evaluation::Status::OutOfRange, {}};
    return {Evaluation::Status::Date, *date};
}

// Days from `now` to the next day that falls on `target`, `now` included: 0 to 6.
unsigned days_until(CalendarDate now, Weekday target) noexcept {
    const int diff = static_cast<int>(target) - static_cast<int>(now.weekday());
    return static_cast<unsigned>((diff + 7) % 7);
}

}  // namespace

Evaluation HumanDateExpr::relative_to(CalendarDate now) const noexcept {
    switch (tag_) {
        case Tag::RelativeDay:
            return date_or_out_of_range(now.add_days(a_));  // Today 0, Tomorrow 1, ... 2
        case Tag::InNDays:
            return date_or_out_of_range(now.add_days(count_));
        case Tag::ThisWeekWeekday:
            return date_or_out_of_range(now.add_days(days_until(now, weekday())));
        case Tag::NextWeekWeekday:
            return date_or_out_of_range(now.add_days(days_until(now, weekday()) + 7));
        case Tag::OrdinalWeekdayOfMonth: {
            // Always the reference day's year, even when the day lies before `now`.
            const auto date = CalendarDate::nth_weekday(now.year(), unsigned{c_} + 1, weekday(),
                                                        unsigned{a_} + 1);
            if (!date) return {Evaluation::Status::NoDate, {}};
            return {Evaluation::Status::Date, *date};
        }
    }
    return {Evaluation::Status::NoDate, {}};
}

}  // namespace tempiro
