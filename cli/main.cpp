// tempiro: finds Brazilian Portuguese date phrases in files.
#include <cstdio>
#include <ctime>

#include "options.hpp"
#include "run.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef TEMPIRO_VERSION
#define TEMPIRO_VERSION "unknown"
#endif

namespace {

// Today's date on the local clock; read once, before any thread starts, but
// through the reentrant forms all the same.
tempiro::CalendarDate local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return *tempiro::CalendarDate::from_ymd(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                            static_cast<unsigned>(local.tm_mday));
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const tempiro::cli::OptionsOrError parsed = tempiro::cli::parse_options(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tempiro: %s\nTry 'tempiro --help' for more information.\n", parsed.error.c_str());
        return 2;
    }
    const tempiro::cli::Options& options = parsed.options;
    if (options.help) {
        std::fputs(tempiro::cli::help_text, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (options.version) {
        std::puts("tempiro " TEMPIRO_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    return tempiro::cli::run(options, options.today ? *options.today : local_today());
}
