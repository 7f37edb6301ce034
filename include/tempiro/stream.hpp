// The stream scanner: a text taken in stretches of any size, as a file or a
// pipe gives them, and its phrases handed out with their byte offsets in the
// whole text as soon as they are final, the same phrases as one scan of the
// whole text would find.
//
// The scanner keeps what the scan needs of the text before each stretch (its
// look-behind) and holds the end of a stretch until the next one brings what
// the scan reads after it (its look-ahead). A text is settled in steps, each
// ending where no phrase can reach past: after a byte that no phrase holds
// (phrase_bytes.hpp), or, in a long stretch with none, at a place that every
// reading before it is known to end before the bytes at hand run out.
//
// Memory: between calls the scanner holds at most stream_hold bytes of text,
// and while it settles a stretch, that stretch besides; it keeps the phrases
// of one step at a time (at most settle_step bytes). That holds whatever the
// stretches hold, but for a run of blanks or of digits inside what may be a
// phrase («em», a million blanks, «3 dias»), which it holds whole; and a scan
// that tells no reach (see below) has each stretch with no cut held whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/match.hpp"
#include "tempiro/phrase_bytes.hpp"
#include "tempiro/prose.hpp"

namespace tempiro {

// How much text one step settles at most: each step is one call of the
// scan, whose fixed cost makes steps of 64 KiB about 1.3 times the time of
// one scan of the whole text, and steps of 256 KiB about 1.1 to 1.2 times.
// And how much the scanner holds between calls: the look-behind, and what
// may still begin a phrase whose end the bytes at hand do not show (six
// tokens of at most 33 bytes, and the look-ahead), twice over, as held bytes
// are moved down only once they are half of what is held.
inline constexpr std::size_t settle_step = std::size_t{256} << 10;
inline constexpr std::size_t stream_hold = 1024;

// The scans a stream can run. Each says how far it reads around a phrase,
// where a text may be cut for it and how far a reading from a place can
// reach, and finds the phrases of a window of text: those that begin at or
// after `start`, with offsets in `window`, leftmost first and never
// overlapping, appended to `out`. A scan also says how it folds case, if it
// does.
//
// Another reading plugs in with the same members: its Phrase type (with
// `begin` and `end`), `lookbehind`, `lookahead`, `cuts_after` (a byte that no
// phrase holds and after which nothing the scan reads depends on what came
// before, but for the look-behind), `reach` (the end of the bytes that settle
// the reading at a place, never less than at a place before it; or nullptr,
// when a stretch with no cut is held whole) and `find`. See ExactScan, and
// WideScan in wide_stream.hpp.

// The exact scan: every character position, as extract_all reads a text,
// broken UTF-8 read the forgiving way (each maximal ill-formed subpart one
// character that begins no phrase). It reads nothing outside a phrase; the
// window holds the character on either side of each, for a caller that
// takes whole words only. With ignore_case it reads a copy with the
// capitals A to Z and À to Þ (but ×) made small.
struct ExactScan {
    using Phrase = Match;
    static constexpr std::size_t lookbehind = 4;
    static constexpr std::size_t lookahead = 4;
    static constexpr bool (*cuts_after)(char) noexcept = tempiro::cuts_after;
    static constexpr std::size_t (*reach)(std::string_view, std::size_t) noexcept = phrase_reach;
    bool ignore_case = false;
    void find(std::string_view window, std::size_t start, std::vector<Phrase>& out) const;

    // The folded copy of a window under ignore_case, kept from call to call.
    mutable std::string folded{};
};

// The prose scan of prose.hpp, with its look-behind and look-ahead.
struct ProseScan {
    using Phrase = Match;
    static constexpr std::size_t lookbehind = prose_lookbehind;
    static constexpr std::size_t lookahead = prose_lookahead;
    static constexpr bool (*cuts_after)(char) noexcept = tempiro::cuts_after;
    static constexpr std::size_t (*reach)(std::string_view, std::size_t) noexcept = phrase_reach;
    bool ignore_case = false;
    void find(std::string_view window, std::size_t start, std::vector<Phrase>& out) const;
};

// A phrase handed out: the scan's own phrase, with its offsets in `window`
// (the text it was found in, which holds the scan's look-behind and
// look-ahead around it), where it lies in the whole text, and its bytes as
// the text has them.
template <class Phrase>
struct StreamPhrase {
    const Phrase& phrase;
    std::string_view window;
    std::uint64_t begin;
    std::uint64_t end;
    std::string_view text;
};

namespace detail {

// The bytes a stream holds and how they are settled, whatever the scan.
class StreamText {
public:
    using Cuts = bool (*)(char) noexcept;
    using Reach = std::size_t (*)(std::string_view, std::size_t) noexcept;

