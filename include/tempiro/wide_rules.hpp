// The rules that drop a wide reading, by name, and the scan with the dropped
// readings kept and marked: for tests and for measuring the rules.
#pragma once

#include <string_view>
#include <vector>

#include "tempiro/wide.hpp"

namespace tempiro {

enum class WideRule : unsigned char {
    None,
    MealTime,    // «café da manhã de sábado», «lanche da tarde»
    Greeting,    // «boa noite», «bom dia»
    RioDeJaneiro,// «Rio de Janeiro»
    StreetName,  // «Rua 25 de Março», «Av. Sete de Setembro»
    NatalCity,   // «em Natal», «Natal (RN)»
    VersionNumber, // «versão 5.1.2024»
    NounFixedDay,  // «o amanha», «o ontem»: a day word as a noun
    QuotedWord,    // “ontem” spoken of as a word
    PartOfDayAsNoun, // «a noite de louvor», «uma tarde de autógrafos»
};

std::string_view wide_rule_name(WideRule rule) noexcept;

struct WideCandidate {
    WidePhrase phrase;
    WideRule dropped_by = WideRule::None;
};

// extract_wide's scan with the readings the rules dropped kept in the list
// and marked; the kept ones are exactly extract_wide's. A dropped reading
// hides nothing: the scan goes on at its next word, so a dropped reading
// may overlap the readings after it.
std::vector<WideCandidate> wide_candidates(std::string_view text, WideOptions options = {});

}  // namespace tempiro
