// The wide scan. The prose scan's search for phrase starts, run on the wide
// grammar's anchors (a digit, a word of dates and times: anchors.hpp) and on
// the library's starts at once, gives the few places worth reading; the
// library's phrases, read there by the prose scan's step, are places too,
// and atoms for the grammar. Around each place the line is cut into tokens,
// from a little before it and as far after it as the grammar reads (some way
// at most), and the grammar tried at each word from the first that may begin
// a phrase up to the place; the first phrase that reaches the place is taken
// unless a rule drops it, and the scan goes on after it.
#include <algorithm>
#include <string>

#include "../locales/pt_br_wide/anchors.hpp"
#include "../locales/pt_br_wide/forms.hpp"
#include "../locales/pt_br_wide/rules.hpp"
#include "../locales/pt_br_wide/tokens.hpp"
#include "../prose/initials.hpp"
#include "../prose/steps.hpp"
#include "../prose/words.hpp"
#include "days.hpp"
#include "anchor_skips.hpp"
#include "scan.hpp"
#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/wide.hpp"
#include "tempiro/wide_rules.hpp"

namespace tempiro {
namespace {

using namespace std::string_view_literals;

bool bare_weekday(const WidePhrase& p) noexcept {
    return p.expr && p.expr->tag() == HumanDateExpr::Tag::ThisWeekWeekday && !p.has("day") &&
           !p.has("relation");
}

constexpr bool digit(unsigned char b) noexcept { return b >= '0' && b <= '9'; }

class Scanner {
public:
    // With `every_place`, the grammar is read at every place, even those
    // that hold no phrase (for the check that they hold none); with
    // `open_gates`, every rule at every token (for the check that the first
    // words' gate turns none away).
    //
    // One search finds the library's places and the anchors: the library's
    // are read by the prose scan's step as the search passes them (the
    // phrases extract_prose finds), the anchors kept for run().
    Scanner(std::string_view text, WideOptions options, bool every_place = false, bool open_gates = false)
        : text_(text), options_(options), every_place_(every_place), open_gates_(open_gates),
          places_(grammar.phrase_starts(), wide::anchor_starts, text, options.ignore_case),
          library_(text, grammar, {options.ignore_case, options.start}),
          searched_(std::min(options.start, text.size())) {}

    template <class Take>
    void run(Take take) {
        std::size_t done = std::min(options_.start, text_.size());
        std::size_t from = done, next_match = 0;
        for (;;) {
            // The search that finds the anchor has read the library's phrases before it.
            const std::size_t anchor = next_anchor(from);
            while (next_match < matches_.size() && matches_[next_match].begin < done) ++next_match;
            const std::size_t atom = next_match < matches_.size() ? matches_[next_match].begin : text_.size();
            const std::size_t p = std::min(anchor, atom);
            if (p >= text_.size()) return;
            if (p == anchor) {
                from = anchor + 1;
                if (p < done) continue;
                if (p != atom) {
                    if (p > 0 && static_cast<unsigned char>(text_[p - 1]) >= 0x80 &&
                        prose::word_char_before_slow(text_, p))
                        continue;
                    if (digit(static_cast<unsigned char>(text_[p])) && !wide::worth_reading(text_, p)) continue;
                }
            }
            // The window is placed as though the grammar were read there,
            // so that the places after it are read in the same windows.
            frame(p);
            // The library's phrases in the window are atoms of its tokens.
            search_to(window_end_);
            if (p != atom && !every_place_ && wide::holds_no_phrase(text_, p, window_begin_)) continue;
            const std::size_t end = window(p, done, take);
            if (end > done) done = end;
            if (p == atom && done <= p) done = p + 1;  // cannot happen: the atom is always read
            from = std::max(from, done);
        }
    }

private:
    static constexpr locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};

