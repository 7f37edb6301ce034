// The first-word gate turns no phrase away: a rule is tried only where the
// token may begin it (first_words.hpp), and the scan that tries every rule
// at every token gives the same candidates, kept and dropped. Over phrases
// that begin with each kind of first word and over random texts of the
// grammar's words, in every option.
//
//     wide_first_words [texts] [seed]
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "locales/pt_br_wide/vocabulary.hpp"
#include "wide_vocabulary_words.hpp"
#include "random_text.hpp"
#include "wide/scan.hpp"
#include "wide_same_candidates.hpp"

namespace {

// Each begins with another kind of first word: a number, a weekday, a
// month, an ordinal, a part of the day, a lead, a holiday, a typed spelling;
// the last four put after the leads each kind of word they lead, and the
// words spelled out that follow a lead.
const char* const sentences[] = {
    "Marquei para 14 de março às 9h30 e remarquei para 21/03, 16 horas.",
    "quarta-feira (12) à noite, sáb. 8 de jun., 6ª feira de manhã",
    "Em abril de 2031 ou em maio/2031; até dezembro; desde 2019",
    "na terceira semana de agosto, 2ª quinzena de julho, última semana do ano",
    "madrugada de domingo, final da tarde de ontem, noite de quinta, hoje cedo",
    "daqui 4 dias, há três semanas, faz 2 meses, dentro de 10 dias, 5 anos atrás",
    "entre 8 e 11 de outubro, de 2 a 6 de setembro, das 14h às 18h, 9 às 12",
    "no Natal, depois do Carnaval, na Páscoa de 2030, no ano-novo",
    "amanha 7h, hj à tarde, anteontem, todas as terças, aos sábados e domingos",
    "por volta das 20h, a partir de segunda, pelas 7 da manhã, meio-dia e meia",
    "fim de semana que vem, mês passado, próximo ano, neste semestre, próx. sexta",
    "SEXTA 10/10, Sábado, 11 de Outubro de 2025 — DIA 3, Meio-Dia",
    "abre de meio-dia às 20h, de manhã só da segunda à quarta, a tarde toda do dia 2 ao dia 9",
    "fechado do 3 ao 5 de maio e do sábado à terça",
    "há cerca de 5 semanas, até o dia 15, há quase 3 anos, há uns 3 dias, há umas 2 semanas",
    "há apenas 2 dias, há só 3 dias, há mais de 2 anos, por volta das 15h, a partir das 8h",
};

std::vector<std::string> pieces() {
    namespace v = tempiro::wide::vocabulary;
    std::vector<std::string> words = wide_vocabulary_words();
    add_words(words, v::weekday_plurals);
    add_words(words, v::period_nouns);
    add_words(words, v::this_words);
    add_words(words, v::number_marks);
    add_words(words, v::number_joins);
    add_words(words, v::number_leads);
    add_words(words, v::number_openers);
    for (const v::Holiday& h : v::holidays)
        for (const auto& w : h.words)
            if (!w.empty()) words.emplace_back(w);
    const std::size_t size = words.size();
    for (std::size_t k = 0; k < size; ++k)
        if (!words[k].empty() && words[k][0] >= 'a' && words[k][0] <= 'z') {
            std::string capital = words[k];
            capital[0] = static_cast<char>(capital[0] - 0x20);
            words.push_back(capital);
        }
    for (const char* other :
         {"1",     "3",    "9",     "12",    "15",    "28",    "31",    "100",   "2024",  "1999",  "0800",
          "10h",   "9h30", "18:45", "8pm",   "15/05", "3/4/2025", "15.05.2024", "2025-02-03", "15-05-24",
          "1º",    "2ª",   "3a",    "primeira", "segunda", "última", "quinzena", "semana", "feira",
          "-feira", "hoje", "amanhã", "amanha", "hj", "ontem", "anteontem", "depois", "cedo", "que vem",
          "passado", "seguinte", "todas", "todos", "aos", "nas", "nos", "meio-dia", "meia-noite", "fds",
          "finde", "por", "volta", "partir", "daqui", "dentro", "há", "faz", "atrás", "véspera",
          "vésperas", "vespera", "antes", "após", "5-6-24", "1-2-98", "(", ")", ",", ".",
          ":", "/", "-", "  ", "\n"})
        words.emplace_back(other);
    return words;
}

}  // namespace

int main(int argc, char** argv) {
    const auto [texts, seed] = random_text::run_of(argc, argv);
    const std::vector<std::string> words = pieces();
    std::mt19937 rng(seed);
    const std::vector<std::string> all =
        random_text::after_sentences(sentences, texts, [&] { return random_text::text_of(words, rng); });
    int failures = 0;
    std::size_t candidates = 0;
    for (const std::string& text : all) {
        for (int option = 0; option < 4; ++option) {
            tempiro::WideOptions options;
            options.ignore_case = option & 1;
            options.typed_spellings = !(option & 2);
            const std::vector<tempiro::WideCandidate> gated = tempiro::wide_candidates(text, options);
            candidates += gated.size();
            if (same_candidates(gated, tempiro::wide::candidates_with_open_gates(text, options))) continue;
            if (++failures <= 5) {
                std::printf("a rule the first word turns away reads a phrase (ignore_case %d, typed %d) in: ",
                            options.ignore_case, options.typed_spellings);
                for (const char c : text) std::printf("\\x%02x", static_cast<unsigned char>(c));
                std::printf("\n");
            }
        }
    }
    std::printf("%zu texts, %zu candidates, %d differ\n", all.size(), candidates, failures);
    return failures ? 1 : 0;
}