    StreamText(std::size_t lookbehind, std::size_t lookahead, Cuts cuts, Reach reach) noexcept
        : lookbehind_(lookbehind), lookahead_(lookahead), cuts_(cuts), reach_(reach) {}

    // The bytes before the text's first one (at `offset` in the whole
    // text), which the scan reads and takes nothing from. Before any add().
    void start_after(std::string_view before, std::uint64_t offset);
    void add(std::string_view stretch);
    // The text's end: nothing is settled past it; `after` is what follows it,
    // which the scan reads and takes nothing from.
    void finish(std::string_view after = {});

    // The next step: a window of the held text, where in it the scan starts
    // and the offset before which the phrases it finds are final. False when
    // the bytes at hand settle nothing more.
    struct Step {
        std::string_view window;
        std::size_t start;
        std::size_t settled;
    };
    bool step(Step& step);

    // After a step: the scan went on to `resume` (in the window: the end of
    // the last phrase taken, or the step's `settled`).
    void settle(const Step& step, std::size_t resume);

    // Where the held text's first byte lies in the whole text.
    std::uint64_t window_offset(const Step& step) const noexcept {
        return base_ + static_cast<std::uint64_t>(step.window.data() - text().data());
    }
    // The bytes handed out already end here; the held text from here on,
    // up to an offset in the whole text.
    std::uint64_t handed() const noexcept { return handed_; }
    std::string_view between(std::uint64_t from, std::uint64_t to) const noexcept {
        return text().substr(static_cast<std::size_t>(from - base_),
                                              static_cast<std::size_t>(to - from));
    }
    void hand(std::uint64_t to) noexcept { handed_ = to; }

    std::size_t held() const noexcept { return held_.size(); }
    std::uint64_t size() const noexcept { return base_ + text().size(); }

    // Steps on `stretch` itself, which follows the held text, without a
    // copy: when what the steps still need of the held text is in the
    // stretch too (its first bytes were added already). False otherwise.
    bool view(std::string_view stretch, std::uint64_t offset);
    // Back to holding: what is still needed of the viewed stretch is copied.
    void unview();
    // The same for the text's last stretch, which then ends it: when
    // nothing held is needed any more (a text that comes whole, say).
    // Afterwards, end_view() lets go of it, as nothing more is read.
    bool view_last(std::string_view stretch);
    void end_view() noexcept;

private:
    std::size_t lookbehind_;
    std::size_t lookahead_;
    Cuts cuts_;
    Reach reach_;
    std::string_view text() const noexcept { return view_.data() ? view_ : std::string_view(held_); }
    std::uint64_t kept() const noexcept;

    std::string held_;
    std::string_view view_;  // the stretch stepped on in place, when not null
    std::uint64_t base_ = 0;  // the whole text's offset of text()[0]
    std::uint64_t resume_ = 0;  // where the scan goes on
    std::uint64_t handed_ = 0;
    std::uint64_t end_ = UINT64_MAX;  // the text's end, once known
    std::size_t retry_pending_ = 0;  // the pending bytes before a reach is looked for again
};

}  // namespace detail

// The stream scanner over a scan (ExactScan, ProseScan, or another of the
// same shape). A Sink has
//   void bytes(std::string_view text);  // every byte of the text, once, in order
//   bool phrase(const StreamPhrase<Scan::Phrase>& found);  // false: stop
// and the stream calls bytes() for the text before each phrase, then
// phrase(), so that a caller counting lines has counted up to its start.
template <class Scan>
class Stream {
public:
    explicit Stream(Scan scan = {})
        : scan_(scan), text_(Scan::lookbehind, Scan::lookahead, Scan::cuts_after, Scan::reach) {}

