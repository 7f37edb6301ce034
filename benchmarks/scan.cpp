// Speed of the scan on any UTF-8 text, in ns per byte of text, the best of a
// number of interleaved rounds (each round runs every row once, so that a
// change of machine load touches all of them alike):
//
// - each search for stops this processor has, alone, and extract_matches
//   with it, with its time as a ratio to that of the search in use (the
//   processor's default unless TEMPIRO_SEARCH names another);
// - extract_matches with the search in use;
// - the ISA layer's counts, each version the processor has: the line feeds
//   (count_byte, beside one memchr call per line) and the characters
//   (count_chars);
// - broken UTF-8 read as the program reads it (extract_matches_lenient), on
//   the text as it is and with a lead byte cut short every 6 KiB, against
//   extract_matches on the same text.
//
//     cmake -S . -B build -DTEMPIRO_BENCHMARKS=ON && cmake --build build --target scan_bench
//     build/scan_bench FILE [ROUNDS]
//     TEMPIRO_SEARCH=portable build/scan_bench FILE [ROUNDS]
//
// benchmarks/scan_against.py runs two builds of it in turn, for the ratio of
// one version to another.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/detail/count_byte.hpp"
#include "tempiro/detail/count_chars.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/parse.hpp"
#include "tempiro/scan.hpp"

namespace {

constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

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

// The line feeds of the text, one memchr call per line.
std::size_t feeds_by_memchr(std::string_view text) {
    std::size_t feeds = 0;
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    while (const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        p = static_cast<const char*>(feed) + 1;
        ++feeds;
    }
    return feeds;
}

// The text with the lead byte of a two-byte character cut short every 6 KiB.
std::string with_cut_leads(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 6144 + 1);
    for (std::size_t i = 0; i < text.size(); i += 6144) {
        out += text.substr(i, 6144);
        out += '\xC3';
    }
    return out;
}

struct Row {
    std::string label;
    std::string_view text;
    std::function<std::size_t()> run;
    double best = std::numeric_limits<double>::infinity();
    std::size_t count = 0;
};

double ns_per_byte(Row& row) {
    const auto start = std::chrono::steady_clock::now();
    row.count = row.run();
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(row.text.size());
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
    const std::string cut = with_cut_leads(text);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    const char* forced = std::getenv("TEMPIRO_SEARCH");
    std::printf("%s %s %d: %zu bytes, best of %d; TEMPIRO_SEARCH=%s, search in use: %.*s\n",
                argv[0], argv[1], rounds, text.size(), rounds, forced ? forced : "",
                static_cast<int>(tempiro::search_name().size()), tempiro::search_name().data());

    std::vector<Row> rows;
    const auto searches = tempiro::detail::stop_searches();
    for (const auto& [name, search] : searches) {
        rows.push_back({std::string("search alone, ") + name, text,
                        [&, search = search] { return all_stops(text, search); }});
        rows.push_back({std::string("extract_matches, search ") + name, text, [&, search = search] {
                            return tempiro::detail::extract_matches_using(search, text, grammar)
                                .size();
                        }});
    }
    rows.push_back({"extract_matches, search in use", text,
                    [&] { return tempiro::extract_matches(text, grammar).size(); }});
    rows.push_back({"extract_matches, cut lead every 6 KiB", cut,
                    [&] { return tempiro::extract_matches(cut, grammar).size(); }});
    rows.push_back({"extract_matches_lenient, text as is", text,
                    [&] { return tempiro::extract_matches_lenient(text, grammar).size(); }});
    rows.push_back({"extract_matches_lenient, cut lead every 6 KiB", cut,
                    [&] { return tempiro::extract_matches_lenient(cut, grammar).size(); }});
    const std::size_t counts_from = rows.size();
    rows.push_back({"line feeds, memchr per line", text, [&] { return feeds_by_memchr(text); }});
    for (const tempiro::detail::Isa isa : tempiro::detail::isas) {
        const std::string name(tempiro::detail::isa_name(isa));
        if (const auto count = tempiro::detail::count_byte_versions()[isa]) {
            rows.push_back({"line feeds, count_byte " + name, text,
                            [&, count] { return count(text, '\n'); }});
        }
        if (const auto count = tempiro::detail::count_chars_versions()[isa]) {
            rows.push_back({"characters, count_chars " + name, text,
                            [&, count] { return static_cast<std::size_t>(count(text)); }});
        }
    }

    for (int r = 0; r < rounds; ++r) {
        for (Row& row : rows) row.best = std::min(row.best, ns_per_byte(row));
    }
    const double in_use_best = rows[2 * searches.size()].best;
    std::printf("%-62s %8s %9s %10s\n", "row", "ns/B", "vs in use", "count");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const bool scan = i < 2 * searches.size() ? i % 2 == 1 : i == 2 * searches.size();
        if (scan) {
            std::printf("%-62s %8.4f %9.2fx %10zu\n", row.label.c_str(), row.best,
                        row.best / in_use_best, row.count);
        } else {
            std::printf("%-62s %8.4f %10s %10zu\n", row.label.c_str(), row.best, "", row.count);
        }
    }
    std::size_t fastest = 0;
    for (std::size_t i = 0; i < searches.size(); ++i) {
        if (rows[2 * i].best < rows[2 * fastest].best) fastest = i;
    }
    std::printf("fastest search alone here: %s; in use: %.*s\n", searches[fastest].name,
                static_cast<int>(tempiro::search_name().size()), tempiro::search_name().data());
    std::printf("line feeds, memchr per line against count_byte: ");
    for (std::size_t i = counts_from + 1; i < rows.size(); ++i) {
        if (rows[i].label.rfind("line feeds", 0) == 0) {
            std::printf("%s%s %.1fx", i == counts_from + 1 ? "" : ", ",
                        rows[i].label.c_str() + std::strlen("line feeds, count_byte "),
                        rows[counts_from].best / rows[i].best);
        }
    }
    std::printf("\n");
    const auto ratio = [&](std::size_t slow, std::size_t fast) {
        return rows[slow].best / rows[fast].best;
    };
    const std::size_t in_use = 2 * searches.size();
    std::printf("extract_matches_lenient against extract_matches: %.2fx on the text as is, %.2fx "
                "with a cut lead every 6 KiB\n",
                ratio(in_use + 2, in_use), ratio(in_use + 3, in_use + 1));
    return 0;
}
