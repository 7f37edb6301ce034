// A wide phrase's fields as its callers see them: set, replaced, capped,
// cleared and copied, with the names and words of the grammar's table, and
// strings outside it refused. Exits 1 after printing every check that fails.
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "failed_checks.hpp"
#include "tempiro/wide.hpp"

namespace {

using failed_checks::check;
using tempiro::WidePhrase;

// The fields as one line: «day=15 weekday=friday».
std::string shown(const WidePhrase& p) {
    std::string s;
    for (const tempiro::WideField& f : p.fields()) {
        if (!s.empty()) s += ' ';
        s += std::string(f.name) + '=' + (f.word.empty() ? std::to_string(f.number) : std::string(f.word));
    }
    return s;
}

void check_shown(const WidePhrase& p, std::string_view want, const std::string& what) {
    check(shown(p) == want, what + ": got «" + shown(p) + "», want «" + std::string(want) + "»");
}

void setting_and_replacing() {
    WidePhrase p;
    check_shown(p, "", "a new phrase");
    p.set("day", 15);
    p.set("weekday", "friday");
    p.set("day", 16);  // replaced in place, not moved to the end
    check_shown(p, "day=16 weekday=friday", "a field set twice");
    // Iterators outlive the view that gave them, as a span's do.
    const auto first = p.fields().begin();
    const auto last = p.fields().end();
    check(std::distance(first, last) == 2 && (*first).name == "day" && (*std::next(first)).word == "friday",
          "iterators of a view gone");

    // A field that turns from a word to a number and back reads as the last.
    p.set("weekday", 3);
    check(p.number("weekday") == 3 && p.word("weekday").empty(), "a word replaced by a number");
    p.set("weekday", "sunday");
    check(!p.number("weekday") && p.word("weekday") == "sunday", "a number replaced by a word");
    check(p.has("day") && !p.has("month") && !p.number("month") && p.word("month").empty(),
          "an absent field");
    check(p.word("day").empty(), "a number's word is empty");

    // An empty word is a field of number 0, as it always read.
    p.set("part", std::string_view());
    check(p.has("part") && p.number("part") == 0 && p.word("part").empty(), "an empty word");

    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    p.set("days", lowest);
    p.set("count", highest);
    check(p.number("days") == lowest && p.number("count") == highest, "the whole range of a number");
}

void capped_cleared_copied() {
    // More names than a phrase holds: the first max_fields stay, the rest
    // are dropped, and a field already there can still be replaced.
    WidePhrase p;
    for (std::uint16_t id = 0; id < WidePhrase::max_fields + 3; ++id) p.set(tempiro::detail::wide_texts[id], id);
    check(p.fields().size() == WidePhrase::max_fields, "a full phrase keeps max_fields fields");
    check(!p.has(tempiro::detail::wide_texts[WidePhrase::max_fields]), "a field past the last is dropped");
    p.set(tempiro::detail::wide_texts[WidePhrase::max_fields - 1], "monday");
    check(p.word(tempiro::detail::wide_texts[WidePhrase::max_fields - 1]) == "monday",
          "the last field of a full phrase replaced");

    // A copy keeps the fields; clearing the original leaves no trace of
    // them, not even which slot held a word.
    p.expr = tempiro::HumanDateExpr::in_n_days(3);
    p.kind = tempiro::WideKind::Offset;
    const WidePhrase copy = p;
    p.clear();
    check(p.fields().empty() && !p.expr && p.kind == tempiro::WideKind::Library, "a cleared phrase");
    std::string numbers;
    for (std::uint16_t id = 0; id < WidePhrase::max_fields; ++id) {
        p.set(tempiro::detail::wide_texts[id], id);
        if (id) numbers += ' ';
        numbers += tempiro::detail::wide_texts[id];
        numbers += '=' + std::to_string(id);
    }
    check_shown(p, numbers, "numbers set after clear where a word was");
    check(copy.fields().size() == WidePhrase::max_fields && copy.expr && copy.kind == tempiro::WideKind::Offset &&
              copy.word(tempiro::detail::wide_texts[WidePhrase::max_fields - 1]) == "monday",
          "a copy made before clear");
}

// A phrase with `n` fields, the i-th a word when i is odd.
WidePhrase with_fields(std::size_t n) {
    WidePhrase p;
    for (std::uint16_t id = 0; id < n; ++id) {
        if (id % 2) p.set(tempiro::detail::wide_texts[id], "monday");
        else p.set(tempiro::detail::wide_texts[id], id);
    }
    return p;
}

void moved_and_assigned() {
    // Phrases with fewer, as many and more fields than a phrase keeps
    // inline, moved by a growing vector and assigned every way: each keeps
    // its own fields.
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, WidePhrase::inline_fields,
                                WidePhrase::inline_fields + 1, WidePhrase::max_fields}) {
        const std::string want = shown(with_fields(n)), what = std::to_string(n) + " fields";
        std::vector<WidePhrase> grown;
        for (int i = 0; i < 100; ++i) grown.push_back(with_fields(n));
        check_shown(grown.front(), want, what + ", moved by a vector");
        check_shown(grown.back(), want, what + ", the last pushed");

        WidePhrase a = with_fields(WidePhrase::max_fields - n), b = with_fields(n);
        a = b;
        b.set("day", 99);
        check_shown(a, want, what + ", assigned, the source changed after");
        WidePhrase c = with_fields(3);
        c = std::move(a);
        check_shown(c, want, what + ", move-assigned");
        const WidePhrase& same = c;
        c = same;
        check_shown(c, want, what + ", assigned to itself");
        WidePhrase d(std::move(c));
        check_shown(d, want, what + ", move-constructed");
        c = with_fields(2);  // a moved-from phrase takes new fields
        check_shown(c, shown(with_fields(2)), what + ", a moved-from phrase reused");
    }
}

