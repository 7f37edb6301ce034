// The command line: what the user asked for, or why it cannot be read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tempiro/calendar.hpp"

namespace tempiro::cli {

struct Options {
    std::vector<std::string> inputs;  // "-" is standard input; none means standard input
    std::optional<CalendarDate> today;  // none: today's local date
    bool json = false;
    bool whole_words = false;
    bool count = false;
    bool quiet = false;
    bool recursive = false;
    bool help = false;
    bool version = false;
    unsigned jobs = 0;  // 0: one per core
    std::size_t block_size = std::size_t{8} << 20;
};

struct OptionsOrError {
    Options options;
    std::string error;  // empty when the command line was read
};

OptionsOrError parse_options(int argc, char** argv);

// A date written YYYY-MM-DD (the year may have a sign and more digits).
std::optional<CalendarDate> parse_date(std::string_view text);

extern const char* const help_text;

}  // namespace tempiro::cli
