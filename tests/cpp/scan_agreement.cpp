// The skipping scan against the plain one: on random texts, with every stop
// search this processor can run, both must find the same phrases at the same
// spans. The texts are built from pieces of the vocabulary (whole words, their
// first bytes, words cut inside an accent), blanks, accented and four-byte
// characters and, in a share of them, stray bytes that break UTF-8, so that
// phrases, near misses and the stepping over broken characters all occur.
//
// The lenient scan against its definition on the same texts: the plain scan
// of the text with U+FFFD for each maximal ill-formed subpart, its spans
// taken back to the text as given.
//
//     scan_agreement [texts] [seed]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/detail/isa.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/parse.hpp"

#include "stop_walk.hpp"
#include "vocabulary_words.hpp"

namespace {

using tempiro::Match;
using tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser;
namespace vocabulary = tempiro::locales::pt_br::vocabulary;

constexpr HumanDateParserBrazillianPortugueseParser grammar{};

std::vector<std::string_view> all_words() {
    std::vector<std::string_view> words = vocabulary_words();
    words.insert(words.end(), {vocabulary::day_unit, vocabulary::plural, vocabulary::connective});
    return words;
}

const std::string_view fillers[] = {
    " ", "  ", "\t", "\n", "-", ".", "x", "ã", "ç", "é", "\xC2\xA0", "€", "😀", "7", "12", "007",
    "18446744073709551616", "a", "q", "s", "p", "\xC3", "\xE2\x82", "\xF0\x9F", "\x80", "\xBF",
    "\xFF", "\xC0",
};

class TextMaker {
public:
    explicit TextMaker(unsigned seed) : random_(seed), words_(all_words()) {}

    std::string make() {
        std::string text;
        const bool broken = pick(4) == 0;  // one text in four may hold broken UTF-8
        const std::size_t pieces = pick(3) == 0 ? pick(400) : pick(24);
        for (std::size_t i = 0; i < pieces; ++i) {
            switch (pick(8)) {
                case 0: case 1: case 2: text += word(); break;
                case 3: text += word().substr(0, 1 + pick(3)); break;  // a word's first bytes
                case 4: {  // a word cut anywhere, inside an accent too
                    const std::string_view w = word();
                    text += w.substr(0, pick(w.size() + 1));
                    break;
                }
                case 5: text += ' '; break;
                default: {
                    std::string_view filler;
                    do filler = fillers[pick(std::size(fillers))];
                    while (!broken && !valid_piece(filler));
                    text += filler;
                }
            }
        }
        if (!broken) text = valid_prefix_repaired(text);
        return text;
    }

private:
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    std::string_view word() { return words_[pick(words_.size())]; }

    static bool valid_piece(std::string_view piece) {
        const tempiro::Utf8Sequence first = tempiro::utf8_sequence(piece, 0);
        return first.valid && first.length == piece.size();
    }

    // Cut words can leave half a character; in the texts meant to be valid,
    // each broken sequence becomes "?".
    static std::string valid_prefix_repaired(const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            const tempiro::Utf8Sequence sequence = tempiro::utf8_sequence(text, i);
            out += sequence.valid ? text.substr(i, sequence.length) : std::string("?");
            i += sequence.length;
        }
        return out;
    }

    std::mt19937 random_;
    std::vector<std::string_view> words_;
};

void print_text(std::string_view text) {
    for (const char c : text) std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
}

// Every stop of a text, in order.
std::vector<std::size_t> stops_of(std::string_view text, tempiro::detail::StopSearch search) {
    tempiro::detail::Stops stops(grammar.phrase_starts(), text, search);
    std::vector<std::size_t> all;
    for (std::size_t stop = stops.next(0); stop < text.size(); stop = stops.next(stop + 1)) {
        all.push_back(stop);
    }
    return all;
}

// A search may mark more positions than needed, but never miss one that may
// begin a phrase. (The positions that broken UTF-8 hides from the stepping
// need no mark of their own: the scan tests for them at the stops.)
bool covers(std::string_view text, const std::vector<std::size_t>& stops) {
    const auto& starts = grammar.phrase_starts();
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!starts.may_begin(text, i)) continue;
        while (next < stops.size() && stops[next] < i) ++next;
        if (next == stops.size() || stops[next] != i) return false;
    }
    return true;
}

