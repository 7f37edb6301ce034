// The phrases of many texts as columns in Arrow's layout: one vector per
// column, validity as bitmaps, strings as 64-bit offsets into their bytes.
#pragma once

#include "tempiro/calendar.hpp"
#include "tempiro/match.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tempiro::python::prose {

struct Strings {
    std::vector<std::int64_t> offsets{0};
    std::string bytes;
    void add(std::string_view text) {
        bytes += text;
        offsets.push_back(static_cast<std::int64_t>(bytes.size()));
    }
};

struct Columns {
    std::int64_t rows = 0;
    std::vector<std::int64_t> row, start, end, byte_start, byte_end;
    Strings text, kind, grain;
    // The day named, and the interval [first, after): days since 1970-01-01,
    // valid together (`day_valid`, one bit a row) when the phrase names one.
    std::vector<std::int32_t> date, interval_end;
    std::vector<std::uint8_t> day_valid;
    std::int64_t no_day = 0;
    std::vector<std::uint8_t> ambiguous;  // one bit a row

    // Adds the phrases of text number `index`, whose UTF-8 is `text`, read
    // against `today`. `ascii` says that bytes and characters coincide.
    void add(std::int64_t index, std::string_view text, bool ascii,
             const std::vector<Match>& found, CalendarDate today);
};

}  // namespace tempiro::python::prose
