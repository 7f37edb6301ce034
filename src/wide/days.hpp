// Day arithmetic for the readings: days counted either way, months, Easter;
// and the names a phrase's weekday fields hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tempiro/calendar.hpp"

namespace tempiro::wide {

// The weekday fields' values, Monday first, as CalendarDate::weekday() counts.
inline constexpr std::string_view weekday_names[] = {"monday", "tuesday",  "wednesday", "thursday",
                                                     "friday", "saturday", "sunday"};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
constexpr std::int64_t serial(std::int64_t y, unsigned m, unsigned d) noexcept {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counting year, so no later month shifts with it.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved down first: year -1 gives era -1
    // and year 399 of that era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Months run from March as 0, and (153 * n + 2) / 5 is the number of days before month n:
    // April, n = 1, gives 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

inline std::int64_t serial(CalendarDate date) noexcept {
    return serial(date.year(), date.month(), date.day());
}

inline std::optional<CalendarDate> from_serial(std::int64_t z) noexcept {
    z += 719468;
    // The same rounding down as in serial, here over eras of 146097 days, keeps doe between 0 and
    // 146096 for days before the epoch too.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters on an era's final day,
    // 146096, which would otherwise land in year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    // Tested while y is still 64 bits wide, since narrowing first could wrap a far year into a
    // valid one.
    if (y < CalendarDate::min_year || y > CalendarDate::max_year) return std::nullopt;
    return CalendarDate::from_ymd(static_cast<std::int32_t>(y), m, d);
}

inline std::optional<CalendarDate> shift(CalendarDate date, std::int64_t days) noexcept {
    return from_serial(serial(date) + days);
}

constexpr bool leap(std::int64_t y) noexcept {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr unsigned month_length(std::int64_t y, unsigned m) noexcept {
    constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The remainder keeps the index inside the table for whatever m is given, so a month outside 1
    // to 12 yields some length, not an error.
    return m == 2 && leap(y) ? 29 : lengths[(m - 1) % 12];
}

inline std::optional<CalendarDate> ymd(std::int64_t y, unsigned m, unsigned d) noexcept {
    if (y < CalendarDate::min_year || y > CalendarDate::max_year) return std::nullopt;
    return CalendarDate::from_ymd(static_cast<std::int32_t>(y), m, d);
}

// Western Easter Sunday of year y (the anonymous Gregorian computus), as a
// serial day; for years 1583 and later.
constexpr std::int64_t easter(std::int64_t y) noexcept {
    const std::int64_t a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const std::int64_t f = (b + 8) / 25, g = (b - f + 1) / 3;
    // h is the days from 21 March to the paschal full moon, and l leads on to the Sunday after it.
    // For 2024, h = 4, l = 5 and m = 0, so 123 / 31 = 3 and 123 % 31 + 1 = 31: 31 March.
    const std::int64_t h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4;
    const std::int64_t l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    const std::int64_t month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return serial(y, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

// Only this check pins the epoch offset: the Easter ones compare two serial results, where a wrong
// offset would cancel out.
static_assert(serial(1970, 1, 1) == 0);
static_assert(easter(2024) == serial(2024, 3, 31));
static_assert(easter(2025) == serial(2025, 4, 20));
static_assert(easter(2019) == serial(2019, 4, 21));

}  // namespace tempiro::wide
