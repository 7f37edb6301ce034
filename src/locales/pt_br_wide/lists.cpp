// Lists of weekdays: «seg, ter e qua», «sexta, sábado e domingo». Each
// weekday stays a phrase of its own, read as the library reads it; a reader
// takes the list as days in order, each on or after the one before it, so a
// weekday after the first is marked with the list's first weekday and the
// days it lies after that one's day (the reading's alternative). In a list
// of plurals («às segundas e quartas») each one repeats, as the first does,
// though «quartas» alone could be an ordinal.
#include "forms.hpp"

#include "../../wide/days.hpp"
#include "rules.hpp"

namespace tempiro::wide {

void Forms::weekday_list(Found& found) {
    WidePhrase& p = found.phrase;
    if (p.kind != WideKind::Library || !p.expr || p.expr->tag() != HumanDateExpr::Tag::ThisWeekWeekday) return;
    const std::size_t k = found.first;
    const std::size_t floor = tok(k).begin > wide_lookbehind ? tok(k).begin - wide_lookbehind : 0;
    const std::size_t saved = first_;
    int weekday = static_cast<int>(p.expr->weekday());
    int days = 0, items = 0;
    std::size_t list_start = k;
    for (std::size_t j = k; j >= 2;) {
        // «, » or « e » between two weekdays, and «na», «no» after it
        // («na segunda, na terça e na quarta»).
        std::size_t sep = j - 1;
        if ((is(sep, "na") || is(sep, "no") || is(sep, "a") || is(sep, "o")) && sep > 0) --sep;
        if (!tok(sep).punct(',') && !is(sep, "e")) break;
        // The weekday before it: a word, «segunda feira», «ter.».
        int before = -1;
        std::size_t start = sep;
        for (std::size_t back = 1; back <= 2 && back <= sep; ++back) {
            const std::size_t s = sep - back;
            if (tok(s).begin < floor || tok(s).feed()) break;
            int w = -1;
            bool plural = false;
            first_ = s;  // the list's first word may have its capital
            if (weekday_word(s, w, plural, true) == sep && !plural) {
                before = w, start = s;
                break;
            }
        }
        if (before < 0) break;
        days += (weekday - before + 7) % 7;
        weekday = before;
        ++items;
        j = list_start = start;
    }
    first_ = saved;
    // The weekdays after it, as far as the look-ahead: «na segunda e na
    // terça, choveu».
    std::size_t list_end = found.end;
    const std::size_t ceiling = tok(found.end - 1).end + wide_lookahead;
    for (std::size_t sep = found.end; tok(sep).punct(',') || is(sep, "e");) {
        std::size_t w = sep + 1;
        if (is(w, "na") || is(w, "no") || is(w, "a") || is(w, "o")) ++w;
        int next = -1;
        bool plural = false;
        const std::size_t e = weekday_word(w, next, plural, true);
        if (!e || plural || tok(e - 1).end > ceiling) break;
        list_end = sep = e;
    }
    // A list's days share its tense, though the verb be more than a dozen
    // words from some of them.
    const bool past =
        (items || list_end > found.end) && past_tense(t_, Found{list_start, list_end, {}}, k, found.end);
    if (items) {
        p.set("list_first", weekday_names[weekday]);
        p.set("list_days", days);
    }
    if (past) p.set("tense", "past");
}

std::size_t Forms::repeated_list(std::size_t k, WidePhrase& out) {
    const Token& t = tok(k);
    if (!t.word || t.text.back() != 's' || k < 2 || !(tok(k - 1).punct(',') || is(k - 1, "e"))) return 0;
    int weekday = -1, before = -1;
    bool plural = false, plural_before = false;
    const std::size_t end = weekday_word(k, weekday, plural, false);
    if (!end || !plural) return 0;
    if (is(end, "de") && is(end + 1, "final")) return 0;  // «quartas de final»
    // Back to the list's first plural, which repeats by itself: after «às»,
    // «aos», «nas», «todas as», or one that is no ordinal («sextas»,
    // «segundas-feiras»).
    const std::size_t saved = first_;
    const std::size_t floor = t.begin > wide_lookbehind ? t.begin - wide_lookbehind : 0;
    bool repeats = false;
    for (std::size_t j = k; j >= 2 && tok(j - 2).begin >= floor && (tok(j - 1).punct(',') || is(j - 1, "e"));) {
        constexpr std::size_t none = static_cast<std::size_t>(-1);
        std::size_t start = none;
        for (std::size_t back = 2; back <= 3 && back <= j && start == none; ++back) {
            first_ = j - back;
            if (weekday_word(j - back, before, plural_before, false) == j - 1 && plural_before) start = j - back;
        }
        if (start == none) break;
        first_ = start > 0 ? start - 1 : start;  // «Às segundas e quartas»
        const bool lead = start > 0 && (is(start - 1, "às") || is(start - 1, "as") || is(start - 1, "aos") ||
                                        is(start - 1, "os") || is(start - 1, "nas") || is(start - 1, "nos"));
        if (lead || before > 3 || tok(j - 2).text.ends_with("feiras")) {
            repeats = true;
            break;
        }
        j = start;
    }
    first_ = saved;
    if (!repeats) return 0;
    out.kind = WideKind::Repetition;
    out.set("weekday", weekday_names[weekday]);
    out.set("repeats", 1);
    return end;
}

}  // namespace tempiro::wide
