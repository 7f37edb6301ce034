// The wide grammar on sentences written for it: for each group of forms the
// phrases found, by text and kind, in order; for each trap rule sentences
// where it drops a reading and near ones where the reading stays. Exits 1
// after printing every row that differs.
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/wide.hpp"
#include "tempiro/wide_rules.hpp"

namespace {

using tempiro::WideKind;
using tempiro::WideRule;
using enum tempiro::WideKind;

struct Found {
    std::string_view text;
    WideKind kind;
    friend bool operator==(const Found&, const Found&) = default;
};
struct Dropped {
    std::string_view text;
    WideRule rule;
    friend bool operator==(const Dropped&, const Dropped&) = default;
};
struct Row {
    std::string_view text;
    std::vector<Found> kept;
    std::vector<Dropped> dropped = {};
    tempiro::WideOptions options = {};
};

// clang-format off
const Row rows[] = {
    // Clock times and parts of the day.
    {"A aula começa às 10h e termina 11h30.", {{"às 10h", ClockTime}, {"11h30", ClockTime}}},
    {"Chego às 10:30, saio as 18 horas, volto às onze da manhã.", {{"às 10:30", ClockTime}, {"as 18 horas", ClockTime}, {"às onze da manhã", ClockTime}}},
    {"O show é às 9 da noite, ou 8pm, ou às 9:30 pm.", {{"às 9 da noite", ClockTime}, {"8pm", ClockTime}, {"às 9:30 pm", ClockTime}}},
    {"Almoço ao meio-dia, durmo à meia-noite.", {{"meio-dia", ClockTime}, {"à meia-noite", ClockTime}}},
    {"Atendemos das 9h às 18h; entre 14h e 16h não.", {{"das 9h às 18h", TimeRange}, {"entre 14h e 16h", TimeRange}}},
    {"Por volta das 14:00 ele liga; a partir das 8h abrimos; até as 22h fica aberto.", {{"Por volta das 14:00", ClockTime}, {"a partir das 8h", ClockTime}, {"até as 22h", ClockTime}}},
    {"Estudo de manhã, trabalho à tarde, saio a noite e acordo de madrugada.", {{"de manhã", PartOfDay}, {"à tarde", PartOfDay}, {"a noite", PartOfDay}, {"de madrugada", PartOfDay}}},
    {"Esta noite não; pela manhã, talvez; no final do dia, sim.", {{"Esta noite", PartOfDay}, {"pela manhã", PartOfDay}, {"final do dia", PartOfDay}}},
    {"Chove no período da tarde.", {{"da tarde", PartOfDay}}},
    {"Às 4 ele chega.", {{"Às 4", ClockTime}}},
    // A number first, with no word before it: what follows makes it a time; a count stays a count.
    {"Saio 10:30, volto 9 da noite ou 8 pm; 10 horas da manhã também, e 5 hrs da tarde.", {{"10:30", ClockTime}, {"9 da noite", ClockTime}, {"8 pm", ClockTime}, {"10 horas da manhã", ClockTime}, {"5 hrs da tarde", ClockTime}}},
    {"Comprei 10 livros, 3 canetas e 25 cadernos; a sala 12 tem 40 lugares.", {}},

    // Calendar dates.
    {"Nasceu em 15 de maio de 1990 e casou em 1º de maio.", {{"15 de maio de 1990", Date}, {"1º de maio", Date}}},
    {"Vence dia 15, ou no dia 20 de junho, ou dia 28/10.", {{"dia 15", Date}, {"dia 20 de junho", Date}, {"dia 28/10", Date}}},
    {"Datas: 15/05, 15/05/2024, 15.05.2024, 15/5/24 e 2024-05-15.", {{"15/05", Date}, {"15/05/2024", Date}, {"15.05.2024", Date}, {"15/5/24", Date}, {"2024-05-15", Date}}},
    // Hyphens, day first, only with a four-digit year: not a phone number, a code or a span of years.
    {"Vence 15-05-2024 ou 5-6-2024.", {{"15-05-2024", Date}, {"5-6-2024", Date}}},
    {"Ligue 11-9876-5432, código 12-34-56, safra 2019-2020, nota 31-13-2024.", {}},
    {"Protocolo 2147483648 e 4294967296-1, não datas.", {}},
    // With two digits in every part, a two-digit year too; not a count nor a code.
    {"Vence 15-05-24, ou em 03-04-99.", {{"15-05-24", Date}, {"03-04-99", Date}}},
    {"Placar 3-2-1, série 5-6-24, código 12-34-56, lote 15-05-245.", {}},
    // A one-digit part and a two-digit year: only after a word that makes it a date.
    {"Nasceu em 5-6-24, dia 7-8-24 voltou; vale até 1-2-25, aberto desde 9-3-98.", {{"5-6-24", Date}, {"dia 7-8-24", Date}, {"até 1-2-25", Bound}, {"desde 9-3-98", Bound}}},
    {"Eram 5-6 pessoas, venceu por 5-6, leia as páginas 5-6-7, rodada 3-4-24, e em 5-13-24 ou 0-1-24.", {}},
    {"Foi em 7 Agosto de 2012, e depois em 21 de nov. de 2026.", {{"7 Agosto de 2012", Date}, {"21 de nov. de 2026", Date}}},
    {"Em maio de 2024 e em dezembro; até 2025, desde 2019.", {{"maio de 2024", Month}, {"dezembro", Month}, {"até 2025", Bound}, {"desde 2019", Bound}}},
    {"Em seg, 10 de set de 2018, ele escreveu.", {{"seg, 10 de set de 2018", WeekdayDate}}},

    // Weeks, weekends, months, years.
    {"Esta semana não, nesta semana também não; próxima semana, ou semana que vem.", {{"Esta semana", Period}, {"nesta semana", Period}, {"próxima semana", Period}, {"semana que vem", Period}}},
    {"Semana passada foi corrida; a semana seguinte, menos.", {{"Semana passada", Period}, {"semana seguinte", Period}}},
    {"No fim de semana, no final de semana ou no fds.", {{"fim de semana", Period}, {"final de semana", Period}, {"fds", Period}}},
    {"Mês que vem, próximo mês, mês passado, este ano, ano que vem, ano passado.", {{"Mês que vem", Period}, {"próximo mês", Period}, {"mês passado", Period}, {"este ano", Period}, {"ano que vem", Period}, {"ano passado", Period}}},
    {"No início do mês e no fim do mês; no fim de maio.", {{"início do mês", Period}, {"fim do mês", Period}, {"fim de maio", Period}}},
    {"Nos últimos 7 dias e no segundo semestre.", {{"últimos 7 dias", Period}, {"segundo semestre", Period}}},
    // Ordinal weeks and fortnights of a month or a year; an ordinal «segunda»
    // or «quarta» is no weekday there.
    {"Viajo na primeira semana de setembro e volto na segunda quinzena de março.", {{"primeira semana de setembro", Period}, {"segunda quinzena de março", Period}}},
    {"Na última semana do mês, na 3ª semana de maio de 2025, na quarta semana do ano.", {{"última semana do mês", Period}, {"3ª semana de maio de 2025", Period}, {"quarta semana do ano", Period}}},
    {"A primeira quinzena do mês que vem e a segunda semana deste mês.", {{"primeira quinzena do mês que vem", Period}, {"segunda semana deste mês", Period}}},
    // Of no month or year, an ordinal week is the sentence's own (a course,
    // a job): none; «última semana» alone is the week before this one.
    {"Na primeira semana de aula e na segunda quinzena, ninguém faltou.", {}},
    {"Na última semana choveu; a terceira quinzena de maio não existe.", {{"última semana", Period}, {"maio", Month}}},

    // Past days and offsets.
    {"Ontem choveu, anteontem não.", {{"Ontem", PastDay}, {"anteontem", PastDay}}},
    {"Isso foi há 3 dias, faz 2 semanas, ou 3 dias atrás.", {{"há 3 dias", Offset}, {"faz 2 semanas", Offset}, {"3 dias atrás", Offset}}},
    {"Segunda passada, sábado passado, último sábado.", {{"Segunda passada", PastDay}, {"sábado passado", PastDay}, {"último sábado", PastDay}}},
    {"Daqui a duas semanas, em 2 semanas, dentro de 10 dias, no dia seguinte.", {{"Daqui a duas semanas", Offset}, {"em 2 semanas", Offset}, {"dentro de 10 dias", Offset}, {"dia seguinte", Offset}}},
    {"Daqui a 3 dias, ou em 3 dias.", {{"Daqui a 3 dias", Offset}, {"em 3 dias", Library}}},
    // Days counted from the date or the holiday after them, one phrase.
    {"Um dia depois de 3 de março, dois dias antes do Natal, três dias após o Natal.", {{"Um dia depois de 3 de março", Offset}, {"dois dias antes do Natal", Offset}, {"três dias após o Natal", Offset}}},
    {"Uma semana antes do dia 20/01/2025 e duas semanas depois da Páscoa.", {{"Uma semana antes do dia 20/01/2025", Offset}, {"duas semanas depois da Páscoa", Offset}}},
    {"No dia seguinte ao Natal e no dia anterior à Páscoa; no dia seguinte ao jogo.", {{"dia seguinte ao Natal", Offset}, {"dia anterior à Páscoa", Offset}, {"dia seguinte", Offset}}},
    // Counted from a weekday, as the library reads it; not from an ordinal, nor from the start of a range.
    {"Dois dias antes de sexta, um dia depois de segunda, três dias após o domingo.", {{"Dois dias antes de sexta", Offset}, {"um dia depois de segunda", Offset}, {"três dias após o domingo", Offset}}},
    {"Uma semana antes da terça-feira e um dia depois do sabado.", {{"Uma semana antes da terça-feira", Offset}, {"um dia depois do sabado", Offset}}},
    {"Dois dias antes de quinta pela manhã, na véspera de 3 de março à noite.", {{"Dois dias antes de quinta pela manhã", Offset}, {"véspera de 3 de março à noite", Offset}}},
    {"Dois dias depois da segunda etapa; três dias antes de sexta a domingo.", {{"Dois dias depois", Offset}, {"três dias antes", Offset}, {"de sexta a domingo", Range}}},
    // The eve: of the date it is joined to, or of a day the sentence named before.
    {"Na véspera do Natal, na véspera de 15 de maio, às vésperas da Páscoa.", {{"véspera do Natal", Offset}, {"véspera de 15 de maio", Offset}, {"vésperas da Páscoa", Offset}}},
    {"Chegamos na véspera; às vésperas da eleição, nas vésperas, em vésperas de prova.", {{"véspera", Offset}, {"vésperas", Offset}, {"vésperas", Offset}, {"vésperas", Offset}}},
    // «Vésperas», the evening prayer; a typed «vespera» only with its date.
    {"Rezaram as vésperas; Vésperas Sicilianas; a vespera chegou.", {}},
    {"Na vespera de 3 de março.", {{"vespera de 3 de março", Offset}}},
    // Months have no fixed length, «dia 15» no month: the date stays apart.
    {"Três meses antes do Natal; dois dias depois do dia 15.", {{"Três meses antes", Offset}, {"Natal", Holiday}, {"dois dias depois", Offset}, {"dia 15", Date}}},

    // Compounds.
    {"Sexta-feira (21) e quarta-feira, 20, e sábado, dia 6.", {{"Sexta-feira (21)", WeekdayDate}, {"quarta-feira, 20", WeekdayDate}, {"sábado, dia 6", WeekdayDate}}},
    {"Quinta (13/11) ou domingo, 3 de setembro de 2011.", {{"Quinta (13/11)", WeekdayDate}, {"domingo, 3 de setembro de 2011", WeekdayDate}}},
    {"Amanhã às 10h, sexta à noite, noite de quarta-feira.", {{"Amanhã às 10h", DayTime}, {"sexta à noite", DayTime}, {"noite de quarta-feira", DayTime}}},
    {"Terça da semana que vem ou domingo da próxima semana.", {{"Terça da semana que vem", WeekdayOfWeek}, {"domingo da próxima semana", WeekdayOfWeek}}},
    {"O projeto será votado amanhã (9h).", {{"amanhã (9h)", DayTime}}},

    // Bounds, ranges, repetition.
    {"Até sexta, a partir de segunda, desde ontem.", {{"Até sexta", Bound}, {"a partir de segunda", Bound}, {"desde ontem", Bound}}},
    {"Até a primeira semana de setembro, desde a última semana do mês passado.", {{"Até a primeira semana de setembro", Bound}, {"desde a última semana do mês passado", Bound}}},
    {"De segunda a sexta, entre segunda e quarta, de 10 a 15 de maio.", {{"De segunda a sexta", Range}, {"entre segunda e quarta", Range}, {"de 10 a 15 de maio", Range}}},
    {"Às sextas, todas as segundas, aos domingos, toda terça.", {{"Às sextas", Repetition}, {"todas as segundas", Repetition}, {"aos domingos", Repetition}, {"toda terça", Repetition}}},
    {"Aberto seg a sex, de seg. a sáb. e seg-qui à tarde.", {{"seg a sex", Range}, {"de seg. a sáb.", Range}, {"seg-qui", Range}, {"à tarde", PartOfDay}}},
    {"O sex appeal e o dom da fala.", {}},
    // A list of weekdays: each its own phrase.
    {"Abre seg, ter. e qua; na sexta, no sábado e na segunda também.", {{"seg", Library}, {"ter.", Library}, {"qua", Library}, {"sexta", Library}, {"sábado", Library}, {"segunda", Library}}},
    {"Nas quartas de final, nas terças-feiras.", {{"nas terças-feiras", Repetition}}},
    // A plural after a repetition repeats too, though «quartas» alone could be an ordinal.
    {"Treino às terças e quintas; aulas nas segundas, quartas e sextas.", {{"às terças", Repetition}, {"quintas", Repetition}, {"nas segundas", Repetition}, {"quartas", Repetition}, {"sextas", Repetition}}},
    {"Segundas e quartas colocadas; as semifinais e as quartas de final.", {}},

    // Holidays.
    {"No Natal, no Ano Novo, no Carnaval e na Páscoa.", {{"Natal", Holiday}, {"Ano Novo", Holiday}, {"Carnaval", Holiday}, {"Páscoa", Holiday}}},
    {"Sexta-feira Santa, Quarta-feira de Cinzas, Corpus Christi, Dia das Mães.", {{"Sexta-feira Santa", Holiday}, {"Quarta-feira de Cinzas", Holiday}, {"Corpus Christi", Holiday}, {"Dia das Mães", Holiday}}},
    {"Dia do Trabalho, Dia de Finados, Dia dos Namorados, véspera de Natal.", {{"Dia do Trabalho", Holiday}, {"Dia de Finados", Holiday}, {"Dia dos Namorados", Holiday}, {"véspera de Natal", Holiday}}},

    // Typed spellings, on by default and off by choice.
    {"amanha eu vejo, hj não; na 6ª feira, talvez.", {{"amanha", Library}, {"hj", Library}, {"6ª feira", Library}}},
    {"amanha eu vejo, hj não; na 6ª feira, talvez.", {}, {}, {false, 0, false}},

    // Capitals: only the first letter, unless ignore_case.
    {"SEMANA QUE VEM, às 10H", {{"às 10H", ClockTime}}},
    {"SEMANA QUE VEM, às 10H", {{"SEMANA QUE VEM", Period}, {"às 10H", ClockTime}}, {}, {true, 0, true}},

    // Nothing across a line feed, nothing inside a word.
    {"semana que\nvem", {}},
    {"o código A10h e o lote x15/05", {}},

    // Traps: what is no date, and the near sentences where the rule keeps it.
    {"Tomamos café da manhã de sábado.", {{"sábado", Library}}, {{"manhã de sábado", WideRule::MealTime}}},
    {"Boa noite de sábado a todos.", {{"sábado", Library}}, {{"noite de sábado", WideRule::Greeting}}},
    {"Chegou tarde; até mais tarde; bom dia; boa noite.", {}},
    {"Um dia desses, em dia com as contas, o dia a dia.", {}},
    {"Moro no Rio de Janeiro desde janeiro.", {{"desde janeiro", Bound}}, {{"Janeiro", WideRule::RioDeJaneiro}}},
    {"Fica na Rua 25 de Março, perto da Av. 7 de Setembro.", {}, {{"25 de Março", WideRule::StreetName}, {"7 de Setembro", WideRule::StreetName}}},
    {"Moro em Natal (RN) e passo o Natal aqui.", {{"Natal", Holiday}}, {{"Natal", WideRule::NatalCity}}},
    {"Ele foi para Natal; a ceia de Natal foi ótima.", {{"Natal", Holiday}}, {{"Natal", WideRule::NatalCity}}},
    {"Instale a versão 5.1.2024 hoje.", {{"hoje", Library}}, {{"5.1.2024", WideRule::VersionNumber}}},
    {"O ontem passou, o amanha a Deus pertence, mas ontem choveu.", {{"ontem", PastDay}}, {{"ontem", WideRule::NounFixedDay}, {"amanha", WideRule::NounFixedDay}}},
    {"A palavra “ontem” tem cinco letras.", {}, {{"ontem", WideRule::QuotedWord}}},
    {"Teve a noite de autógrafos e, à noite, o jantar.", {{"à noite", PartOfDay}}, {{"a noite", WideRule::PartOfDayAsNoun}}},
    {"Dez pessoas vieram; ganhou por 2 a 1; comeu 1/2 pizza.", {}},
    {"A versão 3.2 saiu; vieram 2000 pessoas; ligue 3232-1010.", {}},
    {"Corrigido no Linux 2.6.17 e no 1.1.92.", {}},
    {"O jogo durou 3 dias; pague em até 60 dias; volto em 3 horas.", {}},
};
// clang-format on

}  // namespace

