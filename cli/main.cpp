// tempiro: finds Brazilian Portuguese date phrases in files.
#include <cstdio>
#include <string>

#include "options.hpp"
#include "platform.hpp"
#include "tempiro/scan.hpp"
#include "run.hpp"
#include "write.hpp"

#ifndef TEMPIRO_VERSION
#define TEMPIRO_VERSION "unknown"
#endif

namespace {

tempiro::CalendarDate local_today() {
    const tempiro::cli::platform::LocalDate today = tempiro::cli::platform::local_date();
    return *tempiro::CalendarDate::from_ymd(today.year, today.month, today.day);
}

}  // namespace

int main(int argc, char** argv) {
    tempiro::cli::platform::prepare_standard_streams();
    const tempiro::cli::OptionsOrError parsed =
        tempiro::cli::parse_options(tempiro::cli::platform::arguments(argc, argv));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tempiro: %s\nTry 'tempiro --help' for more information.\n", parsed.error.c_str());
        return 2;
    }
    const tempiro::cli::Options& options = parsed.options;
    if (options.help) return tempiro::cli::write_out(tempiro::cli::help_text()) ? 0 : 2;
    if (options.version) return tempiro::cli::write_out("tempiro " TEMPIRO_VERSION "\n") ? 0 : 2;
    // A search forced through TEMPIRO_SEARCH that this processor lacks: the
    // user asked to measure or test that path, so running another is no answer.
    if (const std::string_view error = tempiro::search_error(); !error.empty()) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(error.size()), error.data());
        return 2;
    }
    return tempiro::cli::run(options, options.today ? *options.today : local_today());
}
