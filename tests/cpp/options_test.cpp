// The program's command line and output forms, checked without running it:
// the option table, dates for --today, globs and the output style. Prints
// each failed check and exits 1 when there is one.
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "../../cli/colors.hpp"
#include "../../cli/glob.hpp"
#include "../../cli/options.hpp"
#include "../../cli/output.hpp"
#include "failed_checks.hpp"

namespace {

using namespace tempiro::cli;

using failed_checks::check;

// Takes its arguments by value so that each check can pass a braced list. The list holds what
// follows the program's name, so parse({}) is a run without options. A refused command line shows
// in the result's error, which is empty when the options were accepted.
OptionsOrError parse(std::vector<std::string> args) { return parse_options(args); }

// Runs the short and the long spellings through the same checks, so a pair whose two names drift
// apart fails for one of the two results.
void test_flags_short_and_long() {
    // Each pair names the same option; grouped short flags read as separate ones.
    const Options a = parse({"-lHZisc", "-R"}).options;
    const Options b = parse({"--files-with-matches", "--with-filename", "--null", "--ignore-case",
                             "--no-messages", "--count", "--dereference-recursive"})
                          .options;
    for (const Options* o : {&a, &b}) {
        // with_filename is an optional bool, so it is compared with true; testing it bare would
        // also pass for a value of false. The count field stays set beside files_with_matches: the
        // parser records both and does not drop -c when -l is given.
        check(o->files_with_matches && o->null_after_path && o->ignore_case && o->no_messages &&
                  o->count && o->dereference_recursive && o->with_filename == true,
              "the short and the long forms set the same fields");
        // recursive must stay false here although -R was given: -R sets dereference_recursive
        // alone, so code that asks whether to descend has to look at both fields.
        check(!o->files_without_match && !o->quiet && !o->recursive && !o->json,
              "no field is set that was not asked for");
    }
    // -h is --no-filename, as in grep; the last of -H and -h wins.
    check(parse({"-h"}).options.with_filename == false, "-h is --no-filename");
    check(parse({"-h"}).options.help == false, "-h does not ask for help");
    check(parse({"-hH"}).options.with_filename == true, "-H after -h wins");
    // Unset is a third state that must survive parsing. The output style fills it in from the
    // inputs: test_output_forms expects no path for one plain input and a path otherwise, while -H
    // and -h override either.
    check(!parse({}).options.with_filename.has_value(), "with_filename has no default of its own");
    // Only acceptance is checked: the two flags must give no error, and no field is expected to
    // change.
    check(parse({"-on"}).error.empty(), "-o and -n are accepted");
    // grep's other spellings.
    check(parse({"--word-regexp"}).options.whole_words && parse({"--silent"}).options.quiet,
          "--word-regexp is -w and --silent is -q");
}

// Covers options given more than once, where a later one replaces an earlier one, and the number
// forms of -m that mean no limit.
void test_grep_overrides() {
    // The last of -l and -L wins; either beats -c, whatever the order.
    struct Case {
        std::vector<std::string> args;
        bool with, without;
    };
    // In the third case -l sets one field, -c leaves it alone, and -L then clears it and sets the
    // other, so exactly one of the two is true at the end. The last case has -c before -l in one
    // group, and -l still takes effect.
    const Case cases[] = {
        {{"-lL"}, false, true}, {{"-Ll"}, true, false}, {{"-l", "-c", "-L"}, false, true},
        {{"-L", "--files-with-matches"}, true, false}, {{"-cl"}, true, false},
    };
    for (const Case& c : cases) {
        const Options o = parse(c.args).options;
        check(o.files_with_matches == c.with && o.files_without_match == c.without,
              "-l and -L after " + c.args[0]);
    }
    // -m as grep reads it: a sign may come first; negative, or past any count, is no limit.
    const std::pair<const char*, std::optional<std::uint64_t>> counts[] = {
        {"3", 3u}, {"+3", 3u}, {"0", 0u}, {"-0", 0u}, {"-1", std::nullopt}, {"-12", std::nullopt},
        {"18446744073709551615", UINT64_MAX}, {"18446744073709551616", std::nullopt},
        {"99999999999999999999999", std::nullopt}, {"-99999999999999999999999", std::nullopt},
    };
    // The option is given twice so that each value is also read over a limit already set, and must
    // give the same result. The error is compared as well, because an unset max_count alone would
    // not tell "no limit" from a count that was refused. 18446744073709551615 is the largest
    // 64-bit count and is kept; one more becomes no limit, not an error.
    for (const auto& [value, count] : counts) {
        const OptionsOrError parsed = parse({"-m", value, "-m", value});
        check(parsed.error.empty() && parsed.options.max_count == count, std::string("-m ") + value);
    }
    // The test is for an absent value, not for zero: a limit of 0 would be present and fail here.
    check(!parse({"-m", "2", "-m", "-1"}).options.max_count, "a later -m -1 lifts an earlier limit");
    // Binary files and encodings.
    using Binary = Options::Binary;
    // The options share one field and the last one wins, whichever spelling it has: -aI ends as
    // WithoutMatch, and -I followed by --binary-files binary goes back to Skip, the default.
    const std::pair<std::vector<std::string>, Binary> binaries[] = {
        {{}, Binary::Skip}, {{"-a"}, Binary::Text}, {{"--text"}, Binary::Text}, {{"-I"}, Binary::WithoutMatch},
        {{"-aI"}, Binary::WithoutMatch}, {{"--binary-files=text"}, Binary::Text},
        {{"-I", "--binary-files", "binary"}, Binary::Skip}, {{"--binary-files=without-match"}, Binary::WithoutMatch},
    };
    // The first case has no arguments, so args[0] may be read for the message only after the test
    // for an empty list.
    for (const auto& [args, binary] : binaries)
        check(parse(args).options.binary == binary, args.empty() ? "binary files by default" : "binary files: " + args[0]);
    // Encoding names are matched without regard to case: the error message in test_errors lists
    // the name as latin1, and LATIN1 is accepted. Without the option the field stays unset, so the
    // default can be told from an explicit choice.
    check(!parse({}).options.encoding && parse({"--encoding=LATIN1"}).options.encoding == Encoding::Latin1,
          "no --encoding, and --encoding=LATIN1");
    // After -- the word -I is an input. As a long option it has to be refused, so that an option
    // with only a short letter cannot be reached through two dashes.
    check(parse({"--", "-I"}).options.inputs == std::vector<std::string>{"-I"} && !parse({"--I"}).error.empty(),
          "-I has no long name");
}

// Goes through the ways a value can be attached: in the same word (-m3), in the next word
// (--include GLOB) and after an equals sign (--include=GLOB). Options that gather values keep them
// in the order given.
void test_values() {
    const Options o = parse({"-m3", "--include", "*.txt", "--include=*.md", "--exclude", "a?",
                             "--exclude-dir=build", "-j", "4", "--block-size=4096", "--color=always"})
                          .options;
    check(o.max_count == 3u, "-m3 takes the rest of the word");
    check(o.include == std::vector<std::string>{"*.txt", "*.md"}, "--include gathers every GLOB");
    check(o.exclude == std::vector<std::string>{"a?"} && o.exclude_dir == std::vector<std::string>{"build"},
          "--exclude and --exclude-dir");
    check(o.jobs == 4 && o.block_size == 4096, "-j and --block-size");
    check(o.color == Options::Color::Always, "--color=always");
    // Zero must be stored as a limit of its own, since an unset max_count means no limit at all.
    check(parse({"-m", "0"}).options.max_count == 0u, "-m 0 is a count");
    check(parse({"--colour=never"}).options.color == Options::Color::Never, "--colour is --color");
    check(parse({"--color"}).options.color == Options::Color::Auto, "--color alone is auto");
    // Because the value of --color is optional, the next word cannot be taken for it; doing so
    // would swallow an input file's name.
    check(parse({"--color", "always"}).options.inputs == std::vector<std::string>{"always"},
          "--color takes its value only after '='");
    check(parse({"-c", "--", "-l", "-"}).options.inputs == std::vector<std::string>{"-l", "-"},
          "after --, and '-', are inputs");
}

void test_errors() {
    // The whole message is compared, so a change of wording in the parser has to be made here too.
    // A bad letter in a group is named alone: -cx complains of -x. An option that needs a value
    // takes the next word even when it starts with a dash, so -m --1 is an invalid count and not a
    // missing value. A block size of 4095 is one below the minimum, and the twenty nines are past
    // what 64 bits hold, which has a message of its own.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-cx"}, "unknown option '-x'"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--include"}, "option '--include' needs a value"},
        {{"-m"}, "option '-m' needs a value"},
        {{"-m", "--1"}, "invalid count '--1' for --max-count (expected a whole number)"},
        {{"-m", "-"}, "invalid count '-' for --max-count (expected a whole number)"},
        {{"-m", "1x"}, "invalid count '1x' for --max-count (expected a whole number)"},
        {{"--block-size", "4095"}, "invalid block size '4095' (expected at least 4096 bytes)"},
        {{"--block-size", "99999999999999999999"},
         "invalid block size '99999999999999999999' (too large: at most " +
             std::to_string(std::numeric_limits<std::size_t>::max()) + " bytes)"},
        {{"--encoding", "utf-32"},
         "invalid argument 'utf-32' for --encoding (expected utf-8, utf-16, utf-16le, utf-16be, latin1 or "
         "windows-1252)"},
        {{"--binary-files=yes"}, "invalid argument 'yes' for --binary-files (expected binary, text or without-match)"},
        {{"--block-size", " 8192"}, "invalid block size ' 8192' (expected at least 4096 bytes)"},
        {{"--color=sometimes"}, "invalid argument 'sometimes' for --color (expected auto, always or never)"},
        {{"-j", "1025"}, "invalid number of jobs '1025' (expected 1 to 1024)"},
    };
    for (const auto& [args, message] : cases) {
        const std::string error = parse(args).error;
        check(error == message, "'" + args[0] + "' gives \"" + error + "\", not \"" + message + "\"");
    }
}