void every_table_string_found() {
    // Each string of the table is found as itself: the lookup's probing
    // reaches every entry, however the hashes fall.
    for (std::uint16_t id = 0; id < tempiro::detail::wide_known; ++id) {
        const std::string text(tempiro::detail::wide_texts[id]);
        check(tempiro::detail::wide_id(text) == id, "the table's own id for " + text);
    }
}

void strings_outside_the_table() {
    // Names and words are the grammar's own: a string outside the table
    // sets nothing, says so, and leaves the phrase as it was, inline or
    // spilled, however many such strings are tried.
    for (const std::size_t n : {std::size_t{0}, WidePhrase::inline_fields, WidePhrase::max_fields}) {
        WidePhrase p = with_fields(n);
        const std::string want = shown(p), what = std::to_string(n) + " fields, ";
        bool any_set = false;
        for (int i = 0; i < 70000; ++i) any_set |= p.set("name_" + std::to_string(i), std::int64_t{i});
        check(!any_set, what + "a name outside the table reported as set");
        check(!p.set("day", "not_a_word") && !p.set("not_a_name", "monday") && !p.set("", 1) &&
                  !p.set("Day", 1) && !p.set("day ", 1),
              what + "a name or word outside the table reported as set");
        check_shown(p, want, what + "after strings outside the table");
        check(!p.has("not_a_name") && !p.has(""), what + "a name outside the table looked up");
    }
    check(tempiro::detail::wide_id("name_1") == tempiro::detail::wide_no_id &&
              tempiro::detail::wide_text(tempiro::detail::wide_no_id).empty(),
          "no id for a string outside the table");

    // A table name from a caller's buffer: the field reads the table's own
    // string, whatever becomes of the buffer.
    WidePhrase p;
    {
        std::string name = "weekday", word = "friday";
        check(p.set(name, word) && p.set(std::string("count"), 7), "table strings of a caller's buffer");
        name.assign(name.size(), 'x');
        word.assign(word.size(), 'x');
    }
    check_shown(p, "weekday=friday count=7", "fields of strings the caller no longer holds");

    // A full phrase refuses a new name but still replaces one it has.
    WidePhrase full = with_fields(WidePhrase::max_fields);
    check(!full.set(tempiro::detail::wide_texts[WidePhrase::max_fields], 1), "a new name in a full phrase");
    check(full.set(tempiro::detail::wide_texts[0], "sunday") && full.word(tempiro::detail::wide_texts[0]) == "sunday",
          "a name replaced in a full phrase");
}

}  // namespace

int main() {
    setting_and_replacing();
    capped_cleared_copied();
    moved_and_assigned();
    every_table_string_found();
    strings_outside_the_table();
    return failed_checks::failures_status();
}
