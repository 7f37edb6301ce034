// What the wide scan spends before it reads a window, stage by stage, in ns
// per byte on any UTF-8 text: the prose scan alone; each set of places
// searched alone (the library's, the anchors'); both found by one search;
// that search with the library's places read by the prose scan's step; the
// same with the anchors' skips (the byte before, worth_reading,
// holds_no_phrase) tried at each anchor; and the whole wide scan. Each
// figure is the median of interleaved rounds (the machine may be busy).
// The skips' window begins anchor_lead bytes before the place, where the
// scan's own windows may begin later: the figure is near the scan's, the
// places left not exactly its.
//
//     cmake -S . -B build -DTEMPIRO_BENCHMARKS=ON && cmake --build build --target wide_search_stages
//     build/wide_search_stages FILE [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "locales/pt_br_wide/anchors.hpp"
#include "prose/initials.hpp"
#include "prose/steps.hpp"
#include "prose/words.hpp"
#include "speed_rows.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/wide.hpp"
#include "wide/anchor_skips.hpp"

namespace {

using namespace tempiro;

constexpr locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

std::size_t places_of(const detail::PhraseStarts& starts, std::string_view text) {
    prose::Initials places(starts, text, false);
    std::size_t count = 0;
    for (std::size_t p = places.next(0); p < text.size(); p = places.next(p + 1)) ++count;
    return count;
}

// The one search's places, the library's read by the prose scan's step and,
// with `skips`, the anchors tried by the skips; gives the phrases found, or
// with `skips` the anchors left for windows.
template <bool skips>
std::size_t one_search(std::string_view text) {
    prose::Initials places(grammar.phrase_starts(), wide::anchor_starts, text, false);
    prose::Steps steps(text, grammar, {});
    std::size_t phrases = 0, left = 0;
    const auto take = [&](const Match&, ProseRule rule) { phrases += rule == ProseRule::None; };
    for (std::size_t p = places.next(0); p < text.size(); p = places.next(p + 1)) {
        if (places.literals() != 0 && p >= steps.from()) steps.read(p, places.literals(), take);
        if (!skips || places.second_literals() == 0) continue;
        if (p > 0 && static_cast<unsigned char>(text[p - 1]) >= 0x80 && prose::word_char_before_slow(text, p))
            continue;
        if (text[p] >= '0' && text[p] <= '9' && !wide::worth_reading(text, p)) continue;
        const std::size_t window_begin = p > wide::anchor_lead ? p - wide::anchor_lead : 0;
        left += !wide::holds_no_phrase(text, p, window_begin);
    }
    return skips ? left : phrases;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: wide_search_stages FILE [ROUNDS]\n");
        return 2;
    }
    const std::string text = speed_rows::file_text(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    if (text.empty()) {
        std::fprintf(stderr, "wide_search_stages: %s is empty or unreadable\n", argv[1]);
        return 2;
    }
    using speed_rows::Row;
    Row rows[] = {
        {"prose scan (extract_prose)", [](std::string_view t) { return extract_prose(t, grammar).size(); }, {}},
        {"the library's places alone", [](std::string_view t) { return places_of(grammar.phrase_starts(), t); },
         {}},
        {"the anchors alone", [](std::string_view t) { return places_of(wide::anchor_starts, t); }, {}},
        {"both, one search",
         [](std::string_view t) {
             prose::Initials places(grammar.phrase_starts(), wide::anchor_starts, t, false);
             std::size_t count = 0;
             for (std::size_t p = places.next(0); p < t.size(); p = places.next(p + 1)) ++count;
             return count;
         },
         {}},
        {"  and the prose scan's steps", one_search<false>, {}},
        {"  and the anchors' skips", one_search<true>, {}},
        {"wide scan (extract_wide)", [](std::string_view t) { return extract_wide(t).size(); }, {}},
    };
    speed_rows::run_rounds(text, rows, rounds);
    std::printf("%zu bytes, median of %d interleaved rounds\n", text.size(), rounds);
    for (const Row& row : rows)
        std::printf("%-30s %7.3f ns/byte  %8zu found\n", row.name, speed_rows::median(row.times), row.count);
    std::printf("the skips alone: %.3f ns/byte\n", speed_rows::median(rows[5].times) - speed_rows::median(rows[4].times));
}
