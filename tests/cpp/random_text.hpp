// The random texts of the checks that compare two readings over many texts
// (prose_agreement.cpp, wide_agreement.cpp, wide_first_words.cpp,
// wide_scan_places.cpp): pieces drawn from a list, most of them standing
// apart as words do, and how many of them a run reads.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace random_text {

// Up to 40 pieces of `words`, seven in ten followed by a space, a comma, a
// line feed, a full stop or a quote.
inline std::string text_of(const std::vector<std::string>& words, std::mt19937& rng) {
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    static constexpr const char* separators[] = {" ", " ", " ", ", ", "\n", ". ", "“", "” "};
    std::string text;
    for (int k = length(rng); k > 0; --k) {
        text += words[pick(rng)];
        if (rng() % 10 < 7) text += separators[rng() % std::size(separators)];
    }
    return text;
}

// A check's run, from its command line: how many random texts (the first
// argument, 20,000 by default) and the seed they are drawn with (the
// second, 2024).
struct Run {
    long texts;
    unsigned seed;
};

inline Run run_of(int argc, char** argv) {
    return {argc > 1 ? std::atol(argv[1]) : 20000, argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 2024u};
}

// A fixture's sentences, then `texts` texts made by `make`.
template <class Sentences, class Make>
std::vector<std::string> after_sentences(const Sentences& sentences, long texts, Make make) {
    std::vector<std::string> all(std::begin(sentences), std::end(sentences));
    for (long t = 0; t < texts; ++t) all.push_back(make());
    return all;
}

}  // namespace random_text
