#include "reading.hpp"

#include <charconv>
#include <cstdio>

namespace tempiro::cli {
namespace {

void append_number(std::string& out, std::int64_t value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

std::string format_time(TimeOfDay time) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(time.hour),
                  static_cast<unsigned>(time.minute));
    return text;
}

// The day after `date`, none past the calendar's end.
std::optional<CalendarDate> day_after(CalendarDate date) noexcept { return date.add_days(1); }

// How often a repetition comes back, as an ISO 8601 duration: a weekday
// every week, a day of the month every month, a date or a feast every year,
// anything else every day.
std::string_view period_of(const WidePhrase& phrase) noexcept {
    const bool weekday_expr = phrase.expr && phrase.expr->tag() != HumanDateExpr::Tag::RelativeDay;
    if (phrase.has("weekday") || weekday_expr) return "P1W";
    if (phrase.has("holiday") || (phrase.has("day") && phrase.has("month"))) return "P1Y";
    if (phrase.has("day")) return "P1M";
    return "P1D";
}

// What the library's evaluation says of a library phrase that names no day:
// none (a fifth Friday the month lacks) or past the calendar's end.
std::optional<Evaluation::Status> library_status(const WidePhrase& phrase, const Reading& reading,
                                                 CalendarDate today) {
    if (!phrase.expr || reading.first || reading.date) return std::nullopt;
    return phrase.expr->relative_to(today).status;
}

void append_date_or_null(std::string& out, const std::optional<CalendarDate>& date) {
    if (date) {
        out += '"';
        out += format_date(*date);
        out += '"';
    } else {
        out += "null";
    }
}

void append_time_or_null(std::string& out, const std::optional<TimeOfDay>& time) {
    if (time) {
        out += '"';
        out += format_time(*time);
        out += '"';
    } else {
        out += "null";
    }
}

// "date", "interval", "grain" and "time" of a reading.
void append_core_json(std::string& out, const Reading& reading) {
    out += ", \"date\": ";
    append_date_or_null(out, reading.date);
    out += ", \"interval\": ";
    if (reading.first && reading.end) {
        out += "{\"start\": ";
        append_date_or_null(out, reading.first);
        out += ", \"end\": ";
        append_date_or_null(out, reading.end);
        out += '}';
    } else {
        out += "null";
    }
    out += ", \"grain\": \"";
    out += grain_name(reading.grain);
    out += "\", \"time\": ";
    append_time_or_null(out, reading.time);
}

void append_flag(std::string& out, std::string_view name, bool value) {
    out += ", \"";
    out += name;
    out += value ? "\": true" : "\": false";
}

}  // namespace

std::string format_date(CalendarDate date) {
    const std::int32_t year = date.year();
    char text[24];
    const char* const format = year >= 0 && year <= 9999 ? "%04ld-%02u-%02u" : "%+05ld-%02u-%02u";
    std::snprintf(text, sizeof text, format, static_cast<long>(year), date.month(), date.day());
    return text;
}

std::string iso_reading(const WidePhrase& phrase, const Reading& reading, CalendarDate today) {
    if (library_status(phrase, reading, today) == Evaluation::Status::OutOfRange)
        return "out-of-range";
    const std::optional<CalendarDate> day = reading.date ? reading.date : reading.first;
    if (!day) return "none";
    // One day, with its time or time range.
    const auto at = [&](CalendarDate date, std::optional<TimeOfDay> time) {
        std::string text = format_date(date);
        if (time) {
            if (time->hour == 24) {
                const std::optional<CalendarDate> next = day_after(date);
                text = next ? format_date(*next) : text;
                time = TimeOfDay{0, time->minute};
            }
            text += 'T';
            text += format_time(*time);
        }
        return text;
    };
    std::string text;
    if (reading.date || (reading.time && reading.first && reading.end &&
                         day_after(*reading.first) == reading.end)) {
        text = at(*day, reading.time);
        if (reading.time && reading.time_end) {
            // An end at or before the start is on the next day («das 22h às 2h»).
            CalendarDate end_day = *day;
            const int from = reading.time->hour * 60 + reading.time->minute;
            const int to = reading.time_end->hour * 60 + reading.time_end->minute;
            if (to <= from) end_day = day_after(*day).value_or(*day);
            text += '/';
            text += at(end_day, reading.time_end);
        }
    } else if (reading.first && reading.end) {
        text = format_date(*reading.first) + '/' + format_date(*reading.end);
    }
    if (reading.repeats) {
        // ISO 8601's recurring interval repeats its interval back to back,
        // its period the interval's own length: «de segunda a sexta», five
        // days every seven, is no one expression of it. An occurrence of
        // several days is written as the first one, then R/ and the period
        // alone: 2024-05-20/2024-05-25,R/P1W.
        if (!reading.time && reading.first && reading.end && day_after(*reading.first) != reading.end)
            return format_date(*reading.first) + '/' + format_date(*reading.end) + ",R/" +
                   std::string(period_of(phrase));
        return "R/" + at(*day, reading.time) + '/' + std::string(period_of(phrase));
    }
    // «até sexta» up to the end of Friday, «até as 18h» up to the time.
    if (reading.open_start)
        return "../" + (reading.time ? at(*day, reading.time)
                        : reading.end ? format_date(*reading.end)
                                      : text);
    if (reading.open_end) return at(*day, reading.time) + "/..";
    if (reading.inconsistent) text += '?';
    return text;
}

void append_phrase_json(std::string& out, const WidePhrase& phrase) {
    out += ", \"kind\": \"";
    out += wide_kind_name(phrase.kind);
    out += "\", \"fields\": {";
    bool first = true;
    for (const WideField& field : phrase.fields()) {
        if (!first) out += ", ";
        first = false;
        out += '"';
        out += field.name;
        out += "\": ";
        if (field.word.empty()) {
            append_number(out, field.number);
        } else {
            out += '"';
            out += field.word;
            out += '"';
        }
    }
    out += '}';
}

void append_reading_json(std::string& out, const WidePhrase& phrase, const Reading& reading,
                         CalendarDate today) {
    append_core_json(out, reading);
    out += ", \"time_end\": ";
    append_time_or_null(out, reading.time_end);
    out += ", \"status\": \"";
    if (library_status(phrase, reading, today) == Evaluation::Status::OutOfRange)
        out += "out_of_range";
    else
        out += reading.date ? "date" : reading.first ? "interval" : "no_date";
    out += '"';
    append_flag(out, "repeats", reading.repeats);
    append_flag(out, "open_start", reading.open_start);
    append_flag(out, "open_end", reading.open_end);
    append_flag(out, "inconsistent", reading.inconsistent);
    append_flag(out, "ambiguous", reading.ambiguous);
    out += ", \"alternatives\": [";
    bool first = true;
    for (const Reading& alternative : reading.alternatives) {
        out += first ? "{" : ", {";
        first = false;
        std::string members;
        append_core_json(members, alternative);
        out.append(members, 2);  // without its first ", "
        out += '}';
    }
    out += ']';
}

}  // namespace tempiro::cli
