// The pt-BR grammar: each rule a short function over the matching primitives
// and the vocabulary of the header.
#include "tempiro/locales/pt_br.hpp"

#include <bit>
#include <iterator>
#include <span>

#include "primitives.hpp"
#include "start_gate.hpp"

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

namespace {

// A phrase rule with its payload made into the variant that the top-level rule gives.
template <auto rule, auto variant>
Result<HumanDateExpr> phrase(Cursor& cursor) noexcept {
    const auto r = rule(cursor);
    if (!r) return r.failure();
    return variant(*r);
}

HumanDateExpr ordinal_weekday_of_month_variant(OrdinalWeekdayOfMonth p) noexcept {
    return HumanDateExpr::ordinal_weekday_of_month(p.ordinal, p.weekday, p.month);
}

// What the phrase rules can begin with: relative_day a fixed-day word;
// in_n_days a lead word, a blank or tab (the whitespace token), and another or
// the first byte of a count; ordinal_weekday_of_month an ordinal;
// this_week_weekday a determiner, a blank or tab and another or the first byte
// of a weekday form, or (its optional part dropped) a weekday form; and
// next_week_weekday a word meaning next, followed like a determiner.
constexpr auto fixed_day_texts = detail::texts_of(fixed_day_words);
constexpr auto ordinal_texts = detail::texts_of(ordinal_words);
constexpr auto weekday_texts = detail::texts_of(weekday_forms);
constexpr auto number_texts = detail::texts_of(number_words);
constexpr detail::ByteSet blank = detail::ByteSet::of(blanks);
constexpr detail::ByteSet after_lead_word[] = {
    blank, blank | detail::ByteSet::of(digit_chars) | detail::ByteSet::first_bytes(number_texts)};
constexpr detail::ByteSet before_weekday[] = {blank,
                                              blank | detail::ByteSet::first_bytes(weekday_texts)};

// The top-level rule: a choice of the five phrase rules, in this order, each
// from the start. Each comes with a group of literals it can begin with;
// this_week_weekday, which begins with a determiner or with the weekday
// itself, comes twice.
constexpr GatedRule<HumanDateExpr> top_level[] = {
    {phrase<relative_day, HumanDateExpr::relative_day>, {fixed_day_texts}},
    {phrase<in_n_days, HumanDateExpr::in_n_days>, {lead_words, after_lead_word}},
    {phrase<ordinal_weekday_of_month, ordinal_weekday_of_month_variant>, {ordinal_texts}},
    {phrase<this_week_weekday, HumanDateExpr::this_week_weekday>, {determiners, before_weekday}},
    {phrase<this_week_weekday, HumanDateExpr::this_week_weekday>, {weekday_texts}},
    {phrase<next_week_weekday, HumanDateExpr::next_week_weekday>, {next_words, before_weekday}},
};

// The weekday forms short enough for the exact test to see whole: where its
// literals are only some of these, the text begins with exactly those forms,
// no other rule can begin there, and this_week_weekday would read the first
// of them in table order, the lowest bit. That is most of the places where a
// phrase begins in running text («qua» in «quando»), decided with no rule run.
// Whether a pair of the choice holds the given words, in their order (by
// value: not every compiler compares addresses at compile time).
template <class Words>
constexpr bool same_words(std::span<const std::string_view> pair, const Words& words) {
    if (pair.size() != std::size(words)) return false;
    for (std::size_t i = 0; i < pair.size(); ++i) {
        if (pair[i] != words[i]) return false;
    }
    return true;
}

constexpr std::size_t weekday_pair = 4;
static_assert(same_words(top_level[weekday_pair].starts.words, weekday_texts));

struct ShortWeekdays {
    detail::PhraseStarts::Literals literals = 0;
    int first_bit = 0;  // the bit of weekday_forms[0]
};

constexpr ShortWeekdays short_weekdays = [] {
    const detail::PhraseStarts::Literals group =
        gated_starts<top_level>.group_literals[weekday_pair];
    ShortWeekdays s;
    s.first_bit = std::countr_zero(group);
    if (group >> s.first_bit != (detail::PhraseStarts::Literals{1} << std::size(weekday_forms)) - 1) {
        throw "the weekday forms do not have bits of their own, one after another";
    }
    for (std::size_t i = 0; i < std::size(weekday_forms); ++i) {
        if (weekday_forms[i].text.size() <= detail::PhraseStarts::exact_depth) {
            s.literals |= detail::PhraseStarts::Literals{1} << (s.first_bit + static_cast<int>(i));
        }
    }
    return s;
}();

// Where the exact test leaves only lead words, in_n_days is the one rule that
// can run (no word meaning next begins like a lead word, so the last rule is
// passed over), and it fails unless a count follows the blanks: a digit, or a
// number word, which is what runs in running text («em casa», «em que»).
constexpr std::size_t lead_pair = 1;
static_assert(same_words(top_level[lead_pair].starts.words, lead_words));
constexpr detail::PhraseStarts::Literals lead_literals =
    gated_starts<top_level>.group_literals[lead_pair];
static_assert([] {
    for (const std::string_view lead : lead_words) {
        for (const std::string_view next : next_words) {
            if (lead[0] == next[0]) return false;
        }
    }
    return true;
}());

bool count_follows(Cursor cursor) noexcept {
    if (!any_of<lead_words>(cursor) || !space(cursor) || cursor.empty()) return false;
    return is_digit(cursor[0]) || choice<number_words>(cursor) != std::size(number_words);
}

}  // namespace

// When all five fail, the cursor stays where the last one, next_week_weekday,
// stopped.
Result<HumanDateExpr> HumanDateParserBrazillianPortugueseParser::match(
    Cursor& cursor) const noexcept {
    return gated_choice<top_level>(cursor);
}

Result<HumanDateExpr> HumanDateParserBrazillianPortugueseParser::match_at(
    Cursor& cursor, detail::PhraseStarts::Literals literals) const noexcept {
    // Near the end of the text the test takes missing bytes as any byte, and
    // its bits say less.
    if ((literals & ~short_weekdays.literals) == 0 && literals != 0 &&
        cursor.size() >= detail::PhraseStarts::exact_depth) {
        const auto& form = weekday_forms[std::countr_zero(literals) - short_weekdays.first_bit];
        cursor.remove_prefix(form.text.size());
        return HumanDateExpr::this_week_weekday(form.value);
    }
    // The choice's failure would leave the cursor where it began. (With no
    // literals at all the last rule may still run, and move the cursor.)
    if (literals != 0 && (literals & ~lead_literals) == 0 && !count_follows(cursor)) {
        return Failure{};
    }
    return gated_choice_at<top_level>(cursor, literals);
}

const detail::PhraseStarts& HumanDateParserBrazillianPortugueseParser::phrase_starts()
    const noexcept {
    return gated_starts<top_level>;
}

}  // namespace tempiro::locales::pt_br
