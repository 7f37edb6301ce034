// Days and the wide reading's readings written out: in ISO 8601 for the
// grep-like line, and as JSON members.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tempiro/calendar.hpp"
#include "tempiro/wide.hpp"

namespace tempiro::cli {

// How the wide reading reads its phrases, decided once from the options.
struct ReadSettings {
    std::optional<TimeOfDay> now;  // --time: the reference time of day
    ReadChoices choices;
};

// YYYY-MM-DD; years outside 0 to 9999 with a sign and at least four digits.
std::string format_date(CalendarDate date);

// The reading in ISO 8601, as the line shows it:
//   a day               2024-05-16
//   a day and a time    2024-05-16T10:00
//   a time range        2024-05-16T09:00/2024-05-16T18:00 (a part of the
//                       day too: 2024-05-16T18:00/2024-05-17T00:00)
//   days, a week...     2024-05-13/2024-05-20, the end exclusive
//   open bounds         ../2024-05-18 («até sexta»: up to the end of
//                       Friday; «até as 18h» ../2024-05-15T18:00),
//                       2024-05-20/.. («a partir de segunda»)
//   a repetition        R/2024-05-17/P1W: the first occurrence, and every
//                       week (P1M a month, P1Y a year, P1D a day) after it;
//                       an occurrence of several days, which no ISO 8601
//                       recurring interval says (it repeats back to back),
//                       as its first occurrence, a comma and the period:
//                       2024-05-20/2024-05-25,R/P1W («de segunda a sexta»)
//   a date its weekday contradicts   2024-05-20? (the date as written)
// and `none` for a phrase that names no day that exists, `out-of-range`
// for a library phrase past the end of the calendar.
std::string iso_reading(const WidePhrase& phrase, const Reading& reading, CalendarDate today);

// The JSON members of the phrase itself: "kind" and "fields" (an object of
// the fields' numbers and words), each preceded by ", ".
void append_phrase_json(std::string& out, const WidePhrase& phrase);

// The JSON members of its reading: date (the one day named, or null),
// status ("date", "interval" when it names days but not one, "no_date",
// "out_of_range"), interval ({"start", "end"}, the end exclusive, or null),
// grain, time and time_end ("HH:MM", the end exclusive, "24:00" for
// midnight, or null), repeats, open_start, open_end, inconsistent,
// ambiguous, and alternatives (each with its date, interval, grain and
// time); each preceded by ", ".
void append_reading_json(std::string& out, const WidePhrase& phrase, const Reading& reading,
                         CalendarDate today);

}  // namespace tempiro::cli
