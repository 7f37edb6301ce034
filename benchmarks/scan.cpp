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
#include <vector>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/parse.hpp"

namespace {

constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

// The time of one run of `run`, in ns per byte of `text`; `run` returns a
// count that is printed, so that no run can be optimised away.
template <class Run>
double ns_per_byte(std::string_view text, Run run, std::size_t& count) {
    const auto start = std::chrono::steady_clock::now();
    count = run();
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(text.size());
}

// Every stop of the text, batch after batch.
std::size_t all_stops(std::string_view text, tempiro::detail::StopSearch search) {
    std::size_t out[256];
    std::size_t stops = 0;
    for (std::size_t from = 0; from < text.size();) {
        const tempiro::detail::StopBatch batch =
            search(grammar.phrase_starts(), text, from, std::span(out));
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
    // Interleaved rounds, each running every measurement once, so that a
    // change of machine load touches all of them alike.
    const auto searches = tempiro::detail::stop_searches();
    struct Figures {
        double alone = std::numeric_limits<double>::infinity();
        double scan = std::numeric_limits<double>::infinity();
        std::size_t stops = 0;
        std::size_t found = 0;
    };
    std::vector<Figures> figures(searches.size());
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < searches.size(); ++i) {
            const tempiro::detail::StopSearch search = searches[i].search;
            Figures& f = figures[i];
            const auto stops = [&] { return all_stops(text, search); };
            const auto scan = [&] { return phrases(text, search); };
            f.alone = std::min(f.alone, ns_per_byte(text, stops, f.stops));
            f.scan = std::min(f.scan, ns_per_byte(text, scan, f.found));
        }
    }
    for (std::size_t i = 0; i < searches.size(); ++i) {
        const Figures& f = figures[i];
        std::printf("%-8s %12.3f %10zu %16.3f %10zu\n", searches[i].name, f.alone, f.stops, f.scan,
                    f.found);
    }
    return 0;
}
