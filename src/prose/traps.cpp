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
    "seguinte"sv, "será"sv,    "foi"sv,   "era"sv,     "vai"sv,     "tem"sv,
    "há"sv,     "houve"sv,    "haverá"sv,  "deve"sv,  "pode"sv,    "feira"sv,   "cedinho"sv,
    "logo"sv,   "mesmo"sv,    "inteira"sv, "toda"sv,  "tarde"sv,   "noite"sv,   "manhã"sv,
};

// Nouns that an ordinal counts far more often than a weekday is followed by
// them: turns, parts, rows, stages, instalments, bodies of a court; with the
// plurals that follow two ordinals («a terceira e a quarta linhas»).
constexpr std::string_view counted_nouns[] = {
    "vez"sv,         "vezes"sv,      "parte"sv,     "partes"sv,    "linha"sv,       "linhas"sv,
    "coluna"sv,      "colunas"sv,    "opção"sv,     "opções"sv,    "fase"sv,        "fases"sv,
    "etapa"sv,       "etapas"sv,     "edição"sv,    "edições"sv,   "rodada"sv,      "rodadas"sv,
    "parcela"sv,     "parcelas"sv,   "dose"sv,      "doses"sv,     "série"sv,       "séries"sv,
    "guerra"sv,      "turma"sv,      "turmas"sv,    "câmara"sv,    "câmaras"sv,     "vara"sv,
    "varas"sv,       "seção"sv,      "seções"sv,    "instância"sv, "instâncias"sv, "geração"sv,
    "gerações"sv,    "temporada"sv,  "temporadas"sv, "versão"sv,   "versões"sv,     "tentativa"sv,
    "tentativas"sv,  "chance"sv,     "metade"sv,    "colocação"sv, "classe"sv,      "classes"sv,
    "categoria"sv,   "categorias"sv, "semana"sv,    "semanas"sv,   "quinzena"sv,    "década"sv,
    "página"sv,      "páginas"sv,    "questão"sv,   "questões"sv,  "pergunta"sv,    "perguntas"sv,
    "forma"sv,       "maneira"sv,    "ordem"sv,     "onda"sv,      "posição"sv,     "posições"sv,
    "casa"sv,        "casas"sv,      "letra"sv,     "letras"sv,    "palavra"sv,     "palavras"sv,
    "sintaxe"sv,     "hipótese"sv,   "alternativa"sv, "via"sv,     "mão"sv,         "pessoa"sv,
    "região"sv,      "cidade"sv,     "maior"sv,     "menor"sv,     "melhor"sv,      "pior"sv,
    "mais"sv,
};

// What may stand before an ordinal and a noun and rarely before a weekday
// alone: the article «a» (at a sentence start too), «da», «pela», «uma»,
// possessives, «cada».
constexpr std::string_view before_ordinal[] = {
    "a"sv, "da"sv, "pela"sv, "uma"sv, "cada"sv, "sua"sv, "nossa"sv, "minha"sv, "tua"sv,
};

// The words that are ordinals only, never weekdays: «primeira», «terceiro»,
// and a number with «ª» or «º» («1ª», «6ª», «10º»).
bool is_only_ordinal(std::string_view word) noexcept {
    constexpr std::string_view ordinals[] = {
        "primeira"sv, "primeiro"sv, "terceira"sv, "terceiro"sv, "sétima"sv,
        "oitava"sv,   "nona"sv,     "décima"sv,
    };
    if (one_of(word, ordinals)) return true;
    std::size_t digits = 0;
    while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
    return digits > 0 && (word.substr(digits) == "ª"sv || word.substr(digits) == "º"sv);
}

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

// Whether the bytes at `i`, before `ceiling`, are `lower` once folded, and
// no letter or digit follows them.
bool same_letters_at(std::string_view text, std::size_t i, std::size_t ceiling,
                     std::string_view lower) noexcept {
    return i + lower.size() <= ceiling &&
           same_letters(text.substr(i, lower.size()), lower) &&
           word_at(text, i + lower.size(), ceiling).empty();
}

// The next word of a list after `i`: past blanks, or a comma and any
// blanks, within the ceiling; empty when anything else comes between.
Word next_listed(std::string_view text, std::size_t i, std::size_t ceiling) noexcept {
    std::size_t k = i;
    if (k < ceiling && text[k] == ',') ++k;
    while (k < ceiling && (text[k] == ' ' || text[k] == '\t')) ++k;
    return k == i ? Word{} : word_at(text, k, ceiling);
}

