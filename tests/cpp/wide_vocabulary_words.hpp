// The wide grammar's own words, for the random texts of the wide checks:
// the words of its tables (a table of entries gives their texts).
#pragma once

#include <string>
#include <vector>

#include "locales/pt_br_wide/vocabulary.hpp"

template <class Table>
void add_words(std::vector<std::string>& words, const Table& table) {
    for (const auto& entry : table) {
        if constexpr (requires { entry.text; }) words.emplace_back(entry.text);
        else words.emplace_back(entry);
    }
}

// The words of dates and times both checks read: months, weekdays, counts,
// units, parts of the day and their leads, «próximo», «início», year leads.
inline std::vector<std::string> wide_vocabulary_words() {
    namespace v = tempiro::wide::vocabulary;
    std::vector<std::string> words;
    add_words(words, v::months);
    add_words(words, v::month_abbreviations);
    add_words(words, v::weekdays);
    add_words(words, v::weekday_abbreviations);
    add_words(words, v::count_words);
    add_words(words, v::units);
    add_words(words, v::parts_of_day);
    add_words(words, v::part_leads);
    add_words(words, v::next_words);
    add_words(words, v::positions);
    add_words(words, v::year_leads);
    return words;
}
