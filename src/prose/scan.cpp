// The prose scan: the grammar tried at word starts, a capital first letter
// folded in a copy of the bytes the phrase can span, and each reading judged
// by the rules before it is taken.
#include <cstring>
#include <memory>
#include <optional>

#include "tempiro/prose.hpp"
#include "traps.hpp"
#include "words.hpp"

namespace tempiro {
namespace {

using PtBr = locales::pt_br::HumanDateParserBrazillianPortugueseParser;

// Whether a byte may stand inside a phrase: the grammar's literals hold
// ASCII letters, blanks, '.', '-' and accented letters, and counts digits.
// A comparison that runs into any other byte fails as it would at the end of
// the text, and runs of blanks or digits stop there too, so the grammar reads
// the same from a copy that ends before the first such byte.
constexpr bool may_be_in_phrase(unsigned char b) noexcept {
    return b >= 0x80 || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == ' ' ||
           b == '\t' || b == '.' || b == '-';
}

constexpr bool is_blank(unsigned char b) noexcept { return b == ' ' || b == '\t'; }

// How far the grammar can read from `begin`, as a bound that keeps the copy
// short: a phrase has at most five blank-separated tokens («primeira segunda
// feira de março»), so six are enough; a token other than a count is a
// literal or a few joined by '-' or '.', at most 13 bytes, so one of more
// than 32 bytes is never read to its end and the copy may stop inside it.
// Counts and runs of blanks have no bound and are copied whole.
std::size_t readable_end(std::string_view text, std::size_t begin) noexcept {
    constexpr std::size_t longest_token = 32;
    constexpr int most_tokens = 6;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    std::size_t i = begin;
    for (int tokens = 0; tokens < most_tokens; ++tokens) {
        const std::size_t token = i;
        bool digits = true;
        while (i < text.size() && may_be_in_phrase(at(i)) && !is_blank(at(i))) {
            digits = digits && at(i) >= '0' && at(i) <= '9';
            ++i;
            if (!digits && i - token > longest_token) return i;
        }
        if (i == text.size() || !is_blank(at(i))) return i;
        while (i < text.size() && is_blank(at(i))) ++i;
    }
    return i;
}

struct Reading {
    HumanDateExpr expr;
    std::size_t end;
};

std::optional<Reading> match_at(std::string_view text, std::size_t begin, const PtBr& grammar) noexcept {
    Cursor cursor = text.substr(begin);
    if (const Result<HumanDateExpr> result = grammar.match(cursor)) {
        const std::size_t end = text.size() - cursor.size();
        if (end > begin) return Reading{*result, end};
    }
    return std::nullopt;
}

// The reading at `begin` with its capitals folded: the first letter's, or
// with ignore_case every one. The copy holds what the grammar can read
// there (readable_end); most are short enough for the buffer on the stack.
class Folding {
public:
    std::optional<Reading> read(std::string_view text, std::size_t begin, const PtBr& grammar, bool all) {
        const std::size_t length = readable_end(text, begin) - begin;
        char* bytes = small_;
        if (length > sizeof small_) {
            if (length > large_size_) large_.reset(new char[large_size_ = length]);
            bytes = large_.get();
        }
        std::memcpy(bytes, text.data() + begin, length);
        if (all) {
            for (std::size_t i = 0; i < length;) i += prose::fold_at(bytes, length, i);
        } else {
            prose::fold_at(bytes, length, 0);
        }
        const std::string_view copy(bytes, length);
        const std::optional<Reading> reading = match_at(copy, 0, grammar);
        if (!reading) return std::nullopt;
        return Reading{reading->expr, begin + reading->end};
    }

private:
    char small_[256];
    std::unique_ptr<char[]> large_;
    std::size_t large_size_ = 0;
};

// The first byte of a phrase is one of these letters, small or capital:
// «hoje», «amanhã», «depois», «daqui», «em», «esta», «segunda», «sábado»,
// «terça», «quarta», «próxima», «primeira», «domingo».
constexpr bool may_begin_phrase(unsigned char b) noexcept {
    switch (b | 0x20) {
        case 'a': case 'd': case 'e': case 'h': case 'p': case 'q': case 's': case 't': return true;
        default: return false;
    }
}

// ASCII bytes by what they are to the scan: 1 a letter or digit, 0 not.
struct AsciiClasses {
    bool word[128] = {};
    constexpr AsciiClasses() {
        for (int c = '0'; c <= '9'; ++c) word[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c) word[c] = true;
        for (int c = 'a'; c <= 'z'; ++c) word[c] = true;
    }
};
constexpr AsciiClasses ascii{};

template <class Take>
void scan(std::string_view text, const PtBr& grammar, ProseOptions options, Take take) {
    Folding folding;
    const std::size_t size = text.size();
    std::size_t i = options.start < size ? options.start : size;
    bool in_word = prose::word_char_before(text, i);
    while (i < size) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        bool word = false;
        if (b < 0x80) {
            word = ascii.word[b];
        } else {
            const prose::Char c = prose::char_at(text, i);
            length = c.length;
            word = c.valid && prose::is_word_char(c.code);
        }
        if (word && !in_word) {
            // A word starts here: the grammar reads from it, when its first
            // letter may begin a phrase (accented capitals begin none).
            std::optional<Reading> reading;
            if (b < 0x80 && may_begin_phrase(b)) {
                if (b >= 'a' && !options.ignore_case)
                    reading = match_at(text, i, grammar);
                else
                    reading = folding.read(text, i, grammar, options.ignore_case);
            }
            if (reading && !prose::word_char_at(text, reading->end)) {
                const ProseRule rule = prose::judge(text, i, reading->end, reading->expr);
                if (take(Match{reading->expr, i, reading->end}, rule)) {
                    // Taken: the scan goes on after it, where no word starts.
                    i = reading->end;
                    in_word = true;
                    continue;
                }
            }
        }
        in_word = word;
        i += length;
    }
}

}  // namespace

std::string_view prose_rule_name(ProseRule rule) noexcept {
    switch (rule) {
        case ProseRule::None: return "none";
        case ProseRule::OrdinalBeforeNoun: return "ordinal before a noun";
        case ProseRule::BareAbbreviation: return "abbreviation without its period";
        case ProseRule::NowadaysToday: return "hoje em dia";
        case ProseRule::NounFixedDay: return "hoje or amanhã as a noun";
        case ProseRule::QuotedWord: return "a quoted word";
        case ProseRule::DurationInDays: return "em N dias as a duration";
        case ProseRule::OrdinalInSequence: return "ordinal in a sequence";
        case ProseRule::TodayAgainstPast: return "hoje against the past";
        case ProseRule::NamedDay: return "a feast's name";
    }
    return "none";
}

std::vector<Match> extract_prose(std::string_view text, const PtBr& grammar, ProseOptions options) {
    std::vector<Match> matches;
    scan(text, grammar, options, [&](const Match& match, ProseRule rule) {
        if (rule != ProseRule::None) return false;
        matches.push_back(match);
        return true;
    });
    return matches;
}

std::vector<ProseCandidate> prose_candidates(std::string_view text, const PtBr& grammar, ProseOptions options) {
    std::vector<ProseCandidate> candidates;
    scan(text, grammar, options, [&](const Match& match, ProseRule rule) {
        candidates.push_back({match, rule});
        return rule == ProseRule::None;
    });
    return candidates;
}

}  // namespace tempiro
