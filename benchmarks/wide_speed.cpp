// Speed of the wide scan against the prose scan on any UTF-8 text, in ns per
// byte, the median of interleaved rounds (the machine may be busy, so the
// ratio measured in one run is what carries over).
//
//     cmake -S . -B build -DTEMPIRO_BENCHMARKS=ON && cmake --build build --target wide_speed
//     build/wide_speed FILE [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/wide.hpp"

namespace {

constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: wide_speed FILE [ROUNDS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    if (text.empty()) {
        std::fprintf(stderr, "wide_speed: %s is empty or unreadable\n", argv[1]);
        return 2;
    }
    struct Row {
        const char* name;
        std::size_t (*run)(std::string_view);
        std::vector<double> times;
        std::size_t count = 0;
    };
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
    for (int r = 0; r < rounds; ++r)
        for (Row& row : rows) {
            const auto start = std::chrono::steady_clock::now();
            row.count = row.run(text);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            row.times.push_back(std::chrono::duration<double, std::nano>(elapsed).count() /
                                static_cast<double>(text.size()));
        }
    std::printf("%zu bytes, median of %d interleaved rounds\n", text.size(), rounds);
    const double prose = median(rows[0].times);
    for (const Row& row : rows) {
        const double m = median(row.times);
        std::printf("%-28s %7.3f ns/byte  %8.1f MB/s  %7zu found  %.2fx the prose scan's time\n", row.name, m,
                    1e3 / m, row.count, m / prose);
    }
}