void test_dates() {
    struct Case {
        const char* text;
        bool valid;
        std::int32_t year;
    };
    // At most one sign may come before the year, which needs at least four digits; month and day
    // need exactly two each, without signs or blanks. Year 0 exists and is a leap year, hence
    // 0000-02-29. The years run from -262143 to 262142, and the neighbours on both sides fail. The
    // years around 2147483648 lie at the edge of 32 bits and must be refused, not wrapped into the
    // range. For invalid texts the year column is only a filler.
    const Case cases[] = {
        {"2024-05-15", true, 2024},      {"+2024-05-15", true, 2024},     {"-0001-01-01", true, -1},
        {"0000-02-29", true, 0},         {"262142-12-31", true, 262142}, {"-262143-01-01", true, -262143},
        {"--2024-01-01", false, 0},      {"+-2024-01-01", false, 0},      {"-+2024-01-01", false, 0},
        {"++2024-01-01", false, 0},      {"262143-01-01", false, 0},      {"-262144-12-31", false, 0},
        {"2147483648-01-01", false, 0},  {"--2147483648-01-01", false, 0}, {"-2147483648-01-01", false, 0},
        {"99999999999-01-01", false, 0}, {"024-05-15", false, 0},          {"2024-5-15", false, 0},
        {"2024-05-1", false, 0},         {"2024-05-15-", false, 0},       {"2024--5-15", false, 0},
        {"2024-02-30", false, 0},        {"2024-13-01", false, 0},        {"2024-00-10", false, 0},
        {"2024-+5-15", false, 0},        {"2024-05-+1", false, 0},        {"", false, 0},
        {"-", false, 0},                 {" 2024-05-15", false, 0},       {"2024-05-15 ", false, 0},
    };
    for (const Case& c : cases) {
        const auto date = parse_date(c.text);
        // The year is read only when there is a date, since an empty optional must not be
        // dereferenced. Comparing it catches a sign or digits that were accepted but lost.
        check(date.has_value() == c.valid && (!date || date->year() == c.year),
              std::string("parse_date(\"") + c.text + "\")");
    }
    // The expected range is built from CalendarDate's own limits, so the message has to follow
    // them when they change.
    const std::string error = parse({"--today", "--2024-01-01"}).error;
    check(error == "invalid date '--2024-01-01' for --today (expected YYYY-MM-DD, years " +
                       std::to_string(tempiro::CalendarDate::min_year) + " to " +
                       std::to_string(tempiro::CalendarDate::max_year) + ")",
          "the --today error names the range: " + error);
}

