// The prose scan on sentences written for it: for each rule, sentences where
// it drops the reading and near ones where it must keep it; word starts and
// ends; capitals; case folding. Each row lists what the scan keeps and what
// it drops, by text, in order. Exits 1 on the first row that differs.
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "tempiro/prose.hpp"

namespace {

using tempiro::ProseRule;
using enum tempiro::ProseRule;

struct Dropped {
    std::string_view text;
    ProseRule rule;
};

struct Row {
    std::string_view text;
    std::vector<std::string_view> kept;
    std::vector<Dropped> dropped = {};
    bool ignore_case = false;
};

// clang-format off
const Row rows[] = {
    // Word starts and ends: a phrase that would begin inside a word hides
    // nothing after it, and one that ends inside a word is no phrase.
    {"quando chega o arquivo", {}},
    {"Ele volta nesta sexta-feira.", {"sexta-feira"}},
    {"Saio neste sábado e volto desse domingo em diante.", {"sábado", "domingo"}},
    {"daquilo que sobrou, nada", {}},
    {"hojemente não, amanhãzinho talvez", {}},
    {"tudo pronto em 3 diasúteis", {}},
    {"prazo: em 3 dias; depois de amanhã, a revisão", {"em 3 dias", "depois de amanhã"}},
    {"Combinamos (amanhã) às 10h e [próx. sáb] à tarde.", {"amanhã", "próx. sáb"}},
    {"Entrega em 2\tdias, no dom. ou na seg.", {"em 2\tdias", "dom.", "seg."}},
    {"x-sexta-feira", {"sexta-feira"}},

    // A capital first letter.
    {"Amanhã tem feira. Hoje não.", {"Amanhã", "Hoje"}},
    {"Próxima sexta fechamos; Depois de amanhã abrimos.", {"Próxima sexta", "Depois de amanhã"}},
    {"Sexta-feira cedo. Em três dias. Esta quarta, talvez.", {"Sexta-feira", "Em três dias", "Esta quarta"}},
    {"Sábado e Domingo", {"Sábado", "Domingo"}},
    // Only the first letter: words in capitals and later capitals need ignore_case.
    {"HOJE, Próxima SEXTA, =HOJE() e AmanhÃ", {}},
    {"HOJE, Próxima SEXTA, =HOJE() e AMANHÃ", {"HOJE", "Próxima SEXTA", "HOJE", "AMANHÃ"}, {}, true},
    {"ÉPOCA DE SÁBADO: DEPOIS DE AMANHÃ", {"SÁBADO", "DEPOIS DE AMANHÃ"}, {}, true},

    // An ordinal before a noun.
    {"Foi a segunda vez que ele tentou.", {}, {{"segunda", OrdinalBeforeNoun}}},
    {"Livros sobre a Segunda Guerra e a Quarta Turma do tribunal.", {}, {{"Segunda", OrdinalBeforeNoun}, {"Quarta", OrdinalBeforeNoun}}},
    {"Coube a ele a quarta parte da herança.", {}, {{"quarta", OrdinalBeforeNoun}}},
    {"Pela quinta rodada seguida o time perdeu.", {}, {{"quinta", OrdinalBeforeNoun}}},
    {"Cada sexta temporada da série foi pior.", {}, {{"sexta", OrdinalBeforeNoun}}},
    // ... and the weekday before what follows a day.
    {"Na segunda a loja abre; na quinta de manhã, também.", {"segunda", "quinta"}},
    {"Trabalho de segunda a sexta e descanso no sábado.", {"segunda", "sexta", "sábado"}},
    {"Até a sexta que vem. A quarta, então?", {"sexta", "quarta"}},
    {"Na segunda-feira vez ou outra chove.", {"segunda-feira"}},
    {"Na Segunda Feira Santa", {"Segunda"}, {}},

    // An abbreviation without its period.
    {"Vou ter tempo de ler isso.", {}, {{"ter", BareAbbreviation}}},
    {"Dom Pedro e o teste do qui quadrado, sex appeal, seg ou qua, enfim", {},
     {{"Dom", BareAbbreviation}, {"qui", BareAbbreviation}, {"sex", BareAbbreviation}, {"seg", BareAbbreviation}, {"qua", BareAbbreviation}}},
    {"Reunião na ter. e no qui., próx ter e esta qua", {"ter.", "qui.", "próx ter", "esta qua"}},

    // «hoje em dia».
    {"Hoje em dia ninguém escreve cartas; hoje em  dia, poucos.", {}, {{"Hoje", NowadaysToday}, {"hoje", NowadaysToday}}},
    {"Saio hoje em definitivo e chego em dia 3.", {"hoje"}},

    // «hoje», «amanhã» as nouns.
    {"O amanhã a Deus pertence; vivo o hoje e penso no amanhã.", {},
     {{"amanhã", NounFixedDay}, {"hoje", NounFixedDay}, {"amanhã", NounFixedDay}}},
    {"As cidades do amanhã, um amanhã melhor.", {}, {{"amanhã", NounFixedDay}, {"amanhã", NounFixedDay}}},
    {"O prazo é amanhã; a prova de hoje e a de depois de amanhã.", {"amanhã", "hoje", "depois de amanhã"}},

    // A quoted word.
    {"A palavra “amanhã” tem til; \"hoje\" não, nem 'sábado' ou «domingo».", {},
     {{"amanhã", QuotedWord}, {"hoje", QuotedWord}, {"sábado", QuotedWord}, {"domingo", QuotedWord}}},
    // A dropped reading hides the words it covers.
    {"Escreve-se «próx. sáb», com ponto.", {}, {{"próx. sáb", QuotedWord}}},
    {"Ele disse: \"volto amanhã\" e \"hoje não\".", {"amanhã", "hoje"}},

    // «em N dias» as a duration.
    {"Pago de 10 em 10 dias, ou 3 em 3 dias.", {}, {{"em 10 dias", DurationInDays}, {"em 3 dias", DurationInDays}}},
    {"Venceu cinco jogos em sete dias e perdeu 4 quilos em 30 dias.", {},
     {{"em sete dias", DurationInDays}, {"em 30 dias", DurationInDays}}},
    {"Chego em 5 dias; o pacote chega em dois dias.", {"em 5 dias", "em dois dias"}},
    {"Daqui 3 dias, 2 pacotes chegam daqui 4 dias.", {"Daqui 3 dias", "daqui 4 dias"}},

    // An ordinal in a series.
    {"A primeira opção apaga tudo e a segunda, só o fim.", {}, {{"segunda", OrdinalInSequence}}},
    {"O primeiro passo e a terceira e quarta etapas", {}, {{"quarta", OrdinalInSequence}}},
    {"A primeira reunião será na segunda.", {"segunda"}},

    // «hoje» set against the past.
    {"Antigamente se escrevia à mão; hoje se digita.", {}, {{"hoje", TodayAgainstPast}}},
    {"Antes eu morava longe. Hoje, moro perto.", {}, {{"Hoje", TodayAgainstPast}}},
    {"Antes de hoje eu não sabia; até hoje não sei. Entrego antes de sexta, hoje.", {"hoje", "hoje", "sexta", "hoje"}},

    // A feast's name.
    {"Na Quarta-feira de Cinzas, na Sexta-feira Santa e no Domingo de Páscoa", {},
     {{"Quarta-feira", NamedDay}, {"Sexta-feira", NamedDay}, {"Domingo", NamedDay}}},
    {"Na terça-feira de manhã, no domingo de noite", {"terça-feira", "domingo"}},
};
// clang-format on

void print_quoted(std::string_view text) {
    std::printf(" \"%.*s\"", static_cast<int>(text.size()), text.data());
}

}  // namespace

