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
    {"Dom Pedro e o teste do qui quadrado, sex appeal, 30 seg de espera e o qua do pato", {},
     {{"Dom", BareAbbreviation}, {"qui", BareAbbreviation}, {"sex", BareAbbreviation}, {"seg", BareAbbreviation}, {"qua", BareAbbreviation}}},
    {"Reunião na ter. e no qui., próx ter e esta qua", {"ter.", "qui.", "próx ter", "esta qua"}},
    // ... but a list of abbreviations names days, and so does one heading a
    // quoted e-mail with its date.
    {"Atendimento seg, ter e qua; plantão qui/sex e sáb a dom.", {"seg", "ter", "qua", "qui", "sex", "sáb", "dom."}},
    {"seg ter qua qui sex", {"seg", "ter", "qua", "qui", "sex"}},
    {"Aberto de ter a sex; seg ou qua, só com hora marcada; ter-qui, plantão.",
     {"ter", "sex", "seg", "qua", "ter", "qui"}},
    {"Em ter, 14 de mai de 2024 às 09:12, Ana escreveu:", {"ter"}},
    {"Em qua, 3/4/2019, Rui escreveu; em dom, 7 março, ninguém.", {"qua", "dom"}},
    {"Quero ter, 2 ou 3 vezes, essa sorte; vai ter, 15 anos depois, outra; o dom e o talento.", {},
     {{"ter", BareAbbreviation}, {"ter", BareAbbreviation}, {"dom", BareAbbreviation}}},

    // «hoje em dia».
    {"Hoje em dia ninguém escreve cartas; hoje em  dia, poucos.", {}, {{"Hoje", NowadaysToday}, {"hoje", NowadaysToday}}},
    {"Saio hoje em definitivo e chego em dia 3.", {"hoje"}},
    // «nos dias de hoje».
    {"Nos dias de hoje pouca gente usa fax; os dias de hoje correm.", {},
     {{"hoje", NowadaysToday}, {"hoje", NowadaysToday}}},
    {"Das provas, a de hoje é a última; três dias de prova, e hoje a primeira.", {"hoje", "hoje"}},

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
    {"O primeiro passo e a terceira e quarta provas", {}, {{"quarta", OrdinalInSequence}}},
    {"A primeira reunião será na segunda.", {"segunda"}},

    // An ordinal through a coordination.
    {"Releia a quarta e a quinta linhas do contrato.", {},
     {{"quarta", OrdinalThroughCoordination}, {"quinta", OrdinalBeforeNoun}}},
    {"A segunda e a 5ª colunas somam o total.", {}, {{"segunda", OrdinalThroughCoordination}}},
    {"Passamos a segunda, terceira e quarta fases.", {},
     {{"segunda", OrdinalThroughCoordination}, {"quarta", OrdinalBeforeNoun}}},
    {"Abro na segunda e na quarta; folgo segunda e quarta de manhã, e sexta, sábado e domingo.",
     {"segunda", "quarta", "segunda", "quarta", "sexta", "sábado", "domingo"}},
    // «feira-livre», a street market, after «quinta feira».
    {"Montaram a quinta feira-livre do bairro; na quinta feira livre de aulas, descanso.", {"quinta feira"},
     {{"quinta feira", OrdinalBeforeNoun}}},

    // «hoje» set against the past.
    {"Antigamente se escrevia à mão; hoje se digita.", {}, {{"hoje", TodayAgainstPast}}},
    {"Antes eu morava longe. Hoje, moro perto.", {}, {{"Hoje", TodayAgainstPast}}},
    {"Antes de hoje eu não sabia; até hoje não sei. Entrego antes de sexta, hoje.", {"hoje", "hoje", "sexta", "hoje"}},
    // ... with the past named after «hoje», too.
    {"Hoje tudo se paga pelo celular; antigamente era no banco.", {}, {{"Hoje", TodayAgainstPast}}},
    {"Hoje a praça é outra, nada como no passado.", {}, {{"Hoje", TodayAgainstPast}}},
    {"Hoje ninguém lembra como era naquela época.", {}, {{"Hoje", TodayAgainstPast}}},
    {"Hoje moro perto; anos atrás morava longe.", {}, {{"Hoje", TodayAgainstPast}}},
    {"Hoje é mais caro do que antes.", {}, {{"Hoje", TodayAgainstPast}}},
    // ... but a day set beside another day, or before a moment, is a day.
    {"Sábado passado choveu; hoje faz sol.", {"Sábado", "hoje"}},
    {"Entrego hoje, antes das 18h, ou amanhã bem antes do almoço.", {"hoje", "amanhã"}},
    {"Ele chegou dois dias antes e hoje volta para casa.", {"hoje"}},
    {"Hoje à noite tem festa; antes, vamos jantar.", {"Hoje"}},
    {"Hoje vamos falar do passado.", {"Hoje"}},
    {"Hoje o bairro é outro. No passado, era sítio; hoje é como antes, porém.", {},
     {{"Hoje", TodayAgainstPast}, {"hoje", TodayAgainstPast}}},
    // The rules read the line of the phrase only: a cue on the line before,
    // even in the same sentence, is not seen; joined by a blank it is.
    {"Antigamente se ia ao banco;\nhoje se paga pelo celular.", {"hoje"}},
    {"Antigamente se ia ao banco; hoje se paga pelo celular.", {}, {{"hoje", TodayAgainstPast}}},

    // A feast's name.
    {"Na Quarta-feira de Cinzas, na Sexta-feira Santa e no Domingo de Páscoa", {},
     {{"Quarta-feira", NamedDay}, {"Sexta-feira", NamedDay}, {"Domingo", NamedDay}}},
    {"Na terça-feira de manhã, no domingo de noite", {"terça-feira", "domingo"}},
    // ... written in title case, where the grammar reads «Quarta» alone.
    {"Na Quarta-Feira de Cinzas, na Sexta-Feira Santa e no Sábado de Aleluia", {},
     {{"Quarta", NamedDay}, {"Sexta", NamedDay}, {"Sábado", NamedDay}}},
    {"Quarta-Feira, 15 de maio: Quarta-Feira de manhã", {"Quarta", "Quarta"}},

    // A weekday inside a proper name.
    {"Passeamos na Quinta da Boa Vista e depois na Quinta do Lago.", {},
     {{"Quinta", InsideProperName}, {"Quinta", InsideProperName}}},
    {"Quinta de manhã e Sexta de Manhã; Sábado da semana que vem; na Quinta, da Ana.",
     {"Quinta", "Sexta", "Sábado", "Quinta"}},
    {"QUINTA DA BOA VISTA, Quinta DA Boa Vista", {"QUINTA", "Quinta"}, {}, true},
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
