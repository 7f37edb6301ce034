// libFuzzer harness for the core and the pt-BR grammar. The input's first five
// bytes pick a reference day, the rest becomes the text (made valid UTF-8 the
// way a Python string would arrive). Every entry point runs on it and the
// results are checked against each other and against plain restatements of
// what they must do; any disagreement aborts. The raw bytes, when they are not
// valid UTF-8, go through the same checks where those do not depend on
// validity, since C++ callers can hand over any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "check.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/parse.hpp"
#include "tempiro/report.hpp"

#include "text.hpp"

namespace {

using tempiro::CalendarDate;
using tempiro::Cursor;
using tempiro::Evaluation;
using tempiro::HumanDateExpr;
using tempiro::Match;
using tempiro::ParseFailure;
using tempiro::Weekday;
using tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser;
using namespace tempiro_fuzz;

constexpr HumanDateParserBrazillianPortugueseParser grammar{};

std::size_t offset_of(std::string_view text, Cursor cursor) {
    return static_cast<std::size_t>(cursor.data() - text.data());
}

// --- Calendar restated: day numbers by counting leap years directly. ---

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

bool leap(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

unsigned month_length(std::int64_t y, unsigned m) {
    static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : lengths[m - 1];
}

// Days since 1 January of year 0.
std::int64_t day_number(std::int64_t y, unsigned m, unsigned d) {
    // Leap years among 0 .. y-1.
    const std::int64_t leaps = floor_div(y + 3, 4) - floor_div(y + 99, 100) + floor_div(y + 399, 400);
    std::int64_t n = 365 * y + leaps;
    for (unsigned k = 1; k < m; ++k) n += month_length(y, k);
    return n + d - 1;
}

std::int64_t day_number(CalendarDate date) {
    return day_number(date.year(), date.month(), date.day());
}

// Monday = 0; 1 January 1970 was a Thursday.
unsigned weekday_of(std::int64_t n) {
    static const std::int64_t thursday = day_number(1970, 1, 1);
    return static_cast<unsigned>(((n - thursday + 3) % 7 + 7) % 7);
}

const std::int64_t first_day = day_number(CalendarDate::min_year, 1, 1);
const std::int64_t last_day = day_number(CalendarDate::max_year, 12, 31);

// The reference day from five bytes: a year anywhere in the calendar's range,
// a month and a day (falling back to a day every month has).
CalendarDate reference_day(const std::uint8_t* p, std::string_view text) {
    const std::uint32_t span = CalendarDate::max_year - CalendarDate::min_year + 1;
    const std::uint32_t raw = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    const auto year = static_cast<std::int32_t>(CalendarDate::min_year + static_cast<std::int64_t>(raw % span));
    const unsigned month = 1 + p[3] % 12;
    unsigned day = 1 + p[4] % 31;
    if (day > month_length(year, month)) day = 1 + p[4] % 28;
    const auto date = CalendarDate::from_ymd(year, month, day);
    CHECK(date.has_value(), text);
    CHECK(date->year() == year && date->month() == month && date->day() == day, text);
    CHECK(date->weekday() == static_cast<Weekday>(weekday_of(day_number(year, month, day))), text);
    return *date;
}

// --- Evaluation: what every variant must give. ---

void check_evaluation(const HumanDateExpr& expr, CalendarDate now, std::string_view text) {
    const Evaluation result = expr.relative_to(now);
    const std::int64_t today = day_number(now);
    const unsigned d = weekday_of(today);
    std::uint64_t ahead = 0;
    switch (expr.tag()) {
        case HumanDateExpr::Tag::RelativeDay: {
            const auto kind = static_cast<unsigned>(expr.relative_day_kind());
            CHECK(kind <= 2, text);
            ahead = kind;
            break;
        }
        case HumanDateExpr::Tag::InNDays: ahead = expr.count(); break;
        case HumanDateExpr::Tag::ThisWeekWeekday:
        case HumanDateExpr::Tag::NextWeekWeekday: {
            const auto w = static_cast<unsigned>(expr.weekday());
            CHECK(w <= 6, text);
            ahead = (w + 7 - d) % 7;
            if (expr.tag() == HumanDateExpr::Tag::NextWeekWeekday) ahead += 7;
            break;
        }
        case HumanDateExpr::Tag::OrdinalWeekdayOfMonth: {
            const auto k = static_cast<unsigned>(expr.ordinal());
            const auto w = static_cast<unsigned>(expr.weekday());
            const auto m = static_cast<unsigned>(expr.month());
            CHECK(k <= 4 && w <= 6 && m <= 11, text);
            const std::int64_t year = now.year();
            const unsigned f = weekday_of(day_number(year, m + 1, 1));
            const unsigned day = k * 7 + (w + 7 - f) % 7 + 1;
            if (day > month_length(year, m + 1)) {
                CHECK(k == 4 && result.status == Evaluation::Status::NoDate, text);
            } else {
                CHECK(result.status == Evaluation::Status::Date, text);
                CHECK(result.date.year() == year && result.date.month() == m + 1 &&
                          result.date.day() == day,
                      text);
            }
            return;
        }
        default: fail("unknown variant", text);
    }
    const bool fits = ahead <= 2147483647u && today + static_cast<std::int64_t>(ahead) <= last_day;
    if (!fits) {
        CHECK(result.status == Evaluation::Status::OutOfRange, text);
        return;
    }
    CHECK(result.status == Evaluation::Status::Date, text);
    CHECK(day_number(result.date) == today + static_cast<std::int64_t>(ahead), text);
    CHECK(day_number(result.date) >= first_day, text);
}

// --- Report: the layout restated from its rules. ---

std::string expected_report(std::string_view input, std::size_t o) {
    std::string out;
    if (input.find('\n') == std::string_view::npos) {
        out.append(input);
        out += '\n';
        out.append(o, ' ');
        out += "^\n";
        return out;
    }
    const std::size_t n = input.size();
    const std::size_t s = o < n - 1 ? o : n - 1;
    std::size_t b = 0;  // start of the line holding byte s; a line feed at s ends that line
    for (std::size_t i = 0; i < s; ++i) {
        if (input[i] == '\n') b = i + 1;
    }
    std::size_t line = 1;
    for (std::size_t i = 0; i < b; ++i) line += input[i] == '\n';
    // The bytes b through s counted as characters when they are valid UTF-8
    // (which they are exactly when sanitising leaves them as they are), else
    // as bytes; one more at the end of the input.
    const std::string_view through_s = input.substr(b, s - b + 1);
    const std::size_t column =
        (valid_utf8(through_s) == through_s ? characters(through_s) - 1 : s - b) + (o - s) + 1;
    std::size_t line_end = b;
    while (line_end < n && input[line_end] != '\n') ++line_end;
    const std::string number = std::to_string(line);
    out += "parse error at line " + number + ", column " + std::to_string(column) + "\n";
    out += std::string(number.size(), ' ') + " |\n";
    out += number + " | ";
    out.append(input.substr(b, line_end - b));
    out += '\n';
    out += std::string(number.size(), ' ') + " | " + std::string(column - 1, ' ') + "^\n";
    return out;
}

void check_report(const ParseFailure& failure, std::string_view text, bool valid) {
    CHECK(failure.input.data() == text.data() && failure.input.size() == text.size(), text);
    CHECK(failure.offset <= text.size(), text);
    CHECK(!valid || on_boundary(text, failure.offset), text);
    const std::string report = tempiro::render_report(failure);
    CHECK(!report.empty() && report.back() == '\n', text);
    CHECK(report == expected_report(text, failure.offset), text);
    std::string appended = "x";
    tempiro::render_report(failure, appended);
    CHECK(appended == "x" + report, text);
}

// --- The scan: the skipping scan, with every search, against the definition. ---

void check_scan(std::string_view text, CalendarDate now, bool valid) {
    const std::vector<Match> matches = tempiro::extract_matches(text, grammar);
    std::size_t previous_end = 0;
    for (const Match& m : matches) {
        CHECK(previous_end <= m.begin && m.begin < m.end && m.end <= text.size(), text);
        CHECK(!valid || (on_boundary(text, m.begin) && on_boundary(text, m.end)), text);
        Cursor cursor = text.substr(m.begin);
        const auto again = grammar.match(cursor);
        CHECK(again && *again == m.expr && offset_of(text, cursor) == m.end, text);
        check_evaluation(m.expr, now, text);
        previous_end = m.end;
    }
    // The scan as defined, trying the grammar at every character position.
    CHECK(matches == tempiro::extract_matches_plain(text, grammar), text);
    // The skipping scan with each search for stops this processor can run
    // (portable and vector ones), not only the one chosen for it.
    for (const auto& [name, search] : tempiro::detail::stop_searches()) {
        if (tempiro::detail::extract_matches_using(search, text, grammar) != matches) {
            fail(name, text);
        }
    }

    const std::vector<HumanDateExpr> exprs = tempiro::extract_all(text, grammar);
    CHECK(exprs.size() == matches.size(), text);
    for (std::size_t i = 0; i < exprs.size(); ++i) CHECK(exprs[i] == matches[i].expr, text);
}

void check_parse(std::string_view text, CalendarDate now, bool valid) {
    Cursor cursor = text;
    const auto direct = grammar.match(cursor);
    const std::size_t stop = offset_of(text, cursor);
    CHECK(stop <= text.size(), text);
    CHECK(!valid || on_boundary(text, stop), text);
    if (direct) {
        CHECK(stop > 0, text);  // no rule reads an empty phrase
    } else {
        CHECK(direct.failure() == tempiro::Failure{}, text);  // no cause escapes
    }

    const tempiro::ParseResult result = tempiro::parse(text, grammar);
    if (direct && stop == text.size()) {
        const auto* expr = std::get_if<HumanDateExpr>(&result);
        CHECK(expr != nullptr && *expr == *direct, text);
        check_evaluation(*expr, now, text);
        return;
    }
    const auto* failure = std::get_if<ParseFailure>(&result);
    CHECK(failure != nullptr && failure->offset == stop, text);
    CHECK(failure->detail == tempiro::Failure{}, text);
    check_report(*failure, text, valid);
    // No rule reads a line feed, so the failure lies on the first line or on
    // the line feed that ends it.
    const std::size_t first_feed = text.find('\n');
    CHECK(first_feed == std::string_view::npos || stop <= first_feed, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t default_day[5] = {0xE7, 0x07, 0x04, 4, 14};  // 2024-05-15
    const std::uint8_t* day_bytes = size >= 5 ? data : default_day;
    const std::size_t skip = size >= 5 ? 5 : 0;
    const std::string_view raw(reinterpret_cast<const char*>(data) + skip, size - skip);
    // The text in a buffer of exactly its size, so that reading past its end
    // is caught (a std::string would hide one byte behind its terminator).
    const std::string sanitised = valid_utf8(raw);
    const std::unique_ptr<char[]> buffer(new char[sanitised.size()]);
    sanitised.copy(buffer.get(), sanitised.size());
    const std::string_view text(buffer.get(), sanitised.size());
    const CalendarDate now = reference_day(day_bytes, text);

    check_parse(text, now, true);
    check_scan(text, now, true);

    // The report for any character boundary, not only where parse stops, so
    // that later lines and every column rule are exercised too.
    if (!text.empty()) {
        std::size_t offset = (day_bytes[0] | (std::size_t{day_bytes[4]} << 8)) % (text.size() + 1);
        while (!on_boundary(text, offset)) --offset;
        check_report(ParseFailure{text, offset, {}}, text, true);
    }

    if (raw != text) {  // the fuzzer's own buffer, which ends where the bytes do
        check_parse(raw, now, false);
        check_scan(raw, now, false);
    }
    return 0;
}