// «a segunda vez», «na Segunda Guerra», «a quarta parte»: a bare weekday form
// that is also an ordinal, followed by a noun. The noun is told by a name's
// capital, by the nouns an ordinal counts, or by being no function word after
// an article that goes with ordinals.
bool ordinal_before_noun(std::string_view text, std::size_t begin, std::size_t end,
                         const HumanDateExpr& expr, Reach r) noexcept {
    if (expr.tag() != HumanDateExpr::Tag::ThisWeekWeekday) return false;
    const std::string_view phrase = text.substr(begin, end - begin);
    // «a quinta feira-livre»: the phrase «quinta feira» stops at the hyphen
    // of the noun «feira-livre», a street market, which the ordinal counts.
    if (same_word(last_word(phrase), "feira") && phrase.size() > 6 &&
        one_of(phrase.substr(0, phrase.size() - 6), ordinal_like))
        return same_letters_at(text, end, r.ceiling, "-livre");
    if (!one_of(last_word(phrase), ordinal_like)) return false;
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
// phrase. This looks at the phrase alone; listed_abbreviation and
// dated_abbreviation keep some of them.
bool bare_abbreviation(std::string_view text, std::size_t begin, std::size_t end,
                       const HumanDateExpr& expr) noexcept {
    return expr.tag() == HumanDateExpr::Tag::ThisWeekWeekday &&
           one_of(text.substr(begin, end - begin), word_like);
}

// The abbreviations of the seven days, with which a bare one makes a list.
constexpr std::string_view abbreviations[] = {"seg"sv, "ter"sv, "qua"sv, "qui"sv,
                                              "sex"sv, "sáb"sv, "sab"sv, "dom"sv};
// The words that join the days of a list or a range.
constexpr std::string_view list_joints[] = {"e"sv, "ou"sv, "a"sv, "à"sv, "até"sv};

bool is_abbreviation(std::string_view text, Word w) noexcept {
    return !w.empty() && one_of(w.in(text), abbreviations);
}

bool is_blank_at(std::string_view text, std::size_t i) noexcept {
    return text[i] == ' ' || text[i] == '\t';
}

// The word of a list before `i`, past blanks, a comma, '/' or '-', and a
// period ending an abbreviation; empty when anything else comes between.
Word listed_before(std::string_view text, std::size_t i, Reach r) noexcept {
    std::size_t k = i;
    if (k > r.floor && (text[k - 1] == '/' || text[k - 1] == '-')) {
        --k;
    } else {
        while (k > r.floor && is_blank_at(text, k - 1)) --k;
        if (k > r.floor && text[k - 1] == ',') --k;
        while (k > r.floor && is_blank_at(text, k - 1)) --k;
        if (k == i) return {};
    }
    if (k > r.floor && text[k - 1] == '.') --k;
    const Word w = last_word_before(text, k, r.floor);
    return w.end == k ? w : Word{};
}

// The word of a list after `i`, the same way.
Word listed_after(std::string_view text, std::size_t i, Reach r) noexcept {
    std::size_t k = i;
    if (k < r.ceiling && text[k] == '.') ++k;
    if (k < r.ceiling && (text[k] == '/' || text[k] == '-')) return word_at(text, k + 1, r.ceiling);
    return next_listed(text, k, r.ceiling);
}

// «seg, ter e qua», «ter a sex», «qua/qui», «seg ter qua» as a table's
// heads: a bare abbreviation next to another one, through a comma, a slash,
// a hyphen, a blank or «e», «ou», «a», «até», is a day of a list or a range.
bool listed_abbreviation(std::string_view text, std::size_t begin, std::size_t end,
                         Reach r) noexcept {
    Word after = listed_after(text, end, r);
    if (!after.empty() && one_of(after.in(text), list_joints))
        after = word_after(text, after.end, r.ceiling);
    if (is_abbreviation(text, after)) return true;
    Word before = listed_before(text, begin, r);
    if (!before.empty() && one_of(before.in(text), list_joints))
        before = listed_before(text, before.begin, r);
    return is_abbreviation(text, before);
}

// «Em ter, 14 de mai de 2024 às 09:12, Ana escreveu:», «qua, 3/4/2019»: a
// bare abbreviation before a comma and a date (a day number and a month, by
// name or number), as e-mail replies head the quoted message, names that
// date's weekday. Not «ter, 15 anos depois».
bool dated_abbreviation(std::string_view text, std::size_t end, Reach r) noexcept {
    constexpr std::string_view months[] = {
        "jan"sv,     "fev"sv,       "mar"sv,      "abr"sv,      "mai"sv,    "jun"sv,
        "jul"sv,     "ago"sv,       "set"sv,      "out"sv,      "nov"sv,    "dez"sv,
        "janeiro"sv, "fevereiro"sv, "março"sv,    "abril"sv,    "maio"sv,   "junho"sv,
        "julho"sv,   "agosto"sv,    "setembro"sv, "outubro"sv,  "novembro"sv, "dezembro"sv,
    };
    const auto digit = [&](std::size_t k) {
        return k < r.ceiling && text[k] >= '0' && text[k] <= '9';
    };
    std::size_t k = end;
    if (k >= r.ceiling || text[k] != ',') return false;
    ++k;
    while (k < r.ceiling && is_blank_at(text, k)) ++k;
    const std::size_t day = k;
    while (digit(k) && k - day < 3) ++k;
    if (k == day || k - day > 2 || k >= r.ceiling) return false;
    if ((text[k] == '/' || text[k] == '.') && digit(k + 1)) return true;
    Word month = word_after(text, k, r.ceiling);
    if (!month.empty() && same_word(month.in(text), "de"))
        month = word_after(text, month.end, r.ceiling);
    return !month.empty() && one_of(month.in(text), months);
}

bool is_today(const HumanDateExpr& expr) noexcept {
    return expr.tag() == HumanDateExpr::Tag::RelativeDay &&
           expr.relative_day_kind() == RelativeDay::Today;
}

// «hoje em dia», «nos dias de hoje»: nowadays.
bool nowadays(std::string_view text, std::size_t begin, std::size_t end, const HumanDateExpr& expr,
              Reach r) noexcept {
    if (!is_today(expr)) return false;
    const Word de = word_before(text, begin, r.floor);
    if (!de.empty() && same_word(de.in(text), "de")) {
        const Word days = word_before(text, de.begin, r.floor);
        if (!days.empty() && same_word(days.in(text), "dias")) return true;
    }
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
    if (expr.tag() != HumanDateExpr::Tag::ThisWeekWeekday) return false;
    const std::string_view phrase = text.substr(begin, end - begin);
    if (!one_of(phrase, ordinal_like)) return false;
    const Word before = word_before(text, begin, r.floor);
    if (before.empty() || !one_of(before.in(text), linking)) return false;
    // The words before, through blanks and punctuation, back to the floor.
    for (Word w = last_word_before(text, before.begin, r.floor); !w.empty();
         w = last_word_before(text, w.begin, r.floor))
        if (is_only_ordinal(w.in(text))) return true;
    return false;
}

// «a quarta e a quinta linhas», «a segunda ou a 3ª opção», «a segunda,
// terceira e quarta fases»: a bare weekday form that is also an ordinal,
// joined by «e», «ou» or a comma to more ordinals before a noun that
// ordinals count, counts with them. Through at most three joints.
bool ordinal_through_coordination(std::string_view text, std::size_t begin, std::size_t end,
                                  const HumanDateExpr& expr, Reach r) noexcept {
    constexpr std::string_view joining[] = {"e"sv, "ou"sv};
    if (expr.tag() != HumanDateExpr::Tag::ThisWeekWeekday ||
        !one_of(text.substr(begin, end - begin), ordinal_like))
        return false;
    std::size_t at = end;
    for (int joint = 0; joint < 3; ++joint) {
        const bool comma = at < r.ceiling && text[at] == ',';
        Word w = next_listed(text, at, r.ceiling);
        if (!w.empty() && one_of(w.in(text), joining)) {
            w = word_after(text, w.end, r.ceiling);
        } else if (!comma) {
            return false;
        }
        if (!w.empty() && same_word(w.in(text), "a")) w = word_after(text, w.end, r.ceiling);
        if (w.empty() || !(one_of(w.in(text), ordinal_like) || is_only_ordinal(w.in(text))))
            return false;
        const Word noun = word_after(text, w.end, r.ceiling);
        if (!noun.empty() && one_of(noun.in(text), counted_nouns)) return true;
        at = w.end;
    }
    return false;
}

// Whether the word `w`, before «hoje» or (`later`) after it, names the
// past as a time gone by: «antigamente», «outrora», «naquela época»,
// «naqueles tempos», «anos atrás»; before «hoje», «antes» alone (not
// «antes de ...» or «antes que», before something, nor «pouco antes»,
// «dias antes», before a moment told) and the noun «o passado», not
// «sábado passado»; after it, only where they set the two apart: «antes»
// in a comparison («mais caro que antes», «como antes»; a plain «antes»
// there is beforehand: «hoje tem festa; antes, jantamos») and «no passado»
// («hoje vamos falar do passado» is the day).
bool names_the_past(std::string_view text, Word w, Reach r, bool later) noexcept {
    constexpr std::string_view always[] = {"antigamente"sv, "outrora"sv};
    constexpr std::string_view before_something[] = {
        "de"sv,    "do"sv,   "da"sv,    "dos"sv,    "das"sv,   "disso"sv, "disto"sv,
        "daquilo"sv, "dele"sv, "dela"sv, "deste"sv, "desta"sv, "desse"sv, "dessa"sv,
        "daquele"sv, "daquela"sv, "que"sv,
    };
    constexpr std::string_view measures[] = {
        "pouco"sv,  "logo"sv,  "bem"sv,    "muito"sv,   "instantes"sv, "momentos"sv, "minutos"sv,
        "hora"sv,   "horas"sv, "dia"sv,    "dias"sv,    "semana"sv,    "semanas"sv,  "mês"sv,
        "meses"sv,  "ano"sv,   "anos"sv,   "ou"sv,
    };
    constexpr std::string_view comparing[] = {"que"sv, "como"sv, "de"sv};
    constexpr std::string_view the[] = {"o"sv, "no"sv, "do"sv, "ao"sv, "pelo"sv};
    constexpr std::string_view in_the[] = {"no"sv};
    constexpr std::string_view that_time[] = {"naquela"sv, "na"sv, "àquela"sv, "daquela"sv};
    constexpr std::string_view those_times[] = {"naquele"sv, "naqueles"sv, "daqueles"sv,
                                                "outros"sv,  "noutros"sv,  "bons"sv};
    constexpr std::string_view eras[] = {"anos"sv, "décadas"sv, "séculos"sv, "tempos"sv};
    const std::string_view word = w.in(text);
    if (one_of(word, always)) return true;
    const Word before = word_before(text, w.begin, r.floor);
    const auto before_is = [&](const auto& words) {
        return !before.empty() && one_of(before.in(text), words);
    };
    if (same_word(word, "antes")) {
        if (later) return before_is(comparing);
        const Word next = word_after(text, w.end, r.ceiling);
        return !before_is(measures) && (next.empty() || !one_of(next.in(text), before_something));
    }
    if (same_word(word, "passado")) return later ? before_is(in_the) : before_is(the);
    if (same_word(word, "época")) return before_is(that_time);
    if (same_word(word, "tempo") || same_word(word, "tempos")) return before_is(those_times);
    if (same_word(word, "atrás")) return before_is(eras);
    return false;
}

// «Antigamente ..., hoje ...», «Antes eu era ... Hoje, sou», «Hoje é tudo
// digital; no passado, era papel»: «hoje» set against the past, earlier or
// later on the line, is nowadays. Not «antes de hoje» nor «até hoje», where
// «hoje» is the day. The line is all the rule reads: a cue on a line of its
// own, even one that wraps the same sentence, is not seen (see the README).
bool today_against_past(std::string_view text, std::size_t begin, std::size_t end,
                        const HumanDateExpr& expr, Reach r) noexcept {
    if (!is_today(expr)) return false;
    const Word before = word_before(text, begin, r.floor);
    if (!before.empty() && (same_word(before.in(text), "de") || same_word(before.in(text), "até")))
        return false;
    for (Word w = last_word_before(text, begin, r.floor); !w.empty();
         w = last_word_before(text, w.begin, r.floor))
        if (names_the_past(text, w, r, false)) return true;
    for (Word w = first_word_after(text, end, r.ceiling); !w.empty();
         w = first_word_after(text, w.end, r.ceiling))
        if (names_the_past(text, w, r, true)) return true;
    return false;
}

// Where the words after a weekday begin: past the «-Feira» of a title
// written with capitals («Quarta-Feira»), which the grammar reads no
// further than «Quarta».
std::size_t past_feira(std::string_view text, std::size_t end, Reach r) noexcept {
    return same_letters_at(text, end, r.ceiling, "-feira") ? end + 6 : end;
}

// «Terça-feira de Carnaval», «Quarta-Feira de Cinzas», «Sexta-feira Santa»,
// «Domingo de Páscoa», «Sábado de Aleluia»: the name of a feast, a day of
// its own, not the weekday of this week.
bool named_day(std::string_view text, std::size_t end, const HumanDateExpr& expr,
               Reach r) noexcept {
    constexpr std::string_view single[] = {"santa"sv, "gorda"sv};
    constexpr std::string_view after_de[] = {"carnaval"sv, "cinzas"sv,      "páscoa"sv,
                                             "ramos"sv,    "pentecostes"sv, "aleluia"sv};
    if (expr.tag() != HumanDateExpr::Tag::ThisWeekWeekday) return false;
    const Word next = word_after(text, past_feira(text, end, r), r.ceiling);
    if (next.empty()) return false;
    if (one_of(next.in(text), single)) return true;
    if (!same_word(next.in(text), "de") && !same_word(next.in(text), "da")) return false;
    const Word name = word_after(text, next.end, r.ceiling);
    return !name.empty() && (one_of(name.in(text), after_de) || same_word(name.in(text), "paixão"));
}

// «Quinta da Boa Vista», «Quinta do Lago», «Sexta dos Anjos»: a weekday
// written with a capital, then «de», «da», «do», «dos» or «das» in small
// letters and a capitalised name, is a word of a proper name (a park, an
// estate, a street). Not before a part of the day («Sexta de Manhã» in a
// title), nor in words all in capitals, where no name can be told.
bool inside_proper_name(std::string_view text, std::size_t begin, std::size_t end,
                        const HumanDateExpr& expr, Reach r) noexcept {
    constexpr std::string_view particles[] = {"de"sv, "da"sv, "do"sv, "dos"sv, "das"sv};
    constexpr std::string_view parts_of_day[] = {"manhã"sv, "tarde"sv, "noite"sv, "madrugada"sv};
    if (expr.tag() != HumanDateExpr::Tag::ThisWeekWeekday || !is_capital_at(text, begin) ||
        text.substr(begin, end - begin).find_first_of(" \t") != std::string_view::npos)
        return false;
    const Word particle = word_after(text, past_feira(text, end, r), r.ceiling);
    if (particle.empty() ||
        std::find(std::begin(particles), std::end(particles), particle.in(text)) ==
            std::end(particles))
        return false;
    const Word name = word_after(text, particle.end, r.ceiling);
    if (name.empty() || !is_capital_at(text, name.begin) || one_of(name.in(text), parts_of_day))
        return false;
    const std::size_t second = name.begin + char_at(text, name.begin).length;
    return second < name.end && !is_capital_at(text, second);
}

}  // namespace

