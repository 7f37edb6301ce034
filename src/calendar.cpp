/*
 * Converts between civil dates and a day count from 1970-01-01, which is the value a CalendarDate
 * keeps in days_. from_ymd checks the fields and then encodes them, while year, month and day each
 * decode the count again. Weekdays and day additions work on the count directly. The functions
 * that build a date return nullopt when the result would be out of range or does not exist.
 */
#include "tempiro/calendar.hpp"

namespace tempiro {
namespace {

// days_from_civil and civil_from_days are Howard Hinnant's public-domain
// algorithms, from "chrono-compatible Low-Level Date Algorithms".
//
// Days from 1970-01-01 to the given civil date, counting in 400-year eras of
// 146097 days with the year starting on 1 March, so that the leap day falls at
// the end of it. Everything stays in 64-bit integers.
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) noexcept {
    // January and February belong to the year that began the previous March: 2000-02-29 becomes
    // year 1999, day 365 of it.
    y -= m <= 2;
    // Division truncates toward zero, so the 399 makes it round down for negative years: -1 gives
    // era -1 and yoe 399, not a negative yoe.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);               // [0, 399]
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;          // [0, 146096]
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

constexpr Civil civil_from_days(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);                    // [0, 146096]
    // Takes out the leap days before dividing by 365. Without the last term, day 146096 of an era
    // would give year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
    const unsigned mp = (5 * doy + 2) / 153;                                     // [0, 11]
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;                             // [1, 31]
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;                                // [1, 12]
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

constexpr bool is_leap(std::int64_t y) noexcept {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// The month must already be 1 to 12, since it indexes the table.
constexpr unsigned days_in_month(std::int64_t y, unsigned m) noexcept {
    constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : lengths[m - 1];
}

constexpr std::int64_t first_day = days_from_civil(CalendarDate::min_year, 1, 1);
constexpr std::int64_t last_day = days_from_civil(CalendarDate::max_year, 12, 31);

// x mod 7 in 0 to 6, also for negative x.
constexpr unsigned mod7(std::int64_t x) noexcept {
    return static_cast<unsigned>(((x % 7) + 7) % 7);
}

static_assert(civil_from_days(0).year == 1970 && days_from_civil(2000, 3, 1) == 11017);
static_assert(last_day - first_day < (std::int64_t{1} << 31));

}  // namespace

std::optional<CalendarDate> CalendarDate::from_ymd(std::int32_t year, unsigned month,
                                                   unsigned day) noexcept {
    // The month is tested before days_in_month uses it.
    if (year < min_year || year > max_year || month < 1 || month > 12 || day < 1 ||
        day > days_in_month(year, month)) {
        return std::nullopt;
    }
    return CalendarDate(static_cast<std::int32_t>(days_from_civil(year, month, day)));
}

std::int32_t CalendarDate::year() const noexcept {
    return static_cast<std::int32_t>(civil_from_days(days_).year);
}

unsigned CalendarDate::month() const noexcept { return civil_from_days(days_).month; }

unsigned CalendarDate::day() const noexcept { return civil_from_days(days_).day; }

// 1970-01-01 was a Thursday, Weekday 3.
Weekday CalendarDate::weekday() const noexcept {
    return static_cast<Weekday>(mod7(std::int64_t{days_} + 3));
}

std::optional<CalendarDate> CalendarDate::add_days(std::uint64_t days) const noexcept {
    // Every representable date is within this many days of the last one, so a larger count cannot
    // fit; refusing it first also keeps the cast to signed from wrapping.
    if (days > 2147483647u) return std::nullopt;
    const std::int64_t result = std::int64_t{days_} + static_cast<std::int64_t>(days);
    if (result > last_day) return std::nullopt;
    return CalendarDate(static_cast<std::int32_t>(result));
}

std::optional<CalendarDate> CalendarDate::nth_weekday(std::int32_t year, unsigned month,
                                                      Weekday weekday, unsigned n) noexcept {
    const auto first = from_ymd(year, month, 1);
    if (!first || n < 1 || n > 5) return std::nullopt;
    const unsigned offset =
        mod7(static_cast<std::int64_t>(weekday) - static_cast<std::int64_t>(first->weekday()));
    // If the 1st is a Thursday, the fifth Thursday is 28 + 0 + 1 = 29, which February has only in
    // leap years.
    const unsigned day = (n - 1) * 7 + offset + 1;
    if (day > days_in_month(year, month)) return std::nullopt;
    return CalendarDate(first->days_ + static_cast<std::int32_t>(day - 1));
}

}  // namespace tempiro
