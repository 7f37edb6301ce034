// The wide readings on phrases written for them, against Wednesday
// 2024-05-15 unless a row says otherwise: each row's one phrase read into a
// line that shows the day, the interval (end exclusive), the grain, the
// time, the flags and the alternatives' days, under each reading choice.
// Exits 1 after printing every row that differs.
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/wide.hpp"

namespace {

using tempiro::CalendarDate;
using tempiro::ReadChoices;

std::string iso(const std::optional<CalendarDate>& d) {
    if (!d) return "-";
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02u-%02u", static_cast<int>(d->year()), d->month(), d->day());
    return b;
}

std::string shown(const tempiro::Reading& r) {
    std::string s = iso(r.date);
    if (r.first || r.end) s += " [" + iso(r.first) + "," + iso(r.end) + ")";
    s += " ";
    s += tempiro::grain_name(r.grain);
    char t[16];
    if (r.time) {
        std::snprintf(t, sizeof t, " %02u:%02u", r.time->hour, r.time->minute);
        s += t;
    }
    if (r.time_end) {
        std::snprintf(t, sizeof t, "-%02u:%02u", r.time_end->hour, r.time_end->minute);
        s += t;
    }
    if (r.repeats) s += " repeats";
    if (r.open_start) s += " open_start";
    if (r.open_end) s += " open_end";
    if (r.inconsistent) s += " inconsistent";
    if (r.ambiguous) s += " ambiguous";
    for (std::size_t a = 0; a < r.alternatives.size(); ++a) s += (a ? "," : " alt=") + iso(r.alternatives[a].date);
    return s;
}

struct Row {
    std::string_view text;
    std::string_view expected;
    ReadChoices choices = {};
    CalendarDate today = *CalendarDate::from_ymd(2024, 5, 15);
    std::optional<tempiro::TimeOfDay> now = std::nullopt;
};

using W = ReadChoices::BareWeekday;
using N = ReadChoices::NextWeekday;
using Y = ReadChoices::Yearless;

// clang-format off
const Row rows[] = {
    // A two-digit year: 00 to 49 this century, 50 to 99 the last one.
    {"15/05/49", "2049-05-15 [2049-05-15,2049-05-16) day"},
    {"15/05/50", "1950-05-15 [1950-05-15,1950-05-16) day"},
    {"15-05-00", "2000-05-15 [2000-05-15,2000-05-16) day"},
    {"15-05-99", "1999-05-15 [1999-05-15,1999-05-16) day"},
    // The library's forms read as the library reads them.
    {"amanhã", "2024-05-16 [2024-05-16,2024-05-17) day"},
    {"hj", "2024-05-15 [2024-05-15,2024-05-16) day"},
    // A bare weekday: forward, the last one before as an alternative; on its
    // own day, that day, with next week's as an alternative too.
    {"sábado", "2024-05-18 [2024-05-18,2024-05-19) day ambiguous alt=2024-05-11"},
    {"quarta", "2024-05-15 [2024-05-15,2024-05-16) day ambiguous alt=2024-05-08,2024-05-22"},
    // In the past tense, the last one under FollowTense, forward otherwise.
    {"No sábado, o time venceu.", "2024-05-11 [2024-05-11,2024-05-12) day ambiguous alt=2024-05-18", {W::FollowTense}},
    {"No sábado, o time venceu.", "2024-05-18 [2024-05-18,2024-05-19) day ambiguous alt=2024-05-11"},
    {"No sábado o time joga.", "2024-05-18 [2024-05-18,2024-05-19) day ambiguous alt=2024-05-11", {W::FollowTense}},
    // The first person of the past is past too, its future is not.
    {"Cheguei no sábado.", "2024-05-11 [2024-05-11,2024-05-12) day ambiguous alt=2024-05-18", {W::FollowTense}},
    {"Chegarei no sábado.", "2024-05-18 [2024-05-18,2024-05-19) day ambiguous alt=2024-05-11", {W::FollowTense}},
    // «próxima sexta»: the library's day (a week after the coming one), or the coming Friday.
    {"próxima sexta", "2024-05-24 [2024-05-24,2024-05-25) day ambiguous alt=2024-05-17"},
    {"próxima sexta", "2024-05-17 [2024-05-17,2024-05-18) day ambiguous alt=2024-05-24", {W::Forward, N::Coming}},
    // A date without a year: by default the next such day, or the last in
    // the past tense; this year, or always the next or the last, as options.
    {"15 de março", "2025-03-15 [2025-03-15,2025-03-16) day ambiguous alt=2024-03-15"},
    {"Foi em 15 de março.", "2024-03-15 [2024-03-15,2024-03-16) day ambiguous alt=2025-03-15"},
    {"15 de junho", "2024-06-15 [2024-06-15,2024-06-16) day ambiguous alt=2023-06-15"},
    {"15 de março", "2024-03-15 [2024-03-15,2024-03-16) day ambiguous alt=2025-03-15", {W::Forward, N::Library, Y::CurrentYear}},
    {"Vai ser em 15 de junho.", "2024-06-15 [2024-06-15,2024-06-16) day ambiguous alt=2023-06-15", {W::Forward, N::Library, Y::CurrentYear}},
    {"15 de março", "2025-03-15 [2025-03-15,2025-03-16) day ambiguous alt=2024-03-15", {W::Forward, N::Library, Y::Next}},
    {"25/12", "2023-12-25 [2023-12-25,2023-12-26) day ambiguous alt=2024-12-25", {W::Forward, N::Library, Y::Last}},
    {"15 de maio", "2024-05-15 [2024-05-15,2024-05-16) day"},
    // By tense: the next such day, or the last in the past tense.
    {"Chega em 15 de março.", "2025-03-15 [2025-03-15,2025-03-16) day ambiguous alt=2024-03-15", {W::Forward, N::Library, Y::FollowTense}},
    {"Chegou em 15 de março.", "2024-03-15 [2024-03-15,2024-03-16) day ambiguous alt=2025-03-15", {W::Forward, N::Library, Y::FollowTense}},
    {"Chegou em 15 de junho.", "2023-06-15 [2023-06-15,2023-06-16) day ambiguous alt=2024-06-15", {W::Forward, N::Library, Y::FollowTense}},
    {"15/05/2024", "2024-05-15 [2024-05-15,2024-05-16) day"},
    {"15/5/24", "2024-05-15 [2024-05-15,2024-05-16) day"},
    {"5-6-1990", "1990-06-05 [1990-06-05,1990-06-06) day"},
    {"30-02-2024", "- day"},
    {"31/02/2024", "- day"},
    {"dia 20", "2024-05-20 [2024-05-20,2024-05-21) day ambiguous alt=2024-04-20"},
    // A weekday with a date that does not fit: inconsistent, the date kept.
    {"sexta-feira, 20 de maio de 2024", "2024-05-20 [2024-05-20,2024-05-21) day inconsistent"},
    {"segunda-feira, 20 de maio de 2024", "2024-05-20 [2024-05-20,2024-05-21) day"},
    {"sexta-feira (17)", "2024-05-17 [2024-05-17,2024-05-18) day ambiguous alt=2024-05-10"},
    {"sexta-feira (18)", "2024-05-17 [2024-05-17,2024-05-18) day inconsistent ambiguous alt=2024-05-10"},
    {"sexta-feira (10)", "2024-05-17 [2024-05-17,2024-05-18) day ambiguous alt=2024-05-10"},
    // Clock times and parts of the day: today, with its time; the part's hours from the table.
    {"às 10h30", "2024-05-15 [2024-05-15,2024-05-16) minute 10:30"},
    {"às 9 da noite", "2024-05-15 [2024-05-15,2024-05-16) hour 21:00"},
    {"meia-noite", "2024-05-15 [2024-05-15,2024-05-16) hour 00:00"},
    {"das 9h às 18h", "2024-05-15 [2024-05-15,2024-05-16) hour 09:00-18:00"},
    {"de manhã", "2024-05-15 [2024-05-15,2024-05-16) part_of_day 06:00-12:00"},
    {"à noite", "2024-05-15 [2024-05-15,2024-05-16) part_of_day 18:00-24:00"},
    {"de madrugada", "2024-05-15 [2024-05-15,2024-05-16) part_of_day 00:00-06:00"},
    // A time already past: the next day as an alternative.
    {"às 10h", "2024-05-15 [2024-05-15,2024-05-16) hour 10:00 ambiguous alt=2024-05-16", {}, *CalendarDate::from_ymd(2024, 5, 15), tempiro::TimeOfDay{11, 0}},
    {"amanhã às 10h", "2024-05-16 [2024-05-16,2024-05-17) hour 10:00"},
    {"sexta à noite", "2024-05-17 [2024-05-17,2024-05-18) part_of_day 18:00-24:00 ambiguous alt=2024-05-10"},
    // Weeks (Monday to Monday), weekends, months, years.
    {"esta semana", "- [2024-05-13,2024-05-20) week"},
    {"semana que vem", "- [2024-05-20,2024-05-27) week"},
    {"semana passada", "- [2024-05-06,2024-05-13) week"},
    {"fim de semana", "- [2024-05-18,2024-05-20) weekend"},
    {"mês que vem", "- [2024-06-01,2024-07-01) month"},
    {"mês passado", "- [2024-04-01,2024-05-01) month"},
    {"ano passado", "- [2023-01-01,2024-01-01) year"},
    // A part of a named month: its year chosen as a yearless date's is.
    {"início de março", "- [2025-03-01,2025-03-11) day ambiguous alt=-"},
    {"Voltou no início de março.", "- [2024-03-01,2024-03-11) day ambiguous alt=-"},
    {"fim de maio", "- [2024-05-21,2024-06-01) day ambiguous alt=-"},
    {"início de março de 2023", "- [2023-03-01,2023-03-11) day"},
    {"maio de 2025", "- [2025-05-01,2025-06-01) month"},
    {"fim do mês", "- [2024-05-21,2024-06-01) day"},
    {"terça da semana que vem", "2024-05-21 [2024-05-21,2024-05-22) day"},
    // An ordinal week: seven days from the 1st (the last: the month's last
    // seven), the week of the n-th Monday as an alternative; a yearless
    // month's year as a yearless date's. A fortnight: the 1st to the 15th,
    // or the 16th to the month's end.
    {"primeira semana de setembro", "- [2024-09-01,2024-09-08) week ambiguous alt=-,-"},
    {"Viajei na primeira semana de setembro.", "- [2023-09-01,2023-09-08) week ambiguous alt=-,-"},
    {"primeira semana de abril de 2024", "- [2024-04-01,2024-04-08) week"},
    {"última semana do mês", "- [2024-05-25,2024-06-01) week ambiguous alt=-"},
    {"última semana do mês passado", "- [2024-04-24,2024-05-01) week ambiguous alt=-"},
    {"segunda semana do ano que vem", "- [2025-01-08,2025-01-15) week ambiguous alt=-"},
    {"primeira semana do mês seguinte", "- [2024-06-01,2024-06-08) week ambiguous alt=-"},
    {"primeira semana do ano seguinte", "- [2025-01-01,2025-01-08) week ambiguous alt=-"},
    {"quinta semana de fevereiro de 2024", "- [2024-02-29,2024-03-01) week"},
    {"quinta semana de fevereiro de 2025", "- day"},
    {"segunda quinzena de fevereiro de 2024", "- [2024-02-16,2024-03-01) day"},
    {"primeira quinzena do mês que vem", "- [2024-06-01,2024-06-16) day"},
    // Past days and offsets.
    {"ontem", "2024-05-14 [2024-05-14,2024-05-15) day"},
    {"há 3 dias", "2024-05-12 [2024-05-12,2024-05-13) day"},
    {"daqui a duas semanas", "2024-05-29 [2024-05-29,2024-05-30) day"},
    {"há 2 meses", "2024-03-15 [2024-03-15,2024-03-16) day"},
    {"sábado passado", "2024-05-11 [2024-05-11,2024-05-12) day"},
    // Counted from the date or holiday after it, read as it would be alone.
    {"um dia depois de 3 de março", "2025-03-04 [2025-03-04,2025-03-05) day"},
    {"Chegou dois dias depois de 3 de março.", "2024-03-05 [2024-03-05,2024-03-06) day"},
    {"dois dias antes do Natal", "2024-12-23 [2024-12-23,2024-12-24) day"},
    {"três dias após o Natal de 2023", "2023-12-28 [2023-12-28,2023-12-29) day"},
    {"uma semana antes da Páscoa", "2025-04-13 [2025-04-13,2025-04-14) day"},
    {"o dia seguinte ao Natal", "2024-12-26 [2024-12-26,2024-12-27) day"},
    {"Saiu no dia anterior a 3 de março.", "2024-03-02 [2024-03-02,2024-03-03) day"},
    // Counted from a weekday: as a bare weekday is read, the last one as the
    // alternative, and first by the tense under FollowTense.
    {"dois dias antes de sexta", "2024-05-15 [2024-05-15,2024-05-16) day ambiguous alt=2024-05-08"},
    {"três dias após o domingo", "2024-05-22 [2024-05-22,2024-05-23) day ambiguous alt=2024-05-15"},
    {"Chegou um dia depois de segunda.", "2024-05-21 [2024-05-21,2024-05-22) day ambiguous alt=2024-05-14"},
    {"Chegou um dia depois de segunda.", "2024-05-14 [2024-05-14,2024-05-15) day ambiguous alt=2024-05-21", {W::FollowTense}},
    {"uma semana antes de quarta", "2024-05-08 [2024-05-08,2024-05-09) day ambiguous alt=2024-05-01"},
    // With the time of the day counted from.
    {"dois dias antes de quinta pela manhã", "2024-05-14 [2024-05-14,2024-05-15) part_of_day 06:00-12:00 ambiguous alt=2024-05-07"},
    {"um dia depois do Natal às 10h", "2024-12-26 [2024-12-26,2024-12-27) hour 10:00"},
    // The eve: the day before the date joined to it, read as that date is; alone, no day.
    {"véspera do Natal", "2024-12-24 [2024-12-24,2024-12-25) day"},
    {"Na véspera de 3 de março fomos.", "2024-03-02 [2024-03-02,2024-03-03) day"},
    {"véspera de 1º de janeiro de 2025", "2024-12-31 [2024-12-31,2025-01-01) day"},
    {"na véspera", "- day"},
    {"15-05-24", "2024-05-15 [2024-05-15,2024-05-16) day"},
    {"em 5-6-24", "2024-06-05 [2024-06-05,2024-06-06) day"},
    {"desde 9-3-98", "1998-03-09 [1998-03-09,1998-03-10) day open_end"},
    {"03-04-99", "1999-04-03 [1999-04-03,1999-04-04) day"},
    {"quarta passada", "2024-05-08 [2024-05-08,2024-05-09) day"},
    // Bounds, ranges, repetition.
    {"até sexta", "2024-05-17 [2024-05-17,2024-05-18) day open_start ambiguous alt=2024-05-10"},
    {"a partir de segunda", "2024-05-20 [2024-05-20,2024-05-21) day open_end ambiguous alt=2024-05-13"},
    // A yearless range is the next one not yet over, this year's while it runs.
    {"de 10 a 15 de maio", "- [2024-05-10,2024-05-16) day"},
    {"de 1 a 14 de maio", "- [2025-05-01,2025-05-15) day"},
    {"Viajei de 1 a 14 de maio.", "- [2024-05-01,2024-05-15) day"},
    {"de segunda a sexta", "- [2024-05-20,2024-05-25) day repeats"},
    {"aos domingos", "- [2024-05-19,2024-05-20) day repeats"},
    // Holidays: Easter computed; the next one by default, this year's as an option.
    {"Páscoa", "2025-04-20 [2025-04-20,2025-04-21) day ambiguous alt=2024-03-31"},
    {"Páscoa", "2024-03-31 [2024-03-31,2024-04-01) day ambiguous alt=2025-04-20", {W::Forward, N::Library, Y::CurrentYear}},
    {"Carnaval de 2025", "2025-03-04 [2025-03-01,2025-03-05) day"},
    {"Corpus Christi", "2024-05-30 [2024-05-30,2024-05-31) day ambiguous alt=2023-06-08"},
    {"Dia das Mães", "2025-05-11 [2025-05-11,2025-05-12) day ambiguous alt=2024-05-12"},
    {"No Dia das Mães, fomos à praia.", "2024-05-12 [2024-05-12,2024-05-13) day ambiguous alt=2025-05-11"},
    {"Natal", "2024-12-25 [2024-12-25,2024-12-26) day ambiguous alt=2023-12-25"},
};

// Days counted from another date: the last phrase, read from the date
// written before it (read as that date is), or no day without one.
const Row counted[] = {
    {"Abre em 7 de setembro e fecha quatro dias depois.", "2024-09-11 [2024-09-11,2024-09-12) day"},
    {"A prova é em 20/01/2025; uma semana antes, a revisão.", "2025-01-13 [2025-01-13,2025-01-14) day"},
    {"Chegou em 2 de março e partiu 3 dias depois.", "2024-03-05 [2024-03-05,2024-03-06) day"},
    {"Em 1º de maio, nada; dois dias antes, a festa.", "2025-04-29 [2025-04-29,2025-04-30) day"},
    {"Dia 10 de junho. Três dias depois.", "2024-06-13 [2024-06-13,2024-06-14) day"},
    // Without a date before it, or across a line feed: no day.
    {"às 9h, e dois dias depois", "- day"},
    {"15 de maio\ndois dias depois", "- day"},
};

// A weekday after others in a list: the library's day, and the day that
// keeps the list in order as an alternative (the last phrase, read).
const Row listed[] = {
    {"terça e quinta", "2024-05-16 [2024-05-16,2024-05-17) day ambiguous alt=2024-05-09,2024-05-23"},
    {"na terça, na quarta e na quinta", "2024-05-16 [2024-05-16,2024-05-17) day ambiguous alt=2024-05-09,2024-05-23"},
    {"sexta, sábado e segunda", "2024-05-20 [2024-05-20,2024-05-21) day ambiguous alt=2024-05-13,2024-05-27", {}, *CalendarDate::from_ymd(2024, 5, 18)},
    {"seg, ter e qui", "2024-05-16 [2024-05-16,2024-05-17) day ambiguous alt=2024-05-09,2024-05-23"},
    // In order already: nothing more.
    {"quinta e sexta", "2024-05-17 [2024-05-17,2024-05-18) day ambiguous alt=2024-05-10"},
    // Read back, nothing more: the order would move the list's earlier days.
    {"Fui na terça e na quinta.", "2024-05-09 [2024-05-09,2024-05-10) day ambiguous alt=2024-05-16", {W::FollowTense}},
    // The list's tense, though the verb be more than a dozen words back.
    {"Choveu na segunda, na terça, na quarta, na quinta e na sexta.", "2024-05-10 [2024-05-10,2024-05-11) day ambiguous alt=2024-05-17", {W::FollowTense}},
};
// clang-format on

}  // namespace

