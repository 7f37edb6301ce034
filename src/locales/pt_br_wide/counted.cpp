// Days counted from the date written after them: «um dia depois de 3 de
// março», «dois dias antes do Natal», «três dias após o Natal», «uma semana
// antes de 20/01/2025», «o dia seguinte ao Natal», «dois dias antes de
// sexta»; and the eve of one, «véspera do Natal», «na véspera de 15 de
// maio». The phrase names the day so many days from that date; the date is
// read as it would be alone (its year by the sentence's tense when it has
// none, a weekday as a bare weekday is). «Na véspera», «às vésperas» alone
// are the eve of a day the sentence named before, which the scan does not
// know: a phrase with no day.
#include "../../wide/days.hpp"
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

// Sets in `to` every field of `from`, in its order.
void add_fields(WidePhrase& to, const WidePhrase& from) {
    for (const WideField& f : from.fields()) {
        if (f.word.empty()) to.set(f.name, f.number);
        else to.set(f.name, f.word);
    }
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
    const std::size_t end = counted_base(i, k, from);
    if (!end) return 0;
    out.clear();
    out.kind = WideKind::Offset;
    out.set("count", count);
    out.set("unit", unit_days == 1 ? "day" : "week");
    out.set("relation", after ? "after_date" : "before_date");
    out.set("days", (after ? 1 : -1) * count * unit_days);
    add_fields(out, from);
    return end;
}

// The date, holiday or weekday a count is counted from, at token i, as the
// from_ fields of `out` (empty before); the phrase begins at token k.
std::size_t Forms::counted_base(std::size_t i, std::size_t k, WidePhrase& out) {
    WidePhrase from;
    std::size_t end = calendar_date(i, from);
    if (end && !from.has("month")) end = 0;  // «dia 15»: the month is not said
    if (!end) {
        from.clear();
        end = holiday(i, from);
    }
    int weekday = -1;
    if (!end) {
        // «sexta», «sexta-feira», «o domingo»: a weekday alone, as the
        // library reads it (not «próxima sexta», not a plural). Where the
        // library reads none, only a word that is no ordinal too: «sabado»,
        // «terca-feira», not «segunda» in «dois dias depois da segunda
        // etapa».
        from.clear();
        if ((end = library(i, from)) != 0) {
            if (!from.expr || from.expr->tag() != HumanDateExpr::Tag::ThisWeekWeekday) return 0;
            weekday = static_cast<int>(from.expr->weekday());
        } else {
            bool plural = false;
            end = weekday_word(i, weekday, plural, false);
            if (plural || (end && weekday < 5 && !tok(end - 1).text.ends_with("feira"))) return 0;
        }
        // «de sexta a segunda» is a range of its own.
        int to = -1;
        bool plural = false;
        if (end && (is(end, "a") || is(end, "à") || is(end, "até")) &&
            weekday_word(end + 1, to, plural, true))
            return 0;
    }
    if (!end) return 0;
    if (weekday >= 0) out.set("from_weekday", weekday_names[weekday]);
    if (const auto d = from.number("day")) out.set("from_day", *d);
    if (const auto m = from.number("month")) out.set("from_month", *m);
    if (const auto y = from.number("year")) out.set("from_year", *y);
    if (from.has("holiday")) out.set("from_holiday", from.word("holiday"));
    if (!from.has("year") && past_tense(t_, Found{k, end, {}})) out.set("from_tense", "past");
    // With the time of that day: «dois dias antes de quinta pela manhã»,
    // «um dia depois do Natal às 10h».
    WidePhrase time;
    std::size_t timed_end = timed(end, time);
    if (!timed_end) {
        time.clear();
        timed_end = part_of_day(end, time);
    }
    if (timed_end) {
        add_fields(out, time);
        end = timed_end;
    }
    return end;
}

// «véspera do Natal», «na véspera de 15 de maio», «às vésperas da final»,
// «na véspera»: the day before the date it is joined to, or before a day
// not written here. «Vésperas» alone is read only after «às», «nas» or «em»
// («às vésperas da eleição»): the evening prayer of the hours has that name
// too («rezar as vésperas»).
std::size_t Forms::eve(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::eve)) return 0;
    const Token& t = tok(k);
    if (!t.word || !case_ok(k)) return 0;
    const bool typed = options_.typed_spellings;
    const bool one = t.text == "véspera" || (typed && t.text == "vespera");
    const bool many = t.text == "vésperas" || (typed && t.text == "vesperas");
    if (!one && !many) return 0;
    WidePhrase from;
    std::size_t end = 0;
    if (is(k + 1, "de") || is(k + 1, "do") || is(k + 1, "da")) end = counted_base(k + 2, k, from);
    if (!end) {
        // Alone, only as written with its accent: the scan looks for that
        // spelling (a typed one is read beside the date it is joined to).
        if (t.text[1] != '\xC3') return 0;
        const Token& before = k > 0 ? tok(k - 1) : no_token;
        if (many && (before.feed() || !(before.is("às") || before.is("nas") || before.is("em"))))
            return 0;
        end = k + 1;
    }
    out.clear();
    out.kind = WideKind::Offset;
    out.set("count", 1);
    out.set("unit", "day");
    out.set("relation", "before_date");
    if (end > k + 1) out.set("days", -1);
    add_fields(out, from);
    return end;
}

}  // namespace tempiro::wide
