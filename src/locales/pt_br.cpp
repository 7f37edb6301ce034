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

// What each phrase rule can begin with: relative_day a fixed-day word;
// in_n_days a lead word, a blank or tab (the whitespace token), and another or
// the first byte of a count; ordinal_weekday_of_month an ordinal;
// this_week_weekday a determiner, a blank or tab and another or the first byte
// of a weekday form, or (its optional part dropped) a weekday form; and
// next_week_weekday a word meaning next, followed like a determiner.
namespace {
constexpr auto fixed_day_texts = detail::texts_of(fixed_day_words);
constexpr auto ordinal_texts = detail::texts_of(ordinal_words);
constexpr auto weekday_texts = detail::texts_of(weekday_forms);
constexpr auto number_texts = detail::texts_of(number_words);
constexpr detail::ByteSet blank = detail::ByteSet::of(blanks);
constexpr detail::ByteSet after_lead_word[] = {
    blank, blank | detail::ByteSet::of(digit_chars) | detail::ByteSet::first_bytes(number_texts)};
constexpr detail::ByteSet before_weekday[] = {
    blank, blank | detail::ByteSet::first_bytes(weekday_texts)};
// The groups of literals below, in their order (indices of group_literals).
enum StartGroup : std::size_t {
    fixed_day_group,
    lead_group,
    ordinal_group,
    determiner_group,
    weekday_group,
    next_group,
};
constexpr detail::PhraseStarts starts = detail::PhraseStarts::of({
    {fixed_day_texts},
    {lead_words, after_lead_word},
    {ordinal_texts},
    {determiners, before_weekday},
    {weekday_texts},
    {next_words, before_weekday},
});
constexpr detail::ByteSet first_bytes_of_next_words = detail::ByteSet::first_bytes(next_words);
}  // namespace

// A choice of the five phrase rules, each from the start. When all fail, the
// cursor stays where the last one, next_week_weekday, stopped.
Result<HumanDateExpr> HumanDateParserBrazillianPortugueseParser::match(
    Cursor& cursor) const noexcept {
    const Cursor start = cursor;
    // A rule that cannot begin here would fail; only the last one's failure
    // is kept, so the others need not run. The last one, though, keeps its
    // failure position, which depends on how far it reads: it is passed over
    // only when not even its first byte is there, and so fails where it began.
    const std::uint64_t literals = starts.literals_at(start, 0);
    const auto may_begin = [&](StartGroup group) {
        return (literals & starts.group_literals[group]) != 0;
    };
    const bool next_word_first_byte =
        !start.empty() && first_bytes_of_next_words.has(static_cast<unsigned char>(start.front()));
    const auto from_start = [&](bool may, auto rule) -> decltype(rule(cursor)) {
        cursor = start;
        if (!may) return Failure{};
        return rule(cursor);
    };
    if (const auto r = from_start(may_begin(fixed_day_group), relative_day)) {
        return HumanDateExpr::relative_day(*r);
    }
    if (const auto r = from_start(may_begin(lead_group), in_n_days)) {
        return HumanDateExpr::in_n_days(*r);
    }
    if (const auto r = from_start(may_begin(ordinal_group), ordinal_weekday_of_month)) {
        return HumanDateExpr::ordinal_weekday_of_month(r->ordinal, r->weekday, r->month);
    }
    const bool this_week_may_begin = may_begin(determiner_group) || may_begin(weekday_group);
    if (const auto r = from_start(this_week_may_begin, this_week_weekday)) {
        return HumanDateExpr::this_week_weekday(*r);
    }
    if (const auto r = from_start(next_word_first_byte, next_week_weekday)) {
        return HumanDateExpr::next_week_weekday(*r);
    }
    return Failure{};
}

const detail::PhraseStarts& HumanDateParserBrazillianPortugueseParser::phrase_starts()
    const noexcept {
    return starts;
}

}  // namespace tempiro::locales::pt_br
