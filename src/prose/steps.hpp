// The prose scan's step: the grammar read at one place that the search for
// initials gave, and the reading judged by the rules; the scan (scan.cpp)
// walks the search's places through it, and so does the wide scan, which
// finds the library's places and its own in one search.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "tempiro/detail/find_cut.hpp"
#include "tempiro/detail/phrase_starts.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/phrase_bytes.hpp"
#include "tempiro/prose.hpp"
#include "traps.hpp"
#include "words.hpp"

namespace tempiro::prose {

using PtBr = locales::pt_br::HumanDateParserBrazillianPortugueseParser;

// Where to end the copy of what the grammar reads from `begin`: at the
// first byte that may not sit in a phrase when one comes within the first
// 256 bytes, else at phrase_reach. Either way the grammar reads the copy as
// it reads the text.
inline std::size_t copy_end(std::string_view text, std::size_t begin) noexcept {
    const std::string_view window = text.substr(begin, 256);
    if (const std::size_t cut = detail::find_cut(window); cut < window.size()) return begin + cut;
    return phrase_reach(text, begin);
}

struct Reading {
    HumanDateExpr expr;
    std::size_t end = 0;
};

// The reading at `begin`, given what the exact test leaves there
// (PhraseStarts::literals_at), which the grammar need not find again; it is
// written into `reading`, which a call that fails may change too. (A reading
// handed back by value went through memory in pieces that the next loads
// could not take straight from the stores.)
inline bool match_at(std::string_view text, std::size_t begin, const PtBr& grammar,
                     detail::PhraseStarts::Literals literals, Reading& reading) noexcept {
    Cursor cursor = text.substr(begin);
    if (const Result<HumanDateExpr> result = grammar.match_at(cursor, literals)) {
        reading.end = text.size() - cursor.size();
        reading.expr = *result;
        return reading.end > begin;
    }
    return false;
}

// The reading at `begin` with its capitals folded: the first letter's, or
// with ignore_case every one, in a copy of what the grammar can read there
// (copy_end). The search for initials has already tested the first
// bytes, folded. Most copies fit the buffer on the stack.
class Folding {
public:
    bool read(std::string_view text, std::size_t begin, const PtBr& grammar, bool all,
              Reading& reading) {
        const std::size_t length = copy_end(text, begin) - begin;
        char* bytes = small_;
        if (length > sizeof small_) {
            if (length > large_size_) large_.reset(new char[large_size_ = length]);
            bytes = large_.get();
        }
        prose::fold_copy(text.data() + begin, length, bytes, all);
        const std::string_view copy(bytes, length);
        if (!match_at(copy, 0, grammar, grammar.phrase_starts().literals_at(copy, 0), reading))
            return false;
        reading.end += begin;
        return true;
    }

private:
    char small_[256];
    std::unique_ptr<char[]> large_;
    std::size_t large_size_ = 0;
};

// The scan's state between places: where the next may be (after the last
// phrase read), and the folded copy's buffer. A reading is taken when it
// ends at a word end and no rule drops it; either way the scan goes on
// after it (a dropped reading hides the words it covers: «próx. sáb»
// quoted is no «sáb» either). Without a reading it goes on at the next byte.
class Steps {
public:
    Steps(std::string_view text, const PtBr& grammar, ProseOptions options) noexcept
        : text_(text), grammar_(grammar), fold_all_(options.ignore_case),
          from_(options.start < text.size() ? options.start : text.size()) {}

    // The places before it are passed over.
    std::size_t from() const noexcept { return from_; }

    // Reads place i of the search (at or after from()), with the literals
    // the exact test left there; gives take the match and its rule.
    template <class Take>
    void read(std::size_t i, detail::PhraseStarts::Literals literals, Take& take) {
        from_ = i + 1;
        // The search has ruled out an ASCII letter or digit before.
        if (i > 0 && static_cast<unsigned char>(text_[i - 1]) >= 0x80 && word_char_before_slow(text_, i)) return;
        const auto first = static_cast<unsigned char>(text_[i]);
        const bool read = first >= 'a' && !fold_all_ ? match_at(text_, i, grammar_, literals, reading_)
                                                      : folding_.read(text_, i, grammar_, fold_all_, reading_);
        if (!read || word_char_at(text_, reading_.end)) return;
        const ProseRule rule = judge(text_, i, reading_.end, reading_.expr);
        take(Match{reading_.expr, i, reading_.end}, rule);
        from_ = reading_.end;
    }

private:
    std::string_view text_;
    const PtBr& grammar_;
    bool fold_all_;
    std::size_t from_;
    Folding folding_;
    Reading reading_;
};

}  // namespace tempiro::prose
