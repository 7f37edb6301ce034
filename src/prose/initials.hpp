// The search for the places where the prose scan tries the grammar: the exact
// scan's search for stops, run on its tables widened so that capitals pass
// as their small letters do, then each stop tested by the bytes after it,
// folded, and by the byte before it.
#pragma once

#include <cstddef>
#include <string_view>

#include "tempiro/detail/phrase_starts.hpp"
#include "tempiro/detail/stops.hpp"

namespace tempiro::prose {

// `starts` with its coarse test widened: a position passes wherever it would
// with the first letter's capital folded (ASCII 'A' to 'Z'), or with
// `fold_all` every capital that case folding knows (words.hpp), and only
// after a byte that is no ASCII letter or digit (after_no_ascii_word). The
// exact test's tables are those of `starts`. Made once per set of tables and
// kept.
const detail::PhraseStarts& widened_starts(const detail::PhraseStarts& starts, bool fold_all);

// Walks, from left to right, the places where a phrase may begin once case
// is folded: positions that pass the exact test of `starts` on their first
// bytes folded (the first letter's capital, or with `fold_all` all of them,
// as the prose scan folds its copy) and that come after no ASCII letter or
// digit. After a non-ASCII byte the caller tests the character before.
//
// With a second set of tables, the places of either set in one search,
// each once: literals() and second_literals() say which set's (one of them
// may be none).
class Initials : public detail::BatchCursor<Initials> {
public:
    using Literals = detail::PhraseStarts::Literals;

    Initials(const detail::PhraseStarts& starts, std::string_view text, bool fold_all)
        : BatchCursor(text), starts_(starts), widened_(widened_starts(starts, fold_all)),
          fold_all_(fold_all) {}
    Initials(const detail::PhraseStarts& starts, const detail::PhraseStarts& second, std::string_view text,
             bool fold_all)
        : BatchCursor(text), starts_(starts), widened_(widened_starts(starts, fold_all)),
          second_(&second), second_widened_(&widened_starts(second, fold_all)), fold_all_(fold_all) {}

    // What the exact test leaves at the place next() returned last, the
    // bytes folded: never none with one set of tables.
    Literals literals() const noexcept { return literals_[next_]; }
    // The same for the second set.
    Literals second_literals() const noexcept { return second_literals_[next_]; }

private:
    friend class detail::BatchCursor<Initials>;

    detail::StopBatch refill(std::size_t from) noexcept;
    detail::StopBatch refill_both(std::size_t from) noexcept;

    const detail::PhraseStarts& starts_;
    const detail::PhraseStarts& widened_;
    const detail::PhraseStarts* second_ = nullptr;
    const detail::PhraseStarts* second_widened_ = nullptr;
    bool fold_all_;
    Literals literals_[batch_size];
    Literals second_literals_[batch_size];
};

}  // namespace tempiro::prose
