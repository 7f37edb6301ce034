// The portable search against the coarse test read position by position, for
// start tables other than the pt-BR grammar's: more sets of tables than the
// search keeps byte-pair tables for (so that both of its ways run), two
// equal sets at different addresses, buckets shared by several first bytes,
// short literals, literals followed by bytes of their own, a group with a
// bucket of its own beside groups that share the rest, and kinds shared out
// where they widen the buckets least. The texts of
// the tables are searched in turn, so that a pair table given to the wrong
// set of tables shows. Each set is also searched for word starts only
// (after_no_ascii_word), against the same stops less those after an ASCII
// letter or digit. The searches of two sets at once find the stops of
// either, each once, for each set beside the next. Arguments, both
// optional: texts per set, random seed.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tempiro/detail/phrase_starts.hpp"
#include "stop_walk.hpp"
#include "tempiro/detail/stops.hpp"

namespace {

using tempiro::detail::ByteSet;
using tempiro::detail::PhraseStarts;
using tempiro::detail::StartWords;

constexpr std::string_view week[] = {"seg", "ter", "qua", "qui", "sex", "sab", "dom"};
constexpr std::string_view em[] = {"em"};
constexpr ByteSet blank[] = {ByteSet::of(" \t")};
// More first bytes than buckets, so that buckets are shared and nibbles of
// different first bytes mix.
constexpr std::string_view many_firsts[] = {"ab", "cd", "ef", "gh", "ij", "kl",
                                            "mn", "op", "qr", "st", "uv", "wx"};
constexpr std::string_view short_words[] = {"x", "y"};
constexpr std::string_view accented[] = {"s\xC3\xA1""b", "j\xC3\xA1", "h\xC3\xA1"};
constexpr ByteSet digits[] = {ByteSet::of("0123456789"), ByteSet::of("0123456789h")};
constexpr std::string_view at[] = {"@", "~"};
constexpr std::string_view ten_digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// One variable each: a compiler bounds the steps of one constant expression.
constexpr PhraseStarts week_starts = PhraseStarts::of({{week}});
constexpr PhraseStarts em_starts = PhraseStarts::of({{em, blank}});
constexpr PhraseStarts many_firsts_starts = PhraseStarts::of({{many_firsts}});
constexpr PhraseStarts short_starts = PhraseStarts::of({{short_words}, {week}});
constexpr PhraseStarts accented_starts = PhraseStarts::of({{accented}, {em, blank}});
constexpr PhraseStarts at_starts = PhraseStarts::of({{at, digits}});
constexpr PhraseStarts week_starts_again = PhraseStarts::of({{week}});
constexpr PhraseStarts own_bucket_starts = PhraseStarts::of({{many_firsts}, {ten_digits, {}, true}, {em, blank}});
constexpr PhraseStarts least_widening_starts = PhraseStarts::of(
    {{many_firsts}, {ten_digits, {}, true}, {short_words}, {week}}, PhraseStarts::Sharing::least_widening);

const PhraseStarts* const tables[] = {&week_starts,     &em_starts,       &many_firsts_starts,
                                      &short_starts,    &accented_starts, &at_starts,
                                      &week_starts_again, &own_bucket_starts, &least_widening_starts};

// The bytes of the texts: those the literals are made of, blanks and digits,
// and a few others, lead bytes of UTF-8 among them.
constexpr char alphabet_bytes[] =
    "abcdefghijklmnopqrstuvwxyz emqusx@~0123456789h\t\n.\xC3\xA1\xA9\xE2\x80\xF0\xFF\x00"
    "AQZ/:[`{";  // the ASCII bytes on each side of the letters and digits
constexpr std::string_view alphabet(alphabet_bytes, sizeof alphabet_bytes - 1);

std::string make_text(std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> length(0, 200);
    std::uniform_int_distribution<std::size_t> byte(0, alphabet.size() - 1);
    std::string text(length(random), ' ');
    for (char& c : text) c = alphabet[byte(random)];
    return text;
}

// Position by position: the bucket bits of the three bytes from i on, the
// bytes past the end taken as free.
std::vector<std::size_t> coarse_stops(const PhraseStarts& starts, std::string_view text) {
    std::vector<std::size_t> stops;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned bits = 0xFF;
        for (std::size_t k = 0; k < PhraseStarts::depth && i + k < text.size(); ++k) {
            const auto value = static_cast<unsigned char>(text[i + k]);
            bits &= starts.by_low_nibble[k][value & 0x0F] & starts.by_high_nibble[k][value >> 4];
        }
        if (bits != 0) stops.push_back(i);
    }
    return stops;
}