void test_help_lists_every_option() {
    const std::string help = help_text();
    // These are plain substring searches, so the blanks in some entries matter: those around -I
    // tie it to an entry of its own, and the six before --help show that it is listed without a
    // short letter.
    for (const char* name : {"--today", "--json", "-w, --whole-words", "-i, --ignore-case", "-c, --count",
                             "-l, --files-with-matches", "-L, --files-without-match", "-q, --quiet",
                             "-m, --max-count N", "-H, --with-filename", "-h, --no-filename", "-Z, --null",
                             "--color[=WHEN]", "-r, --recursive", "-R, --dereference-recursive",
                             "--hidden", "--include GLOB", "--exclude GLOB", "--exclude-dir GLOB",
                             "-s, --no-messages", "--line-buffered", "-o, --only-matching",
                             "-n, --line-number", "-j, --jobs N", "--block-size BYTES", "      --help",
                             "-V, --version", "64 MiB", "--encoding NAME", "-a, --text", "  -I  ",
                             "--binary-files TYPE", "8 KiB"})
        check(help.find(name) != std::string::npos, std::string("--help shows ") + name);
    // The sizes are the program's own constants, not copies of them.
    check(help.find("default: " + std::to_string(default_piece_size) + ", at least " +
                    std::to_string(min_piece_size)) != std::string::npos,
          "--help gives the piece sizes");
    check(help.find("\n\n\n") == std::string::npos && help.find(" \n") == std::string::npos,
          "--help has no empty lines in a row and no line that ends in a blank");
    check(help.find(std::to_string(tempiro::CalendarDate::min_year)) != std::string::npos &&
              help.find(std::to_string(tempiro::CalendarDate::max_year)) != std::string::npos,
          "--help gives the years of --today");
    // The help column stays aligned: every option line's text starts at the same place.
    std::size_t at = 0;
    // Each turn takes one line and moves past its line feed. The text must end in a line feed:
    // then the last find succeeds and at + 1 equals help.size(), which ends the loop.
    for (std::size_t line = 0; line < help.size(); line = at + 1) {
        at = help.find('\n', line);
        const std::string text = help.substr(line, at - line);
        std::size_t columns = 0;
        // Counts characters, not bytes, by leaving out UTF-8 continuation bytes, whose top two
        // bits are 10. For "ç", bytes C3 A7, C3 is counted and A7 is not, which gives one column.
        for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        check(columns <= 80, "--help lines fit 80 columns: " + text);
        // The search starts after the indentation, which is six blanks on lines without a short
        // letter; from there two blanks in a row are the gap between the names and their
        // description.
        const bool names_alone = text.find("  ", 6) == std::string::npos;  // too long to share a line
        // Positions count from 0: a blank at 25 and text at 26 put every description in the same
        // column. The length is tested first, so that both positions exist.
        if ((text.rfind("  -", 0) == 0 || text.rfind("      --", 0) == 0) && !names_alone)
            check(text.size() > 26 && text[25] == ' ' && text[26] != ' ', "aligned: " + text);
    }
}

