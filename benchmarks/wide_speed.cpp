// Speed of the wide scan against the prose scan on any UTF-8 text, in ns per
// byte, the median of interleaved rounds (the machine may be busy, so the
// ratio measured in one run is what carries over).
//
//     cmake -S . -B build -DTEMPIRO_BENCHMARKS=ON && cmake --build build --target wide_speed
//     build/wide_speed FILE [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/wide.hpp"

#include "speed_rows.hpp"

namespace {

constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: wide_speed FILE [ROUNDS]\n");
        return 2;
    }
    const std::string text = speed_rows::file_text(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    if (text.empty()) {
        std::fprintf(stderr, "wide_speed: %s is empty or unreadable\n", argv[1]);
        return 2;
    }
    using speed_rows::Row;
    Row rows[] = {
        {"prose scan (extract_prose)", [](std::string_view t) { return tempiro::extract_prose(t, grammar).size(); },
         {}},
        {"wide scan (extract_wide)", [](std::string_view t) { return tempiro::extract_wide(t).size(); }, {}},
        {"wide scan, read", [](std::string_view t) {
             const auto today = *tempiro::CalendarDate::from_ymd(2024, 5, 15);
             std::size_t days = 0;
             for (const auto& p : tempiro::extract_wide(t)) days += tempiro::read(p, today).date.has_value();
             return days;
         },
         {}},
    };
    speed_rows::run_rounds(text, rows, rounds);
    std::printf("%zu bytes, median of %d interleaved rounds\n", text.size(), rounds);
    const double prose = speed_rows::median(rows[0].times);
    for (const Row& row : rows) {
        const double m = speed_rows::median(row.times);
        std::printf("%-28s %7.3f ns/byte  %8.1f MB/s  %7zu found  %.2fx the prose scan's time\n", row.name, m,
                    1e3 / m, row.count, m / prose);
    }
}
