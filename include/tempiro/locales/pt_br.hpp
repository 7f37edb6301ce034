// The grammar of the locale "pt-BR": Brazilian Portuguese date phrases.
#pragma once

#include <cstdint>

#include "tempiro/match.hpp"

namespace tempiro::locales::pt_br {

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
};

}  // namespace tempiro::locales::pt_br
