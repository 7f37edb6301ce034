// The stream scanner's own cost: a text scanned whole by extract_prose and
// by the exact scan, against the same text fed to the stream in stretches of
// 256 KiB, best of several interleaved rounds, in ns/B.
//
//     g++ -std=c++20 -O2 -Iinclude benchmarks/stream_speed.cpp build/libtempiro_core.a -o /tmp/stream_speed
//     /tmp/stream_speed FILE [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/scan.hpp"
#include "tempiro/stream.hpp"

namespace {

constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

// The receiver handed to both feed and finish: it ignores the bytes and only tallies phrases, so
// almost nothing but the stream's own work is timed.
struct Counter {
    std::size_t phrases = 0;
    void bytes(std::string_view) {}
    bool phrase(const tempiro::StreamPhrase<tempiro::Match>&) {
        ++phrases;
        return true;
    }
};

// Scan picks the rules the stream applies. The stream and its counter are new on each call, so no
// state passes from one round to the next.
template <class Scan>
std::size_t streamed(const std::string& text) {
    tempiro::Stream<Scan> stream;
    Counter counter;
    constexpr std::size_t stretch = std::size_t{256} << 10;
    // substr shortens the last stretch to what is left: 600000 bytes go in as 262144, 262144 and
    // 75712.
    for (std::size_t at = 0; at < text.size(); at += stretch)
        stream.feed(std::string_view(text).substr(at, stretch), counter);
    // The counter must be read after finish, which may still report phrases to it.
    stream.finish(counter);
    return counter.phrases;
}

// Runs f once and returns the wall time in seconds; the count leaves through `result`, as the
// return value is the time.
template <class F>
double seconds(F f, std::size_t& result) {
    const auto start = std::chrono::steady_clock::now();
    result = f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    // In seconds, starting far above a real run so that the first round replaces it. An index
    // means the same row in best, counts and names.
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    std::size_t counts[4] = {};
    for (int r = 0; r < rounds; ++r) {
        // The whole-text rows build their full result inside the timed call, while the stream rows
        // keep only a count.
        best[0] = std::min(best[0], seconds([&] { return tempiro::extract_prose(text, grammar).size(); }, counts[0]));
        best[1] = std::min(best[1], seconds([&] { return streamed<tempiro::ProseScan>(text); }, counts[1]));
        best[2] = std::min(best[2], seconds([&] { return tempiro::extract_matches_lenient(text, grammar).size(); }, counts[2]));
        best[3] = std::min(best[3], seconds([&] { return streamed<tempiro::ExactScan>(text); }, counts[3]));
    }
    const char* names[] = {"extract_prose, whole text", "Stream<ProseScan>, 256 KiB stretches",
                           "extract_matches_lenient, whole text", "Stream<ExactScan>, 256 KiB stretches"};
    // Seconds become ns/B here: 0.002 s over 1000000 bytes is 2 ns/B.
    for (int i = 0; i < 4; ++i)
        std::printf("%-40s %8.4f ns/B  %zu phrases\n", names[i], best[i] * 1e9 / static_cast<double>(text.size()),
                    counts[i]);
    std::printf("(best of %d interleaved rounds on a shared, noisy machine)\n", rounds);
}
