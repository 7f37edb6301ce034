// Speed of the prose scan against the exact scan on any UTF-8 text, in ns
// per byte, the median of interleaved rounds (the machine may be busy, so
// the ratio measured in one run is what carries over).
//
//     cmake -S . -B build -DTEMPIRO_BENCHMARKS=ON && cmake --build build --target prose_speed
//     build/prose_speed FILE [ROUNDS]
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
#include "tempiro/parse.hpp"
#include "tempiro/prose.hpp"

namespace {

constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

template <class Run>
double ns_per_byte(std::string_view text, Run run, std::size_t& count) {
    const auto start = std::chrono::steady_clock::now();
    count = run();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() /
           static_cast<double>(text.size());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: prose_speed FILE [ROUNDS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    if (text.empty()) {
        std::fprintf(stderr, "prose_speed: %s is empty or unreadable\n", argv[1]);
        return 2;
    }

    struct Row {
        const char* name;
        std::size_t (*run)(std::string_view);
        std::vector<double> times;
        std::size_t count = 0;
    };
    Row rows[] = {
        {"exact scan (extract_matches)",
         [](std::string_view t) { return tempiro::extract_matches(t, grammar).size(); },
         {}},
        {"prose scan (extract_prose)",
         [](std::string_view t) { return tempiro::extract_prose(t, grammar).size(); },
         {}},
        {"prose scan, ignore_case",
         [](std::string_view t) {
             return tempiro::extract_prose(t, grammar, {true, 0}).size();
         },
         {}},
    };
    for (int r = 0; r < rounds; ++r)
        for (Row& row : rows)
            row.times.push_back(ns_per_byte(
                text, [&] { return row.run(text); }, row.count));

    std::printf("%zu bytes, median of %d interleaved rounds\n", text.size(), rounds);
    const double exact = median(rows[0].times);
    for (const Row& row : rows) {
        const double m = median(row.times);
        std::printf("%-30s %7.3f ns/byte  %8.1f MB/s  %6zu phrases  %.2fx the exact scan's time\n",
                    row.name, m, 1e3 / m, row.count, m / exact);
    }
}
