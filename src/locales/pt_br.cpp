// The pt-BR grammar: each rule a short function over the matching primitives
// and the vocabulary of the header.
#include "tempiro/locales/pt_br.hpp"

#include "primitives.hpp"

namespace tempiro::locales::pt_br {
namespace {

using namespace vocabulary;

// A run of digits read as an unsigned 64-bit decimal. On overflow the cursor
// goes back to the first digit and the failure says why.
Result<std::uint64_t> decimal(Cursor& cursor) noexcept {
    const Cursor start = cursor;
    const std::string_view run = digits(cursor);
    if (run.empty()) return Failure{};
    std::uint64_t value = 0;
    for (const char c : run) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) {
            cursor = start;
            return Failure{Failure::Cause::IntegerOverflow};
        }
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

Result<RelativeDay> relative_day(Cursor& cursor) noexcept {
    return one_of<fixed_day_words>(cursor);
}

Result<std::uint64_t> number(Cursor& cursor) noexcept {
    const Cursor start = cursor;
    if (const auto value = decimal(cursor)) return value;
    cursor = start;
    return one_of<number_words>(cursor);
}

Result<std::uint64_t> in_n_days(Cursor& cursor) noexcept {
    if (!any_of<lead_words>(cursor) || !space(cursor)) return Failure{};
    const auto count = number(cursor);
    if (!count) return count;
    if (!space(cursor) || !literal(cursor, day_unit)) return Failure{};
    optional(cursor, [](Cursor& c) { return literal(c, plural); });
    return count;
}

Result<Weekday> weekday(Cursor& cursor) noexcept { return one_of<weekday_forms>(cursor); }

bool determiner(Cursor& cursor) noexcept { return any_of<determiners>(cursor); }

bool next_word(Cursor& cursor) noexcept { return any_of<next_words>(cursor); }

Result<Weekday> this_week_weekday(Cursor& cursor) noexcept {
    optional(cursor, [](Cursor& c) { return determiner(c) && space(c); });
    return weekday(cursor);
}

Result<Weekday> next_week_weekday(Cursor& cursor) noexcept {
    if (!next_word(cursor) || !space(cursor)) return Failure{};
    return weekday(cursor);
}

Result<Ordinal> ordinal(Cursor& cursor) noexcept { return one_of<ordinal_words>(cursor); }

Result<Month> month(Cursor& cursor) noexcept { return one_of<month_forms>(cursor); }

Result<OrdinalWeekdayOfMonth> ordinal_weekday_of_month(Cursor& cursor) noexcept {
    const auto n = ordinal(cursor);
    if (!n || !space(cursor)) return Failure{};
    const auto day = weekday(cursor);
    if (!day || !space(cursor) || !literal(cursor, connective) || !space(cursor)) {
        return Failure{};
    }
    const auto m = month(cursor);
    if (!m) return Failure{};
    return OrdinalWeekdayOfMonth{*n, *day, *m};
}

// A choice of the five phrase rules, each from the start. When all fail, the
// cursor stays where the last one, next_week_weekday, stopped.
Result<HumanDateExpr> HumanDateParserBrazillianPortugueseParser::match(
    Cursor& cursor) const noexcept {
    const Cursor start = cursor;
    const auto from_start = [&](auto rule) {
        cursor = start;
        return rule(cursor);
    };
    if (const auto r = from_start(relative_day)) return HumanDateExpr::relative_day(*r);
    if (const auto r = from_start(in_n_days)) return HumanDateExpr::in_n_days(*r);
    if (const auto r = from_start(ordinal_weekday_of_month)) {
        return HumanDateExpr::ordinal_weekday_of_month(r->ordinal, r->weekday, r->month);
    }
    if (const auto r = from_start(this_week_weekday)) return HumanDateExpr::this_week_weekday(*r);
    if (const auto r = from_start(next_week_weekday)) return HumanDateExpr::next_week_weekday(*r);
    return Failure{};
}

// What each phrase rule can begin with: relative_day a fixed-day word,
// in_n_days a lead word, ordinal_weekday_of_month an ordinal, this_week_weekday
// a determiner or (its optional part dropped) a weekday form, and
// next_week_weekday a word meaning next.
namespace {
constexpr auto fixed_day_texts = detail::texts_of(fixed_day_words);
constexpr auto ordinal_texts = detail::texts_of(ordinal_words);
constexpr auto weekday_texts = detail::texts_of(weekday_forms);
constexpr detail::PhraseStarts starts = detail::PhraseStarts::of(
    {fixed_day_texts, lead_words, ordinal_texts, determiners, weekday_texts, next_words});
}  // namespace

const detail::PhraseStarts& HumanDateParserBrazillianPortugueseParser::phrase_starts()
    const noexcept {
    return starts;
}

}  // namespace tempiro::locales::pt_br
