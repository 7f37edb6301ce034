// The random texts of the agreement checks (prose_agreement.cpp,
// wide_agreement.cpp): pieces drawn from a list, most of them standing apart
// as words do.
#pragma once

#include <cstddef>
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

}  // namespace random_text
