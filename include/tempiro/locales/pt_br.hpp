// The grammar of the locale "pt-BR": Brazilian Portuguese date phrases.
#pragma once

#include <cstdint>
#include <string_view>

#include "tempiro/detail/phrase_starts.hpp"
#include "tempiro/match.hpp"

namespace tempiro::locales::pt_br {

// The vocabulary, written once. Every table lists its forms in the order they
// are tried: where one form begins another, the longer comes first. Literals
// are UTF-8 with precomposed accents (this file is UTF-8), matched byte for byte.
namespace vocabulary {

using enum Weekday;
using enum Month;
using enum Ordinal;

// clang-format off
inline constexpr Word<RelativeDay> fixed_day_words[] = {
    {"hoje", RelativeDay::Today},
    {"amanhã", RelativeDay::Tomorrow},
    {"depois de amanhã", RelativeDay::DayAfterTomorrow},  // one literal, single spaces
};

inline constexpr std::string_view lead_words[] = {"daqui", "em"};

inline constexpr Word<std::uint64_t> number_words[] = {
    {"dezessete", 17}, {"dezesseis", 16}, {"dezenove", 19},
    {"quatorze", 14},  {"catorze", 14},   {"dezoito", 18},
    {"quinze", 15},    {"vinte", 20},     {"treze", 13},
    {"quatro", 4},     {"três", 3},       {"onze", 11},
    {"doze", 12},      {"cinco", 5},      {"sete", 7},
    {"seis", 6},       {"oito", 8},       {"nove", 9},
    {"dois", 2},       {"dez", 10},       {"um", 1},
};

inline constexpr Word<Weekday> weekday_forms[] = {
    {"segunda-feira", Monday}, {"segunda feira", Monday}, {"segunda", Monday}, {"seg.", Monday}, {"seg", Monday},
    {"terça-feira", Tuesday}, {"terca-feira", Tuesday}, {"terça feira", Tuesday}, {"terca feira", Tuesday},
        {"terça", Tuesday}, {"terca", Tuesday}, {"ter.", Tuesday}, {"ter", Tuesday},
    {"quarta-feira", Wednesday}, {"quarta feira", Wednesday}, {"quarta", Wednesday}, {"qua.", Wednesday}, {"qua", Wednesday},
    {"quinta-feira", Thursday}, {"quinta feira", Thursday}, {"quinta", Thursday}, {"qui.", Thursday}, {"qui", Thursday},
    {"sexta-feira", Friday}, {"sexta feira", Friday}, {"sexta", Friday}, {"sex.", Friday}, {"sex", Friday},
    {"sábado", Saturday}, {"sabado", Saturday}, {"sáb.", Saturday}, {"sab.", Saturday}, {"sáb", Saturday}, {"sab", Saturday},
    {"domingo", Sunday}, {"dom.", Sunday}, {"dom", Sunday},
};

inline constexpr std::string_view determiners[] = {"esta", "essa", "esse", "este"};

inline constexpr std::string_view next_words[] = {
    "próxima", "proxima", "próximo", "proximo", "próx.", "prox.", "próx", "prox",
};

inline constexpr Word<Ordinal> ordinal_words[] = {
    {"primeira", First},  {"primeiro", First},
    {"segunda", Second},  {"segundo", Second},
    {"terceira", Third},  {"terceiro", Third},
    {"quarta", Fourth},   {"quarto", Fourth},
    {"quinta", Fifth},    {"quinto", Fifth},
};

inline constexpr Word<Month> month_forms[] = {
    {"janeiro", January}, {"jan.", January}, {"jan", January},
    {"fevereiro", February}, {"fev.", February}, {"fev", February},
    {"março", March}, {"marco", March}, {"mar.", March}, {"mar", March},
    {"abril", April}, {"abr.", April}, {"abr", April},
    {"maio", May}, {"mai.", May}, {"mai", May},
    {"junho", June}, {"jun.", June}, {"jun", June},
    {"julho", July}, {"jul.", July}, {"jul", July},
    {"agosto", August}, {"ago.", August}, {"ago", August},
    {"setembro", September}, {"set.", September}, {"set", September},
    {"outubro", October}, {"out.", October}, {"out", October},
    {"novembro", November}, {"nov.", November}, {"nov", November},
    {"dezembro", December}, {"dez.", December}, {"dez", December},
};

inline constexpr std::string_view day_unit = "dia";
inline constexpr std::string_view plural = "s";
inline constexpr std::string_view connective = "de";
// clang-format on

}  // namespace vocabulary

struct OrdinalWeekdayOfMonth {
    Ordinal ordinal;
    Weekday weekday;
    Month month;
};

// The phrase rules, in the order the top-level rule tries them.
Result<RelativeDay> relative_day(Cursor& cursor) noexcept;
Result<std::uint64_t> in_n_days(Cursor& cursor) noexcept;
Result<OrdinalWeekdayOfMonth> ordinal_weekday_of_month(Cursor& cursor) noexcept;
Result<Weekday> this_week_weekday(Cursor& cursor) noexcept;
Result<Weekday> next_week_weekday(Cursor& cursor) noexcept;

// Their parts.
Result<std::uint64_t> number(Cursor& cursor) noexcept;
Result<Weekday> weekday(Cursor& cursor) noexcept;
bool determiner(Cursor& cursor) noexcept;
bool next_word(Cursor& cursor) noexcept;
Result<Ordinal> ordinal(Cursor& cursor) noexcept;
Result<Month> month(Cursor& cursor) noexcept;

// The grammar object: no state, so one value serves every call.
struct HumanDateParserBrazillianPortugueseParser {
    Result<HumanDateExpr> match(Cursor& cursor) const noexcept;

    // The same, given what phrase_starts().literals_at(cursor, 0) gives: the
    // scan has that already.
    Result<HumanDateExpr> match_at(Cursor& cursor,
                                   detail::PhraseStarts::Literals literals) const noexcept;

    // Where a phrase may begin, derived from the tables above; the scan tries
    // match only there.
    const detail::PhraseStarts& phrase_starts() const noexcept;
};

}  // namespace tempiro::locales::pt_br
