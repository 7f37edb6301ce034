// The places' tests ask the grammar's lists through sets of packed keys
// (word_keys.hpp): a WordSet holds a word exactly when one of its tables
// does, and WordEnds says which of its words a word ends with. Checked
// against the plain definitions over the grammar's words, words they begin
// and that begin them, and random words of up to twenty bytes, some of them
// no letters (words, as the tests read them, hold no zero byte).
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "wide/word_keys.hpp"
#include "wide_vocabulary_words.hpp"

namespace {

namespace v = tempiro::wide::vocabulary;
using namespace std::string_view_literals;

constexpr tempiro::wide::WordSet<128> followers(v::number_marks, v::number_joins, v::months, v::units);
constexpr std::string_view ends[] = {"e"sv, "de"sv, "até"sv, "primavera"sv, "eira"sv, "sáb"sv, "1ª"sv};
constexpr tempiro::wide::WordEnds word_ends(ends, v::number_leads);

bool in_tables(std::string_view word) {
    const auto in = [&](const auto& table) {
        for (const auto& entry : table)
            if (tempiro::wide::text_of_entry(entry) == word) return true;
        return false;
    };
    return in(v::number_marks) || in(v::number_joins) || in(v::months) || in(v::units);
}

std::vector<std::string_view> all_ends() {
    std::vector<std::string_view> all(std::begin(ends), std::end(ends));
    all.insert(all.end(), std::begin(v::number_leads), std::end(v::number_leads));
    return all;
}

// The words asked: the grammar's, their starts and longer words, odd bytes.
std::vector<std::string> words_to_ask() {
    std::vector<std::string> words = wide_vocabulary_words();
    add_words(words, v::number_marks);
    add_words(words, v::number_joins);
    const std::size_t listed = words.size();
    for (std::size_t i = 0; i < listed; ++i) {
        const std::string w = words[i];
        for (std::size_t n = 0; n < w.size(); ++n) words.push_back(w.substr(0, n));
        words.push_back(w + "s");
        words.push_back("x" + w);
    }
    std::mt19937 random(2024);
    constexpr std::string_view bytes = "aeiosdmhrt\xC3\xA1\xA9\xAA \x01\xFF"sv;
    for (int n = 0; n < 20000; ++n) {
        std::string w(random() % 21, ' ');
        for (char& c : w) c = bytes[random() % bytes.size()];
        words.push_back(w);
    }
    return words;
}

}  // namespace

int main() {
    const std::vector<std::string_view> listed_ends = all_ends();
    int faults = 0;
    const std::vector<std::string> words = words_to_ask();
    for (const std::string& word : words) {
        const bool has = followers.has(std::string_view(word));
        if (has != in_tables(word) && ++faults <= 5)
            std::printf("the set says %d for \"%s\"\n", has, word.c_str());
        if (word.size() > tempiro::wide::WordKey::most) continue;
        const std::uint64_t found = word_ends.ending(tempiro::wide::WordKey::of_end(word));
        for (std::size_t i = 0; i < listed_ends.size(); ++i) {
            const bool ends_with = std::string_view(word).ends_with(listed_ends[i]);
            if (((found >> i) & 1) != ends_with && ++faults <= 5)
                std::printf("the ends say %d for \"%s\" ending with \"%.*s\"\n", !ends_with, word.c_str(),
                            static_cast<int>(listed_ends[i].size()), listed_ends[i].data());
        }
    }
    std::printf("%zu words, %d faults\n", words.size(), faults);
    return faults ? 1 : 0;
}
