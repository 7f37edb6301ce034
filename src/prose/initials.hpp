// The search for the places where the prose scan tries the grammar: word
// starts whose letter may begin a phrase, in either case.
#pragma once

#include <cstddef>
#include <string_view>

#include "tempiro/detail/phrase_starts.hpp"

namespace tempiro::prose {

// Writes into `out` (at most `capacity` places, at least 64) places from
// `from` on, in increasing order: every place whose byte is a letter that
// may begin a phrase (a d e h p q s t, small or capital) and that comes
// after no ASCII letter or digit, and perhaps some others that are none.
// Where the processor has a byte shuffle (AVX2), most of the others are
// left out by the grammar's test of the first three bytes (`starts`' coarse
// test), applied to the bytes with the first letter folded to small, or
// with `fold_all` all three. After a non-ASCII byte the caller tests the
// character before. Returns how many it wrote and sets `scanned_to` to where
// it stopped looking: every such place before that was written.
std::size_t find_initials(const detail::PhraseStarts& starts, std::string_view text,
                          std::size_t from, bool fold_all, std::size_t* out, std::size_t capacity,
                          std::size_t& scanned_to) noexcept;

// Walks those places from left to right, a batch at a time.
class Initials {
public:
    Initials(const detail::PhraseStarts& starts, std::string_view text, bool fold_all) noexcept
        : starts_(starts), text_(text), fold_all_(fold_all) {}

    // The first place at or after `from`, or text.size() when there is none.
    std::size_t next(std::size_t from) noexcept {
        for (;;) {
            while (next_ < count_ && batch_[next_] < from) ++next_;
            if (next_ < count_) return batch_[next_];
            if (scanned_to_ >= text_.size()) return text_.size();
            count_ =
                find_initials(starts_, text_, from > scanned_to_ ? from : scanned_to_, fold_all_,
                              batch_, sizeof batch_ / sizeof batch_[0], scanned_to_);
            next_ = 0;
        }
    }

private:
    const detail::PhraseStarts& starts_;
    std::string_view text_;
    bool fold_all_;
    std::size_t scanned_to_ = 0;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t batch_[256];
};

}  // namespace tempiro::prose