    // Hands out the search's places before `end`: the library's to the prose
    // scan's step, the anchors to the queue that next_anchor takes them from.
    void search_to(std::size_t end) {
        const auto keep = [this](const Match& match, ProseRule rule) {
            if (rule == ProseRule::None) matches_.push_back(match);
        };
        while (searched_ < end) {
            const std::size_t i = places_.next(searched_);
            if (i >= end || i >= text_.size()) {
                searched_ = i;
                return;
            }
            searched_ = i + 1;
            const detail::PhraseStarts::Literals library = places_.literals();
            if (library != 0 && i >= library_.from()) library_.read(i, library, keep);
            if (places_.second_literals() != 0) anchors_.push_back(i);
        }
    }

    // The first anchor at or after `from` (never past the search), or the
    // text's size.
    std::size_t next_anchor(std::size_t from) {
        // How far the search goes on at a time when no anchor is left: far
        // enough that the search and the prose scan's steps run on their own
        // a while (measured a little faster than a few kilobytes at a time),
        // near enough that the anchors found stay few.
        constexpr std::size_t step = std::size_t{64} << 10;
        // The anchors taken are let go of now and then: in a text dense with
        // them the queue may never run dry (the window's search has found
        // some ahead of the place read).
        constexpr std::size_t taken_most = 1024;
        for (;;) {
            while (next_anchor_ < anchors_.size() && anchors_[next_anchor_] < from) ++next_anchor_;
            if (next_anchor_ >= taken_most) {
                anchors_.erase(anchors_.begin(), anchors_.begin() + static_cast<std::ptrdiff_t>(next_anchor_));
                next_anchor_ = 0;
            }
            if (next_anchor_ < anchors_.size()) return anchors_[next_anchor_];
            if (searched_ >= text_.size()) return text_.size();
            anchors_.clear();
            next_anchor_ = 0;
            search_to(searched_ + std::min(step, text_.size() - searched_));
        }
    }

    // Reads around place p; gives the end of the phrase taken, or 0.
    template <class Take>
    std::size_t window(std::size_t p, std::size_t done, Take& take) {
        tokens();
        wide::Forms forms(tokens_, atoms_, starts_, options_, open_gates_);
        // A phrase begins at most a few words before its anchor («a partir
        // das 8h», «há cerca de 5 semanas», «daqui a duas semanas»).
        constexpr std::size_t most_words_before = 4;
        const std::size_t at_p = tokens_.first_from(p);
        std::size_t k = tokens_.first_from(std::max(done, options_.start));
        for (std::size_t words = 0, j = at_p; j > k; --j)
            if (tokens_[j - 1].word && ++words == most_words_before) {
                k = j - 1;
                break;
            }
        for (; tokens_.has(k) && tokens_[k].begin <= p; ++k) {
            // A word read before for this window without a phrase reads none again.
            if (failed(k)) continue;
            const int atom = wide::atom_at(atoms_, k);
            std::optional<wide::Found> found = forms.at(k);
            // A phrase ends at a word end, as the prose scan's do («sexta(3)Páscoa» is none).
            if (found && prose::word_char_at(text_, tokens_[found->end - 1].end)) found.reset();
            if (!found && atom >= 0) found = atom_found(atom, k);
            if (!found) {
                fail(k);
                continue;
            }
            // A phrase that ends before the place is an earlier place's.
            if (tokens_[found->end - 1].end <= p && atom < 0) continue;
            bool cuts = false;
            for (const wide::LibraryAtom& a : atoms_)
                if (a.first > k && a.first < found->end && a.end > found->end) cuts = true;
            WideRule rule = cuts ? WideRule::None : wide::judge(tokens_, *found);
            if (cuts || rule != WideRule::None) {
                if (rule != WideRule::None) {
                    WidePhrase dropped = found->phrase;
                    dropped.begin = tokens_[k].begin;
                    dropped.end = tokens_[found->end - 1].end;
                    take(dropped, rule);
                    fail(k);
                }
                if (atom < 0) continue;
                found = atom_found(atom, k);
            }
            WidePhrase& phrase = found->phrase;
            phrase.begin = tokens_[k].begin;
            phrase.end = tokens_[found->end - 1].end;
            const bool yearless = !phrase.has("year") && (phrase.has("month") || phrase.has("holiday") ||
                                                          (phrase.has("day") && !phrase.has("weekday")));
            if ((bare_weekday(phrase) || yearless || phrase.kind == WideKind::Range) &&
                wide::past_tense(tokens_, *found))
                phrase.set("tense", "past");
            take(phrase, WideRule::None);
            return phrase.end;
        }
        return 0;
    }