ProseRule judge(std::string_view text, std::size_t begin, std::size_t end,
                const HumanDateExpr& expr) noexcept {
    // The first rule looks at the phrase alone, and the bounds are found
    // after it: most phrases are no bare abbreviation.
    if (bare_abbreviation(text, begin, end, expr)) {
        const Reach r = reach(text, begin, end);
        return listed_abbreviation(text, begin, end, r) || dated_abbreviation(text, end, r)
                   ? ProseRule::None
                   : ProseRule::BareAbbreviation;
    }
    const Reach r = reach(text, begin, end);
    if (ordinal_before_noun(text, begin, end, expr, r)) return ProseRule::OrdinalBeforeNoun;
    if (nowadays(text, begin, end, expr, r)) return ProseRule::NowadaysToday;
    if (noun_fixed_day(text, begin, expr, r)) return ProseRule::NounFixedDay;
    if (quoted_word(text, begin, end, r)) return ProseRule::QuotedWord;
    if (duration_in_days(text, begin, expr, r)) return ProseRule::DurationInDays;
    if (ordinal_in_sequence(text, begin, end, expr, r)) return ProseRule::OrdinalInSequence;
    if (ordinal_through_coordination(text, begin, end, expr, r))
        return ProseRule::OrdinalThroughCoordination;
    if (today_against_past(text, begin, end, expr, r)) return ProseRule::TodayAgainstPast;
    if (named_day(text, end, expr, r)) return ProseRule::NamedDay;
    if (inside_proper_name(text, begin, end, expr, r)) return ProseRule::InsideProperName;
    return ProseRule::None;
}

}  // namespace tempiro::prose