int main() {
    constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
    int failures = 0;
    for (const Row& row : rows) {
        std::vector<std::string_view> kept;
        std::vector<Dropped> dropped;
        for (const tempiro::ProseCandidate& c :
             tempiro::prose_candidates(row.text, grammar, {row.ignore_case, 0})) {
            const std::string_view text =
                row.text.substr(c.match.begin, c.match.end - c.match.begin);
            if (c.dropped_by == None)
                kept.push_back(text);
            else
                dropped.push_back({text, c.dropped_by});
        }
        const bool same_dropped = dropped.size() == row.dropped.size() &&
                                  std::equal(dropped.begin(), dropped.end(), row.dropped.begin(),
                                             [](const Dropped& a, const Dropped& b) {
                                                 return a.text == b.text && a.rule == b.rule;
                                             });
        std::vector<tempiro::Match> extracted =
            tempiro::extract_prose(row.text, grammar, {row.ignore_case, 0});
        bool same_extract = extracted.size() == kept.size();
        for (std::size_t k = 0; same_extract && k < kept.size(); ++k)
            same_extract = row.text.substr(extracted[k].begin,
                                           extracted[k].end - extracted[k].begin) == kept[k];
        if (kept != row.kept || !same_dropped || !same_extract) {
            ++failures;
            std::printf("prose_rules:");
            print_quoted(row.text);
            std::printf("\n  kept:");
            for (const std::string_view k : kept) print_quoted(k);
            std::printf("\n  dropped:");
            for (const Dropped& d : dropped) {
                const std::string_view name = tempiro::prose_rule_name(d.rule);
                print_quoted(d.text);
                std::printf(" (%.*s)", static_cast<int>(name.size()), name.data());
            }
            std::printf("\n");
        }
    }
    if (failures == 0) std::printf("prose_rules: %zu sentences as expected\n", std::size(rows));
    return failures == 0 ? 0 : 1;
}
