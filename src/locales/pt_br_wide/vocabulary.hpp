// The wide grammar's words, folded to small letters, beside the library's
// vocabulary (which stays the library's own). Typed spellings (no accent, or
// short) are marked: they count only with WideOptions::typed_spellings.
#pragma once

#include <cstddef>
#include <string_view>

namespace tempiro::wide::vocabulary {

using namespace std::string_view_literals;

template <class T>
struct Entry {
    std::string_view text;
    T value;
    bool typed = false;
};

// The entry of a table for a word, or none; a typed spelling only with `typed`.
template <class T, std::size_t N>
constexpr const Entry<T>* find(std::string_view word, const Entry<T> (&table)[N],
                               bool typed) noexcept {
    for (const auto& e : table)
        if (e.text.size() == word.size() && e.text[0] == word[0] && e.text == word &&
            (typed || !e.typed))
            return &e;
    return nullptr;
}

// clang-format off
inline constexpr Entry<int> months[] = {
    {"janeiro", 1}, {"fevereiro", 2}, {"março", 3}, {"marco", 3, true}, {"abril", 4},
    {"maio", 5}, {"junho", 6}, {"julho", 7}, {"agosto", 8}, {"setembro", 9},
    {"outubro", 10}, {"novembro", 11}, {"dezembro", 12},
};
inline constexpr Entry<int> month_abbreviations[] = {
    {"jan", 1}, {"fev", 2}, {"mar", 3}, {"abr", 4}, {"mai", 5}, {"jun", 6},
    {"jul", 7}, {"ago", 8}, {"set", 9}, {"out", 10}, {"nov", 11}, {"dez", 12},
};

// Weekdays, 0 Monday to 6 Sunday; "-feira" and " feira" are read after them.
inline constexpr Entry<int> weekdays[] = {
    {"segunda", 0}, {"terça", 1}, {"terca", 1}, {"quarta", 2}, {"quinta", 3}, {"sexta", 4},
    {"sábado", 5}, {"sabado", 5}, {"domingo", 6},
};
inline constexpr Entry<int> weekday_abbreviations[] = {
    {"seg", 0}, {"ter", 1}, {"qua", 2}, {"qui", 3}, {"sex", 4}, {"sáb", 5}, {"sab", 5}, {"dom", 6},
};
inline constexpr Entry<int> weekday_plurals[] = {
    {"segundas", 0}, {"terças", 1}, {"tercas", 1, true}, {"quartas", 2}, {"quintas", 3},
    {"sextas", 4}, {"sábados", 5}, {"sabados", 5, true}, {"domingos", 6},
};

inline constexpr Entry<int> count_words[] = {
    {"um", 1}, {"uma", 1}, {"dois", 2}, {"duas", 2}, {"três", 3}, {"tres", 3, true},
    {"quatro", 4}, {"cinco", 5}, {"seis", 6}, {"sete", 7}, {"oito", 8}, {"nove", 9},
    {"dez", 10}, {"onze", 11}, {"doze", 12}, {"treze", 13}, {"quatorze", 14}, {"catorze", 14},
    {"quinze", 15}, {"dezesseis", 16}, {"dezessete", 17}, {"dezoito", 18}, {"dezenove", 19},
    {"vinte", 20}, {"trinta", 30},
};

// Units of an offset, in days (months and years counted by the calendar: 0).
inline constexpr Entry<int> units[] = {
    {"dia", 1}, {"dias", 1}, {"semana", 7}, {"semanas", 7}, {"mês", 0}, {"mes", 0, true},
    {"meses", 0}, {"ano", 0}, {"anos", 0},
};

inline constexpr Entry<std::string_view> parts_of_day[] = {
    {"manhã", "morning"}, {"manha", "morning", true}, {"tarde", "afternoon"},
    {"noite", "evening"}, {"madrugada", "dawn"},
};

// What stands before a part of the day that makes it one: «de manhã», «à
// tarde», «na noite de», «nesta madrugada».
inline constexpr std::string_view part_leads[] = {
    "de"sv, "à"sv, "a"sv, "na"sv, "pela"sv, "nesta"sv, "esta"sv, "essa"sv, "nessa"sv,
    "desta"sv, "dessa"sv, "numa"sv, "uma"sv, "toda"sv, "durante"sv, "última"sv, "ultima"sv,
};
// The nouns after which «da manhã», «da tarde» name a part of the day.
inline constexpr std::string_view period_nouns[] = {
    "período"sv, "periodo"sv, "parte"sv, "fim"sv, "final"sv, "início"sv, "inicio"sv,
    "meio"sv, "metade"sv, "começo"sv, "comeco"sv, "horário"sv, "turno"sv,
};

inline constexpr std::string_view this_words[] = {
    "esta"sv, "este"sv, "essa"sv, "esse"sv, "nesta"sv, "neste"sv, "nessa"sv, "nesse"sv,
};
inline constexpr Entry<int> next_words[] = {
    {"próxima", 1}, {"próximo", 1}, {"proxima", 1}, {"proximo", 1},
    {"última", -1}, {"último", -1}, {"ultima", -1, true}, {"ultimo", -1, true},
};

// Positions in a period: «início do mês», «fim do ano», «meados de maio».
inline constexpr Entry<std::string_view> positions[] = {
    {"início", "start"}, {"inicio", "start", true}, {"começo", "start"}, {"comeco", "start", true},
    {"fim", "end"}, {"final", "end"}, {"finalzinho", "end"}, {"meados", "middle"},
};

// What after a number makes it a day or an hour: «15 de maio», «9 da
// noite», «18 horas», «10h», «8 pm». A month («3 julho») or a unit («3
// dias») after it does too.
inline constexpr std::string_view number_marks[] = {
    "de"sv, "da"sv, "h"sv, "hs"sv, "hrs"sv, "hora"sv, "horas"sv, "am"sv, "pm"sv,
};
// What after a number carries a phrase on to another number or a bound:
// «10 a 15 de maio», «14 e 16», «do 3 ao 5», «das 9 às 18», «10 até 12».
inline constexpr std::string_view number_joins[] = {
    "do"sv, "e"sv, "a"sv, "as"sv, "às"sv, "à"sv, "ao"sv, "até"sv, "ate"sv,
};

// What before a number of one or two digits makes it a day or an hour
// whatever follows it: «dia 15», «às 10», «das 9», «pelas 8»; the word
// before a time range's end («das 9 às 18», «das 9 a 18», «entre 14 e 16»).
inline constexpr std::string_view number_leads[] = {
    "dia"sv, "às"sv, "as"sv, "das"sv, "pelas"sv, "à"sv, "a"sv, "até"sv, "ate"sv, "e"sv,
};
// What before a number may begin a phrase that what follows the number
// completes: «em 2 dias», «de 10 a 15 de maio», «entre 14 e 16», «faz 3
// dias», «por volta das 10», «a partir de 2025», «ano 2024».
inline constexpr std::string_view number_openers[] = {
    "em"sv, "desde"sv, "de"sv, "entre"sv, "faz"sv, "daqui"sv, "ou"sv, "do"sv, "no"sv,
    "ano"sv, "volta"sv, "partir"sv, "dentro"sv,
};

// What comes before a year written alone that makes it a date.
inline constexpr std::string_view year_leads[] = {
    "em"sv, "até"sv, "desde"sv, "de"sv, "do"sv, "para"sv, "pra"sv, "entre"sv, "e"sv,
    "a"sv, "após"sv, "antes"sv, "partir"sv, "ano"sv, "durante"sv, "início"sv, "fim"sv,
    "final"sv, "meados"sv, "primavera"sv, "verão"sv, "outono"sv, "inverno"sv, "ou"sv,
};

// Words that follow a time, a date or a year in a sentence: function words
// and a few adverbs. Another word right after a bare number makes it a count
// («às 4 pessoas», «em 2000 casas»).
inline constexpr std::string_view clause_words[] = {
    "a"sv, "à"sv, "às"sv, "ao"sv, "aos"sv, "as"sv, "o"sv, "os"sv, "e"sv, "é"sv, "ou"sv,
    "de"sv, "do"sv, "da"sv, "dos"sv, "das"sv, "em"sv, "no"sv, "na"sv, "nos"sv, "nas"sv,
    "que"sv, "se"sv, "com"sv, "para"sv, "pra"sv, "por"sv, "pelo"sv, "pela"sv, "até"sv,
    "após"sv, "antes"sv, "depois"sv, "desde"sv, "entre"sv, "sem"sv, "mas"sv, "porque"sv,
    "pois"sv, "quando"sv, "já"sv, "não"sv, "nao"sv, "também"sv, "ainda"sv, "só"sv,
    "eu"sv, "ele"sv, "ela"sv, "eles"sv, "elas"sv, "nós"sv, "você"sv, "vocês"sv, "me"sv,
    "foi"sv, "era"sv, "vai"sv, "tem"sv, "há"sv, "houve"sv, "será"sv, "seria"sv,
    "horas"sv, "hora"sv, "hs"sv, "h"sv, "am"sv, "pm"sv, "em"sv, "um"sv, "uma"sv,
    "quando"sv, "onde"sv, "como"sv, "pelas"sv, "hoje"sv, "amanhã"sv, "ontem"sv,
    "deve"sv, "devem"sv, "pode"sv, "podem"sv, "está"sv, "estão"sv, "foram"sv, "teve"sv,
    "mesmo"sv, "provavelmente"sv, "talvez"sv, "apenas"sv, "cedo"sv, "certo"sv,
};

// Holidays by their names, fixed and movable (their days: the reading's).
struct Holiday {
    std::string_view words[4];
    std::string_view holiday;
};
inline constexpr Holiday holidays[] = {
    {{"véspera", "de", "natal"}, "christmas_eve"}, {{"vespera", "de", "natal"}, "christmas_eve"},
    {{"noite", "de", "natal"}, "christmas_eve"},   {{"natal"}, "christmas"},
    {{"ano", "novo"}, "new_year"},                 {{"ano-novo"}, "new_year"},
    {{"réveillon"}, "new_years_eve"},              {{"reveillon"}, "new_years_eve"},
    {{"dia", "de", "tiradentes"}, "tiradentes"},   {{"feriado", "de", "tiradentes"}, "tiradentes"},
    {{"dia", "do", "trabalho"}, "labour_day"},     {{"dia", "do", "trabalhador"}, "labour_day"},
    {{"dia", "da", "independência"}, "independence"}, {{"dia", "de", "finados"}, "all_souls"},
    {{"finados"}, "all_souls"}, {{"proclamação", "da", "república"}, "republic"},
    {{"dia", "dos", "namorados"}, "valentines"},  {{"terça-feira", "de", "carnaval"}, "carnival"},
    {{"carnaval"}, "carnival"},                    {{"quarta-feira", "de", "cinzas"}, "ash_wednesday"},
    {{"sexta-feira", "santa"}, "good_friday"},     {{"sexta-feira", "da", "paixão"}, "good_friday"},
    {{"páscoa"}, "easter"},                        {{"pascoa"}, "easter"},
    {{"corpus", "christi"}, "corpus_christi"},     {{"dia", "das", "mães"}, "mothers_day"},
    {{"dia", "das", "maes"}, "mothers_day"},       {{"dia", "dos", "pais"}, "fathers_day"},
};

// Streets and squares named after a date: «Rua 25 de Março», «Av. Sete de Setembro».
inline constexpr std::string_view street_words[] = {
    "rua"sv, "avenida"sv, "av"sv, "praça"sv, "largo"sv, "travessa"sv, "rodovia"sv,
    "alameda"sv, "viaduto"sv, "ponte"sv, "estação"sv, "escola"sv, "colégio"sv, "bairro"sv,
};

// Words after «Natal» or before it that make it the city: «Natal (RN)», «em Natal».
inline constexpr std::string_view christmas_nouns[] = {
    "véspera"sv, "ceia"sv, "noite"sv, "presente"sv, "presentes"sv, "árvore"sv, "festa"sv,
    "festas"sv, "época"sv, "dia"sv, "feriado"sv, "especial"sv, "período"sv, "clima"sv,
    "culto"sv, "missa"sv, "cesta"sv, "luzes"sv, "decoração"sv, "jantar"sv, "almoço"sv,
    "conto"sv, "semana"sv, "amigo"sv, "papai"sv, "cantata"sv, "campanha"sv, "feliz"sv,
};
// clang-format on

}  // namespace tempiro::wide::vocabulary
