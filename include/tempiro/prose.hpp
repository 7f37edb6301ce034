// The prose scan: the phrases a reader of running pt-BR text would take for
// dates. Beside the exact scan of scan.hpp, which tries every character
// position; this one tries word starts only, takes a phrase only when it ends
// at a word end, accepts a capital first letter, and drops the readings that
// real text shows to be something else (see src/prose/traps.cpp).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/match.hpp"

namespace tempiro {

struct ProseOptions {
    // Fold case throughout the phrase (ASCII and the accented Latin-1
    // capitals), so that «HOJE» and «Próxima SEXTA» are read too. Without
    // it only the first letter may be a capital.
    bool ignore_case = false;
    // The byte where scanning starts: the bytes before it are context only,
    // for telling a word start and for the rules that look at the words
    // before a phrase. No phrase begins before it.
    std::size_t start = 0;
};

// How many bytes before a position the scan looks at: whether a word begins
// there and what the rules read in the words before a phrase. It never looks
// past a line feed, so a window that begins at a line start needs nothing
// before it; a caller that cuts a text elsewhere gives each window at least
// this much of what precedes it (ProseOptions::start).
inline constexpr std::size_t prose_lookbehind = 64;

// The rules look at most this many bytes past the end of a phrase (the words
// after it), never past a line feed. A phrase itself holds no line feed but
// has no bound on its length: a run of blanks or of digits inside it may be
// as long as it likes; it ends before the first byte that may not sit inside
// a phrase (phrase_bytes.hpp).
inline constexpr std::size_t prose_lookahead = 64;

// Letters and digits, for word starts and ends: ASCII letters and digits, ª,
// º, µ, U+00C0 to U+024F except × and ÷, and the combining marks U+0300 to
// U+036F, which belong to the letter before them. Anything else, and broken
// UTF-8, is a boundary.
bool is_word_char(char32_t c) noexcept;

// The rules that drop a reading; None for a phrase that is kept.
enum class ProseRule : unsigned char {
    None,
    OrdinalBeforeNoun,   // «a segunda vez», «Segunda Guerra»
    BareAbbreviation,    // «ter» the verb, «Dom Pedro», «qui» without a period
    NowadaysToday,       // «hoje em dia»
    NounFixedDay,        // «o amanhã», «no hoje»
    QuotedWord,          // “amanhã” spoken of as a word
    DurationInDays,      // «de 15 em 15 dias», «três partidas em três dias»
    OrdinalInSequence,   // «a primeira ..., a segunda ...», «a terceira e quarta»
    TodayAgainstPast,    // «antigamente ..., hoje ...»
    NamedDay,            // «Terça-feira de Carnaval», «Sexta-feira Santa»
    OrdinalThroughCoordination,  // «a quarta e a quinta linhas»
    InsideProperName,            // «Quinta da Boa Vista»
};

// The rule's name as written in the documentation's table.
std::string_view prose_rule_name(ProseRule rule) noexcept;

// A reading that starts and ends at word boundaries, with the rule that drops
// it (None when kept).
struct ProseCandidate {
    Match match;
    ProseRule dropped_by = ProseRule::None;
};

// Every phrase of the text for a reader, leftmost first and never
// overlapping, with its byte span in `text` (offsets count from the start of
// `text`, not from options.start). Any bytes are accepted: each maximal
// ill-formed subpart of broken UTF-8 is one character that is no letter and
// begins no phrase.
std::vector<Match> extract_prose(
    std::string_view text, const locales::pt_br::HumanDateParserBrazillianPortugueseParser& grammar,
    ProseOptions options = {});

// The same scan, with the readings the rules dropped kept in the list and
// marked: for measuring the rules. A dropped reading hides the words it
// covers, as a kept one does, so none overlap and the kept ones are exactly
// extract_prose's.
std::vector<ProseCandidate> prose_candidates(
    std::string_view text, const locales::pt_br::HumanDateParserBrazillianPortugueseParser& grammar,
    ProseOptions options = {});

}  // namespace tempiro
