// The prose scan: the grammar tried at word starts, a capital first letter
// folded in a copy of the bytes the phrase can span, and each reading judged
// by the rules before it is taken.
#include "initials.hpp"
#include "steps.hpp"
#include "tempiro/prose.hpp"

namespace tempiro {
namespace {

using PtBr = locales::pt_br::HumanDateParserBrazillianPortugueseParser;

// The grammar is tried at the places the search for initials gives
// (initials.hpp) that are word starts, directly on the text where the first
// letter is small and case is not folded, else on a folded copy, one step
// at a time (steps.hpp).
template <class Take>
void scan(std::string_view text, const PtBr& grammar, ProseOptions options, Take take) {
    prose::Steps steps(text, grammar, options);
    prose::Initials initials(grammar.phrase_starts(), text, options.ignore_case);
    for (;;) {
        const std::size_t i = initials.next(steps.from());
        if (i >= text.size()) return;
        steps.read(i, initials.literals(), take);
    }
}

}  // namespace

std::string_view prose_rule_name(ProseRule rule) noexcept {
    switch (rule) {
        case ProseRule::None: return "none";
        case ProseRule::OrdinalBeforeNoun: return "ordinal before a noun";
        case ProseRule::BareAbbreviation: return "abbreviation without its period";
        case ProseRule::NowadaysToday: return "hoje em dia";
        case ProseRule::NounFixedDay: return "hoje or amanhã as a noun";
        case ProseRule::QuotedWord: return "a quoted word";
        case ProseRule::DurationInDays: return "em N dias as a duration";
        case ProseRule::OrdinalInSequence: return "ordinal in a series";
        case ProseRule::TodayAgainstPast: return "hoje against the past";
        case ProseRule::NamedDay: return "a feast's name";
        case ProseRule::OrdinalThroughCoordination: return "ordinal through a coordination";
        case ProseRule::InsideProperName: return "inside a proper name";
    }
    return "none";
}

std::vector<Match> extract_prose(std::string_view text, const PtBr& grammar, ProseOptions options) {
    std::vector<Match> matches;
    scan(text, grammar, options, [&](const Match& match, ProseRule rule) {
        if (rule == ProseRule::None) matches.push_back(match);
    });
    return matches;
}

std::vector<ProseCandidate> prose_candidates(std::string_view text, const PtBr& grammar,
                                             ProseOptions options) {
    std::vector<ProseCandidate> candidates;
    scan(text, grammar, options, [&](const Match& match, ProseRule rule) {
        candidates.push_back({match, rule});
    });
    return candidates;
}

}  // namespace tempiro
