// The wide scan against the prose scan: every phrase extract_prose finds is
// found by extract_wide, alone or inside a wider phrase («sexta, dia 17»),
// with the same day: the reading's date, one of its alternatives, or an end
// of its interval (a range «de segunda a sexta»), unless the wider phrase
// says which day it is («sábado passado», «domingo, 3 de setembro de 2011»,
// the end of a range «de sábado a sexta»). Over random texts of vocabulary
// words, of the wide grammar's words, punctuation, capitals, line feeds and
// broken UTF-8, and over sentences written for this test. Also: the phrases
// come in order, never overlap, begin at word starts at or after
// options.start and end at word ends; a text cut at a line start, or
// anywhere outside a reading (kept or dropped) with wide_lookbehind bytes
// before the cut as context, gives the phrases of the whole text there.
//
//     wide_agreement [texts] [seed]
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/wide.hpp"
#include "tempiro/wide_rules.hpp"

#include "prose_reference.hpp"
#include "random_text.hpp"
#include "tempiro/utf8.hpp"
#include "vocabulary_words.hpp"

namespace {

using tempiro::CalendarDate;
using tempiro::Match;
using tempiro::WidePhrase;

constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
const CalendarDate today = *CalendarDate::from_ymd(2024, 5, 15);

const char* const sentences[] = {
    "A reunião ficou para sexta, dia 17, às 10h, na sala de sempre.",
    "Amanhã às 9h30 saímos; depois de amanhã à noite voltamos.",
    "Nesta quarta-feira (22) o prazo acaba; na próxima sexta começa outro.",
    "De segunda a sexta atendemos das 8h às 18h, e aos sábados até meio-dia.",
    "No sábado passado o time venceu por 2 a 1; no domingo, 19 de maio de 2024, joga de novo.",
    "Em 3 dias chega a peça. Até quinta, então. Hoje não dá.",
    "Sexta-feira Santa cai em 29/03 e a Páscoa no domingo seguinte.",
    "A partir de segunda o horário muda: entre 14h e 16h, terça da semana que vem também.",
    "Ontem eu disse que esta semana não; quem sabe na semana que vem, em junho de 2025.",
    "HOJE, Amanhã, próx. sáb e a segunda vez que ele chegou tarde.",
    "Em seg., 10 de set. de 2018, 20:04, alguém escreveu: amanha eu vejo.",
    "Quinta (13/06) e sexta (14/06) ficam livres; quarta-feira, 20, não.",
};

std::vector<std::string> pieces() {
    const std::vector<std::string_view> vocabulary = vocabulary_words();
    std::vector<std::string> words(vocabulary.begin(), vocabulary.end());
    const std::size_t size = words.size();
    for (std::size_t k = 0; k < size; ++k) {
        std::string capital = words[k];
        capital[0] = static_cast<char>(capital[0] - 0x20);
        words.push_back(capital);
    }
    for (const char* other :
         {"às",    "as",     "das",     "10h",    "18h30", "9",       "15",       "2024",  "/",
          "05",    ":",      "30",      "de",     "maio",  "dia",     "semana",   "que vem", "passada",
          "até",   "a partir de", "desde", "entre", "e",    "manhã",   "tarde",    "noite",   "à",
          "fim de semana", "mês", "ano", "ontem", "há",    "dias",    "atrás",    "daqui a", "Natal",
          "Carnaval", "(",   ")",       ",",      ".",     "-",       " ",        "\t",      "\n",
          "amanha", "hj",    "6ª",      "feira",  "sextas", "todas as", "aos",    "domingos", "café da",
          "boa",   "Rio de", "janeiro", "1/2",    "3.2",   "\xC3",    "\xFF",     "“",       "”"})
        words.emplace_back(other);
    return words;
}

int ordinal(const CalendarDate& d) { return (d.year() * 13 + static_cast<int>(d.month())) * 32 + static_cast<int>(d.day()); }

bool same_day(const tempiro::Reading& r, const CalendarDate& day) {
    if (r.date == day) return true;
    for (const auto& a : r.alternatives)
        if (a.date == day) return true;
    return r.first && r.end && ordinal(*r.first) <= ordinal(day) && ordinal(day) < ordinal(*r.end);
}

// What is wrong with the wide phrases of `text`, or null.
const char* check(std::string_view text, tempiro::WideOptions options) {
    const std::vector<Match> prose = tempiro::extract_prose(text, grammar, {options.ignore_case, options.start});
    const std::vector<WidePhrase> wide = tempiro::extract_wide(text, options);
    const prose_reference::Characters chars(text);
    std::size_t last_end = options.start;
    for (const WidePhrase& w : wide) {
        if (w.begin < last_end || w.end <= w.begin || w.end > text.size()) return "out of order or overlapping";
        if (!chars.begins[w.begin] || !chars.begins[w.end] || chars.word_before(w.begin) || chars.word[w.end])
            return "not at word boundaries";
        if (text.substr(w.begin, w.end - w.begin).find('\n') != std::string_view::npos) return "across a line feed";
        last_end = w.end;
        const tempiro::Reading r = tempiro::read(w, today);
        if (r.date && (!r.first || !r.end || ordinal(*r.date) < ordinal(*r.first) ||
                       ordinal(*r.date) >= ordinal(*r.end)))
            return "a day outside its interval";
    }
    for (const Match& m : prose) {
        const WidePhrase* holder = nullptr;
        for (const WidePhrase& w : wide)
            if (w.begin <= m.begin && m.end <= w.end) holder = &w;
        if (!holder) return "a prose phrase not found";
        const tempiro::Evaluation e = m.expr.relative_to(today);
        if (e.status != tempiro::Evaluation::Status::Date) continue;
        const tempiro::Reading r = tempiro::read(*holder, today);
        if (holder->begin == m.begin && holder->end == m.end && !(r.date == e.date)) return "another day";
        // Unless the wider phrase says which day it is: «sábado passado»,
        // «terça da semana que vem», «domingo, 3 de setembro de 2011».
        // The end of a range is the first such day after its start («sáb a
        // sex»: the Friday after the Saturday).
        const bool told = holder->has("relation") || holder->has("period") || holder->has("month") ||
                          holder->has("year") || r.inconsistent ||
                          (holder->kind == tempiro::WideKind::Range && m.begin > holder->begin);
        if (!told && !same_day(r, e.date)) return "another day in the wider phrase";
    }
    return nullptr;
}

void print(std::string_view text) {
    for (const char c : text) std::printf("\\x%02x", static_cast<unsigned char>(c));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const auto [texts, seed] = random_text::run_of(argc, argv);
    const std::vector<std::string> words = pieces();
    std::mt19937 rng(seed);
    std::size_t phrases = 0;
    const std::vector<std::string> all =
        random_text::after_sentences(sentences, texts, [&] { return random_text::text_of(words, rng); });
    for (std::size_t t = 0; t < all.size(); ++t) {
        const std::string& text = all[t];
        for (const bool ignore_case : {false, true}) {
            const std::size_t start = t % 3 == 1 ? rng() % (text.size() + 1) : 0;
            if (const char* fault = check(text, {ignore_case, start, true})) {
                std::printf("wide_agreement: text %zu (ignore_case %d, start %zu): %s: ", t, ignore_case, start,
                            fault);
                print(text);
                return 1;
            }
            if (start != 0) continue;
            const std::vector<WidePhrase> whole = tempiro::extract_wide(text, {ignore_case, 0, true});
            phrases += whole.size();
            // Cut anywhere but inside a phrase, with wide_lookbehind bytes before
            // the cut as context: the same phrases from the cut on.
            for (int cuts = 0; cuts < 4 && !text.empty(); ++cuts) {
                const std::size_t cut = rng() % text.size();
                // Nor inside a reading a rule dropped, which hides its words
                // from a scan that begins before it.
                bool inside = false;
                for (const tempiro::WideCandidate& c : tempiro::wide_candidates(text, {ignore_case, 0, true}))
                    inside = inside || (c.phrase.begin < cut && cut < c.phrase.end);
                for (const tempiro::ProseCandidate& c : tempiro::prose_candidates(text, grammar, {ignore_case, 0}))
                    inside = inside || (c.match.begin < cut && cut < c.match.end);
                if (inside) continue;
                const std::size_t from = cut > tempiro::wide_lookbehind ? cut - tempiro::wide_lookbehind : 0;
                std::vector<std::pair<std::size_t, std::size_t>> expected, got;
                for (const WidePhrase& w : whole)
                    if (w.begin >= cut) expected.emplace_back(w.begin, w.end);
                for (const WidePhrase& w :
                     tempiro::extract_wide(std::string_view(text).substr(from), {ignore_case, cut - from, true}))
                    got.emplace_back(w.begin + from, w.end + from);
                if (got != expected) {
                    std::printf("wide_agreement: text %zu cut at %zu with context differs: ", t, cut);
                    print(text);
                    return 1;
                }
            }
            for (std::size_t line = text.find('\n'); line != std::string::npos; line = text.find('\n', line + 1)) {
                const std::size_t cut = line + 1;
                std::vector<std::pair<std::size_t, std::size_t>> expected, got;
                for (const WidePhrase& w : whole)
                    if (w.begin >= cut) expected.emplace_back(w.begin - cut, w.end - cut);
                for (const WidePhrase& w : tempiro::extract_wide(std::string_view(text).substr(cut), {ignore_case, 0, true}))
                    got.emplace_back(w.begin, w.end);
                if (got != expected) {
                    std::printf("wide_agreement: text %zu cut at %zu differs: ", t, cut);
                    print(text);
                    return 1;
                }
            }
        }
    }
    std::printf("wide_agreement: %zu texts, %zu wide phrases, every prose phrase found with its day\n", all.size(),
                phrases);
    return 0;
}
