/*
 * Turns found phrases, counts and bare paths into the bytes to be printed, as grep-like lines or
 * as one-line JSON objects. output_style settles flags and colours first; the append functions
 * then go by that style and only add to the end of the string they are given, so several results
 * can share one buffer. append_line and append_json can note where the line and column landed, and
 * append_place_span later makes the text for that span, so the three have to keep to one format.
 */
#include "output.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "options.hpp"
#include "tempiro/utf8.hpp"

namespace tempiro::cli {
namespace {

// Indexed by the enumerator's number through name_of, without a range check, so the order has to
// follow the enum: 0 prints as Monday and 6 as Sunday. The same holds for the three tables after
// this one, and a new enumerator needs a new name.
constexpr std::string_view weekday_names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                              "Friday", "Saturday", "Sunday"};
constexpr std::string_view month_names[] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
constexpr std::string_view ordinal_names[] = {"First", "Second", "Third", "Fourth", "Fifth"};
constexpr std::string_view relative_day_names[] = {"Today", "Tomorrow", "DayAfterTomorrow"};

void append_number(std::string& out, std::uint64_t value) {
    // Twenty digits hold the largest 64-bit value, 18446744073709551615, so to_chars cannot run
    // out of room and its error needs no check.
    char digits[20];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

template <class Enum, std::size_t N>
std::string_view name_of(const std::string_view (&names)[N], Enum value) {
    return names[static_cast<std::size_t>(value)];
}

// Writes the comma first, so it can only follow a member already in the object. It escapes
// nothing, so key and value must be plain names such as those of the tables.
void append_json_field(std::string& out, std::string_view key, std::string_view value) {
    out += ", \"";
    out += key;
    out += "\": \"";
    out += value;
    out += '"';
}

void append_expr_json(std::string& out, const HumanDateExpr& expr) {
    using Tag = HumanDateExpr::Tag;
    out += "{\"kind\": ";
    switch (expr.tag()) {
        case Tag::RelativeDay:
            out += "\"RelativeDay\"";
            append_json_field(out, "day", name_of(relative_day_names, expr.relative_day_kind()));
            break;
        case Tag::InNDays:
            out += "\"InNDays\", \"count\": ";
            append_number(out, expr.count());
            break;
        case Tag::ThisWeekWeekday:
        case Tag::NextWeekWeekday:
            out += expr.tag() == Tag::ThisWeekWeekday ? "\"ThisWeekWeekday\"" : "\"NextWeekWeekday\"";
            append_json_field(out, "weekday", name_of(weekday_names, expr.weekday()));
            break;
        case Tag::OrdinalWeekdayOfMonth:
            out += "\"OrdinalWeekdayOfMonth\"";
            append_json_field(out, "ordinal", name_of(ordinal_names, expr.ordinal()));
            append_json_field(out, "weekday", name_of(weekday_names, expr.weekday()));
            append_json_field(out, "month", name_of(month_names, expr.month()));
            break;
    }
    out += '}';
}

// The path and what follows it, ':' or a NUL byte, when the style shows paths.
void append_path_before(std::string& out, std::string_view path, const OutputStyle& style) {
    if (!style.with_filename) return;
    if (!style.color) {
        out += path;
        out += style.null_after_path ? '\0' : ':';
        return;
    }
    append_painted(out, style.colors.path, path, style.colors);
    if (style.null_after_path) out += '\0';
    else append_painted(out, style.colors.separator, ":", style.colors);
}

// LINE:COLUMN: before the phrase, painted as grep paints -n and -b.
void append_place(std::string& out, const Found& found, const OutputStyle& style) {
    if (!style.color) {
        append_number(out, found.line);
        out += ':';
        append_number(out, found.column);
        out += ':';
        return;
    }
    std::string number;
    append_number(number, found.line);
    append_painted(out, style.colors.line, number, style.colors);
    append_painted(out, style.colors.separator, ":", style.colors);
    number.clear();
    append_number(number, found.column);
    append_painted(out, style.colors.column, number, style.colors);
    append_painted(out, style.colors.separator, ":", style.colors);
}

// A JSON string; bytes that are not UTF-8 become U+FFFD. False when there
// were such bytes.
bool append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    bool valid = true;
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // One step covers a whole sequence: an ill-formed one gives a single U+FFFD however long
        // it is, and a well-formed one is copied whole. The length has to be at least 1 for the
        // loop to move on.
        const Utf8Sequence sequence = utf8_sequence(text, i);
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!sequence.valid) {
            out += "\xEF\xBF\xBD";
            valid = false;
        } else if (byte == '"' || byte == '\\') {
            out += '\\';
            out += text[i];
        } else if (byte < 0x20) {
            switch (byte) {
                case '\n': out += "\\n"; break;
                case '\t': out += "\\t"; break;
                case '\r': out += "\\r"; break;
                default:
                    out += "\\u00";
                    out += hex[byte >> 4];
                    out += hex[byte & 0xF];
            }
        } else {
            out.append(text.substr(i, sequence.length));
        }
        i += sequence.length;
    }
    out += '"';
    return valid;
}

// "path": PATH, and when PATH is not UTF-8 also "path_bytes": [its bytes
// as numbers], from which it can be had back.
void append_json_path(std::string& out, std::string_view path) {
    out += "\"path\": ";
    if (append_json_string(out, path)) return;
    // For a path of the two bytes 'a' and 0xFF the list is [97, 255]; the replaced text alone
    // would not tell which byte stood there.
    out += ", \"path_bytes\": [";
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i) out += ", ";
        // Through unsigned char, as a plain char may be signed and 0xFF would then widen to a huge
        // 64-bit number instead of 255.
        append_number(out, static_cast<unsigned char>(path[i]));
    }
    out += ']';
}

}  // namespace

