// tempiro: finds Brazilian Portuguese date phrases in files.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "options.hpp"
#include "platform.hpp"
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

}  // namespace

int main(int argc, char** argv) {
    namespace platform = tempiro::cli::platform;
    platform::prepare_standard_streams();
    // The arguments as UTF-8 wherever the system hands them over otherwise.
    std::vector<std::string> arguments = platform::arguments(argc, argv);
    std::vector<char*> utf8_argv{argc > 0 ? argv[0] : nullptr};
    for (std::string& argument : arguments) utf8_argv.push_back(argument.data());
    utf8_argv.push_back(nullptr);
    const tempiro::cli::OptionsOrError parsed =
        tempiro::cli::parse_options(static_cast<int>(utf8_argv.size() - 1), utf8_argv.data());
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
