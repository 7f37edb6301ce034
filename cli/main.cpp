// tempiro: finds Brazilian Portuguese date phrases in files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "options.hpp"
#include "platform.hpp"
#include "tempiro/scan.hpp"
#include "run.hpp"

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

// Writes the text of --help or --version; 2, with the reason on standard
// error, when it cannot be written.
int print(const std::string& text) {
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    if (std::fflush(stdout) == 0 && written) return 0;
    const int reason = errno;
    std::fprintf(stderr, "tempiro: write error%s%s\n", reason ? ": " : "", reason ? std::strerror(reason) : "");
    return 2;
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
    if (options.help) return print(tempiro::cli::help_text());
    if (options.version) return print("tempiro " TEMPIRO_VERSION "\n");
    // A search forced through TEMPIRO_SEARCH that this processor lacks: the
    // user asked to measure or test that path, so running another is no answer.
    if (const std::string_view error = tempiro::search_error(); !error.empty()) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(error.size()), error.data());
        return 2;
    }
    return tempiro::cli::run(options, options.today ? *options.today : local_today());
}
