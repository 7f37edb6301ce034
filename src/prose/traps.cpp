// Each rule reads the phrase and the words just around it, as a reader does,
// and says whether the words are used for something other than a date. The
// lists are of Portuguese function words and nouns, not of passages.
#include "traps.hpp"

#include <algorithm>

#include "words.hpp"

namespace tempiro::prose {
namespace {

using namespace std::string_view_literals;

// The bounds the rules look within: the line of the phrase, and no more than
// the look-behind and look-ahead before and after it.
struct Reach {
    std::size_t floor;
    std::size_t ceiling;
};

Reach reach(std::string_view text, std::size_t begin, std::size_t end) noexcept {
    std::size_t floor = begin > prose_lookbehind ? begin - prose_lookbehind : 0;
    const std::size_t feed_before = text.substr(floor, begin - floor).rfind('\n');
    if (feed_before != std::string_view::npos) floor += feed_before + 1;
    std::size_t ceiling = std::min(text.size(), end + prose_lookahead);
    const std::size_t feed_after = text.substr(end, ceiling - end).find('\n');
    if (feed_after != std::string_view::npos) ceiling = end + feed_after;
    return {floor, ceiling};
}

// The weekday forms that are also ordinals, and the abbreviations that are
// also words («ter» to have, «dom» a gift or a title, «qua», «qui», «sex»,
// «seg» in units and names).
constexpr std::string_view ordinal_like[] = {"segunda"sv, "terça"sv,  "terca"sv,
                                             "quarta"sv,  "quinta"sv, "sexta"sv};
constexpr std::string_view word_like[] = {"ter"sv, "qua"sv, "qui"sv, "sex"sv, "dom"sv, "seg"sv};

// Words that follow a weekday named as a day: articles, prepositions,
// conjunctions, pronouns and the few adverbs and verbs that begin a clause
// after a time adverbial. After an ordinal comes a noun, which is none of
// these.
constexpr std::string_view after_weekday[] = {
    "a"sv,      "à"sv,        "às"sv,      "ao"sv,    "aos"sv,     "as"sv,      "o"sv,
    "os"sv,     "e"sv,        "é"sv,       "ou"sv,    "de"sv,      "do"sv,      "da"sv,
    "dos"sv,    "das"sv,      "em"sv,      "no"sv,    "na"sv,      "nos"sv,     "nas"sv,
    "que"sv,    "se"sv,       "com"sv,     "para"sv,  "pra"sv,     "por"sv,     "pelo"sv,
    "pela"sv,   "até"sv,      "após"sv,    "antes"sv, "depois"sv,  "desde"sv,   "entre"sv,
    "sem"sv,    "mas"sv,      "porque"sv,  "pois"sv,  "quando"sv,  "já"sv,      "não"sv,
    "também"sv, "ainda"sv,    "só"sv,      "eu"sv,    "ele"sv,     "ela"sv,     "eles"sv,
    "elas"sv,   "nós"sv,      "você"sv,    "vocês"sv, "me"sv,      "te"sv,      "lhe"sv,
    "isso"sv,   "dia"sv,      "cedo"sv,    "agora"sv, "passada"sv, "passado"sv, "próxima"sv,
    "que"sv,    "seguinte"sv, "será"sv,    "foi"sv,   "era"sv,     "vai"sv,     "tem"sv,
    "há"sv,     "houve"sv,    "haverá"sv,  "deve"sv,  "pode"sv,    "feira"sv,   "cedinho"sv,
    "logo"sv,   "mesmo"sv,    "inteira"sv, "toda"sv,  "tarde"sv,   "noite"sv,   "manhã"sv,
};

// Nouns that an ordinal counts far more often than a weekday is followed by
// them: turns, parts, rows, stages, instalments, bodies of a court.
constexpr std::string_view counted_nouns[] = {
    "vez"sv,         "vezes"sv,     "parte"sv,    "partes"sv,      "linha"sv,     "linhas"sv,
    "coluna"sv,      "colunas"sv,   "opção"sv,    "fase"sv,        "etapa"sv,     "edição"sv,
    "rodada"sv,      "parcela"sv,   "dose"sv,     "série"sv,       "guerra"sv,    "turma"sv,
    "câmara"sv,      "vara"sv,      "seção"sv,    "instância"sv,   "geração"sv,   "temporada"sv,
    "versão"sv,      "tentativa"sv, "chance"sv,   "metade"sv,      "colocação"sv, "classe"sv,
    "categoria"sv,   "semana"sv,    "quinzena"sv, "década"sv,      "página"sv,    "questão"sv,
    "pergunta"sv,    "forma"sv,     "maneira"sv,  "ordem"sv,       "onda"sv,      "posição"sv,
    "casa"sv,        "letra"sv,     "palavra"sv,  "feira-livre"sv, "sintaxe"sv,   "hipótese"sv,
    "alternativa"sv, "via"sv,       "mão"sv,      "pessoa"sv,      "região"sv,    "cidade"sv,
    "maior"sv,       "menor"sv,     "melhor"sv,   "pior"sv,        "mais"sv,
};

// What may stand before an ordinal and a noun and rarely before a weekday
// alone: the article «a» (at a sentence start too), «da», «pela», «uma»,
// possessives, «cada».
constexpr std::string_view before_ordinal[] = {
    "a"sv, "da"sv, "pela"sv, "uma"sv, "cada"sv, "sua"sv, "nossa"sv, "minha"sv, "tua"sv,
};

// The masculine articles and determiners that make «hoje» and «amanhã» nouns:
// «o amanhã», «no hoje», «do amanhã», «um amanhã», «nosso amanhã».
constexpr std::string_view noun_markers[] = {
    "o"sv,   "no"sv,  "do"sv,    "ao"sv,  "pelo"sv, "um"sv,
    "num"sv, "dum"sv, "nosso"sv, "seu"sv, "meu"sv,  "teu"sv,
};

// Counts written as words, for the words before «em N dias».
constexpr std::string_view count_words[] = {
    "um"sv,       "uma"sv,      "dois"sv,    "duas"sv,   "três"sv,      "quatro"sv,    "cinco"sv,
    "seis"sv,     "sete"sv,     "oito"sv,    "nove"sv,   "dez"sv,       "onze"sv,      "doze"sv,
    "treze"sv,    "quatorze"sv, "catorze"sv, "quinze"sv, "dezesseis"sv, "dezessete"sv, "dezoito"sv,
    "dezenove"sv, "vinte"sv,    "trinta"sv,  "cem"sv,    "mil"sv,
};

bool is_count(std::string_view word) noexcept {
    if (word.empty()) return false;
    if (std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    return one_of(word, count_words);
}

// The last word of the phrase: after its last blank or tab.
std::string_view last_word(std::string_view phrase) noexcept {
    const std::size_t blank = phrase.find_last_of(" \t");
    return blank == std::string_view::npos ? phrase : phrase.substr(blank + 1);
}

// «a segunda vez», «na Segunda Guerra», «a quarta parte»: a bare weekday form
// that is also an ordinal, followed by a noun. The noun is told by a name's
// capital, by the nouns an ordinal counts, or by being no function word after
// an article that goes with ordinals.
bool ordinal_before_noun(std::string_view text, std::size_t begin, std::size_t end,
                         const HumanDateExpr& expr, Reach r) noexcept {
    if (expr.tag() != HumanDateExpr::Tag::ThisWeekWeekday) return false;
    if (!one_of(last_word(text.substr(begin, end - begin)), ordinal_like)) return false;
    const Word after = word_after(text, end, r.ceiling);
    if (after.empty()) return false;
    const std::string_view next = after.in(text);
    if (one_of(next, after_weekday)) return false;
    if (is_capital_at(text, after.begin) || one_of(next, counted_nouns)) return true;
    const Word before = word_before(text, begin, r.floor);
    return !before.empty() && one_of(before.in(text), before_ordinal) && !is_count(next);
}

// «ter» the verb, «Dom Pedro», «qui» and «sex» in other words' company: the
// three-letter abbreviations of weekdays are read only with their period or
// after «esta», «próxima» and the like, which make them part of a longer
// phrase.
bool bare_abbreviation(std::string_view text, std::size_t begin, std::size_t end,
                       const HumanDateExpr& expr) noexcept {
    return expr.tag() == HumanDateExpr::Tag::ThisWeekWeekday &&
           one_of(text.substr(begin, end - begin), word_like);
}

// «hoje em dia»: nowadays.
bool nowadays(std::string_view text, std::size_t end, const HumanDateExpr& expr, Reach r) noexcept {
    if (expr.tag() != HumanDateExpr::Tag::RelativeDay ||
        expr.relative_day_kind() != RelativeDay::Today)
        return false;
    const Word em = word_after(text, end, r.ceiling);
    if (em.empty() || !same_word(em.in(text), "em")) return false;
    const Word dia = word_after(text, em.end, r.ceiling);
    return !dia.empty() && same_word(dia.in(text), "dia");
}

// «o amanhã não chegou», «pensar no amanhã», «o hoje»: the day as a noun,
// the present or the future, after a masculine article or determiner.
bool noun_fixed_day(std::string_view text, std::size_t begin, const HumanDateExpr& expr,
                    Reach r) noexcept {
    if (expr.tag() != HumanDateExpr::Tag::RelativeDay ||
        expr.relative_day_kind() == RelativeDay::DayAfterTomorrow)
        return false;
    const Word before = word_before(text, begin, r.floor);
    return !before.empty() && one_of(before.in(text), noun_markers);
}

// “amanhã”, "hoje": a phrase alone between quotation marks is spoken of as a
// word, not said.
bool quoted_word(std::string_view text, std::size_t begin, std::size_t end, Reach r) noexcept {
    constexpr std::string_view opening[] = {"\""sv, "'"sv, "“"sv, "‘"sv, "«"sv};
    constexpr std::string_view closing[] = {"\""sv, "'"sv, "”"sv, "’"sv, "»"sv};
    const auto opened = [&](std::string_view mark) {
        return begin >= r.floor + mark.size() &&
               text.substr(begin - mark.size(), mark.size()) == mark;
    };
    const auto closed = [&](std::string_view mark) {
        return end + mark.size() <= r.ceiling && text.substr(end, mark.size()) == mark;
    };
    return std::any_of(std::begin(opening), std::end(opening), opened) &&
           std::any_of(std::begin(closing), std::end(closing), closed);
}

// «de 15 em 15 dias», «três partidas em três dias», «10 quilos em 30 dias»:
// a count just before «em N dias» makes it a rate or a duration, not a day
// ahead.
bool duration_in_days(std::string_view text, std::size_t begin, const HumanDateExpr& expr,
                      Reach r) noexcept {
    if (expr.tag() != HumanDateExpr::Tag::InNDays || !same_word(text.substr(begin, 2), "em"))
        return false;
    const Word before = word_before(text, begin, r.floor);
    if (before.empty()) return false;
    if (is_count(before.in(text))) return true;
    const Word earlier = word_before(text, before.begin, r.floor);
    return !earlier.empty() && is_count(earlier.in(text));
}

// «a primeira ..., a segunda ...», «a terceira e quarta linhas»: a bare
// weekday form after «a», «da», «pela», «e» or «ou», with a word that is
// only an ordinal earlier on the line, counts in the same series.
bool ordinal_in_sequence(std::string_view text, std::size_t begin, std::size_t end,
                         const HumanDateExpr& expr, Reach r) noexcept {
    constexpr std::string_view linking[] = {"a"sv, "da"sv, "pela"sv, "e"sv, "ou"sv, "à"sv};
    constexpr std::string_view ordinals[] = {
        "primeira"sv, "primeiro"sv, "terceira"sv, "terceiro"sv, "sétima"sv, "oitava"sv, "nona"sv,
        "décima"sv,   "1ª"sv,       "2ª"sv,       "3ª"sv,       "4ª"sv,     "5ª"sv,     "6ª"sv,
    };
    if (expr.tag() != HumanDateExpr::Tag::ThisWeekWeekday) return false;
    const std::string_view phrase = text.substr(begin, end - begin);
    if (!one_of(phrase, ordinal_like)) return false;
    const Word before = word_before(text, begin, r.floor);
    if (before.empty() || !one_of(before.in(text), linking)) return false;
    // The words before, through blanks and punctuation, back to the floor.
    for (Word w = last_word_before(text, before.begin, r.floor); !w.empty();
         w = last_word_before(text, w.begin, r.floor))
        if (one_of(w.in(text), ordinals)) return true;
    return false;
}

// «Antigamente ..., hoje ...», «Antes eu era ... Hoje, sou»: «hoje» set
// against the past earlier on the line is nowadays. Not «antes de hoje» nor
// «até hoje», where «hoje» is the day.
bool today_against_past(std::string_view text, std::size_t begin, const HumanDateExpr& expr,
                        Reach r) noexcept {
    constexpr std::string_view past[] = {"antigamente"sv, "outrora"sv, "antes"sv, "passado"sv};
    if (expr.tag() != HumanDateExpr::Tag::RelativeDay ||
        expr.relative_day_kind() != RelativeDay::Today)
        return false;
    const Word before = word_before(text, begin, r.floor);
    if (!before.empty() && (same_word(before.in(text), "de") || same_word(before.in(text), "até")))
        return false;
    for (Word w = last_word_before(text, begin, r.floor); !w.empty();
         w = last_word_before(text, w.begin, r.floor)) {
        if (one_of(w.in(text), past)) {
            // «antes de ...» is a time before something, not the past.
            const Word next = word_after(text, w.end, r.ceiling);
            return next.empty() || !same_word(next.in(text), "de");
        }
    }
    return false;
}

// «Terça-feira de Carnaval», «Quarta-feira de Cinzas», «Sexta-feira Santa»,
// «Domingo de Páscoa»: the name of a feast, a day of its own, not the
// weekday of this week.
bool named_day(std::string_view text, std::size_t end, const HumanDateExpr& expr,
               Reach r) noexcept {
    constexpr std::string_view single[] = {"santa"sv, "gorda"sv};
    constexpr std::string_view after_de[] = {"carnaval"sv, "cinzas"sv, "páscoa"sv, "ramos"sv,
                                             "pentecostes"sv};
    if (expr.tag() != HumanDateExpr::Tag::ThisWeekWeekday) return false;
    const Word next = word_after(text, end, r.ceiling);
    if (next.empty()) return false;
    if (one_of(next.in(text), single)) return true;
    if (!same_word(next.in(text), "de") && !same_word(next.in(text), "da")) return false;
    const Word name = word_after(text, next.end, r.ceiling);
    return !name.empty() && (one_of(name.in(text), after_de) || same_word(name.in(text), "paixão"));
}

}  // namespace

ProseRule judge(std::string_view text, std::size_t begin, std::size_t end,
                const HumanDateExpr& expr) noexcept {
    // The first rule looks at the phrase alone: the bounds are found after it.
    if (bare_abbreviation(text, begin, end, expr)) return ProseRule::BareAbbreviation;
    const Reach r = reach(text, begin, end);
    if (ordinal_before_noun(text, begin, end, expr, r)) return ProseRule::OrdinalBeforeNoun;
    if (nowadays(text, end, expr, r)) return ProseRule::NowadaysToday;
    if (noun_fixed_day(text, begin, expr, r)) return ProseRule::NounFixedDay;
    if (quoted_word(text, begin, end, r)) return ProseRule::QuotedWord;
    if (duration_in_days(text, begin, expr, r)) return ProseRule::DurationInDays;
    if (ordinal_in_sequence(text, begin, end, expr, r)) return ProseRule::OrdinalInSequence;
    if (today_against_past(text, begin, expr, r)) return ProseRule::TodayAgainstPast;
    if (named_day(text, end, expr, r)) return ProseRule::NamedDay;
    return ProseRule::None;
}

}  // namespace tempiro::prose
