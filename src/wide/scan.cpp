// The wide scan: the library's phrases as the prose scan finds them, and
// the wide grammar's phrases around and between them.
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/wide.hpp"

namespace tempiro {

std::vector<WidePhrase> extract_wide(std::string_view text, WideOptions options) {
    constexpr locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
    std::vector<WidePhrase> phrases;
    for (const Match& match : extract_prose(text, grammar, {options.ignore_case, options.start})) {
        WidePhrase phrase;
        phrase.begin = match.begin;
        phrase.end = match.end;
        phrase.kind = WideKind::Library;
        phrase.expr = match.expr;
        phrases.push_back(phrase);
    }
    return phrases;
}

}  // namespace tempiro
