// The command line: what the user asked for, or why it cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding.hpp"
#include "tempiro/calendar.hpp"
#include "tempiro/wide.hpp"

namespace tempiro::cli {

// The smallest piece size (--block-size): smaller pieces cost far more in
// bookkeeping than they give in threads kept busy.
inline constexpr std::size_t min_piece_size = 4096;
inline constexpr std::size_t default_piece_size = std::size_t{8} << 20;

struct Options {
    std::vector<std::string> inputs;  // "-" is standard input; none means standard input
    std::optional<CalendarDate> today;  // none: today's local date
    bool json = false;
    bool whole_words = false;
    bool count = false;
    bool quiet = false;
    bool recursive = false;
    bool dereference_recursive = false;  // -R: follow symbolic links while recursing
    bool hidden = false;  // read hidden files and folders under -r
    std::vector<std::string> include;  // GLOBs a file's base name must match, one of them
    std::vector<std::string> exclude;  // GLOBs of files to skip
    std::vector<std::string> exclude_dir;  // GLOBs of folders to skip under -r
    bool files_with_matches = false;  // -l; the last of -l and -L wins, and either beats -c
    bool files_without_match = false;  // -L
    std::optional<bool> with_filename;  // -H / --no-filename; none: one input without, else with
    bool null_after_path = false;  // -Z
    bool ignore_case = false;  // -i
    enum class Color { Auto, Always, Never } color = Color::Auto;
    bool no_messages = false;  // -s
    std::optional<std::uint64_t> max_count;  // -m: stop reading an input after N phrases; none: no limit
    // Files that look binary (a NUL byte in their first binary_probe bytes,
    // open_input.hpp): left out when met under -r (Skip), read as any other
    // (Text, -a), or left out wherever they are (WithoutMatch, -I).
    enum class Binary { Skip, Text, WithoutMatch } binary = Binary::Skip;
    // --encoding; none: UTF-8, and a word on standard error for an input
    // that looks like Latin-1. A UTF-16 byte order mark is read whatever it says.
    std::optional<Encoding> encoding;
    bool line_buffered = false;
    bool every_position = false;  // the library's exact scan instead of the prose one
    // --forms: every date reference (the wide reading), or the library's
    // forms alone through the prose scan.
    enum class Forms { All, Library } forms = Forms::All;
    ReadChoices choices;  // --weekday, --next-weekday, --year
    std::optional<TimeOfDay> time;  // --time: the reference time of day
    bool typed_spellings = true;  // --no-typed-spellings turns it off
    bool help = false;
    bool version = false;
    unsigned jobs = 0;  // 0: one per core
    std::size_t block_size = default_piece_size;
};

struct OptionsOrError {
    Options options;
    std::string error;  // empty when the command line was read
};

// Whether an input is looked at for a NUL byte and left out when it has one:
// files met under a directory unless -a, those named too with -I; none when
// the text is asked to be UTF-16, which holds NUL bytes. (A file that begins
// with a UTF-16 byte order mark is never binary.)
bool probes_binary(const Options& options, bool under_directory) noexcept;

// The arguments after the program's name.
OptionsOrError parse_options(const std::vector<std::string>& arguments);

// A date written YYYY-MM-DD: the year has at least four digits and may have
// one sign, '+' or '-'; it must lie in the calendar's years.
std::optional<CalendarDate> parse_date(std::string_view text);

// The text of --help, written from the option table.
std::string help_text();

}  // namespace tempiro::cli
