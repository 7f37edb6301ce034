// The prose scan against a plain restatement of it, on random texts: at each
// word start (by a word rule written here), the grammar on a folded copy of
// the whole rest of the text, the reading taken when it ends at a word end,
// the scan going on after it. The scan's readings, kept or dropped, must be
// exactly those, at the same spans with the same expressions, for both case
// modes and from any start. This is what checks that the search for
// candidates, which leaves most places out, leaves out none that matters.
// The texts mix vocabulary words with capitals, words cut short, accents,
// punctuation, quotes, line feeds and broken UTF-8.
//
//     prose_agreement [texts] [seed]
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/utf8.hpp"

#include "prose_reference.hpp"
#include "random_text.hpp"
#include "vocabulary_words.hpp"

namespace {

using tempiro::Match;
using tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser;

constexpr HumanDateParserBrazillianPortugueseParser grammar{};

std::vector<Match> plain_readings(std::string_view text, tempiro::ProseOptions options) {
    const prose_reference::Characters chars(text);
    std::vector<Match> out;
    for (std::size_t i = options.start; i < text.size(); ++i) {
        if (!chars.begins[i] || !chars.word[i] || chars.word_before(i)) continue;
        const std::string copy = prose_reference::folded(text.substr(i), options.ignore_case);
        tempiro::Cursor cursor = copy;
        const tempiro::Result<tempiro::HumanDateExpr> result = grammar.match(cursor);
        if (!result) continue;
        const std::size_t end = i + (copy.size() - cursor.size());
        if (chars.word[end] && end < text.size()) continue;
        out.push_back({*result, i, end});
        i = end - 1;
    }
    return out;
}

std::vector<std::string> pieces() {
    const std::vector<std::string_view> vocabulary = vocabulary_words();
    std::vector<std::string> words(vocabulary.begin(), vocabulary.end());
    const std::size_t vocabulary_size = words.size();
    for (std::size_t k = 0; k < vocabulary_size; ++k) {
        std::string capital = words[k];
        capital[0] = static_cast<char>(capital[0] - 0x20);
        words.push_back(capital);
        std::string shouting;
        for (const char c : words[k])
            shouting += c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
        words.push_back(shouting);
        words.push_back(words[k].substr(0, words[k].size() / 2));
    }
    for (const char* other :
         {"dia", "dias", "de",   "a",        "o",    "vez",  "Guerra",      "em dia",   "nesta",
          "x",   "3",    "15",   "ÿ",        "É",    "Ó",    "ã",           "\xCC\x81", "😀",
          "“",   "”",    "\"",   ".",        ",",    "-",    " ",           " ",        "  ",
          "\t",  "\n",   "\xC3", "\xE2\x82", "\x80", "\xFF", "\xED\xA0\x80"})
        words.emplace_back(other);
    return words;
}

}  // namespace

int main(int argc, char** argv) {
    const auto [texts, seed] = random_text::run_of(argc, argv);
    const std::vector<std::string> words = pieces();
    std::mt19937 rng(seed);
    std::size_t readings = 0;
    for (long t = 0; t < texts; ++t) {
        const std::string text = random_text::text_of(words, rng);
        for (const bool ignore_case : {false, true}) {
            const std::size_t start = t % 3 == 0 ? rng() % (text.size() + 1) : 0;
            const tempiro::ProseOptions options{ignore_case, start};
            const std::vector<Match> expected = plain_readings(text, options);
            readings += expected.size();
            std::vector<Match> got;
            for (const tempiro::ProseCandidate& c :
                 tempiro::prose_candidates(text, grammar, options))
                got.push_back(c.match);
            // Cut at a line start, a piece needs nothing before it: the
            // phrases of the piece alone are those of the whole text there.
            if (start == 0) {
                const std::vector<Match> whole = tempiro::extract_prose(text, grammar, options);
                for (std::size_t line = text.find('\n'); line != std::string::npos;
                     line = text.find('\n', line + 1)) {
                    const std::size_t cut = line + 1;
                    std::vector<Match> after;
                    for (const Match& m : whole)
                        if (m.begin >= cut) after.push_back({m.expr, m.begin - cut, m.end - cut});
                    if (tempiro::extract_prose(std::string_view(text).substr(cut), grammar,
                                               {ignore_case, 0}) != after) {
                        std::printf("prose_agreement: text %ld cut at %zu differs\n", t, cut);
                        return 1;
                    }
                }
            }
            if (got != expected) {
                std::printf("prose_agreement: text %ld differs (ignore_case %d, start %zu): ", t,
                            ignore_case, start);
                for (const char c : text) std::printf("\\x%02x", static_cast<unsigned char>(c));
                std::printf("\n  expected %zu readings, got %zu\n", expected.size(), got.size());
                return 1;
            }
        }
    }
    std::printf("prose_agreement: %ld texts, the same %zu readings as the plain restatement\n",
                texts, readings);
    return 0;
}
