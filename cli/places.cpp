/*
 * Works out lines and columns for an input that is read in pieces. Each piece is measured from its
 * own start, and publish chains these measures in order, so a piece may be read before its start
 * is known. One mutex guards what changes in the chain: start_of waits for a start, while known
 * only looks.
 */
#include "places.hpp"

#include <utility>

#include "chars.hpp"
#include "tempiro/detail/count_byte.hpp"

namespace tempiro::cli {

PiecePlace place_after(std::string_view text, PiecePlace place) noexcept {
    place.offset += text.size();
    // The line feeds counted a vector at a time; the characters after the
    // last of them, which a backward search finds within a line.
    const std::size_t feeds = detail::count_byte(text, '\n');
    if (feeds == 0) {
        place.columns_before += count_chars(text);
    } else {
        place.lines_before += feeds;
        place.columns_before = count_chars(text.substr(text.rfind('\n') + 1));
    }
    return place;
}

// Once the stretch holds a line feed, the column it started at no longer counts: a start of 2
// lines and 7 columns with a delta of 1 and 3 gives 3 and 3.
PiecePlace place_then(PiecePlace start, PiecePlace delta) noexcept {
    if (delta.lines_before == 0) return {0, start.lines_before, start.columns_before + delta.columns_before};
    return {0, start.lines_before + delta.lines_before, delta.columns_before};
}

void place_from(PiecePlace start, std::uint64_t& line, std::uint64_t& column) noexcept {
    // Tested before line is changed, since only the piece's first line continues one begun
    // earlier.
    if (line == 1) column += start.columns_before;
    line += start.lines_before;
}

PlaceChain::PlaceChain(std::vector<char> first, std::vector<char> last)
    : last_(std::move(last)), deltas_(last_.size()), starts_(last_.size()), has_delta_(last_.size(), 0),
      has_start_(std::move(first)) {}

void PlaceChain::publish(std::size_t k, PiecePlace delta) {
    bool advanced = false;
    {
        std::lock_guard lock(mutex_);
        deltas_[k] = delta;
        has_delta_[k] = 1;
        // Goes on over later pieces whose deltas came early. It halts at an input's last piece,
        // which also keeps i + 1 in range.
        for (std::size_t i = k; has_start_[i] && has_delta_[i] && !last_[i] && !has_start_[i + 1]; ++i) {
            starts_[i + 1] = place_then(starts_[i], deltas_[i]);
            has_start_[i + 1] = 1;
            advanced = true;
        }
        if (!advanced || !waiters_) return;
    }
    placed_.notify_all();
}

PiecePlace PlaceChain::start_of(std::size_t k) {
    std::unique_lock lock(mutex_);
    if (!has_start_[k]) {
        // The chain may have stopped at k - 1 waiting for this piece's start to be needed.
        ++waiters_;
        placed_.wait(lock, [&] { return has_start_[k] || stopped_; });
        --waiters_;
    }
    return starts_[k];
}

bool PlaceChain::known(std::size_t k, PiecePlace& start) {
    std::lock_guard lock(mutex_);
    if (!has_start_[k]) return false;
    start = starts_[k];
    return true;
}

void PlaceChain::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    placed_.notify_all();
}

}  // namespace tempiro::cli