    // The library's phrase at token k alone, atoms_[atom].
    wide::Found atom_found(int atom, std::size_t k) const {
        const wide::LibraryAtom& a = atoms_[static_cast<std::size_t>(atom)];
        wide::Found found{k, a.end, {}};
        found.phrase.kind = WideKind::Library;
        found.phrase.expr = a.expr;
        const auto tag = a.expr.tag();
        if (tag == HumanDateExpr::Tag::ThisWeekWeekday || tag == HumanDateExpr::Tag::NextWeekWeekday) {
            found.phrase.set("weekday", wide::weekday_names[static_cast<int>(a.expr.weekday())]);
        }
        return found;
    }

    // The window that reads place p: the last one while it reaches far
    // enough past p (places come in runs: «15/05/2024, às 10h»), else a new
    // one around p, cut into tokens only when the grammar is read there.
    void frame(std::size_t p) {
        if (p >= window_begin_ && (p + wide::anchor_reach / 2 <= window_end_ || window_end_ == line_end_) &&
            p < window_end_ && window_end_ > window_begin_)
            return;
        place(p);
        cut_ = false;
    }

    // The window around p.
    void place(std::size_t p) {
        std::size_t begin = p > wide::anchor_lead ? p - wide::anchor_lead : 0;
        const std::size_t feed_before = text_.substr(begin, p - begin).rfind('\n');
        const std::size_t line_begin = feed_before != std::string_view::npos ? begin + feed_before + 1 : 0;
        if (feed_before != std::string_view::npos) begin = line_begin;
        begin = character_start(begin, line_begin);
        // Not inside a word: a phrase begins at a word's start.
        while (begin < p && prose::word_char_before(text_, begin)) begin += prose::char_at(text_, begin).length;
        std::size_t end = std::min(text_.size(), p + wide::anchor_reach);
        const std::size_t feed_after = text_.substr(p, end - p).find('\n');
        line_end_ = feed_after != std::string_view::npos ? p + feed_after : text_.size();
        if (feed_after != std::string_view::npos) end = p + feed_after;
        while (end < text_.size() && text_[end] != '\n' && prose::word_char_at(text_, end)) ++end;
        if (end == text_.size()) line_end_ = end;
        window_begin_ = begin;
        window_end_ = end;
    }

    // The first character's start at or after `at`: past the rest of a
    // character that began before it on the line. A byte that continues no
    // character (broken UTF-8) is a character of its own, as the character
    // that replaces it would be.
    std::size_t character_start(std::size_t at, std::size_t line_begin) const noexcept {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
        if (at >= text_.size() || (byte(at) & 0xC0) != 0x80) return at;
        std::size_t lead = at;
        while (lead > line_begin && at - lead < 3 && (byte(lead) & 0xC0) == 0x80) --lead;
        if ((byte(lead) & 0xC0) == 0x80) return at;
        const prose::Char c = prose::char_at(text_, lead);
        return c.valid && lead + c.length > at ? lead + c.length : at;
    }