void test_globs() {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A question mark takes one whole character, so it matches the two bytes of "ç" and two of
    // them do not; a byte that is not UTF-8 counts as one character. A "]" placed first in a
    // bracket and a "-" placed last stand for themselves, and a bracket that is never closed is
    // matched literally. The long run of a's without a b makes a matcher with several stars try
    // many splits before it fails.
    const Case cases[] = {
        {"*.txt", "notas.txt", true},   {"*.txt", "notas.txt.bak", false}, {"*.txt", ".txt", true},
        {"*", "", true},                {"?", "", false},                  {"?", "ç", true},
        {"??", "ç", false},             {"a*b*c", "aXbYbZc", true},        {"a*b*c", "aXbYbZ", false},
        {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"[abc].md", "b.md", true},     {"[!abc].md", "b.md", false},      {"[^abc].md", "d.md", true},
        {"[a-c]x", "cx", true},         {"[a-c]x", "dx", false},           {"[]]", "]", true},
        {"[a-]", "-", true},            {"[à-ú]", "é", true},              {"[é]", "e", false},
        {"[abc", "[abc", true},         {"[abc", "a", false},              {"\\*", "*", true},
        {"\\*", "a", false},            {"*\\?", "a?", true},              {"build", "build", true},
        {"build", "Build", false},      {"dados\xff", "dados\xff", true},  {"dados?", "dados\xff", true},
    };
    for (const Case& c : cases)
        check(glob_match(c.pattern, c.name) == c.matches,
              std::string("glob_match(\"") + c.pattern + "\", \"" + c.name + "\")");
}