int main() {
    int failures = 0;
    for (const Row& row : rows) {
        std::vector<Found> kept;
        std::vector<Dropped> dropped;
        for (const tempiro::WideCandidate& c : tempiro::wide_candidates(row.text, row.options)) {
            const std::string_view text = row.text.substr(c.phrase.begin, c.phrase.end - c.phrase.begin);
            if (c.dropped_by == WideRule::None) kept.push_back({text, c.phrase.kind});
            else dropped.push_back({text, c.dropped_by});
        }
        if (kept == row.kept && dropped == row.dropped) continue;
        ++failures;
        std::printf("wide_forms: «%.*s»\n  kept:", static_cast<int>(row.text.size()), row.text.data());
        for (const Found& f : kept)
            std::printf(" [%.*s %.*s]", static_cast<int>(f.text.size()), f.text.data(),
                        static_cast<int>(tempiro::wide_kind_name(f.kind).size()), tempiro::wide_kind_name(f.kind).data());
        std::printf("\n  dropped:");
        for (const Dropped& d : dropped)
            std::printf(" [%.*s %.*s]", static_cast<int>(d.text.size()), d.text.data(),
                        static_cast<int>(tempiro::wide_rule_name(d.rule).size()), tempiro::wide_rule_name(d.rule).data());
        std::printf("\n");
    }
    if (failures) return 1;
    std::printf("wide_forms: %zu rows\n", std::size(rows));
}
