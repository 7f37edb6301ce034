// The phrases of many texts as columns in Arrow's layout: one vector per
// column, validity as bitmaps, strings as 64-bit offsets into their bytes.
#pragma once

#include "many.hpp"

#include "tempiro/calendar.hpp"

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
    // The day named, and the interval [first, end) with its grain: days
    // since 1970-01-01, each valid (one bit a row) when the phrase names one.
    std::vector<std::int32_t> date, interval_start, interval_end;
    std::vector<std::uint8_t> date_valid, interval_valid;
    std::int64_t no_date = 0, no_interval = 0;
    std::vector<std::uint8_t> ambiguous;  // one bit a row

    // Adds the phrases found in text number `index`, read against `today`.
    void add(std::int64_t index, const Source& source, const std::vector<Found>& found, bool wide,
             CalendarDate today, const ReadChoices& choices);
};

}  // namespace tempiro::python::prose
