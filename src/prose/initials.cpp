#include "initials.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "words.hpp"

namespace tempiro::prose {
namespace {

using detail::PhraseStarts;

// The high-nibble tables let a byte pass as the small letter it folds to: an
// ASCII capital has the small letter's low nibble and a high nibble two
// less, 4 or 5 for 6 or 7, and so has the second byte of À to Þ (8 or 9 for
// A or B). Widening the entries of 4, 5 (and 8, 9) by those of 6, 7 (and A,
// B) lets through everything that passed before, and the capitals; the few
// other bytes it lets through fail the exact test.
PhraseStarts widen(const PhraseStarts& starts, bool fold_all) noexcept {
    PhraseStarts w = starts;
    w.after_no_ascii_word = true;
    for (std::size_t k = 0; k < (fold_all ? PhraseStarts::depth : 1); ++k) {
        const auto& high = starts.by_high_nibble[k];
        auto& wide = w.by_high_nibble[k];
        wide[0x4] |= high[0x6];
        wide[0x5] |= high[0x7];
        // A phrase begins with an ASCII letter, so only later bytes are the
        // second byte of an accented capital.
        if (k > 0) {
            wide[0x8] |= high[0xA];
            wide[0x9] |= high[0xB];
        }
    }
    // The portable search reads the same bits by whole byte.
    w.make_word_tables();
    return w;
}

struct Widened {
    const PhraseStarts* source;
    PhraseStarts first_letter;
    PhraseStarts all;

    explicit Widened(const PhraseStarts& starts)
        : source(&starts), first_letter(widen(starts, false)), all(widen(starts, true)) {}

    const PhraseStarts& get(bool fold_all) const noexcept { return fold_all ? all : first_letter; }
};

}  // namespace

const PhraseStarts& widened_starts(const PhraseStarts& starts, bool fold_all) {
    // A process has a few sets of tables (the library grammar's, the wide
    // reading's anchors), each widened once and kept for the process. Every
    // scan asks for them, on as many threads as scan at once, so the first
    // few are found without a lock: each slot is filled once, in order,
    // under the lock, and never changes after.
    static std::atomic<const Widened*> found[4];
    for (auto& slot : found) {
        const Widened* w = slot.load(std::memory_order_acquire);
        if (w == nullptr) break;
        if (w->source == &starts) return w->get(fold_all);
    }
    static std::mutex lock;
    static std::vector<std::unique_ptr<const Widened>> kept;
    const std::lock_guard<std::mutex> guard(lock);
    for (const auto& w : kept)
        if (w->source == &starts) return w->get(fold_all);
    kept.push_back(std::make_unique<Widened>(starts));
    const Widened* made = kept.back().get();
    for (auto& slot : found) {
        if (slot.load(std::memory_order_relaxed) == nullptr) {
            slot.store(made, std::memory_order_release);
            break;
        }
    }
    return made->get(fold_all);
}

detail::StopBatch Initials::refill(std::size_t from) noexcept {
    if (second_ != nullptr) return refill_both(from);
    const detail::StopBatch batch = detail::find_stops(widened_, text_, from, std::span(at_));
    constexpr std::size_t depth = PhraseStarts::exact_depth;
    static_assert(depth == 6);
    const auto& by_byte = starts_.by_byte;
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text_.data());
    // The search has left out the stops inside words, after an ASCII letter
    // or digit (the widened tables ask for it). Each stop is tested and
    // written over the batch, and kept by moving the write position on when
    // it passes, so that the test costs no branch: those followed by the
    // test's six bytes, folded on the way...
    const std::size_t whole = followed_by(depth, batch.count);
    std::size_t kept = 0;
    const auto keep = [&](std::size_t at, Literals bits) {
        at_[kept] = at;
        literals_[kept] = bits;
        kept += static_cast<std::size_t>(bits != 0);
    };
    std::size_t i = 0;
    if (fold_all_) {
        for (; i < whole; ++i) {
            const unsigned char* const p = bytes + at_[i];
            keep(at_[i], by_byte[0][fold_ascii(p[0])] & by_byte[1][folded(p[1], p[0])] &
                             by_byte[2][folded(p[2], p[1])] & by_byte[3][folded(p[3], p[2])] &
                             by_byte[4][folded(p[4], p[3])] & by_byte[5][folded(p[5], p[4])]);
        }
    } else {
        for (; i < whole; ++i) {
            const unsigned char* const p = bytes + at_[i];
            keep(at_[i], by_byte[0][fold_ascii(p[0])] & by_byte[1][p[1]] & by_byte[2][p[2]] &
                             by_byte[3][p[3]] & by_byte[4][p[4]] & by_byte[5][p[5]]);
        }
    }
    // ...and the last few, those past the end of the text taken as free.
    for (; i < batch.count; ++i) {
        const std::size_t at = at_[i];
        char probe[depth];
        const std::size_t length = std::min(depth, text_.size() - at);
        fold_copy(text_.data() + at, length, probe, fold_all_);
        keep(at, starts_.literals_at(std::string_view(probe, length), 0));
    }
    return {kept, batch.scanned_to};
}

// The same for two sets, their places found in one search: each stop's
// bytes folded once and looked up in both sets' tables, and kept when
// either leaves a literal.
detail::StopBatch Initials::refill_both(std::size_t from) noexcept {
    const detail::StopBatch batch =
        detail::find_either_stops(widened_, *second_widened_, text_, from, std::span(at_));
    constexpr std::size_t depth = PhraseStarts::exact_depth;
    static_assert(depth == 6);
    const auto& a = starts_.by_byte;
    const auto& b = second_->by_byte;
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t whole = followed_by(depth, batch.count);
    std::size_t kept = 0;
    const auto keep = [&](std::size_t at, Literals first, Literals second) {
        at_[kept] = at;
        literals_[kept] = first;
        second_literals_[kept] = second;
        kept += static_cast<std::size_t>((first | second) != 0);
    };
    const auto both = [&](std::size_t at, unsigned char f0, unsigned char f1, unsigned char f2, unsigned char f3,
                          unsigned char f4, unsigned char f5) {
        keep(at, a[0][f0] & a[1][f1] & a[2][f2] & a[3][f3] & a[4][f4] & a[5][f5],
             b[0][f0] & b[1][f1] & b[2][f2] & b[3][f3] & b[4][f4] & b[5][f5]);
    };
    std::size_t i = 0;
    if (fold_all_) {
        for (; i < whole; ++i) {
            const unsigned char* const p = bytes + at_[i];
            both(at_[i], fold_ascii(p[0]), folded(p[1], p[0]), folded(p[2], p[1]), folded(p[3], p[2]),
                 folded(p[4], p[3]), folded(p[5], p[4]));
        }
    } else {
        for (; i < whole; ++i) {
            const unsigned char* const p = bytes + at_[i];
            both(at_[i], fold_ascii(p[0]), p[1], p[2], p[3], p[4], p[5]);
        }
    }
    for (; i < batch.count; ++i) {
        const std::size_t at = at_[i];
        char probe[depth];
        const std::size_t length = std::min(depth, text_.size() - at);
        fold_copy(text_.data() + at, length, probe, fold_all_);
        const std::string_view folded_probe(probe, length);
        keep(at, starts_.literals_at(folded_probe, 0), second_->literals_at(folded_probe, 0));
    }
    return {kept, batch.scanned_to};
}

}  // namespace tempiro::prose