    // Readies the window's tokens, cut as the grammar reads them, with the
    // library's phrases there as atoms (their tokens cut now: few windows
    // hold one).
    void tokens() {
        if (cut_) return;
        cut_ = true;
        const std::size_t begin = window_begin_, end = window_end_;
        tokens_.reset(text_, begin, end);
        failed_.clear();
        starts_.clear();
        atoms_.clear();
        // Windows move forward through the text: the first match in this
        // one is at or a little past the last window's.
        while (next_atom_ > 0 && matches_[next_atom_ - 1].begin >= begin) --next_atom_;
        while (next_atom_ < matches_.size() && matches_[next_atom_].begin < begin) ++next_atom_;
        for (auto m = matches_.begin() + static_cast<std::ptrdiff_t>(next_atom_);
             m != matches_.end() && m->begin < end; ++m) {
            if (m->end > end) break;
            const std::size_t first = tokens_.first_from(m->begin);
            if (!tokens_.has(first) || tokens_[first].begin != m->begin) continue;
            atoms_.push_back({first, tokens_.first_from(m->end), m->expr});
        }
    }

    // Whether the grammar read at token k of this window found nothing.
    bool failed(std::size_t k) const noexcept { return k < failed_.size() && failed_[k]; }
    void fail(std::size_t k) {
        if (k >= failed_.size()) failed_.resize(k + 1, 0);
        failed_[k] = 1;
    }

    std::string_view text_;
    WideOptions options_;
    bool every_place_, open_gates_;
    prose::Initials places_;  // the library's places and the anchors
    prose::Steps library_;
    std::size_t searched_;  // every place before it handed out
    std::vector<std::size_t> anchors_;
    std::size_t next_anchor_ = 0;
    std::size_t window_begin_ = 0, window_end_ = 0, line_end_ = 0;
    bool cut_ = false;  // tokens_ reads this window
    std::vector<Match> matches_;
    std::size_t next_atom_ = 0;  // the first of matches_ in or after the window
    wide::Tokens tokens_;
    std::vector<wide::LibraryAtom> atoms_;
    // Per token read, whether the grammar read there found nothing (bytes:
    // a vector<bool> costs more to grow than it saves).
    std::vector<unsigned char> failed_;
    // What each token read may begin, for the grammar (Forms::starts).
    std::vector<wide::first_words::Bits> starts_;
};

}  // namespace

std::string_view wide_rule_name(WideRule rule) noexcept {
    switch (rule) {
        case WideRule::None: return "none";
        case WideRule::MealTime: return "a meal";
        case WideRule::Greeting: return "a greeting";
        case WideRule::RioDeJaneiro: return "Rio de Janeiro";
        case WideRule::StreetName: return "a street's name";
        case WideRule::NatalCity: return "Natal the city";
        case WideRule::VersionNumber: return "a version number";
        case WideRule::NounFixedDay: return "a day word as a noun";
        case WideRule::QuotedWord: return "a quoted word";
        case WideRule::PartOfDayAsNoun: return "an event named by the part of the day";
    }
    return "none";
}

std::vector<WidePhrase> extract_wide(std::string_view text, WideOptions options) {
    std::vector<WidePhrase> phrases;
    Scanner(text, options).run([&](const WidePhrase& p, WideRule rule) {
        if (rule == WideRule::None) phrases.push_back(p);
    });
    return phrases;
}

std::vector<WideCandidate> wide_candidates(std::string_view text, WideOptions options) {
    std::vector<WideCandidate> out;
    Scanner(text, options).run([&](const WidePhrase& p, WideRule rule) { out.push_back({p, rule}); });
    return out;
}

std::vector<WideCandidate> wide::candidates_at_every_place(std::string_view text, WideOptions options) {
    std::vector<WideCandidate> out;
    Scanner(text, options, true).run([&](const WidePhrase& p, WideRule rule) { out.push_back({p, rule}); });
    return out;
}

std::vector<WideCandidate> wide::candidates_with_open_gates(std::string_view text, WideOptions options) {
    std::vector<WideCandidate> out;
    Scanner(text, options, false, true).run([&](const WidePhrase& p, WideRule rule) { out.push_back({p, rule}); });
    return out;
}

}  // namespace tempiro
