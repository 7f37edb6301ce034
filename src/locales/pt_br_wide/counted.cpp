// Days counted from the date written after them: «um dia depois de 3 de
// março», «dois dias antes do Natal», «três dias após o Natal», «uma semana
// antes de 20/01/2025», «o dia seguinte ao Natal». The phrase names the day so many days from that
// date; the date is read as it would be alone (its year by the sentence's
// tense when it has none).
#include "forms.hpp"
#include "rules.hpp"
#include "vocabulary.hpp"

namespace tempiro::wide {
namespace {

namespace v = vocabulary;

// A count written in digits (at most three) or in words: «2», «dois», «uma».
int count_of(const Token& t, bool typed) noexcept {
    if (t.digits) {
        if (t.text.size() > 3) return -1;
        int n = 0;
        for (const char c : t.text) n = n * 10 + (c - '0');
        return n;
    }
    const auto* w = t.word ? v::find(t.text, v::count_words, typed) : nullptr;
    return w ? w->value : -1;
}

}  // namespace

std::size_t Forms::counted_from(std::size_t k, WidePhrase& out) {
    // «dia», «semanas», «seguinte», «anterior» and «depois de», «antes de»,
    // «após», «ao», «à»: the second and third words say it, and most are
    // none by their first letter.
    const std::size_t w = k + 2;
    const Token& unit_word = tok(k + 1);
    const Token& relation_word = tok(w);
    const auto first_is = [](const Token& t, char a, char b, char c) {
        return t.word && (t.text[0] == a || t.text[0] == b || t.text[0] == c);
    };
    if (!first_is(unit_word, 'd', 's', 'a') || !first_is(relation_word, 'd', 'a', '\xC3')) return 0;
    bool after = is(w, "depois") || is(w, "após") || (is(w, "apos") && options_.typed_spellings);
    int count = 0, unit_days = 0;
    std::size_t i = w + 1;
    if (is(k, "dia") && (is(k + 1, "seguinte") || is(k + 1, "anterior"))) {
        // «o dia seguinte ao Natal», «no dia anterior à prova de 3 de maio».
        after = tok(k + 1).text[0] == 's';
        count = unit_days = 1;
        i = w;
        if (!is(i, "a") && !is(i, "ao") && !is(i, "à")) return 0;
        ++i;
    } else {
        if (!after && !is(w, "antes")) return 0;
        count = count_of(tok(k), options_.typed_spellings);
        if (count < 1 || !case_ok(k)) return 0;
        const auto* unit = tok(k + 1).word ? v::find(tok(k + 1).text, v::units, options_.typed_spellings) : nullptr;
        if (!unit || unit->value <= 0 || !case_ok(k + 1)) return 0;  // days and weeks: months have no fixed length
        if ((count == 1) == tok(k + 1).text.ends_with("s")) return 0;
        unit_days = unit->value;
        if (tok(w).text.starts_with("ap")) {
            if (is(i, "o") || is(i, "a")) ++i;
        } else if (is(i, "de") || is(i, "do") || is(i, "da")) {
            ++i;
        } else {
            return 0;
        }
    }
    WidePhrase from;
    std::size_t end = calendar_date(i, from);
    if (end && !from.has("month")) end = 0;  // «dia 15»: the month is not said
    if (!end) {
        from.clear();
        end = holiday(i, from);
    }
    if (!end) return 0;
    out.clear();
    out.kind = WideKind::Offset;
    out.set("count", count);
    out.set("unit", unit_days == 1 ? "day" : "week");
    out.set("relation", after ? "after_date" : "before_date");
    out.set("days", (after ? 1 : -1) * count * unit_days);
    if (const auto d = from.number("day")) out.set("from_day", *d);
    if (const auto m = from.number("month")) out.set("from_month", *m);
    if (const auto y = from.number("year")) out.set("from_year", *y);
    if (from.has("holiday")) out.set("from_holiday", from.word("holiday"));
    if (!from.has("year") && past_tense(t_, Found{k, end, {}})) out.set("from_tense", "past");
    return end;
}

}  // namespace tempiro::wide
