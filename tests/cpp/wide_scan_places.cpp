// The places the wide scan passes over without reading the grammar (numbers
// and words no phrase can hold: anchor_skips.hpp) hold no phrase: the scan gives the same
// candidates, kept and dropped, as the scan that reads the grammar at every
// place. Over texts of numbers in rows and columns, counts, dates and clock
// times among the wide grammar's words, with blanks, line feeds and the
// punctuation that joins or parts numbers, in every option.
//
//     wide_scan_places [texts] [seed]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "locales/pt_br_wide/vocabulary.hpp"
#include "random_text.hpp"
#include "wide/scan.hpp"
#include "wide_same_candidates.hpp"
#include "wide_vocabulary_words.hpp"

namespace {

// Sentences of numbers beside the forms that read numbers.
const char* const sentences[] = {
    "123   45   2024\n   7    19  2025\n2019 2020 2021\n",
    "há 100 dias, 365 dias atrás, nos últimos 120 dias, daqui a 100 semanas",
    "em 2024 2025 e 2026; de 2019 a 2023: 12 15 de maio, 10 11 às 10h",
    "dia 15 16 17, às 10 20, das 9 18, entre 14 15h, 1 2 3 de junho",
    "tabela: 0100 dias | 31 12 2024 | 12/05 2024 | 10:30 45 | 2024-05-15 16",
    "Linha 42 123456 e 1234567 dias; 999 Dias; 100 anos atrás; 250 meses",
    "sexta, 21 22; quinta (13) 14; 1º 2 de maio; 1-2 3; 5-6-2024 7",
    "ISO 8601 2024; Copyright 2009; versão 2008-2012, 15-05-2024, 2024-05-15-1, 1-2-3456",
    "na primavera 2024, no verão de 2023, desde o 2019, até a 2025, Em 2020 foi; 0100 dias",
    "foram 3, e 4 pessoas; às 10, pelas 8 e 15; entre 14 e 16; (21) e , 20; 9 da noite; 8 pm",
    "os dias úteis, dez anos atrás, 3 meses, há uns dias, nos últimos três dias, uns 2 anos",
    "o segundo semestre de 2023, em segundos, o segundo dia, Segundo semestre, segundo-feira",
    "no fim do mês, o fim. Finalmente, no meio de tudo; meio dia, meia noite, às 10 e meia, meias",
    "final de semana, fim deste ano, finalzinho do dia, o final, FIM DO ANO, meio-dia e meia",
    "cada mês, no mês; o ano será outro, ano novo, ano 2024, ano-novo; esta semana, da semana.",
    "mês que vem, ano passado, semana seguinte, um mês, 3 semana, próximos anos, neste mês",
    "até a primeira semana de setembro, na 2ª semana desse mês, a segunda semana do ano",
};

// What the random texts are made of: numbers of every length, the wide
// grammar's words, the library's words that lead numbers, separators.
std::vector<std::string> pieces() {
    namespace v = tempiro::wide::vocabulary;
    std::vector<std::string> words = wide_vocabulary_words();
    add_words(words, v::clause_words);
    for (const char* other :
         {"1",     "7",    "12",   "31",    "45",    "100",   "365",    "999",  "0100", "1999", "2024",
          "12345", "2147483648", "10h", "18h30", "9:30", "15/05", "15/05/2024", "15.05.2024", "2024-05-15",
          "às",    "das",  "dia",  "há",    "faz",   "daqui a", "dentro de", "em", "atrás", "horas", "h",
          "pm",    "1º",   "6ª",   "feira", "sexta", "Natal",  "de",     "e",    "a",    " ",    "  ",
          "   ",   "\t",   "\r\n", "\n",    ",",     ".",     ":",      "/",    "-",    "(",    ")",
          "|",     "\xC3\xA9", "x1", "A4", "ISO", "2008-2012", "1-2008", "2024-05", "15-05-2024", "5-6-2024",
          "5-6-24", "1-2-98", "5-6", "5-6-7", "desde", "até",
          "segundo", "segundos", "semestre", "Dias", "anos-luz", "meio", "meia", "meios", "meio-dia",
          "finalmente", "Fim", "segunda", "segundas", "mês", "MÊS", "ano", "semana", "vem", "passado",
          "seguinte", "novo", "cada"})
        words.emplace_back(other);
    return words;
}

std::string text_of(const std::vector<std::string>& words, std::mt19937& rng) {
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    std::string text;
    for (int k = length(rng); k > 0; --k) {
        text += words[pick(rng)];
        // Numbers in rows and columns: most pieces stand apart by blanks.
        if (rng() % 10 < 8) text += rng() % 4 ? " " : "   ";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const auto [texts, seed] = random_text::run_of(argc, argv);
    const std::vector<std::string> words = pieces();
    std::mt19937 rng(seed);
    const std::vector<std::string> all =
        random_text::after_sentences(sentences, texts, [&] { return text_of(words, rng); });
    int failures = 0;
    for (const std::string& text : all) {
        for (int option = 0; option < 4; ++option) {
            tempiro::WideOptions options;
            options.ignore_case = option & 1;
            options.typed_spellings = !(option & 2);
            if (same_candidates(tempiro::wide_candidates(text, options),
                     tempiro::wide::candidates_at_every_place(text, options)))
                continue;
            if (++failures <= 5) {
                std::printf("a place passed over holds a phrase (ignore_case %d, typed %d) in: ",
                            options.ignore_case, options.typed_spellings);
                for (const char c : text) std::printf("\\x%02x", static_cast<unsigned char>(c));
                std::printf("\n");
            }
        }
    }
    std::printf("%zu texts, %d differ\n", all.size(), failures);
    return failures ? 1 : 0;
}
