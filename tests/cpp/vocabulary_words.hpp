// Every word of the pt-BR vocabulary tables, in table order: what the
// agreement checks build their random texts from.
#pragma once

#include <string_view>
#include <vector>

#include "tempiro/locales/pt_br.hpp"

inline std::vector<std::string_view> vocabulary_words() {
    namespace vocabulary = tempiro::locales::pt_br::vocabulary;
    std::vector<std::string_view> words;
    const auto add = [&](const auto& table) {
        for (const auto& entry : table) words.push_back(tempiro::text_of(entry));
    };
    add(vocabulary::fixed_day_words);
    add(vocabulary::lead_words);
    add(vocabulary::number_words);
    add(vocabulary::weekday_forms);
    add(vocabulary::determiners);
    add(vocabulary::next_words);
    add(vocabulary::ordinal_words);
    add(vocabulary::month_forms);
    return words;
}
