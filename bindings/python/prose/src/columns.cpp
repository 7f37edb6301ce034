/*
 * Appends each phrase found as one row across all the column vectors. Every pass of the loop in
 * add pushes one value or offset to each column and sets one bit in each bitmap, at index rows, so
 * rows goes up last. Rows without a date or interval are counted as they are added.
 */
#include "columns.hpp"

#include "match_type.hpp"

namespace tempiro::python::prose {
namespace {

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar, counted
// in eras of 400 years that begin on 1 March.
std::int32_t days_since_epoch(CalendarDate day) noexcept {
    // 1970-01-01 belongs to the March-based year 1969: era 4, year 369, day 306 of the year, day
    // 135080 of the era; 4 * 146097 + 135080 - 719468 = 0.
    const std::int64_t m = day.month(), d = day.day();
    const std::int64_t y = static_cast<std::int64_t>(day.year()) - (m <= 2);
    // Division truncates towards zero, so negative years are shifted first: -1 gives era -1, not
    // 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t year_of_era = y - era * 400;
    const std::int64_t day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return static_cast<std::int32_t>(era * 146097 + day_of_era - 719468);
}

void set_bit(std::vector<std::uint8_t>& bits, std::int64_t index, bool value) {
    const auto byte = static_cast<std::size_t>(index / 8);
    // Grows for a false bit too, so the bitmap covers every row. Index 10 is bit 2 of byte 1.
    if (bits.size() <= byte) bits.resize(byte + 1, 0);
    if (value) bits[byte] = static_cast<std::uint8_t>(bits[byte] | (1u << (index % 8)));
}

}  // namespace

void Columns::add(std::int64_t index, const Source& source, const std::vector<Found>& found,
                  bool wide, CalendarDate today, const ReadChoices& choices) {
    for (const Found& f : found) {
        const WidePhrase& m = f.match;
        row.push_back(index);
        start.push_back(f.start);
        end.push_back(f.end);
        byte_start.push_back(static_cast<std::int64_t>(m.begin));
        byte_end.push_back(static_cast<std::int64_t>(m.end));
        append_utf8(source, f.start, f.end, text.bytes);
        text.offsets.push_back(static_cast<std::int64_t>(text.bytes.size()));
        kind.add(phrase_kind(m, wide));
        const Reading reading = read(m, today, std::nullopt, choices);
        const bool named = reading.first && reading.end;
        // A null row still takes a place, filled with 0, so later rows keep their index.
        date.push_back(reading.date ? days_since_epoch(*reading.date) : 0);
        set_bit(date_valid, rows, reading.date.has_value());
        no_date += !reading.date;
        interval_start.push_back(named ? days_since_epoch(*reading.first) : 0);
        interval_end.push_back(named ? days_since_epoch(*reading.end) : 0);
        grain.add(named ? grain_name(reading.grain) : std::string_view());
        set_bit(interval_valid, rows, named);
        no_interval += !named;
        set_bit(ambiguous, rows, reading.ambiguous);
        ++rows;
    }
}

}  // namespace tempiro::python::prose
