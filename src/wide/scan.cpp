// The wide scan: the text cut into tokens, the library's phrases found by
// the prose scan taken as atoms, and the wide grammar tried at each word
// from the left; the longest phrase there is taken unless a rule drops it,
// and the scan goes on after it.
#include <algorithm>
#include <string>

#include "../locales/pt_br_wide/forms.hpp"
#include "../locales/pt_br_wide/rules.hpp"
#include "../locales/pt_br_wide/tokens.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/wide.hpp"
#include "tempiro/wide_rules.hpp"

namespace tempiro {
namespace {

bool bare_weekday(const WidePhrase& p) noexcept {
    return p.expr && p.expr->tag() == HumanDateExpr::Tag::ThisWeekWeekday && !p.has("day") &&
           !p.has("relation");
}

template <class Take>
void scan(std::string_view text, WideOptions options, Take take) {
    constexpr locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
    std::string folded;
    const std::vector<wide::Token> tokens = wide::tokenize(text, folded);
    const auto token_at = [&](std::size_t byte) {
        return static_cast<std::size_t>(
            std::lower_bound(tokens.begin(), tokens.end(), byte,
                             [](const wide::Token& t, std::size_t b) { return t.begin < b; }) -
            tokens.begin());
    };
    std::vector<wide::LibraryAtom> atoms;
    std::vector<int> atom_at(tokens.size(), -1);
    for (const Match& m : extract_prose(text, grammar, {options.ignore_case, options.start})) {
        const std::size_t first = token_at(m.begin), end = token_at(m.end);
        if (first >= tokens.size() || tokens[first].begin != m.begin) continue;
        atom_at[first] = static_cast<int>(atoms.size());
        atoms.push_back({first, end, m.expr});
    }
    wide::Forms forms(tokens, atoms, atom_at, options);
    std::size_t next_atom = 0;
    for (std::size_t k = token_at(options.start); k < tokens.size(); ++k) {
        while (next_atom < atoms.size() && atoms[next_atom].first < k) ++next_atom;
        std::optional<wide::Found> found = forms.at(k);
        if (!found) continue;
        // A phrase that would cut a library phrase after it in two gives way to it.
        bool cuts = false;
        for (std::size_t a = next_atom; a < atoms.size() && atoms[a].first < found->end; ++a)
            if (atoms[a].first > k && atoms[a].end > found->end) cuts = true;
        WideRule rule = cuts ? WideRule::None : wide::judge(tokens, *found);
        if (cuts || rule != WideRule::None) {
            if (rule != WideRule::None) {
                WidePhrase dropped = found->phrase;
                dropped.begin = tokens[k].begin;
                dropped.end = tokens[found->end - 1].end;
                take(dropped, rule);
            }
            // The library's phrase at k, if any, is kept whatever the wider one was.
            if (atom_at[k] < 0) continue;
            const wide::LibraryAtom& a = atoms[static_cast<std::size_t>(atom_at[k])];
            found = wide::Found{k, a.end, {}};
            found->phrase.kind = WideKind::Library;
            found->phrase.expr = a.expr;
            rule = WideRule::None;
        }
        WidePhrase& p = found->phrase;
        p.begin = tokens[k].begin;
        p.end = tokens[found->end - 1].end;
        if ((bare_weekday(p) || p.kind == WideKind::Range) && wide::past_tense(tokens, *found))
            p.set("tense", "past");
        take(p, WideRule::None);
        k = found->end - 1;
    }
}

}  // namespace

std::string_view wide_rule_name(WideRule rule) noexcept {
    switch (rule) {
        case WideRule::None: return "none";
        case WideRule::MealTime: return "a meal";
        case WideRule::Greeting: return "a greeting";
        case WideRule::RioDeJaneiro: return "Rio de Janeiro";
        case WideRule::StreetName: return "a street's name";
        case WideRule::NatalCity: return "Natal the city";
        case WideRule::VersionNumber: return "a version number";
        case WideRule::NounFixedDay: return "a day word as a noun";
        case WideRule::QuotedWord: return "a quoted word";
        case WideRule::PartOfDayAsNoun: return "an event named by the part of the day";
    }
    return "none";
}

std::vector<WidePhrase> extract_wide(std::string_view text, WideOptions options) {
    std::vector<WidePhrase> phrases;
    scan(text, options, [&](const WidePhrase& p, WideRule rule) {
        if (rule == WideRule::None) phrases.push_back(p);
    });
    return phrases;
}

std::vector<WideCandidate> wide_candidates(std::string_view text, WideOptions options) {
    std::vector<WideCandidate> out;
    scan(text, options, [&](const WidePhrase& p, WideRule rule) { out.push_back({p, rule}); });
    return out;
}

}  // namespace tempiro
