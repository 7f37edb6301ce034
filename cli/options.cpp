#include "options.hpp"

#include <charconv>
#include <string_view>

namespace tempiro::cli {
namespace {

template <class T>
std::optional<T> parse_number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return {};
    return value;
}

// The options that take a value, and what each does with it.
std::string apply_value(Options& options, std::string_view name, std::string_view value) {
    if (name == "today") {
        options.today = parse_date(value);
        if (!options.today) return "invalid date '" + std::string(value) + "' for --today (expected YYYY-MM-DD)";
    } else if (name == "jobs") {
        const auto jobs = parse_number<unsigned>(value);
        if (!jobs || *jobs == 0 || *jobs > 1024)
            return "invalid number of jobs '" + std::string(value) + "' (expected 1 to 1024)";
        options.jobs = *jobs;
    } else {
        const auto size = parse_number<std::size_t>(value);
        if (!size || *size == 0) return "invalid block size '" + std::string(value) + "'";
        options.block_size = *size;
    }
    return {};
}

// A flag that takes no value; false when there is none of that name.
bool apply_flag(Options& options, std::string_view name) {
    if (name == "json") options.json = true;
    else if (name == "whole-words") options.whole_words = true;
    else if (name == "count") options.count = true;
    else if (name == "quiet") options.quiet = true;
    else if (name == "recursive") options.recursive = true;
    else if (name == "every-position") options.every_position = true;
    else if (name == "ignore-case") options.ignore_case = true;
    else if (name == "help") options.help = true;
    else if (name == "version") options.version = true;
    else return false;
    return true;
}

std::string_view long_name(char short_name) {
    switch (short_name) {
        case 'c': return "count";
        case 'q': return "quiet";
        case 'r': return "recursive";
        case 'w': return "whole-words";
        case 'i': return "ignore-case";
        case 'j': return "jobs";
        case 'h': return "help";
        case 'V': return "version";
        default: return {};
    }
}

bool takes_value(std::string_view name) {
    return name == "today" || name == "jobs" || name == "block-size";
}

}  // namespace

std::optional<CalendarDate> parse_date(std::string_view text) {
    // The year runs up to the last-but-one dash; a leading sign is part of it.
    const std::size_t day_dash = text.rfind('-');
    if (day_dash == std::string_view::npos || day_dash == 0) return {};
    const std::size_t month_dash = text.rfind('-', day_dash - 1);
    if (month_dash == std::string_view::npos || month_dash == 0) return {};
    std::string_view year_text = text.substr(0, month_dash);
    const std::string_view month_text = text.substr(month_dash + 1, day_dash - month_dash - 1);
    const std::string_view day_text = text.substr(day_dash + 1);
    bool negative = false;
    if (year_text[0] == '+' || year_text[0] == '-') {
        negative = year_text[0] == '-';
        year_text.remove_prefix(1);
    }
    if (year_text.size() < 4 || month_text.size() != 2 || day_text.size() != 2) return {};
    const auto year = parse_number<std::int32_t>(year_text);
    const auto month = parse_number<unsigned>(month_text);
    const auto day = parse_number<unsigned>(day_text);
    if (!year || !month || !day) return {};
    return CalendarDate::from_ymd(negative ? -*year : *year, *month, *day);
}

OptionsOrError parse_options(int argc, char** argv) {
    OptionsOrError result;
    Options& options = result.options;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_end || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            options.inputs.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        if (arg[1] == '-') {
            std::string_view name = arg.substr(2);
            std::optional<std::string_view> value;
            if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
                value = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            if (takes_value(name)) {
                if (!value) {
                    if (i + 1 == argc) return {options, "option '--" + std::string(name) + "' needs a value"};
                    value = argv[++i];
                }
                if (std::string error = apply_value(options, name, *value); !error.empty())
                    return {options, error};
            } else {
                Options probe;
                if (!apply_flag(probe, name)) return {options, "unknown option '" + std::string(arg) + "'"};
                if (value) return {options, "option '--" + std::string(name) + "' takes no value"};
                apply_flag(options, name);
            }
            continue;
        }
        // Short options, grouped as in -cw; -j takes the rest or the next word.
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const std::string_view name = long_name(arg[k]);
            if (name.empty()) return {options, "unknown option '-" + std::string(1, arg[k]) + "'"};
            if (takes_value(name)) {
                std::string_view value = arg.substr(k + 1);
                if (value.empty()) {
                    if (i + 1 == argc) return {options, "option '-" + std::string(1, arg[k]) + "' needs a value"};
                    value = argv[++i];
                }
                if (std::string error = apply_value(options, name, value); !error.empty())
                    return {options, error};
                break;
            }
            apply_flag(options, name);
        }
    }
    return result;
}

const char* const help_text =
    "Usage: tempiro [OPTIONS] [FILE...]\n"
    "Find Brazilian Portuguese date phrases (\"amanhã\", \"em 3 dias\", \"próxima sexta\")\n"
    "in each FILE, or in standard input when there is none or for '-', and print\n"
    "each phrase as PATH:LINE:COLUMN: TEXT DATE.\n"
    "\n"
    "Options:\n"
    "      --today YYYY-MM-DD  count dates from this day (default: today's local date)\n"
    "      --json              one JSON object per phrase: path, line, column, byte\n"
    "                          start and end, text, expression, date\n"
    "  -w, --whole-words       phrases begin and end at word boundaries (the default)\n"
    "      --every-position    the library's exact scan: a phrase may begin or end\n"
    "                          inside a word, and no reading is dropped\n"
    "  -i, --ignore-case       read phrases in any case (\"HOJE\", \"Próxima SEXTA\")\n"
    "  -c, --count             print PATH:N, the number of phrases, for each input\n"
    "  -q, --quiet             print nothing; the exit status tells whether a phrase\n"
    "                          was found\n"
    "  -r, --recursive         read directories, recursively, skipping files that\n"
    "                          look binary (a NUL byte in their first 8 KiB)\n"
    "  -j, --jobs N            use N threads (default: one per core)\n"
    "      --block-size BYTES  split files into pieces of about this size for the\n"
    "                          threads (default: 8388608)\n"
    "  -h, --help              show this help and exit\n"
    "  -V, --version           show the version and exit\n"
    "\n"
    "LINE and COLUMN count from 1; COLUMN counts characters. DATE is YYYY-MM-DD,\n"
    "'none' when the phrase names no day (a fifth weekday the month lacks) and\n"
    "'out-of-range' past the end of the calendar.\n"
    "\n"
    "Letters and digits for --whole-words: ASCII letters and digits, ª, º, µ,\n"
    "the letters of U+00C0 to U+024F (not × and ÷) and combining marks U+0300 to\n"
    "U+036F.\n"
    "\n"
    "Broken UTF-8: each ill-formed sequence counts as one character that is no\n"
    "letter and begins no phrase, as if it were replaced by U+FFFD.\n"
    "\n"
    "Exit status: 0 when a phrase was found, 1 when none was, 2 on an error (with\n"
    "-q, 0 whenever a phrase was found).\n";

}  // namespace tempiro::cli