// The grammar given the exact test's literals must do what it does without
// them at every position, the place its failure leaves the cursor included.
bool match_at_agrees(std::string_view text) {
    for (std::size_t i = 0; i <= text.size(); ++i) {
        tempiro::Cursor plain = text.substr(i);
        tempiro::Cursor given = plain;
        const auto expected = grammar.match(plain);
        const auto literals = grammar.phrase_starts().literals_at(text, i);
        const auto got = grammar.match_at(given, literals);
        if (static_cast<bool>(got) != static_cast<bool>(expected) || plain.size() != given.size() ||
            (got && *got != *expected)) {
            std::fprintf(stderr, "match_at disagrees with match at byte %zu of:\n", i);
            return false;
        }
    }
    return true;
}

// The text with U+FFFD for each maximal ill-formed subpart, and for each
// byte position of it that begins a character, the position in `text`.
struct Replaced {
    std::string text;
    std::vector<std::size_t> original;  // indexed by position in text; size() + 1 entries
};

Replaced replace_broken(std::string_view text) {
    Replaced r;
    r.original.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size();) {
        const tempiro::Utf8Sequence sequence = tempiro::utf8_sequence(text, i);
        const std::string_view piece =
            sequence.valid ? text.substr(i, sequence.length) : std::string_view("\xEF\xBF\xBD");
        for (std::size_t k = 0; k < piece.size(); ++k) r.original.push_back(i);
        r.text += piece;
        i += sequence.length;
    }
    r.original.push_back(text.size());
    return r;
}

// What the lenient scan must find: the plain scan of the text with U+FFFD for
// each broken sequence, its spans mapped back.
std::vector<Match> lenient_by_definition(std::string_view text) {
    const Replaced r = replace_broken(text);
    std::vector<Match> matches = tempiro::extract_matches_plain(r.text, grammar);
    for (Match& m : matches) {
        m.begin = r.original[m.begin];
        m.end = r.original[m.end];
    }
    return matches;
}

}  // namespace

int main(int argc, char** argv) {
    const long texts = argc > 1 ? std::atol(argv[1]) : 200000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 20240515u;
    TextMaker maker(seed);
    const auto searches = tempiro::detail::stop_searches();
    long phrases = 0;
    for (long n = 0; n < texts; ++n) {
        const std::string text = maker.make();
        const std::vector<Match> plain = tempiro::extract_matches_plain(text, grammar);
        phrases += static_cast<long>(plain.size());
        // Every search applies the same coarse test, so all find the same
        // stops: the portable search's, which come first.
        const std::vector<std::size_t> stops = stops_of(text, searches.front().search);
        if (!covers(text, stops)) {
            std::fprintf(stderr, "the %s search misses a phrase start in:\n", searches.front().name);
            print_text(text);
            return 1;
        }
        for (const auto& [name, search] : searches) {
            if (tempiro::detail::extract_matches_using(search, text, grammar) != plain) {
                std::fprintf(stderr, "scan with the %s search disagrees with the plain scan on:\n", name);
                print_text(text);
                return 1;
            }
            if (stops_of(text, search) != stops) {
                std::fprintf(stderr, "the %s search finds other stops than the %s one in:\n", name,
                             searches.front().name);
                print_text(text);
                return 1;
            }
        }
        if (!match_at_agrees(text)) {
            print_text(text);
            return 1;
        }
        const std::vector<Match> lenient = lenient_by_definition(text);
        for (const auto& [name, search] : searches) {
            if (tempiro::detail::extract_matches_lenient_using(search, text, grammar) != lenient) {
                std::fprintf(stderr,
                             "the lenient scan with the %s search disagrees with the plain scan "
                             "of the text with U+FFFD for each broken sequence on:\n",
                             name);
                print_text(text);
                return 1;
            }
        }
        if (tempiro::extract_matches_lenient(text, grammar) != lenient) {
            std::fprintf(stderr, "extract_matches_lenient disagrees with its definition on:\n");
            print_text(text);
            return 1;
        }
        if (tempiro::extract_matches(text, grammar) != plain) {
            std::fprintf(stderr, "extract_matches disagrees with the plain scan on:\n");
            print_text(text);
            return 1;
        }
    }
    std::printf("scan agreement: %ld texts, %ld phrases, searches:", texts, phrases);
    for (const auto& [name, search] : searches) std::printf(" %s", name);
    std::printf("; the lenient scan agrees with its definition, match_at with match\n");
    using tempiro::detail::Isa;
#if TEMPIRO_X86_DISPATCH
    if (!tempiro::detail::processor_has(Isa::avx512)) {
        std::printf("scan agreement: this processor has no AVX-512BW; the avx512 search was "
                    "not run (it is built, and checked on a processor that has it)\n");
    }
#endif
    return 0;
}
