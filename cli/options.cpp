/*
 * Turns the words after the program's name into an Options record, or a message saying why they
 * cannot be read, and writes the --help text, both from one table of options. parse_options walks
 * the words in order, keeps the inputs and hands the rest to parse_long or parse_short, which look
 * up a table row and call its apply function with the value. That function checks the value,
 * writes its field and returns an empty string, or returns a message, and the first message ends
 * the parse. For one field a later option replaces an earlier one, while globs and inputs add up.
 * A new option therefore needs a row and, unless a template here fits, a function of its own.
 */
#include "options.hpp"

#include <charconv>
#include <limits>
#include <utility>

#include "open_input.hpp"
#include "progress.hpp"

namespace tempiro::cli {
namespace {

// What an option does with its value (empty for a flag): an error message,
// or empty.
using Apply = std::string (*)(Options&, std::string_view value);

// OptionalValue never looks at the next word: in "--color always" the colour is the default and
// "always" becomes an input. Only Value may use up a second word.
enum class Takes { Nothing, Value, OptionalValue };  // the last only as --name=VALUE

// The rows are aggregates, so the order of these fields is the order of the values in each row.
// Look-ups take the first row that matches, so a name given to two rows reaches only the earlier
// one.
struct OptionSpec {
    char short_name;  // 0: none
    // Empty for an option with a short name alone; find_long passes over such rows.
    std::string_view long_name;
    Takes takes;
    // Printed after the long name, with a space before it only for Takes::Value. An optional value
    // therefore carries its own "=" and brackets here, as "[=WHEN]", to come out as
    // "--color[=WHEN]".
    std::string_view value_name;  // as --help shows it
    Apply apply;
    // Owned text rather than a view, because some rows join limits and sizes into it when the
    // table is built.
    std::string help;  // wrapped to fit by help_text; empty: left out of --help (an alias)
};

// Reads a decimal number made of digits alone, or gives none. Leading zeros are fine ("05" is 5);
// an empty text, a sign, a space or a number too big for T is none, so a caller that allows a sign
// must take it off first.
template <class T>
std::optional<T> parse_number(std::string_view text) {
    // from_chars alone would take "-5" for a signed T and stop quietly at the "x" of "12x"; this
    // check turns both away.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports a number out of range instead of wrapping it: "2147483648" read as
    // std::int32_t ends here as none.
    if (error != std::errc{} || end != text.data() + text.size()) return {};
    return value;
}

// The field is a template argument, so each flag gets a plain function that fits Apply without
// storing anything. It can only turn a flag on, and giving the flag twice changes nothing. --help
// and --version go through it too: they do not stop the parse, so a bad option after them is still
// an error.
template <bool Options::*field>
std::string set(Options& options, std::string_view) {
    options.*field = true;
    return {};
}

// The empty string means success, so the option passes without touching any field, and in a group
// such as -nc the letters after it are still read.
std::string accept(Options&, std::string_view) { return {}; }

// Each use adds one glob, copied into the list in the order given. The pattern is not checked
// here, so a malformed one raises no message at this point.
template <std::vector<std::string> Options::*field>
std::string add_glob(Options& options, std::string_view glob) {
    (options.*field).emplace_back(glob);
    return {};
}

// -l and -L: the last given wins, as in grep.
std::string set_files_with_matches(Options& options, std::string_view) {
    options.files_with_matches = true;
    options.files_without_match = false;
    return {};
}

// Each of the pair clears the other's flag, so at most one of the two is true whatever order they
// come in; -lL leaves only files_without_match set.
std::string set_files_without_match(Options& options, std::string_view) {
    options.files_without_match = true;
    options.files_with_matches = false;
    return {};
}

// -a, -I and --binary-files write the same field, so the last of them counts: -a -I ends as
// WithoutMatch.
template <Options::Binary binary>
std::string set_binary(Options& options, std::string_view) {
    options.binary = binary;
    return {};
}

// "without-match" is what -I sets and "text" what -a sets; "binary" is the way back to the default
// after either of them. The field keeps its earlier value when the word is none of the three.
std::string set_binary_files(Options& options, std::string_view value) {
    using Binary = Options::Binary;
    if (value == "binary") options.binary = Binary::Skip;
    else if (value == "text") options.binary = Binary::Text;
    else if (value == "without-match") options.binary = Binary::WithoutMatch;
    else
        return "invalid argument '" + std::string(value) +
               "' for --binary-files (expected binary, text or without-match)";
    return {};
}

// The field is assigned before it is tested, so a name that is not known also clears an encoding
// given earlier; the message returned ends the parse in that case.
std::string set_encoding(Options& options, std::string_view value) {
    options.encoding = encoding_named(value);
    if (options.encoding) return {};
    return "invalid argument '" + std::string(value) + "' for --encoding (expected " +
           std::string(encoding_names) + ")";
}

// with_filename has three states: this sets true, set_no_filename sets false, and only when
// neither is given does it stay empty for the number of inputs to decide. Testing it as a plain
// bool would mix up "empty" and "false".
std::string set_with_filename(Options& options, std::string_view) {
    options.with_filename = true;
    return {};
}

std::string set_no_filename(Options& options, std::string_view) {
    options.with_filename = false;
    return {};
}

// parse_date gives none both for a text of the wrong shape and for a date it cannot make, so one
// message covers the two and names the range of years.
std::string set_today(Options& options, std::string_view value) {
    options.today = parse_date(value);
    if (options.today) return {};
    return "invalid date '" + std::string(value) + "' for --today (expected YYYY-MM-DD, years " +
           std::to_string(CalendarDate::min_year) + " to " +
           std::to_string(CalendarDate::max_year) + ")";
}

// Options uses 0 for "one per core", but that can only be had by leaving the option out: a 0
// written by the user is refused, as is anything above 1024.
std::string set_jobs(Options& options, std::string_view value) {
    const auto jobs = parse_number<unsigned>(value);
    if (!jobs || *jobs == 0 || *jobs > 1024)
        return "invalid number of jobs '" + std::string(value) + "' (expected 1 to 1024)";
    options.jobs = *jobs;
    return {};
}

// Digits alone, that do not fit in T.
template <class T>
bool too_large(std::string_view digits) {
    // parse_number gives none for bad text and for overflow alike; this tells the two apart. For
    // std::uint64_t "18446744073709551616" is too large, while "12x" and an empty text are not.
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos &&
           !parse_number<T>(digits);
}

// The value is a bare count of bytes: "8K" is refused, 4095 is below min_piece_size and 4096 is
// the least accepted.
std::string set_block_size(Options& options, std::string_view value) {
    const auto size = parse_number<std::size_t>(value);
    // Tested before the minimum, because an overflowing number also leaves `size` empty and would
    // otherwise be told it is too small.
    if (too_large<std::size_t>(value))
        return "invalid block size '" + std::string(value) + "' (too large: at most " +
               std::to_string(std::numeric_limits<std::size_t>::max()) + " bytes)";
    if (!size || *size < min_piece_size)
        return "invalid block size '" + std::string(value) + "' (expected at least " +
               std::to_string(min_piece_size) + " bytes)";
    options.block_size = *size;
    return {};
}

// As grep reads -m: a negative N, or one past any count there can be, is no
// limit; a sign may stand before the digits.
std::string set_max_count(Options& options, std::string_view value) {
    const bool negative = !value.empty() && value[0] == '-';
    // One sign at most is dropped, so "+5" becomes "5" while "+-5" keeps a "-" that parse_number
    // refuses. The test for an empty value comes first since value[0] is read after it.
    const std::string_view digits = !value.empty() && (negative || value[0] == '+') ? value.substr(1) : value;
    const auto count = parse_number<std::uint64_t>(digits);
    // A number too large is let through here, to be treated as no limit below; what is left as an
    // error is text such as "", "-" or "3x".
    if (!count && !too_large<std::uint64_t>(digits))
        return "invalid count '" + std::string(value) + "' for --max-count (expected a whole number)";
    // "5" and "+5" give 5, and "-0" is still 0, which means read none. "-3" and a number past 64
    // bits go to the reset, which is needed because an earlier -m may have left a limit: -m 5 -m
    // -1 ends with none.
    if (count && (*count == 0 || !negative)) options.max_count = count;
    else options.max_count.reset();
    return {};
}

std::string set_color(Options& options, std::string_view value) {
    using Color = Options::Color;
    // An empty value is what parse_long passes for a bare --color, so "--color" and "--color="
    // both mean auto.
    if (value.empty() || value == "auto") options.color = Color::Auto;
    else if (value == "always") options.color = Color::Always;
    else if (value == "never") options.color = Color::Never;
    else
        return "invalid argument '" + std::string(value) +
               "' for --color (expected auto, always or never)";
    return {};
}

// A size in bytes as --help gives it: "8 KiB", "64 MiB".
std::string size_text(std::uint64_t bytes) {
    // A unit is used only when it divides the size exactly, so nothing is rounded: 8192 gives "8
    // KiB", 1536 stays "1536 bytes". The lower bound keeps 0, which every unit divides, from
    // becoming "0 MiB".
    if (bytes >= (std::uint64_t{1} << 20) && bytes % (std::uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// A value that must be one of a few words: the choice it names, or none.
template <class Choice, std::size_t N>
std::optional<Choice> word_choice(std::string_view value,
                                  const std::pair<std::string_view, Choice> (&words)[N]) {
    // The word must match whole and in the same case: neither "Library" nor "lib" picks "library".
    for (const auto& [word, choice] : words)
        if (value == word) return choice;
    return std::nullopt;
}

// Builds the message from the same word list that word_choice searched, so the words offered are
// the words accepted. `option` is the long name without its dashes.
template <class Choice, std::size_t N>
std::string invalid_choice(std::string_view option, std::string_view value,
                           const std::pair<std::string_view, Choice> (&words)[N]) {
    std::string expected;
    for (std::size_t k = 0; k < N; ++k) {
        // Nothing goes before the first word, " or " before the last and a comma before the
        // others: two words give "all or library", four give "tense, current, next or last".
        if (k) expected += k + 1 == N ? " or " : ", ";
        expected += words[k].first;
    }
    return "invalid argument '" + std::string(value) + "' for --" + std::string(option) +
           " (expected " + expected + ")";
}

// The pattern of the four word options: one array serves both the look-up and the message, and the
// field is written only after a match. A new choice needs its word added here and in the option's
// help in the table, which is written by hand.
std::string set_forms(Options& options, std::string_view value) {
    using Forms = Options::Forms;
    constexpr std::pair<std::string_view, Forms> words[] = {{"all", Forms::All},
                                                            {"library", Forms::Library}};
    const auto forms = word_choice(value, words);
    if (!forms) return invalid_choice("forms", value, words);
    options.forms = *forms;
    return {};
}

// This and the two setters after it write separate members of options.choices, so --weekday,
// --next-weekday and --year can be combined in any order.
std::string set_weekday(Options& options, std::string_view value) {
    using Choice = ReadChoices::BareWeekday;
    constexpr std::pair<std::string_view, Choice> words[] = {{"forward", Choice::Forward},
                                                             {"tense", Choice::FollowTense}};
    const auto choice = word_choice(value, words);
    if (!choice) return invalid_choice("weekday", value, words);
    options.choices.weekday = *choice;
    return {};
}

std::string set_next_weekday(Options& options, std::string_view value) {
    using Choice = ReadChoices::NextWeekday;
    constexpr std::pair<std::string_view, Choice> words[] = {{"library", Choice::Library},
                                                             {"coming", Choice::Coming}};
    const auto choice = word_choice(value, words);
    if (!choice) return invalid_choice("next-weekday", value, words);
    options.choices.next = *choice;
    return {};
}

// "tense" and "current" are fixed readings of a missing year, while "next" and "last" pick the
// nearest day on one side of today; the table's help text spells out each one.
std::string set_year(Options& options, std::string_view value) {
    using Choice = ReadChoices::Yearless;
    constexpr std::pair<std::string_view, Choice> words[] = {
        {"tense", Choice::FollowTense}, {"current", Choice::CurrentYear}, {"next", Choice::Next},
        {"last", Choice::Last}};
    const auto choice = word_choice(value, words);
    if (!choice) return invalid_choice("year", value, words);
    options.choices.yearless = *choice;
    return {};
}

std::string set_time(Options& options, std::string_view value) {
    // Five characters with the colon in the middle means both numbers have two digits: "09:30"
    // gives 9 and 30, "9:30" is refused. The length test must come first, as it makes value[2]
    // here and substr(3) below valid.
    const auto hour = value.size() == 5 && value[2] == ':'
                          ? parse_number<unsigned>(value.substr(0, 2))
                          : std::nullopt;
    const auto minute = hour ? parse_number<unsigned>(value.substr(3)) : std::nullopt;
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return "invalid time '" + std::string(value) +
               "' for --time (expected HH:MM, 00:00 to 23:59)";
    // Both numbers are known to be at most 59 by now, so the casts to unsigned char lose nothing.
    options.time =
        TimeOfDay{static_cast<unsigned char>(*hour), static_cast<unsigned char>(*minute)};
    return {};
}

// The one flag that starts out true, so it needs a function that clears it; `set` can only turn
// fields on.
std::string clear_typed_spellings(Options& options, std::string_view) {
    options.typed_spellings = false;
    return {};
}

// Every option, in the order --help lists them.
// clang-format off
const OptionSpec table[] = {
    {0,   "today",       Takes::Value, "YYYY-MM-DD", set_today,
     "count dates from this day (default: today's local date); the year may have a sign, from " +
     std::to_string(CalendarDate::min_year) + " to " + std::to_string(CalendarDate::max_year)},
    {0,   "json",        Takes::Nothing, {}, set<&Options::json>,
     "one JSON object per phrase: path, line, column, byte start and end, text, expression, "
     "date; by default also kind, fields, interval, grain, time, ambiguous and alternatives"},
    {'w', "whole-words", Takes::Nothing, {}, set<&Options::whole_words>,
     "phrases begin and end at word boundaries (the default; with --every-position, keep only "
     "those); --word-regexp too"},
    {0,   "word-regexp", Takes::Nothing, {}, set<&Options::whole_words>, {}},
    {0,   "every-position", Takes::Nothing, {}, set<&Options::every_position>,
     "the library's exact scan: a phrase may begin or end inside a word, and no reading is "
     "dropped as no date"},
    {0,   "forms",       Takes::Value, "WHICH", set_forms,
     "all (the default): every date reference, clock times, calendar dates, weeks, "
     "holidays...; library: the library's forms alone, read as prose"},
    {0,   "weekday",     Takes::Value, "CHOICE", set_weekday,
     "a bare weekday: forward (the default), the day on or after today; tense, the last one "
     "in a past-tense sentence"},
    {0,   "next-weekday", Takes::Value, "CHOICE", set_next_weekday,
     "\"próxima sexta\": library (the default), the Friday of next week; coming, the first "
     "Friday after today"},
    {0,   "year",        Takes::Value, "CHOICE", set_year,
     "a date without its year: tense (the default), the next such day on or after today, the "
     "last one in a past-tense sentence; current, in today's year; next or last, always the "
     "nearest such day on or after, or on or before, today"},
    {0,   "time",        Takes::Value, "HH:MM", set_time,
     "the time of day now: a clock time already past today gets tomorrow's as an alternative"},
    {0,   "no-typed-spellings", Takes::Nothing, {}, clear_typed_spellings,
     "read no spellings typed without accents or in short (\"amanha\", \"sabado\", \"hj\")"},
    {'i', "ignore-case", Takes::Nothing, {}, set<&Options::ignore_case>,
     "find phrases whatever the case of their letters (\"HOJE\", \"Próxima SEXTA\")"},
    {'c', "count",       Takes::Nothing, {}, set<&Options::count>,
     "print PATH:N, the number of phrases, for each input"},
    {'l', "files-with-matches", Takes::Nothing, {}, set_files_with_matches,
     "print only the path of each input with a phrase, and stop reading it at the first"},
    {'L', "files-without-match", Takes::Nothing, {}, set_files_without_match,
     "print only the path of each input without a phrase (the last of -l and -L counts; "
     "either overrides -c)"},
    {'q', "quiet",       Takes::Nothing, {}, set<&Options::quiet>,
     "print nothing; the exit status tells whether a phrase was found; --silent too"},
    {0,   "silent",      Takes::Nothing, {}, set<&Options::quiet>, {}},
    {'m', "max-count",   Takes::Value, "N", set_max_count,
     "stop reading an input after N phrases (0: read none; a negative N, or one too large for "
     "any count, no limit)"},
    {'H', "with-filename", Takes::Nothing, {}, set_with_filename,
     "print the path before each result (the default unless there is one input that is no "
     "directory)"},
    {'h', "no-filename", Takes::Nothing, {}, set_no_filename,
     "print no path before results"},
    {'Z', "null",        Takes::Nothing, {}, set<&Options::null_after_path>,
     "write a NUL byte after each path instead of ':' (or, with -l and -L, instead of the line "
     "feed)"},
    {0,   "color",       Takes::OptionalValue, "[=WHEN]", set_color,
     "colour paths, places, separators and phrases as grep does, GREP_COLORS included: WHEN is "
     "auto (the default: when standard output is a terminal and TERM is not \"dumb\"), always "
     "or never; --colour too"},
    {0,   "colour",      Takes::OptionalValue, "[=WHEN]", set_color, {}},
    {0,   "encoding",    Takes::Value, "NAME", set_encoding,
     "read the text as NAME: " + std::string(encoding_names) + " (default: utf-8; a UTF-16 "
     "byte order mark is read whatever NAME is)"},
    {'r', "recursive",   Takes::Nothing, {}, set<&Options::recursive>,
     "read directories, recursively (the current one when no FILE is named), skipping hidden "
     "names, .git, symbolic links, files that look binary (a NUL byte in their first " +
     size_text(binary_probe) + ") and anything but files and folders"},
    {'R', "dereference-recursive", Takes::Nothing, {}, set<&Options::dereference_recursive>,
     "as -r, but follow symbolic links"},
    {0,   "hidden",      Takes::Nothing, {}, set<&Options::hidden>,
     "with -r, read hidden files and folders too (not .git)"},
    {'a', "text",        Takes::Nothing, {}, set_binary<Options::Binary::Text>,
     "read files that look binary too, under -r as well"},
    {'I', {},            Takes::Nothing, {}, set_binary<Options::Binary::WithoutMatch>,
     "leave out files that look binary, those named too"},
    {0,   "binary-files", Takes::Value, "TYPE", set_binary_files,
     "binary (the default: files that look binary are left out under -r), text (-a) or "
     "without-match (-I)"},
    {0,   "include",     Takes::Value, "GLOB", add_glob<&Options::include>,
     "read only files whose base name matches GLOB (or one of the GLOBs given); * ? and [...] "
     "as in the shell"},
    {0,   "exclude",     Takes::Value, "GLOB", add_glob<&Options::exclude>,
     "skip files whose base name matches GLOB"},
    {0,   "exclude-dir", Takes::Value, "GLOB", add_glob<&Options::exclude_dir>,
     "with -r, skip folders whose base name matches GLOB"},
    {'s', "no-messages", Takes::Nothing, {}, set<&Options::no_messages>,
     "print no message about files that cannot be read"},
    {0,   "line-buffered", Takes::Nothing, {}, set<&Options::line_buffered>,
     "write out each line of results at once"},
    {'o', "only-matching", Takes::Nothing, {}, accept,
     "accepted and ignored: only the phrase is ever printed"},
    {'n', "line-number", Takes::Nothing, {}, accept,
     "accepted and ignored: lines are always numbered"},
    {'j', "jobs",        Takes::Value, "N", set_jobs,
     "use N threads (default: one per core)"},
    {0,   "block-size",  Takes::Value, "BYTES", set_block_size,
     "the size of the pieces files are split into for the threads (default: " +
     std::to_string(default_piece_size) + ", at least " + std::to_string(min_piece_size) + ")"},
    {0,   "help",        Takes::Nothing, {}, set<&Options::help>,
     "show this help and exit"},
    {'V', "version",     Takes::Nothing, {}, set<&Options::version>,
     "show the version and exit"},
};
// clang-format on

const OptionSpec* find_long(std::string_view name) {
    // The test for an empty name matters for a word such as "--=x", whose name part is empty:
    // without it that word would match the row of -I, which has no long name.
    for (const OptionSpec& spec : table)
        if (!spec.long_name.empty() && spec.long_name == name) return &spec;
    return nullptr;
}

// Rows with no short name hold 0, which no letter typed by the user equals, so they are passed
// over without a test of their own.
const OptionSpec* find_short(char name) {
    for (const OptionSpec& spec : table)
        if (spec.short_name == name) return &spec;
    return nullptr;
}

// One word that starts with "--": the option, and its value after '=' or
// in the next word. `i` moves past the words used.
std::string parse_long(Options& options, const std::vector<std::string>& args, std::size_t& i) {
    std::string_view name = std::string_view(args[i]).substr(2);
    // Kept optional to tell "--count" from "--count=": the second has a value, though an empty
    // one, and is refused.
    std::optional<std::string_view> value;
    // Only the first "=" splits the word, so "--include=a=b" has the value "a=b".
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
    }
    const OptionSpec* spec = find_long(name);
    if (!spec) return "unknown option '" + args[i] + "'";
    const std::string shown = "option '--" + std::string(name) + "'";
    switch (spec->takes) {
        case Takes::Nothing:
            if (value) return shown + " takes no value";
            break;
        case Takes::Value:
            if (!value) {
                if (i + 1 == args.size()) return shown + " needs a value";
                // The next word is taken whatever it begins with, which is how "--max-count -1"
                // and a --today with a negative year work. `i` is left on the word used, and the
                // loop in parse_options then steps past it.
                value = args[++i];
            }
            break;
        case Takes::OptionalValue: break;
    }
    // An absent value arrives as an empty view, the same as for a flag. The views point into
    // `args`, so an apply function that keeps the text must copy it.
    return spec->apply(options, value.value_or(std::string_view{}));
}

// Short options, grouped as in -cw; one that takes a value takes the rest
// of the word, or the next word.
std::string parse_short(Options& options, const std::vector<std::string>& args, std::size_t& i) {
    const std::string_view arg = args[i];
    for (std::size_t k = 1; k < arg.size(); ++k) {
        const OptionSpec* spec = find_short(arg[k]);
        const std::string shown = "option '-" + std::string(1, arg[k]) + "'";
        if (!spec) return "unknown option '-" + std::string(1, arg[k]) + "'";
        // Anything but Takes::Value is applied with no value and the group goes on, so a short
        // name given to an OptionalValue row could not receive one.
        if (spec->takes != Takes::Value) {
            if (std::string error = spec->apply(options, {}); !error.empty()) return error;
            continue;
        }
        // In "-cm5" the c is applied first, then m takes "5" and the word is finished. In "-m5c"
        // the value is "5c", which set_max_count refuses. When the letter is the last one, k + 1
        // equals the size, and substr gives an empty view rather than throwing.
        std::string_view value = arg.substr(k + 1);
        if (value.empty()) {
            if (i + 1 == args.size()) return shown + " needs a value";
            value = args[++i];
        }
        return spec->apply(options, value);
    }
    return {};
}

// The left column of --help: "  -c, --count", "      --today YYYY-MM-DD"
// or "  -I".
std::string help_names(const OptionSpec& spec) {
    // A row without a long name shows its letter only; its value_name would not be printed.
    if (spec.long_name.empty()) return std::string("  -") + spec.short_name;
    // Both beginnings are six characters wide, so the "--" of every long name lines up whether or
    // not there is a letter before it.
    std::string names = spec.short_name ? std::string("  -") + spec.short_name + ", " : "      ";
    names += "--";
    names += spec.long_name;
    if (!spec.value_name.empty()) {
        if (spec.takes == Takes::Value) names += ' ';
        names += spec.value_name;
    }
    return names;
}

// The column where the help starts, counted from 0: help_text pads the names to this width and
// append_wrapped indents later lines by it, so both must use the same number.
constexpr std::size_t help_column = 26;
constexpr std::size_t help_width = 80;

// An option's help after its names, in lines that end before help_width,
// the lines after the first indented to help_column.
void append_wrapped(std::string& text, std::string_view help) {
    // The caller must have left the last line of `text` exactly help_column characters long; the
    // count starts from that and does not look at the text.
    std::size_t column = help_column;
    while (!help.empty()) {
        const std::size_t space = help.find(' ');
        const std::string_view word = help.substr(0, space);
        // The last word has no space after it. Adding 1 to npos would wrap to 0 and start the same
        // text over without end, so this case is handled apart.
        help = space == std::string_view::npos ? std::string_view{} : help.substr(space + 1);
        std::size_t width = 0;  // in characters: the help has accented letters
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "próxima" is 8
        // bytes but 7 characters.
        for (const char c : word) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // The 1 is the space before the word: at column 70 a word of 9 characters reaches 80 and
        // stays, one of 10 starts a new line. A word at the start of a line is never moved, so one
        // too wide for any line sticks out instead of adding blank lines.
        if (column > help_column && column + 1 + width > help_width) {
            text += '\n';
            text.append(help_column, ' ');
            column = help_column;
        } else if (column > help_column) {
            text += ' ';
            ++column;
        }
        text += word;
        column += width;
    }
    text += '\n';
}

}  // namespace

// Checks the shape of the text and leaves the date itself to CalendarDate::from_ymd: "2024-13-40"
// passes every test here and is handed over. "2024-05-16" splits into the year "2024" and the rest
// "05-16".
std::optional<CalendarDate> parse_date(std::string_view text) {
    // The year runs up to the last-but-one dash, after at most one sign.
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t month_dash = text.find('-');
    if (month_dash == std::string_view::npos) return {};
    const std::string_view year_text = text.substr(0, month_dash);
    const std::string_view rest = text.substr(month_dash + 1);
    // The rest must be two characters, a dash and two characters, which makes the substr calls
    // below valid; "2024-5-16" fails as its rest has four. Years may have more than four digits.
    if (year_text.size() < 4 || rest.size() != 5 || rest[2] != '-') return {};
    const auto year = parse_number<std::int32_t>(year_text);  // digits only, so never below 0
    const auto month = parse_number<unsigned>(rest.substr(0, 2));
    const auto day = parse_number<unsigned>(rest.substr(3));
    if (!year || !month || !day) return {};
    // Negating cannot overflow, because the year was read from digits alone and so lies between 0
    // and the largest std::int32_t. "-0044-03-15" passes -44 on.
    return CalendarDate::from_ymd(negative ? -*year : *year, *month, *day);
}

bool probes_binary(const Options& options, bool under_directory) noexcept {
    using Binary = Options::Binary;
    // An encoding that was not given is an empty optional, equal to neither value, so the default
    // goes on to the next test. UTF-16 asked for by name wins even over -I.
    if (options.encoding == Encoding::Utf16Le || options.encoding == Encoding::Utf16Be) return false;
    // With Skip the answer depends on where the file was met: true under a directory, false for
    // one named by the user. Text gives false and WithoutMatch true in both places.
    return options.binary == Binary::WithoutMatch || (under_directory && options.binary == Binary::Skip);
}

// When `error` is not empty the options hold whatever was read before the bad word, so callers
// must look at `error` first.
OptionsOrError parse_options(const std::vector<std::string>& args) {
    OptionsOrError result;
    Options& options = result.options;
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-", an empty word and everything after "--" are inputs, a second "--" included.
        // Inputs and options may be mixed: the files named before an option are kept in order with
        // those after it.
        if (options_end || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            options.inputs.push_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else {
            // Both parsers take `i` by reference. For "-m", "3", "a.txt" parse_short moves it from
            // 0 to 1, the loop makes it 2, and "a.txt" is read as an input.
            result.error =
                arg[1] == '-' ? parse_long(options, args, i) : parse_short(options, args, i);
            if (!result.error.empty()) return result;
        }
    }
    return result;
}

std::string help_text() {
    std::string text =
        "Usage: tempiro [OPTIONS] [FILE...]\n"
        "Find Brazilian Portuguese date references (\"amanhã às 10h\", \"15 de maio\",\n"
        "\"semana que vem\") in each FILE, or in standard input when there is none or\n"
        "for '-', and print each as PATH:LINE:COLUMN: TEXT READING (LINE:COLUMN: TEXT\n"
        "READING when there is one input that is no directory).\n"
        "\n"
        "Options:\n";
    for (const OptionSpec& spec : table) {
        // Aliases such as --silent and --colour have no help of their own; the option they repeat
        // mentions them in its text.
        if (spec.help.empty()) continue;
        std::string names = help_names(spec);
        // At least two spaces must part the names from the help. "      --today YYYY-MM-DD" is 24
        // characters and just fits; "      --no-typed-spellings" is 26, so its help starts on the
        // next line. Either way the text ends at help_column, as append_wrapped needs.
        if (names.size() + 2 > help_column) names += "\n" + std::string(help_column, ' ');
        else names.resize(help_column, ' ');
        text += names;
        append_wrapped(text, spec.help);
    }
    // This part is broken into lines by hand and does not pass through append_wrapped; only the
    // progress size is filled in, from Progress::threshold, so a change of that constant shows up
    // here.
    text +=
        "\n"
        "LINE and COLUMN count from 1; COLUMN counts characters. READING is ISO 8601:\n"
        "a day 2024-05-16, a time 2024-05-16T10:00, days 2024-05-13/2024-05-20 (the\n"
        "end exclusive), open bounds ../2024-05-18 and 2024-05-20/.., a repetition\n"
        "R/2024-05-20/P1W (of several days: its first, a comma and the period,\n"
        "2024-05-20/2024-05-25,R/P1W), a date its weekday contradicts 2023-05-20?;\n"
        "'none' when the phrase names no day (a fifth weekday the month lacks) and\n"
        "'out-of-range' past the end of the calendar. With --forms library and\n"
        "--every-position it is the library's day, YYYY-MM-DD.\n"
        "\n"
        "Letters and digits for --whole-words: ASCII letters and digits, ª, º, µ,\n"
        "the letters of U+00C0 to U+024F (not × and ÷) and combining marks U+0300 to\n"
        "U+036F.\n"
        "\n"
        "Broken UTF-8: each ill-formed sequence counts as one character that is no\n"
        "letter and begins no phrase, as if it were replaced by U+FFFD.\n"
        "\n"
        "A progress line is shown on standard error for files over " + size_text(Progress::threshold) +
        ", when it is\n"
        "a terminal and standard output is not that terminal.\n"
        "\n"
        "Exit status: 0 when a phrase was found (under -L too), 1 when none was, 2 on\n"
        "an error (with -q, 0 whenever a phrase was found).\n";
    return text;
}

}  // namespace tempiro::cli