void test_output_forms() {
    const tempiro::CalendarDate today = *tempiro::CalendarDate::from_ymd(2024, 5, 15);
    const Found found{"amanhã", tempiro::HumanDateExpr::relative_day(tempiro::RelativeDay::Tomorrow),
                      3, 9, 20, 27};
    // Whether there is one plain input and whether output goes to a terminal are passed in, so the
    // checks do not depend on where the test runs.
    const auto style_for = [](std::vector<std::string> args, bool one_plain_input, bool terminal) {
        return output_style(parse(args).options, one_plain_input, terminal);
    };
    struct Case {
        std::vector<std::string> args;
        bool one_plain_input;
        std::string line, count, path;
    };
    // With -Z a NUL takes the place of the colon after the path, and of the line feed when the
    // path stands alone. Strings that hold a NUL are built with an explicit length, since
    // otherwise they would end before it: 7 bytes of path and the NUL make 8, and the coloured
    // path has 21 bytes before its NUL. The path alone is printed even with -h, and JSON keeps its
    // path whatever -h says.
    const Case cases[] = {
        {{}, false, "d/a.txt:3:9: amanhã 2024-05-16\n", "d/a.txt:2\n", "d/a.txt\n"},
        {{}, true, "3:9: amanhã 2024-05-16\n", "2\n", "d/a.txt\n"},
        {{"-H"}, true, "d/a.txt:3:9: amanhã 2024-05-16\n", "d/a.txt:2\n", "d/a.txt\n"},
        {{"-h"}, false, "3:9: amanhã 2024-05-16\n", "2\n", "d/a.txt\n"},
        {{"-Z"}, false, std::string("d/a.txt\0", 8) + "3:9: amanhã 2024-05-16\n",
         std::string("d/a.txt\0", 8) + "2\n", std::string("d/a.txt\0", 8)},
        // grep's colours: separators too, each sequence followed by \e[K; a NUL after the path plain.
        {{"--color=always"}, false,
         "\x1b[35m\x1b[Kd/a.txt\x1b[m\x1b[K\x1b[36m\x1b[K:\x1b[m\x1b[K\x1b[32m\x1b[K3\x1b[m\x1b[K"
         "\x1b[36m\x1b[K:\x1b[m\x1b[K\x1b[32m\x1b[K9\x1b[m\x1b[K\x1b[36m\x1b[K:\x1b[m\x1b[K "
         "\x1b[01;31m\x1b[Kamanhã\x1b[m\x1b[K 2024-05-16\n",
         "\x1b[35m\x1b[Kd/a.txt\x1b[m\x1b[K\x1b[36m\x1b[K:\x1b[m\x1b[K2\n", "\x1b[35m\x1b[Kd/a.txt\x1b[m\x1b[K\n"},
        {{"--color=always", "-Z"}, false,
         std::string("\x1b[35m\x1b[Kd/a.txt\x1b[m\x1b[K\0", 22) + "\x1b[32m\x1b[K3\x1b[m\x1b[K"
         "\x1b[36m\x1b[K:\x1b[m\x1b[K\x1b[32m\x1b[K9\x1b[m\x1b[K\x1b[36m\x1b[K:\x1b[m\x1b[K "
         "\x1b[01;31m\x1b[Kamanhã\x1b[m\x1b[K 2024-05-16\n",
         std::string("\x1b[35m\x1b[Kd/a.txt\x1b[m\x1b[K\0", 22) + "2\n",
         std::string("\x1b[35m\x1b[Kd/a.txt\x1b[m\x1b[K\0", 22)},
        {{"--json", "-h", "--color=always"}, true, "", "{\"path\": \"d/a.txt\", \"count\": 2}\n",
         "{\"path\": \"d/a.txt\"}\n"},
    };
    for (const Case& c : cases) {
        const OutputStyle style = style_for(c.args, c.one_plain_input, false);
        std::string line, count, path;
        // The JSON case expects an empty line here, because matches in JSON are written by
        // append_json, which is checked at the end of this function.
        if (!style.json) append_line(line, "d/a.txt", found, today, style);
        append_count(count, "d/a.txt", 2, style);
        append_path(path, "d/a.txt", style);
        const std::string args = c.args.empty() ? "no options" : c.args[0];
        check(line == c.line, "the line with " + args + ": " + line);
        check(count == c.count, "the count with " + args + ": " + count);
        check(path == c.path, "the path alone with " + args + ": " + path);
    }
    check(!style_for({"--json", "--color=always"}, false, true).color, "JSON is never coloured");
    check(!style_for({}, false, false).color && !style_for({"--color=never"}, false, true).color,
          "--color=auto and never without a terminal");

    // GREP_COLORS as grep reads it.
    struct Colored {
        const char* spec;
        std::string line;
    };
    // In the third case ln is not named and keeps its default 32, while bn moves the column to 33.
    // The last two cases differ in what stops the reading: 3x ends it, so the later ms= is not
    // seen and the match keeps 01;31, whereas an empty entry between two colons is skipped and ms=
    // does make the match plain.
    const Colored colored[] = {
        {"", "\x1b[32m\x1b[K3\x1b[m\x1b[K\x1b[36m\x1b[K:\x1b[m\x1b[K\x1b[32m\x1b[K9\x1b[m\x1b[K"
             "\x1b[36m\x1b[K:\x1b[m\x1b[K \x1b[01;31m\x1b[Kamanhã\x1b[m\x1b[K 2024-05-16\n"},
        // Empty values leave a part plain; ne drops \e[K; mt is ms; bn is the column.
        {"ln=:se=:ms=4:ne", "3:\x1b[32m9\x1b[m: \x1b[4mamanhã\x1b[m 2024-05-16\n"},
        {"mt=1;34:bn=33:ne:se=", "\x1b[32m3\x1b[m:\x1b[33m9\x1b[m: \x1b[1;34mamanhã\x1b[m 2024-05-16\n"},
        // Unknown names, the ones with no use here and names without their value are passed over.
        {"xx=1:sl=7:cx=2:rv:mc=5:ln:ne:ln=:bn=:se=", "3:9: \x1b[01;31mamanhã\x1b[m 2024-05-16\n"},
        // A value that is no SGR ends the reading, keeping what came before.
        {"ne:ln=:bn=:se=:ms=3x:ms=", "3:9: \x1b[01;31mamanhã\x1b[m 2024-05-16\n"},
        {"ne:ln=:bn=:se=::ms=", "3:9: amanhã 2024-05-16\n"},
    };
    for (const Colored& c : colored) {
        // Colour is switched on by the option and then only the palette is replaced; -h leaves the
        // path out, so the expected lines show just the parts under test.
        OutputStyle style = style_for({"--color=always", "-h"}, false, false);
        style.colors = parse_grep_colors(c.spec);
        std::string line;
        append_line(line, "d/a.txt", found, today, style);
        check(line == c.line, std::string("GREP_COLORS=") + c.spec + ": " + line);
    }

    std::string json;
    // The byte FF cannot stand in UTF-8 text, so "path" shows the replacement character U+FFFD,
    // bytes EF BF BD, and path_bytes gives the real name as numbers, with 255 in its place. Only
    // the start of the object is compared.
    append_json(json, "d/\xff.txt", found, today, {});
    check(json.rfind("{\"path\": \"d/\xEF\xBF\xBD.txt\", \"path_bytes\": [100, 47, 255, 46, 116, 120, 116], "
                     "\"line\": 3,", 0) == 0,
          "a path that is not UTF-8 has its bytes too: " + json);
    // append_json adds to the string it is given; without this the path_bytes of the first object
    // would still be found below.
    json.clear();
    append_json(json, "d/ç.txt", found, today, {});
    check(json.find("path_bytes") == std::string::npos, "a UTF-8 path has no path_bytes: " + json);
}

}  // namespace

// A failed check only adds to the tally, so every group runs whatever the earlier ones found. The
// status has to be taken last, once all of them have counted.
int main() {
    test_flags_short_and_long();
    test_grep_overrides();
    test_values();
    test_errors();
    test_dates();
    test_help_lists_every_option();
    test_globs();
    test_output_forms();
    return failed_checks::failures_status();
}
