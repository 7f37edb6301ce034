// Ordinal weeks and fortnights of a month or a year: «primeira semana de
// setembro», «na segunda quinzena de março», «última semana do mês», «3ª
// semana de maio de 2025», «primeira semana do ano». Each names a stretch of
// the month or year it is of; without one («na primeira semana») it names
// none, as the week is then the first of whatever the sentence is about (a
// course, a job, a treatment), and no phrase is read.
#include <algorithm>
#include <iterator>

#include "forms.hpp"

namespace tempiro::wide {
namespace {

using namespace std::string_view_literals;

struct Ordinal {
    std::string_view text;
    int number;  // 1 to 5, -1 the last
    bool typed = false;
};
// clang-format off
constexpr Ordinal ordinals[] = {
    {"primeira"sv, 1}, {"segunda"sv, 2}, {"terceira"sv, 3}, {"quarta"sv, 4}, {"quinta"sv, 5},
    {"última"sv, -1}, {"ultima"sv, -1, true},
    {"1ª"sv, 1}, {"2ª"sv, 2}, {"3ª"sv, 3}, {"4ª"sv, 4}, {"5ª"sv, 5},
    {"1a"sv, 1, true}, {"2a"sv, 2, true}, {"3a"sv, 3, true}, {"4a"sv, 4, true}, {"5a"sv, 5, true},
};
// clang-format on

const Ordinal* ordinal_of(std::string_view word, bool typed) noexcept {
    // Most words are none by their length or their first byte.
    if (word.size() < 2 || word.size() > 9) return nullptr;
    switch (word[0]) {
        case 'p': case 's': case 't': case 'q': case 'u': case '\xC3': case '1': case '2': case '3': case '4':
        case '5': break;
        default: return nullptr;
    }
    for (const Ordinal& o : ordinals)
        if (o.text.size() == word.size() && o.text == word && (typed || !o.typed)) return &o;
    return nullptr;
}

}  // namespace

bool Forms::ordinal_start(std::string_view word) noexcept { return ordinal_of(word, true) != nullptr; }

std::size_t Forms::ordinal_period(std::size_t k, WidePhrase& out) {
    // «semana» or «quinzena» after it: most words have neither after them.
    const Token& t = tok(k);
    const Token& noun = tok(k + 1);
    if (!t.word || !noun.word || (noun.text.size() != 6 && noun.text.size() != 8) ||
        (noun.text[0] != 's' && noun.text[0] != 'q'))
        return 0;
    const Ordinal* o = ordinal_of(t.text, options_.typed_spellings);
    if (!o || !case_ok(k)) return 0;
    std::size_t i = k + 1;
    std::string_view stretch;
    if (is(i, "semana")) stretch = "week";
    else if (is(i, "quinzena")) stretch = "fortnight";
    else return 0;
    // A month has two fortnights, the second also its last.
    int number = o->number;
    if (stretch == "fortnight") {
        if (number == -1) number = 2;
        if (number > 2) return 0;
    }
    ++i;
    const bool of = is(i, "de") || is(i, "do");
    const bool of_this = is(i, "deste") || is(i, "desse") || is(i, "neste") || is(i, "nesse");
    if (!of && !of_this) return 0;
    ++i;
    WidePhrase within;
    std::size_t end = 0;
    if (is(i - 1, "de")) {
        // «de setembro», «de setembro de 2024», «de 2025».
        if ((end = month_year(i, within, true)) == 0 && stretch == "week") end = year_alone(i, within, true);
        if (!end) return 0;
        out = within;
        out.set("within", within.has("month") ? "month"sv : "year"sv);
    } else {
        // «do mês», «deste ano», «do mês que vem», «do próximo mês», «do mês de maio».
        std::string_view relation = "this";
        if (!of_this && (end = period(i, within)) != 0 && within.word("position").empty() &&
            (within.word("period") == "month" || within.word("period") == "year")) {
            relation = within.word("relation");
        } else if (is(i, "mês") || (is(i, "mes") && options_.typed_spellings)) {
            within.clear();
            within.set("period", "month");
            end = i + 1;
        } else if (is(i, "ano") && stretch == "week") {
            within.clear();
            within.set("period", "year");
            end = i + 1;
        } else {
            return 0;
        }
        const bool month = within.word("period") == "month";
        if (!month && stretch == "fortnight") return 0;
        out.clear();
        if (month && relation == "this" && end == i + 1 && is(end, "de")) {
            // «do mês de maio»: the month named.
            WidePhrase named;
            if (const std::size_t e = month_year(end + 1, named, true)) {
                out = named;
                end = e;
            }
        }
        out.set("within", month ? "month"sv : "year"sv);
        if (!out.has("month")) out.set("relation", relation);
    }
    out.kind = WideKind::Period;
    out.set("period", stretch);
    out.set("number", number);
    return end;
}

}  // namespace tempiro::wide
