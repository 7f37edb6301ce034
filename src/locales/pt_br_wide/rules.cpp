// Each rule looks at the phrase's first words and the words just before or
// after it, as the prose rules do; the lists are of Portuguese words, not of
// passages.
#include "rules.hpp"

#include <algorithm>
#include <iterator>

#include "vocabulary.hpp"

namespace tempiro::wide {
namespace {

using namespace std::string_view_literals;

template <class Words>
bool among(std::string_view word, const Words& words) noexcept {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

const Token* before(const Tokens& t, std::size_t k, std::size_t back) noexcept {
    if (k < back) return nullptr;
    for (std::size_t j = k - back; j < k; ++j)
        if (t[j].feed()) return nullptr;
    return &t[k - back];
}
const Token* after(const Tokens& t, std::size_t k) noexcept {
    return t.has(k) && !t[k].feed() ? &t[k] : nullptr;
}

bool is_part_word(std::string_view w) noexcept {
    return w == "manhã" || w == "manha" || w == "tarde" || w == "noite" || w == "madrugada";
}

}  // namespace

WideRule judge(const Tokens& t, const Found& f) noexcept {
    const Token& first = t[f.first];
    const Token* b1 = before(t, f.first, 1);
    const Token* b2 = before(t, f.first, 2);
    const WidePhrase& p = f.phrase;
    // «café da manhã de sábado»: a meal, named by the part of the day.
    if (is_part_word(first.text) && b1 && b2 && (b1->is("da") || b1->is("do")) &&
        (b2->is("café") || b2->is("cafe") || b2->is("lanche") || b2->is("chá")))
        return WideRule::MealTime;
    // «boa noite de sábado a todos», «bom dia»: greetings.
    if ((is_part_word(first.text) || first.is("dia")) && b1 && (b1->is("boa") || b1->is("bom")))
        return WideRule::Greeting;
    // «Rio de Janeiro».
    if (p.kind == WideKind::Month && first.is("janeiro") && b1 && b2 && b1->is("de") && b2->is("rio"))
        return WideRule::RioDeJaneiro;
    // «Rua 25 de Março», «Av. 7 de Setembro».
    if (p.kind == WideKind::Date || p.kind == WideKind::Month) {
        const Token* w = b1;
        if (w && w->punct('.')) w = b2;
        if (w && w->word && among(w->text, vocabulary::street_words)) return WideRule::StreetName;
    }
    // «em Natal», «Natal (RN)», «Natal-RN»: the city.
    if (p.kind == WideKind::Holiday && p.word("holiday") == "christmas" && first.is("natal")) {
        const Token* n1 = after(t, f.end);
        const Token* n2 = after(t, f.end + 1);
        if (n1 && (n1->punct('(') || n1->punct('/') || n1->punct('-') || n1->punct(',')) && n2 &&
            (n2->is("rn")))
            return WideRule::NatalCity;
        if (b1 && (b1->is("em") || b1->is("para") || b1->is("pra") || b1->is("até") ||
                   b1->is("a") || b1->is("vindo") || b1->is("de"))) {
            if (b1->is("de") && b2 && among(b2->text, vocabulary::christmas_nouns)) return WideRule::None;
            if (!first.initial_capital) return WideRule::None;
            return WideRule::NatalCity;
        }
    }
    // «versão 5.1.2024», «v 3.2.2019».
    if (p.kind == WideKind::Date && b1 &&
        (b1->is("versão") || b1->is("versao") || b1->is("version") || b1->is("v") || b1->is("release")))
        return WideRule::VersionNumber;
    // «o amanha», «do hj»: the typed forms as nouns, as the prose rules
    // drop the library's.
    if ((first.is("amanha") || first.is("hj") || first.is("ontem") || first.is("anteontem")) &&
        f.end == f.first + 1 && b1 &&
        (b1->is("o") || b1->is("no") || b1->is("do") || b1->is("ao") || b1->is("um") || b1->is("pelo")))
        return WideRule::NounFixedDay;
    // “ontem”, «"às 10h"»: a word or phrase spoken of, in quotes on both sides.
    {
        const Token* n1 = after(t, f.end);
        const auto quote = [](const Token* q) {
            return q && !q->word && (q->text == "\"" || q->text == "'" || q->text == "“" || q->text == "”" ||
                                     q->text == "«" || q->text == "»");
        };
        if (f.end == f.first + 1 && !first.digits && quote(b1) && quote(n1) && !first.spaced && !n1->spaced)
            return WideRule::QuotedWord;
    }
    // «a noite de louvor», «uma tarde de autógrafos»: an event named by the part of the day.
    if (p.kind == WideKind::PartOfDay && (first.is("a") || first.is("uma") || first.is("numa"))) {
        const Token* n1 = after(t, f.end);
        const Token* n2 = after(t, f.end + 1);
        if (n1 && (n1->is("de") || n1->is("do") || n1->is("da")) && n2 && n2->word && !n2->digits)
            return WideRule::PartOfDayAsNoun;
    }
    return WideRule::None;
}

namespace {

// Verbs of the past: the common irregular ones, and the endings of the
// simple past of regular verbs («venceu», «jogou», «partiu», «falaram»).
constexpr std::string_view past_verbs[] = {
    "foi"sv,    "foram"sv,    "fui"sv,     "fomos"sv,    "teve"sv,     "tive"sv,    "tivemos"sv,
    "tiveram"sv, "houve"sv,   "esteve"sv,  "estive"sv,   "estiveram"sv, "fez"sv,    "fiz"sv,
    "fizeram"sv, "disse"sv,   "disseram"sv, "deu"sv,     "deram"sv,    "veio"sv,    "vieram"sv,
    "vim"sv,    "viu"sv,      "vi"sv,      "viram"sv,    "pôs"sv,      "quis"sv,    "soube"sv,
    "trouxe"sv, "dei"sv,      "passado"sv,  "passada"sv, "estava"sv,   "estavam"sv,  "tinha"sv,   "tinham"sv,
};
constexpr std::string_view not_past[] = {
    "estou"sv, "museu"sv, "europeu"sv, "ateu"sv, "plebeu"sv, "judeu"sv, "pneu"sv, "adeus"sv,
};

bool past_verb(std::string_view w) noexcept {
    if (among(w, past_verbs)) return true;
    if (among(w, not_past)) return false;
    const auto ends = [&](std::string_view s, std::size_t min) { return w.size() >= min && w.ends_with(s); };
    // The first person too («viajei», «cheguei»), but not its future
    // («viajarei», «farei»).
    const bool first_person = ends("ei", 4) && !ends("arei", 4) && !ends("erei", 4) && !ends("irei", 4);
    return ends("ou", 4) || ends("eu", 5) || ends("iu", 4) || ends("aram", 5) || ends("eram", 5) ||
           ends("iram", 5) || first_person;
}

bool clause_end(const Token& t) noexcept {
    return t.feed() || t.punct('.') || t.punct('!') || t.punct('?') || t.punct(';');
}

}  // namespace

bool past_tense(const Tokens& t, const Found& f) noexcept { return past_tense(t, f, f.first, f.end); }

bool past_tense(const Tokens& t, const Found& f, std::size_t own, std::size_t own_end) noexcept {
    // A dozen words either way, within the look-behind and look-ahead, so
    // that a text cut anywhere with that much context reads the same.
    constexpr std::size_t reach = 12;
    const std::size_t begin = t[own].begin, end = t[own_end - 1].end;
    const std::size_t floor = begin > wide_lookbehind ? begin - wide_lookbehind : 0;
    for (std::size_t j = f.first, n = 0; j-- > 0 && n < reach && t[j].begin >= floor; ++n) {
        if (clause_end(t[j])) break;
        if (t[j].word && past_verb(t[j].text)) return true;
    }
    for (std::size_t j = f.end, n = 0; n < reach && t.has(j) && t[j].end <= end + wide_lookahead; ++j, ++n) {
        if (clause_end(t[j])) break;
        if (t[j].word && past_verb(t[j].text)) return true;
    }
    return false;
}

}  // namespace tempiro::wide
