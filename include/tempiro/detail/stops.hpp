// The places where the scan has to look: positions at which a phrase may begin
// (PhraseStarts), and the test for the rare one of them that broken UTF-8 hides
// from the scan's character stepping.
//
// The scan steps over whole characters, taking the length of each from its
// lead byte. In valid UTF-8 it therefore stops on every byte that is not a
// continuation byte, and every phrase literal begins with an ASCII byte, so
// jumping straight to a PhraseStarts position lands where the stepping would
// have stopped too. In broken UTF-8 a lead byte can claim a following ASCII
// byte as part of its character, and the stepping then never stops there. A
// step is at most four bytes, so it passes over a position only when a lead
// byte at most three places before it claims it (may_be_stepped_over); any
// other position is reached by stepping from any place before it. So only at
// a stop that may be stepped over does the scan walk character by character,
// to find out whether the stepping lands on it; the search need not look for
// the claimed bytes themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "tempiro/detail/phrase_starts.hpp"
#include "tempiro/utf8.hpp"

namespace tempiro::detail {

// Whether byte `i` is not a continuation byte but lies within the length that
// the lead byte one, two or three places before it announces. Never true in
// valid UTF-8.
constexpr bool may_be_stepped_over(std::string_view text, std::size_t i) noexcept {
    const auto at = [&](std::size_t back) {
        return back <= i ? static_cast<unsigned char>(text[i - back]) : 0u;
    };
    if (is_continuation(at(0))) return false;
    return at(1) >= 0xC0 || at(2) >= 0xE0 || at(3) >= 0xF0;
}

// What one search wrote: `count` stops, and the place where it stopped
// looking; every stop between its start and that place was written.
struct StopBatch {
    std::size_t count = 0;
    std::size_t scanned_to = 0;
};

// Writes the stops from `from` on, in increasing order, into `out`: every
// position that may begin a phrase, and perhaps some others. Looks 64
// positions at a time and stops when fewer than 64 places are left in `out` or
// at the end of the text.
using StopSearch = StopBatch (*)(const PhraseStarts& starts, std::string_view text,
                                 std::size_t from, std::span<std::size_t> out) noexcept;

// The search TEMPIRO_SEARCH names, else the processor's default (see isa.hpp).
StopBatch find_stops(const PhraseStarts& starts, std::string_view text, std::size_t from,
                     std::span<std::size_t> out) noexcept;

// Writes the stops of either of two sets of tables, which ask for the same
// after_no_ascii_word, as find_stops would write those of a table that
// lets pass what either lets pass: in one pass over the text, for a scan
// that looks for both.
using EitherStopSearch = StopBatch (*)(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                                       std::size_t from, std::span<std::size_t> out) noexcept;

// The search TEMPIRO_SEARCH names, else the processor's default.
StopBatch find_either_stops(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                            std::size_t from, std::span<std::size_t> out) noexcept;

struct NamedEitherStopSearch {
    const char* name;
    EitherStopSearch search;
};

// Every search of two sets of tables this processor can run, as stop_searches().
std::span<const NamedEitherStopSearch> either_stop_searches() noexcept;

struct NamedStopSearch {
    const char* name;
    StopSearch search;
};

// Every search this processor can run, in the order of Isa (the portable
// one first), whatever TEMPIRO_SEARCH says; for checking them against each
// other and timing them.
std::span<const NamedStopSearch> stop_searches() noexcept;

// The walk over a text's places from left to right, a batch at a time, that
// the cursors on the stop search share (Candidates here, the prose scan's
// Initials). Derived::refill(from) writes the next batch, the places from
// `from` on, into at_, and returns how many it kept and where the search
// stopped looking.
template <class Derived>
class BatchCursor {
public:
    // The first place at or after `from`, or text.size() when there is none.
    std::size_t next(std::size_t from) noexcept {
        for (;;) {
            while (next_ < count_ && at_[next_] < from) ++next_;
            if (next_ < count_) return at_[next_];
            if (scanned_to_ >= text_.size()) return text_.size();
            const StopBatch batch =
                static_cast<Derived&>(*this).refill(from > scanned_to_ ? from : scanned_to_);
            count_ = batch.count;
            scanned_to_ = batch.scanned_to;
            next_ = 0;
        }
    }

protected:
    static constexpr std::size_t batch_size = 256;

    explicit BatchCursor(std::string_view text) noexcept : text_(text) {}

    // How many of the first `count` places in at_ have `depth` bytes of the
    // text from them on (the places are in increasing order).
    std::size_t followed_by(std::size_t depth, std::size_t count) const noexcept {
        if (text_.size() < depth) return 0;
        const std::size_t last_whole = text_.size() - depth;
        while (count > 0 && at_[count - 1] > last_whole) --count;
        return count;
    }

    std::string_view text_;
    std::size_t scanned_to_ = 0;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t at_[batch_size];
};

// The stops of one text that pass the exact test as well, with the literals
// that test leaves at each, from left to right. Each batch of the search is
// filtered as a whole: every stop is tested and written over the batch, and
// kept by moving the write position on when it passes, so that the test
// costs no branch per stop.
class Candidates : public BatchCursor<Candidates> {
public:
    using Literals = PhraseStarts::Literals;

    Candidates(const PhraseStarts& starts, std::string_view text,
               StopSearch search = find_stops) noexcept
        : BatchCursor(text), starts_(starts), search_(search) {}

    // The literals that may begin at the candidate next() returned last: never none.
    Literals literals() const noexcept { return literals_[next_]; }

    // The number of candidates the whole text would hold if the rest were
    // like the part searched so far: a bound on the phrases of a text like it.
    std::size_t expected() const noexcept {
        if (scanned_to_ == 0) return 0;
        return static_cast<std::size_t>(static_cast<double>(kept_total_) *
                                        static_cast<double>(text_.size()) /
                                        static_cast<double>(scanned_to_));
    }

private:
    friend class BatchCursor<Candidates>;

    StopBatch refill(std::size_t from) noexcept {
        const StopBatch batch = search_(starts_, text_, from, std::span(at_));
        // The stops followed by the test's six bytes, then the last few.
        constexpr std::size_t depth = PhraseStarts::exact_depth;
        const std::size_t whole = followed_by(depth, batch.count);
        const auto& by_byte = starts_.by_byte;
        const auto* const bytes = reinterpret_cast<const unsigned char*>(text_.data());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < whole; ++i) {
            const std::size_t at = at_[i];
            const unsigned char* const p = bytes + at;
            static_assert(depth == 6);
            const Literals bits = by_byte[0][p[0]] & by_byte[1][p[1]] & by_byte[2][p[2]] &
                                  by_byte[3][p[3]] & by_byte[4][p[4]] & by_byte[5][p[5]];
            at_[kept] = at;
            literals_[kept] = bits;
            kept += bits != 0;
        }
        for (std::size_t i = whole; i < batch.count; ++i) {
            const std::size_t at = at_[i];
            const Literals bits = starts_.literals_at(text_, at);
            at_[kept] = at;
            literals_[kept] = bits;
            kept += bits != 0;
        }
        kept_total_ += kept;
        return {kept, batch.scanned_to};
    }

    const PhraseStarts& starts_;
    StopSearch search_;
    std::size_t kept_total_ = 0;
    Literals literals_[batch_size];
};

}  // namespace tempiro::detail
