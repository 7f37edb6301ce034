// libFuzzer harness for the prose scan. The input's first byte picks the
// options (bit 0 ignore_case) and, with the second, where scanning starts;
// the rest is the text, any bytes. Checks, aborting on the first that fails:
// the phrases are in order, never overlap, lie within the text from the
// start on, and each begins at a word start and ends at a word end, by a
// restatement of the word rule written here; each phrase's text, its
// capitals folded as the options fold them, is exactly one phrase of the
// grammar with the same expression; extract_prose gives the kept candidates;
// and the readings (the candidates, kept or dropped) are those of the text
// with U+FFFD for each broken sequence, as the same texts in the same order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "check.hpp"
#include "tempiro/parse.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/utf8.hpp"

#include "prose_reference.hpp"

#include "text.hpp"

namespace {

using tempiro::ProseCandidate;
using tempiro::ProseOptions;
using tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser;

constexpr HumanDateParserBrazillianPortugueseParser grammar{};

// The word rule restated: decode the whole text into characters with their
// byte offsets, each maximal ill-formed subpart one character of no class.
struct Character {
    std::size_t begin;
    bool word;
};

std::vector<Character> characters_of(std::string_view text) {
    std::vector<Character> out;
    for (std::size_t i = 0; i < text.size();) {
        const tempiro::Utf8Sequence s = tempiro::utf8_sequence(text, i);
                out.push_back({i, prose_reference::word_at(text, i, s)});
        i += s.length;
    }
    return out;
}

// Whether a word may begin, or end, at byte `at`: at a character boundary,
// with no word character on the side named.
struct Boundaries {
    std::vector<int>
        at;  // per byte: -1 inside a character, else 1 if the character before is a word one
    std::vector<int>
        word_here;  // per byte boundary: 1 if the character that begins there is a word one

    explicit Boundaries(std::string_view text)
        : at(text.size() + 1, -1), word_here(text.size() + 1, 0) {
        bool before = false;
        for (const Character& c : characters_of(text)) {
            at[c.begin] = before ? 1 : 0;
            word_here[c.begin] = c.word ? 1 : 0;
            before = c.word;
        }
        at[text.size()] = before ? 1 : 0;
    }
    bool word_start(std::size_t i) const { return at[i] == 0 && word_here[i] == 1; }
    bool word_end(std::size_t i) const { return at[i] != -1 && word_here[i] == 0; }
};

std::vector<ProseCandidate> check(std::string_view text, ProseOptions options) {
    const std::vector<ProseCandidate> candidates =
        tempiro::prose_candidates(text, grammar, options);
    const Boundaries boundaries(text);
    std::size_t previous_end = options.start;
    std::vector<tempiro::Match> kept;
    for (const ProseCandidate& c : candidates) {
        const tempiro::Match& m = c.match;
        CHECK(m.begin >= previous_end && m.begin < m.end && m.end <= text.size(), text);
        CHECK(boundaries.word_start(m.begin) && boundaries.word_end(m.end), text);
        const std::string span = prose_reference::folded(text.substr(m.begin, m.end - m.begin), options.ignore_case);
        const tempiro::ParseResult parsed = tempiro::parse(span, grammar);
        const auto* expr = std::get_if<tempiro::HumanDateExpr>(&parsed);
        CHECK(expr != nullptr && *expr == m.expr, text);
        if (c.dropped_by == tempiro::ProseRule::None) kept.push_back(m);
        previous_end = m.end;
    }
    CHECK(tempiro::extract_prose(text, grammar, options) == kept, text);
    return candidates;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const bool ignore_case = data[0] & 1;
    const std::string_view raw(reinterpret_cast<const char*>(data) + 2, size - 2);
    // In a buffer of exactly its size, so that reading past its end is caught.
    const std::unique_ptr<char[]> buffer(new char[raw.size()]);
    raw.copy(buffer.get(), raw.size());
    const std::string_view text(buffer.get(), raw.size());

    const std::size_t start = (data[0] >> 1 | std::size_t{data[1]} << 7) % (text.size() + 1);
    check(text, {ignore_case, start});
    const std::vector<ProseCandidate> whole = check(text, {ignore_case, 0});

    const std::string replaced = tempiro_fuzz::valid_utf8(text);
    if (replaced != text) {
        const std::vector<ProseCandidate> clean = check(replaced, {ignore_case, 0});
        CHECK(clean.size() == whole.size(), text);
        for (std::size_t k = 0; k < whole.size(); ++k) {
            const tempiro::Match& a = whole[k].match;
            const tempiro::Match& b = clean[k].match;
            CHECK(
                a.expr == b.expr && text.substr(a.begin, a.end - a.begin) ==
                                        std::string_view(replaced).substr(b.begin, b.end - b.begin),
                text);
        }
    }
    return 0;
}