    // For a text that begins at `offset` of a larger one: the bytes just
    // before it (the scan's look-behind, or fewer at the larger text's start
    // or after a line feed). Before the first feed.
    void start_after(std::string_view before, std::uint64_t offset) { text_.start_after(before, offset); }

    // Adds the next stretch and hands out what it settles; false once the
    // sink has said stop (the rest of the text is then not read).
    template <class Sink>
    bool feed(std::string_view stretch, Sink& sink) {
        if (stopped_) return false;
        // The first bytes are added to what is held, to settle what waits
        // on them; the rest is stepped on in place when nothing before it
        // is needed any more, so that most bytes are never copied.
        constexpr std::size_t head = 4096;
        const std::uint64_t offset = text_.size();
        text_.add(stretch.substr(0, head));
        if (!settle(sink)) return false;
        if (stretch.size() <= head) return true;
        if (!text_.view(stretch, offset)) {
            text_.add(stretch.substr(head));
            return settle(sink);
        }
        const bool going = settle(sink);
        text_.unview();
        return going;
    }

    // The text's end: hands out the rest. `after` is what follows the text
    // in a larger one (its look-ahead: up to Scan::lookahead bytes), read by
    // the scan and not handed out; the text must then end where a phrase
    // cannot reach past, after a byte that cuts (phrase_bytes.hpp).
    template <class Sink>
    bool finish(Sink& sink, std::string_view after = {}) {
        if (stopped_) return false;
        const std::uint64_t end = text_.size();
        text_.finish(after);
        if (!settle(sink)) return false;
        if (text_.handed() < end) sink.bytes(text_.between(text_.handed(), end));
        text_.hand(end);
        return true;
    }

    // The last stretch and the text's end at once: the same as feed() of
    // `stretch` and then finish(), but a text that comes whole in this one
    // call is stepped on in place, neither copied nor searched for cuts
    // unless it is longer than a step.
    template <class Sink>
    bool finish(std::string_view stretch, Sink& sink, std::string_view after = {}) {
        if (stopped_) return false;
        if (!after.empty() || !text_.view_last(stretch)) {
            text_.add(stretch);
            return finish(sink, after);
        }
        const std::uint64_t end = text_.size();
        const bool going = settle(sink);
        if (going && text_.handed() < end) sink.bytes(text_.between(text_.handed(), end));
        if (going) text_.hand(end);
        text_.end_view();
        return going;
    }

    // The bytes held now (at most stream_hold between calls, see above).
    std::size_t held() const noexcept { return text_.held(); }

private:
    template <class Sink>
    bool settle(Sink& sink) {
        detail::StreamText::Step step;
        while (text_.step(step)) {
            phrases_.clear();
            scan_.find(step.window, step.start, phrases_);
            const std::uint64_t at = text_.window_offset(step);
            std::size_t resume = step.settled;
            for (const auto& phrase : phrases_) {
                if (phrase.begin >= step.settled) break;
                const std::uint64_t begin = at + phrase.begin, end = at + phrase.end;
                if (text_.handed() < begin) sink.bytes(text_.between(text_.handed(), begin));
                text_.hand(begin);
                const StreamPhrase<typename Scan::Phrase> found{
                    phrase, step.window, begin, end, step.window.substr(phrase.begin, phrase.end - phrase.begin)};
                if (!sink.phrase(found)) {
                    stopped_ = true;
                    return false;
                }
                resume = std::max(resume, phrase.end);
            }
            const std::uint64_t settled = at + step.settled;
            if (text_.handed() < settled) sink.bytes(text_.between(text_.handed(), settled));
            text_.hand(std::max(text_.handed(), settled));
            text_.settle(step, resume);
        }
        return true;
    }

    Scan scan_;
    detail::StreamText text_;
    std::vector<typename Scan::Phrase> phrases_;
    bool stopped_ = false;
};

}  // namespace tempiro
