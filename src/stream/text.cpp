// The bytes a stream holds, and where each step of it ends.
#include "tempiro/detail/find_cut.hpp"
#include "tempiro/phrase_bytes.hpp"
#include "tempiro/stream.hpp"
#include "tempiro/utf8.hpp"

#include <algorithm>

namespace tempiro::detail {
namespace {

// The place after the last byte of text[from, to) that cuts, or `from`.
// With the library's cuts, text has one every few words, so the last bytes
// are looked at one by one through the table first; past them, blocks are
// searched from the end by the vector search for a cut, then the block that
// holds one from its first (a cut every few bytes there would cost a call
// each, the near end's one-by-one look spares that).
std::size_t last_cut(std::string_view text, std::size_t from, std::size_t to, StreamText::Cuts cuts) noexcept {
    if (cuts != &tempiro::cuts_after) {
        for (std::size_t i = to; i > from; --i)
            if (cuts(text[i - 1])) return i;
        return from;
    }
    constexpr std::size_t near = 256;
    const std::size_t near_end = to - std::min(to - from, near);
    for (std::size_t i = to; i > near_end; --i)
        if (!in_phrase(text[i - 1])) return i;
    constexpr std::size_t block = 4096;
    for (std::size_t high = near_end; high > from;) {
        const std::size_t low = high - std::min(high - from, block);
        std::size_t at = low + find_cut(text.substr(low, high - low));
        if (at == high) {
            high = low;
            continue;
        }
        for (;;) {
            const std::size_t next = at + 1 + find_cut(text.substr(at + 1, high - at - 1));
            if (next == high) return at + 1;
            at = next;
        }
    }
    return from;
}

// The largest place q in (from, to] whose reach stops before `limit`, or
// `from` when there is none; a binary search, as the reach never decreases.
std::size_t last_settled(std::string_view text, std::size_t from, std::size_t to, std::size_t limit,
                         StreamText::Reach reach) noexcept {
    std::size_t low = from, high = to;  // low settles (or is `from`); past high nothing was tried
    while (low < high) {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (reach(text, middle) < limit)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

}  // namespace

void StreamText::start_after(std::string_view before, std::uint64_t offset) {
    held_.assign(before);
    base_ = offset - before.size();
    resume_ = handed_ = offset;
}

void StreamText::add(std::string_view stretch) { held_.append(stretch); }

void StreamText::finish(std::string_view after) {
    end_ = base_ + held_.size();
    held_.append(after);
}

bool StreamText::step(Step& step) {
    const std::string_view text = this->text();
    const auto r = static_cast<std::size_t>(resume_ - base_);
    const std::size_t size = text.size();
    const bool ended = end_ != UINT64_MAX;
    // The places whose look-ahead is at hand: all up to the end once it is
    // known, else those lookahead_ bytes from the end or before a line
    // feed, past which no scan reads.
    const std::size_t end = ended ? static_cast<std::size_t>(end_ - base_) : size;
    if (r >= end) return false;
    std::size_t ready = end;
    if (!ended) {
        ready = size > lookahead_ ? size - lookahead_ : 0;
        const std::size_t feed = text.rfind('\n');
        if (feed != std::string_view::npos && feed + 1 > ready) ready = feed + 1;
    }
    if (ready <= r) return false;
    const std::size_t furthest = std::min(ready, r + settle_step);
    std::size_t settled, window_end;
    if (ended && furthest == end) {
        settled = end;
        window_end = size;
    } else if (const std::size_t cut = last_cut(text, r, furthest, cuts_); cut > r) {
        // Nothing reads across the cut but the look-ahead.
        settled = cut;
        window_end = std::min(size, cut + lookahead_);
    } else if (!reach_) {
        // No reach to go by: the stretch is settled whole, up to a cut
        // further on or the end.
        settled = ended ? end : last_cut(text, r, ready, cuts_);
        if (settled <= r) return false;
        window_end = std::min(size, settled + lookahead_);
        if (ended) window_end = size;
    } else {
        // No cut: the places up to one whose reach is known to stop within
        // the bytes at hand, with the look-ahead after it, and at the start
        // of a character, so that the bytes on either side read as they do
        // in the whole text.
        // After a search that settled nothing, the next waits until what
        // is pending has doubled: each search reads what is pending, so a
        // long run that keeps a reading open costs a few reads of it, not
        // one per stretch.
        if (!ended && size - r < retry_pending_) return false;
        const std::size_t limit = ended ? size + 1 : size - std::min(size, lookahead_);
        settled = last_settled(text, r, furthest, limit, reach_);
        while (settled > r && is_continuation(static_cast<unsigned char>(text[settled]))) --settled;
        if (settled <= r) {
            retry_pending_ = 2 * (size - r);
            return false;
        }
        retry_pending_ = 0;
        window_end = std::min(size, reach_(text, settled) + lookahead_ + 1);
    }
    const std::size_t window_begin = r - std::min(r, lookbehind_);
    step.window = text.substr(window_begin, window_end - window_begin);
    step.start = r - window_begin;
    step.settled = settled - window_begin;
    return true;
}

// Where the bytes still needed begin: what is still to be handed out and
// what the next step looks back on.
std::uint64_t StreamText::kept() const noexcept {
    const std::uint64_t behind = resume_ - std::min<std::uint64_t>(resume_, lookbehind_);
    return std::min(handed_, behind);
}

bool StreamText::view(std::string_view stretch, std::uint64_t offset) {
    if (kept() < offset) return false;
    held_.clear();
    view_ = stretch;
    base_ = offset;
    return true;
}

void StreamText::unview() {
    const std::uint64_t keep = kept();
    held_.assign(view_.substr(static_cast<std::size_t>(keep - base_)));
    base_ = keep;
    view_ = {};
}

bool StreamText::view_last(std::string_view stretch) {
    const std::uint64_t offset = size();
    if (!view(stretch, offset)) return false;
    end_ = offset + stretch.size();
    return true;
}

void StreamText::end_view() noexcept {
    base_ += view_.size();
    view_ = {};
    held_.clear();
}

void StreamText::settle(const Step& step, std::size_t resume) {
    resume_ = window_offset(step) + resume;
    if (view_.data()) return;  // nothing held to drop
    const std::uint64_t keep = kept();
    const auto drop = static_cast<std::size_t>(keep - base_);
    // Moved down once the dropped part is at least half, so each byte moves
    // about once.
    if (drop > 0 && drop >= held_.size() / 2) {
        held_.erase(0, drop);
        base_ = keep;
    }
}

}  // namespace tempiro::detail
