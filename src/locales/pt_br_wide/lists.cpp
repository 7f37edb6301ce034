// Lists of weekdays: «seg, ter e qua», «sexta, sábado e domingo». Each
// weekday stays a phrase of its own, read as the library reads it; a reader
// takes the list as days in order, each on or after the one before it, so a
// weekday after the first is marked with the list's first weekday and the
// days it lies after that one's day (the reading's alternative).
#include "forms.hpp"

namespace tempiro::wide {
namespace {

constexpr std::string_view weekday_names[] = {"monday", "tuesday",  "wednesday", "thursday",
                                              "friday", "saturday", "sunday"};

}  // namespace

void Forms::weekday_list(Found& found) {
    WidePhrase& p = found.phrase;
    if (p.kind != WideKind::Library || !p.expr || p.expr->tag() != HumanDateExpr::Tag::ThisWeekWeekday) return;
    const std::size_t k = found.first;
    const std::size_t floor = tok(k).begin > wide_lookbehind ? tok(k).begin - wide_lookbehind : 0;
    const std::size_t saved = first_;
    int weekday = static_cast<int>(p.expr->weekday());
    int days = 0, items = 0;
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
        j = start;
    }
    first_ = saved;
    if (!items) return;
    p.set("list_first", weekday_names[weekday]);
    p.set("list_days", days);
}

}  // namespace tempiro::wide
