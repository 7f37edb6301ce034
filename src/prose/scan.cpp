// The prose scan: the grammar tried at word starts, a capital first letter
// folded in a copy of the bytes the phrase can span, and each reading judged
// by the rules before it is taken.
#include <algorithm>
#include <bit>
#include <memory>

#include "initials.hpp"
#include "tempiro/detail/find_cut.hpp"
#include "tempiro/phrase_bytes.hpp"
#include "tempiro/prose.hpp"
#include "traps.hpp"
#include "words.hpp"

namespace tempiro {
namespace {

using PtBr = locales::pt_br::HumanDateParserBrazillianPortugueseParser;

// Where to end the copy of what the grammar reads from `begin`: at the
// first byte that may not sit in a phrase when one comes within the first
// 256 bytes, else at phrase_reach. Either way the grammar reads the copy as
// it reads the text.
std::size_t copy_end(std::string_view text, std::size_t begin) noexcept {
    const std::string_view window = text.substr(begin, 256);
    if (const std::size_t cut = detail::find_cut(window); cut < window.size()) return begin + cut;
    return phrase_reach(text, begin);
}

struct Reading {
    HumanDateExpr expr;
    std::size_t end = 0;
};

// The reading at `begin`, given what the exact test leaves there
// (PhraseStarts::literals_at), which the grammar need not find again; it is
// written into `reading`, which a call that fails may change too. (A reading
// handed back by value went through memory in pieces that the next loads
// could not take straight from the stores.)
bool match_at(std::string_view text, std::size_t begin, const PtBr& grammar,
              detail::PhraseStarts::Literals literals, Reading& reading) noexcept {
    Cursor cursor = text.substr(begin);
    if (const Result<HumanDateExpr> result = grammar.match_at(cursor, literals)) {
        reading.end = text.size() - cursor.size();
        reading.expr = *result;
        return reading.end > begin;
    }
    return false;
}

// The reading at `begin` with its capitals folded: the first letter's, or
// with ignore_case every one, in a copy of what the grammar can read there
// (copy_end). The search for initials has already tested the first
// bytes, folded. Most copies fit the buffer on the stack.
class Folding {
public:
    bool read(std::string_view text, std::size_t begin, const PtBr& grammar, bool all,
              Reading& reading) {
        const std::size_t length = copy_end(text, begin) - begin;
        char* bytes = small_;
        if (length > sizeof small_) {
            if (length > large_size_) large_.reset(new char[large_size_ = length]);
            bytes = large_.get();
        }
        prose::fold_copy(text.data() + begin, length, bytes, all);
        const std::string_view copy(bytes, length);
        if (!match_at(copy, 0, grammar, grammar.phrase_starts().literals_at(copy, 0), reading))
            return false;
        reading.end += begin;
        return true;
    }

private:
    char small_[256];
    std::unique_ptr<char[]> large_;
    std::size_t large_size_ = 0;
};

// The grammar is tried at the places the search for initials gives
// (initials.hpp) that are word starts, directly on the text where the first
// letter is small and case is not folded, else on a folded copy. A reading
// is taken when it ends at a word end and no rule drops it; either way the
// scan goes on after it (a dropped reading hides the words it covers:
// «próx. sáb» quoted is no «sáb» either). Without a reading it goes on at
// the next byte.
template <class Take>
void scan(std::string_view text, const PtBr& grammar, ProseOptions options, Take take) {
    Folding folding;
    Reading reading;
    const bool fold_all = options.ignore_case;
    prose::Initials initials(grammar.phrase_starts(), text, fold_all);
    std::size_t from = std::min(options.start, text.size());
    for (;;) {
        const std::size_t i = initials.next(from);
        if (i >= text.size()) return;
        from = i + 1;
        // The search has ruled out an ASCII letter or digit before.
        if (i > 0 && static_cast<unsigned char>(text[i - 1]) >= 0x80 &&
            prose::word_char_before_slow(text, i))
            continue;
        const auto first = static_cast<unsigned char>(text[i]);
        const bool read = first >= 'a' && !fold_all
                              ? match_at(text, i, grammar, initials.literals(), reading)
                              : folding.read(text, i, grammar, fold_all, reading);
        if (!read || prose::word_char_at(text, reading.end)) continue;
        const ProseRule rule = prose::judge(text, i, reading.end, reading.expr);
        take(Match{reading.expr, i, reading.end}, rule);
        from = reading.end;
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