void append_place_span(std::string& out, bool json, std::uint64_t line, std::uint64_t column,
                       const OutputStyle& style) {
    if (!json) {
        Found place{};
        place.line = line;
        place.column = column;
        append_place(out, place, style);
        return;
    }
    append_number(out, line);
    out += ", \"column\": ";
    append_number(out, column);
}

OutputStyle output_style(const Options& options, bool one_plain_input, bool stdout_is_terminal) {
    OutputStyle style;
    style.with_filename = options.with_filename.value_or(!one_plain_input);
    style.null_after_path = options.null_after_path;
    style.json = options.json;
    switch (options.color) {
        case Options::Color::Always: style.color = true; break;
        case Options::Color::Never: style.color = false; break;
        case Options::Color::Auto: {
            const char* term = std::getenv("TERM");
            style.color = stdout_is_terminal && term && std::string_view(term) != "dumb";
            break;
        }
    }
    // JSON is never coloured, not even under Always, and GREP_COLORS is then not looked up either.
    style.color = style.color && !options.json;
    const char* const spec = style.color ? std::getenv("GREP_COLORS") : nullptr;
    if (spec) style.colors = parse_grep_colors(spec);
    return style;
}

void append_line(std::string& out, std::string_view path, const Found& found, CalendarDate today,
                 const OutputStyle& style, PlaceSpan* place) {
    append_path_before(out, path, style);
    // The span counts from the start of out, not of this line, so it holds only while nothing
    // before it in the buffer changes length. It begins after the path and takes in the colour
    // codes and the final ':', which is just what append_place_span makes.
    if (place) place->begin = out.size();
    append_place(out, found, style);
    if (place) place->end = out.size();
    out += ' ';
    if (style.color) append_painted(out, style.colors.phrase, found.text, style.colors);
    else out += found.text;
    out += ' ';
    if (found.wide) {
        out += iso_reading(*found.wide, read(*found.wide, today, style.read.now, style.read.choices), today);
        out += '\n';
        return;
    }
    const Evaluation day = found.expr.relative_to(today);
    switch (day.status) {
        case Evaluation::Status::Date: out += format_date(day.date); break;
        case Evaluation::Status::NoDate: out += "none"; break;
        case Evaluation::Status::OutOfRange: out += "out-of-range"; break;
    }
    out += '\n';
}

void append_json(std::string& out, std::string_view path, const Found& found, CalendarDate today,
                 const OutputStyle& style, PlaceSpan* place) {
    out += '{';
    append_json_path(out, path);
    out += ", \"line\": ";
    if (place) place->begin = out.size();
    append_place_span(out, true, found.line, found.column, style);
    if (place) place->end = out.size();
    const std::pair<std::string_view, std::uint64_t> numbers[] = {{"start", found.start}, {"end", found.end}};
    for (const auto& [key, value] : numbers) {
        out += ", \"";
        out += key;
        out += "\": ";
        append_number(out, value);
    }
    out += ", \"text\": ";
    // The result is dropped: ill-formed bytes in the phrase are only replaced, and no list of them
    // follows as it does for the path.
    append_json_string(out, found.text);
    if (found.wide) {
        const WidePhrase& phrase = *found.wide;
        append_phrase_json(out, phrase);
        out += ", \"expr\": ";
        if (phrase.expr) append_expr_json(out, *phrase.expr);
        else out += "null";
        append_reading_json(out, phrase, read(phrase, today, style.read.now, style.read.choices), today);
        out += "}\n";
        return;
    }
    out += ", \"expr\": ";
    append_expr_json(out, found.expr);
    const Evaluation day = found.expr.relative_to(today);
    // Each status writes both members and closes the object, with a null date when there is no day
    // to give, so the keys stay the same for each outcome.
    switch (day.status) {
        case Evaluation::Status::Date:
            out += ", \"date\": \"" + format_date(day.date) + "\", \"status\": \"date\"}\n";
            break;
        case Evaluation::Status::NoDate: out += ", \"date\": null, \"status\": \"no_date\"}\n"; break;
        case Evaluation::Status::OutOfRange:
            out += ", \"date\": null, \"status\": \"out_of_range\"}\n";
            break;
    }
}

// With the path shown, a count of 3 for a.txt gives a.txt:3. The JSON form names the path whatever
// with_filename says.
void append_count(std::string& out, std::string_view path, std::uint64_t count,
                  const OutputStyle& style) {
    if (style.json) {
        out += '{';
        append_json_path(out, path);
        out += ", \"count\": ";
        append_number(out, count);
        out += "}\n";
    } else {
        append_path_before(out, path, style);
        append_number(out, count);
        out += '\n';
    }
}

// with_filename is not consulted, as the path is itself the result. null_after_path replaces the
// line feed here rather than a ':', and the JSON form ignores it.
void append_path(std::string& out, std::string_view path, const OutputStyle& style) {
    if (style.json) {
        out += '{';
        append_json_path(out, path);
        out += "}\n";
        return;
    }
    if (style.color) append_painted(out, style.colors.path, path, style.colors);
    else out += path;
    out += style.null_after_path ? '\0' : '\n';
}

}  // namespace tempiro::cli