bool ascii_word(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::vector<std::size_t> word_starts(std::vector<std::size_t> stops, std::string_view text) {
    std::erase_if(stops, [&](std::size_t i) { return i > 0 && ascii_word(text[i - 1]); });
    return stops;
}

// The stops of either, each once, in order.
std::vector<std::size_t> either(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) {
    std::vector<std::size_t> both;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

std::vector<std::size_t> searched_either_stops(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                               tempiro::detail::EitherStopSearch search) {
    tempiro::detail::EitherStops stops(a, b, text, search);
    std::vector<std::size_t> all;
    for (std::size_t stop = stops.next(0); stop < text.size(); stop = stops.next(stop + 1)) {
        all.push_back(stop);
    }
    return all;
}

std::vector<std::size_t> searched_stops(const PhraseStarts& starts, std::string_view text,
                                        tempiro::detail::StopSearch search) {
    tempiro::detail::Stops stops(starts, text, search);
    std::vector<std::size_t> all;
    for (std::size_t stop = stops.next(0); stop < text.size(); stop = stops.next(stop + 1)) {
        all.push_back(stop);
    }
    return all;
}

}  // namespace

// The own bucket (the first) lets through the digits and no other first
// byte, though the other literals' first bytes are more than the buckets
// left them.
bool own_bucket_only_digits() {
    for (unsigned value = 0; value < 256; ++value) {
        const unsigned own = own_bucket_starts.by_low_nibble[0][value & 0x0F] &
                             own_bucket_starts.by_high_nibble[0][value >> 4] & 1u;
        if ((own != 0) != (value >= '0' && value <= '9')) {
            std::fprintf(stderr, "the own bucket lets byte 0x%02x through%s\n", value, own ? "" : " not");
            return false;
        }
    }
    return true;
}

// Each literal, followed by what may follow it, passes the coarse test of
// the tables it is in, wherever its kind's bucket is.
bool literals_pass() {
    const std::pair<const PhraseStarts*, std::vector<std::span<const std::string_view>>> sets[] = {
        {&own_bucket_starts, {many_firsts, ten_digits, em}},
        {&least_widening_starts, {many_firsts, ten_digits, short_words, week}},
    };
    for (const auto& [starts, groups] : sets) {
        for (const auto& group : groups) {
            for (const std::string_view word : group) {
                const std::string text = std::string(word) + " \t";
                if (coarse_stops(*starts, text).empty() || coarse_stops(*starts, text)[0] != 0) {
                    std::fprintf(stderr, "the literal \"%.*s\" fails its coarse test\n",
                                 static_cast<int>(word.size()), word.data());
                    return false;
                }
            }
        }
    }
    return true;
}

int main(int argc, char** argv) {
    if (!own_bucket_only_digits() || !literals_pass()) return 1;
    const long texts = argc > 1 ? std::atol(argv[1]) : 20000;
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 20240515u);
    const auto searches = tempiro::detail::stop_searches();
    const auto either_searches = tempiro::detail::either_stop_searches();
    std::vector<PhraseStarts> at_words;
    for (const PhraseStarts* starts : tables) {
        at_words.push_back(*starts);
        at_words.back().after_no_ascii_word = true;
    }
    for (long n = 0; n < texts; ++n) {
        // Long texts now and then, so that whole blocks are searched, not
        // only the last few bytes.
        std::string text = make_text(random);
        if (n % 8 == 0) {
            for (int piece = 0; piece < 40; ++piece) text += make_text(random);
        }
        for (std::size_t t = 0; t < std::size(tables); ++t) {
            const std::vector<std::size_t> expected = coarse_stops(*tables[t], text);
            const std::vector<std::size_t> expected_at_words = word_starts(expected, text);
            const std::size_t u = (t + 1) % std::size(tables);
            const std::vector<std::size_t> expected_either = either(expected, coarse_stops(*tables[u], text));
            const std::vector<std::size_t> expected_either_at_words = word_starts(expected_either, text);
            for (const auto& [name, search] : either_searches) {
                const bool words_wrong =
                    searched_either_stops(at_words[t], at_words[u], text, search) != expected_either_at_words;
                if (words_wrong || searched_either_stops(*tables[t], *tables[u], text, search) != expected_either) {
                    std::fprintf(stderr, "the %s search of start tables %zu and %zu%s finds other stops than "
                                 "the coarse tests in:\n", name, t, u, words_wrong ? " at word starts" : "");
                    for (const char c : text) std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
                    std::fprintf(stderr, "\n");
                    return 1;
                }
            }
            for (const auto& [name, search] : searches) {
                const bool words_wrong = searched_stops(at_words[t], text, search) != expected_at_words;
                if (words_wrong || searched_stops(*tables[t], text, search) != expected) {
                    std::fprintf(stderr, "the %s search with start tables %zu%s finds other stops than "
                                 "the coarse test in:\n", name, t, words_wrong ? " at word starts" : "");
                    for (const char c : text) {
                        std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
                    }
                    std::fprintf(stderr, "\n");
                    return 1;
                }
            }
        }
    }
    std::printf("portable stops: %ld texts with each of %zu start tables, searches:", texts,
                std::size(tables));
    for (const auto& [name, search] : searches) std::printf(" %s", name);
    std::printf("; the coarse test's stops exactly, and at word starts, of one set and of either of two\n");
    return 0;
}
