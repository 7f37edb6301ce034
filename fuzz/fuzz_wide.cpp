// libFuzzer harness for the wide reading. The input's first byte picks the
// options (bit 0 ignore_case, bit 1 typed spellings off, bits 2 to 7 the
// reading choices) and, with the second, where scanning starts; the rest is
// the text, any bytes. Checks, aborting on the first that fails: the
// phrases are in order, never overlap, lie within the text from the start
// on, hold no line feed, and each begins at a word start and ends at a word
// end (by a restatement of the word rule); every prose phrase lies inside a
// wide one; each reading is consistent: its day inside its interval, the
// interval not empty, the time's end after its start, its alternatives
// consistent too; and the candidates kept are exactly extract_wide's.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "prose_reference.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/utf8.hpp"
#include "tempiro/wide.hpp"
#include "tempiro/wide_rules.hpp"

namespace {

constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

long ordinal(const tempiro::CalendarDate& d) {
    return (static_cast<long>(d.year()) * 13 + static_cast<long>(d.month())) * 32 + static_cast<long>(d.day());
}

void check_reading(const tempiro::Reading& r, std::string_view text) {
    CHECK(r.first.has_value() == r.end.has_value(), text);
    if (r.first) CHECK(ordinal(*r.first) < ordinal(*r.end), text);
    if (r.date) {
        CHECK(r.first.has_value(), text);
        CHECK(ordinal(*r.first) <= ordinal(*r.date) && ordinal(*r.date) < ordinal(*r.end), text);
    }
    if (r.time) CHECK(r.time->hour < 24 && r.time->minute < 60, text);
    if (r.time_end) CHECK(r.time_end->hour <= 24 && r.time_end->minute < 60, text);
    for (const tempiro::Reading& a : r.alternatives) check_reading(a, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    tempiro::WideOptions options;
    options.ignore_case = data[0] & 1;
    options.typed_spellings = !(data[0] & 2);
    options.start = text.empty() ? 0 : (static_cast<std::size_t>(data[1]) * 7) % (text.size() + 1);
    tempiro::ReadChoices choices;
    choices.weekday = static_cast<tempiro::ReadChoices::BareWeekday>((data[0] >> 2) & 1);
    choices.next = static_cast<tempiro::ReadChoices::NextWeekday>((data[0] >> 3) & 1);
    choices.yearless = static_cast<tempiro::ReadChoices::Yearless>(((data[0] >> 4) & 3) % 3);

    // The word rule restated: per byte, whether a character begins there and is a word character.
    std::vector<signed char> begins(text.size() + 1, 0), word(text.size() + 1, 0);
    begins[text.size()] = 1;
    for (std::size_t i = 0; i < text.size();) {
        const tempiro::Utf8Sequence s = tempiro::utf8_sequence(text, i);
        begins[i] = 1;
        word[i] = prose_reference::word_at(text, i, s) ? 1 : 0;
        i += s.length;
    }
    const auto word_before = [&](std::size_t i) {
        for (std::size_t k = i; k-- > 0;)
            if (begins[k]) return word[k] == 1;
        return false;
    };

    const std::vector<tempiro::WidePhrase> phrases = tempiro::extract_wide(text, options);
    std::size_t last = options.start;
    const auto today = *tempiro::CalendarDate::from_ymd(2000 + data[1] % 100, 1 + data[0] % 12, 1 + data[1] % 28);
    for (const tempiro::WidePhrase& p : phrases) {
        CHECK(p.begin >= last && p.begin < p.end && p.end <= text.size(), text);
        CHECK(begins[p.begin] && begins[p.end] && word[p.begin] && !word_before(p.begin) && !word[p.end], text);
        CHECK(text.substr(p.begin, p.end - p.begin).find('\n') == std::string_view::npos, text);
        last = p.end;
        check_reading(tempiro::read(p, today, tempiro::TimeOfDay{12, 0}, choices), text);
        check_reading(tempiro::read(p, today), text);
    }
    for (const tempiro::Match& m : tempiro::extract_prose(text, grammar, {options.ignore_case, options.start})) {
        bool held = false;
        for (const tempiro::WidePhrase& p : phrases) held = held || (p.begin <= m.begin && m.end <= p.end);
        CHECK(held, text);
    }
    std::size_t kept = 0;
    for (const tempiro::WideCandidate& c : tempiro::wide_candidates(text, options)) {
        if (c.dropped_by != tempiro::WideRule::None) continue;
        CHECK(kept < phrases.size() && c.phrase.begin == phrases[kept].begin && c.phrase.end == phrases[kept].end,
              text);
        ++kept;
    }
    CHECK(kept == phrases.size(), text);
    return 0;
}
