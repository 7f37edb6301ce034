// Speed of the scan on any UTF-8 text: each search for stops this processor
// has, alone, and extract_all with each of them, in ns per byte of text, the
// best of a number of rounds.
//
//     cmake -S . -B build -DTEMPIRO_BENCHMARKS=ON && cmake --build build --target scan_bench
//     build/scan_bench FILE [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/parse.hpp"

namespace {

constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

// The best time of `rounds` runs of `run`, in ns per byte of `text`; `run`
// returns a count that is printed, so that no run can be optimised away.
template <class Run>
double best_ns_per_byte(std::string_view text, int rounds, Run run, std::size_t& count) {
    double best = std::numeric_limits<double>::infinity();
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        count = run();
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / static_cast<double>(text.size()));
    }
    return best;
}

// Every stop of the text, batch after batch.
std::size_t all_stops(std::string_view text, tempiro::detail::StopSearch search) {
    std::size_t out[256];
    std::size_t stops = 0;
    for (std::size_t from = 0; from < text.size();) {
        const tempiro::detail::StopBatch batch = search(grammar.phrase_starts(), text, from, std::span(out));
        stops += batch.count;
        from = batch.scanned_to;
    }
    return stops;
}

std::size_t phrases(std::string_view text, tempiro::detail::StopSearch search) {
    return tempiro::detail::collect(tempiro::detail::as_expr, [&](auto found) {
               return tempiro::detail::scan_skipping(text, grammar, found, search);
           }).size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [ROUNDS]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    std::printf("%zu bytes, best of %d\n", text.size(), rounds);
    std::printf("%-8s %12s %10s %16s %10s\n", "search", "search ns/B", "stops", "extract_all ns/B",
                "phrases");
    for (const tempiro::detail::NamedStopSearch& named : tempiro::detail::stop_searches()) {
        const tempiro::detail::StopSearch search = named.search;
        std::size_t stops = 0, found = 0;
        const double alone = best_ns_per_byte(text, rounds, [&] { return all_stops(text, search); }, stops);
        const double scan = best_ns_per_byte(text, rounds, [&] { return phrases(text, search); }, found);
        std::printf("%-8s %12.3f %10zu %16.3f %10zu\n", named.name, alone, stops, scan, found);
    }
    return 0;
}