int main() {
    int failures = 0;
    for (const Row& row : rows) {
        const std::vector<tempiro::WidePhrase> phrases = tempiro::extract_wide(row.text);
        std::string got = phrases.size() == 1 ? "" : "found " + std::to_string(phrases.size()) + " phrases: ";
        // The row's phrase: the one not a library weekday of a sentence, or the only one.
        const tempiro::WidePhrase* p = phrases.empty() ? nullptr : &phrases.front();
        if (p) got += shown(tempiro::read(*p, row.today, row.now, row.choices));
        if (phrases.size() == 1 && got == row.expected) continue;
        ++failures;
        std::printf("wide_readings: «%.*s»\n  expected %.*s\n  got      %s\n", static_cast<int>(row.text.size()),
                    row.text.data(), static_cast<int>(row.expected.size()), row.expected.data(), got.c_str());
    }
    for (const Row& row : counted) {
        const std::vector<tempiro::WidePhrase> phrases = tempiro::extract_wide(row.text);
        std::string got = phrases.size() == 2 ? "" : "found " + std::to_string(phrases.size()) + " phrases: ";
        if (!phrases.empty()) got += shown(tempiro::read(phrases.back(), row.today, row.now, row.choices));
        if (got == row.expected) continue;
        ++failures;
        std::printf("wide_readings: «%.*s»\n  expected %.*s\n  got      %s\n", static_cast<int>(row.text.size()),
                    row.text.data(), static_cast<int>(row.expected.size()), row.expected.data(), got.c_str());
    }
    for (const Row& row : listed) {
        const std::vector<tempiro::WidePhrase> phrases = tempiro::extract_wide(row.text);
        const std::string got = phrases.empty() ? "none" : shown(tempiro::read(phrases.back(), row.today, row.now, row.choices));
        if (got == row.expected) continue;
        ++failures;
        std::printf("wide_readings: «%.*s»\n  expected %.*s\n  got      %s\n", static_cast<int>(row.text.size()),
                    row.text.data(), static_cast<int>(row.expected.size()), row.expected.data(), got.c_str());
    }
    if (failures) return 1;
    std::printf("wide_readings: %zu rows\n", std::size(rows) + std::size(counted) + std::size(listed));
}
