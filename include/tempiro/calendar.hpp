// The proleptic Gregorian calendar over a fixed range of years.
#pragma once

#include <cstdint>
#include <optional>

namespace tempiro {

enum class Weekday : std::uint8_t {
    Monday = 0,
    Tuesday = 1,
    Wednesday = 2,
    Thursday = 3,
    Friday = 4,
    Saturday = 5,
    Sunday = 6,
};

// A day of the proleptic Gregorian calendar, years numbered astronomically
// (year 0 exists). Only days from 1 January of `min_year` to 31 December of
// `max_year` exist; every operation that would leave that range gives no date.
class CalendarDate {
public:
    static constexpr std::int32_t min_year = -262143;
    static constexpr std::int32_t max_year = 262142;

    // 1970-01-01; present so that the type is a plain, default-constructible value.
    constexpr CalendarDate() noexcept = default;

    static std::optional<CalendarDate> from_ymd(std::int32_t year, unsigned month,
                                                unsigned day) noexcept;

    std::int32_t year() const noexcept;
    unsigned month() const noexcept;  // 1 to 12
    unsigned day() const noexcept;    // 1 to 31
    Weekday weekday() const noexcept;

    // The date `days` later; none when `days` exceeds 2147483647 or the result
    // lies after the end of the range.
    std::optional<CalendarDate> add_days(std::uint64_t days) const noexcept;

    // The n-th day (n from 1 to 5) of the month that falls on `weekday`; none when
    // the month has no such day or the arguments name no month of the range.
    static std::optional<CalendarDate> nth_weekday(std::int32_t year, unsigned month,
                                                   Weekday weekday, unsigned n) noexcept;

    friend constexpr bool operator==(CalendarDate, CalendarDate) noexcept = default;

private:
    explicit constexpr CalendarDate(std::int32_t days) noexcept : days_(days) {}

    std::int32_t days_ = 0;  // days since 1970-01-01
};

}  // namespace tempiro
