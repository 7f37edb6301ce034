#include "reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform.hpp"

namespace tempiro::cli {
namespace {

// The index of the first byte in [from, to) after which a cut may be made, or `to`.
std::size_t first_cut(const char* data, std::size_t from, std::size_t to, const CutBytes& cut) {
    for (std::size_t i = from; i < to; ++i)
        if (cut.after[static_cast<unsigned char>(data[i])]) return i;
    return to;
}

// The index of the last such byte in [from, to), or `to`.
std::size_t last_cut(const char* data, std::size_t from, std::size_t to, const CutBytes& cut) {
    for (std::size_t i = to; i > from; --i)
        if (cut.after[static_cast<unsigned char>(data[i - 1])]) return i - 1;
    return to;
}

// The index of the last line feed in the last few KiB of [from, to), else
// of the last byte there after which a cut may be made, or `to`: texts end
// with their lines where lines are of a common length, for the scans that
// read a line as a whole.
std::size_t last_line_end(const char* data, std::size_t from, std::size_t to,
                          const CutBytes& cut) {
    constexpr std::size_t look = 4096;
    const std::size_t floor = to - from > look ? to - look : from;
    for (std::size_t i = to; i > floor; --i)
        if (data[i - 1] == '\n') return i - 1;
    return last_cut(data, from, to, cut);
}

}  // namespace

int read_fully(int descriptor, std::uint64_t offset, std::size_t size, std::string& text, ReadFunction read) {
    text.resize(size);
    std::size_t got = 0;
    int error = 0;
    while (got < size) {
        const long long n = read(descriptor, true, offset + got, text.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return error;
}

PieceReader::PieceReader(int descriptor, bool positioned, std::uint64_t size, std::uint64_t begin,
                         std::uint64_t end, std::string& buffer, ReadFunction read)
    : descriptor_(descriptor), positioned_(positioned), read_(read), size_(size), end_(end), buffer_(buffer),
      base_(begin == 0 ? 0 : begin - 1), started_(begin == 0) {}

void PieceReader::start_read(std::size_t count, bool whole) noexcept {
    filled_ = count;
    ended_ = whole;
}

bool PieceReader::fill() {
    // A file is read no further than its size and a byte, to see its end
    // in the same read; past its size (a file that grew, or one whose size
    // reads as 0), in whole reads until one returns nothing.
    std::size_t want = read_size;
    const std::uint64_t at = base_ + filled_;
    if (positioned_ && at < size_ && size_ - at < want) want = static_cast<std::size_t>(size_ - at) + 1;
    if (buffer_.size() - filled_ < want) buffer_.resize(filled_ + std::max(want, read_size));
    for (;;) {
        const long long got = read_(descriptor_, positioned_, at, buffer_.data() + filled_, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        filled_ += static_cast<std::size_t>(got);
        if (got == 0) {
            ended_ = true;
            shrank_ = positioned_ && base_ + filled_ < size_;
        } else if (positioned_ && size_ > 0 && static_cast<std::size_t>(got) < want && at + got >= size_) {
            ended_ = true;  // a regular file's short read: its end
        }
        return !shrank_;
    }
}

void PieceReader::drop(std::size_t count) {
    std::memmove(buffer_.data(), buffer_.data() + count, filled_ - count);
    filled_ -= count;
    base_ += count;
    searched_ = searched_ > count ? searched_ - count : 0;
}

bool PieceReader::hand(std::size_t count, std::string_view& text) {
    text = std::string_view(buffer_.data(), count);
    offset_ = base_;
    handed_ = count;
    searched_ = count;
    return count > 0;
}

void PieceReader::use_mapping(const char* data, std::uint64_t size) {
    map_ = data;
    map_size_ = size;
}

// The same texts as the reads below give, taken from the mapping of the
// file as it was when opened; a last piece whose file has grown since goes
// on reading from the mapping's end.
bool PieceReader::next_mapped(std::string_view& text) {
    // The first cut at or after `from`, looked for up to `to`, else `to`.
    const auto cut_from = [&](std::uint64_t from, std::uint64_t to) {
        if (from == 0) return std::uint64_t{0};
        const std::uint64_t i = first_cut(map_, static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to),
                                            *cut_);
        return i < to ? i + 1 : to;
    };
    if (!map_started_) {
        map_started_ = true;
        const std::uint64_t begin = started_ ? base_ : base_ + 1;  // base_ is begin - 1 until started
        started_ = true;
        // A piece whose first cut lies past its end owns no text, so the
        // search stops at its end: in a long stretch without a cut, every
        // piece looking on to the stretch's end would make the whole
        // quadratic in the pieces.
        const std::uint64_t limit = std::min(end_, map_size_);
        base_ = cut_from(std::min(begin, map_size_), limit);
        if (end_ != UINT64_MAX && base_ >= end_) {
            finished_ = true;  // the piece owns no text
        } else {
            own_end_ = end_ == UINT64_MAX ? map_size_ : cut_from(limit, map_size_);
        }
    }
    if (finished_ || base_ >= own_end_) {
        if (!finished_ && end_ == UINT64_MAX && !ended_) {
            // The file's end as mapped: has it grown since?
            char probe;
            long long got;
            do got = read_(descriptor_, true, map_size_, &probe, 1);
            while (got < 0 && errno == EINTR);
            if (got < 0) error_ = errno;
            if (got > 0) {
                map_ = nullptr;  // read on from here
                filled_ = 0;
                return next(text);
            }
        }
        finished_ = true;
        return false;
    }
    const std::size_t from = static_cast<std::size_t>(base_), to = static_cast<std::size_t>(own_end_);
    std::size_t stop = to;
    if (to - from > read_size) {
        // As the reads: up to a line's end in the first read's worth, else
        // a cut in the next, else a part of the stretch with no cut.
        const std::size_t cut = last_line_end(map_, from, from + read_size, *cut_);
        const std::size_t most = std::min(from + 2 * read_size, to);
        const std::size_t later = first_cut(map_, from + read_size, most, *cut_);
        stop = cut < from + read_size ? cut + 1 : later < most ? later + 1 : most;
    }
    if (stop == to && end_ == UINT64_MAX && to == map_size_ && !cuts_after(map_[to - 1])) {
        // The tail after the last cut is whole only if the file ends there.
        char probe;
        long long got;
        do got = read_(descriptor_, true, map_size_, &probe, 1);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            error_ = errno;
            finished_ = true;
            return false;
        }
        if (got > 0) {
            // Grown: the tail is held in the buffer and the reads go on.
            const std::size_t tail = to - from;
            if (buffer_.size() < tail + read_size) buffer_.resize(tail + read_size);
            std::memcpy(buffer_.data(), map_ + from, tail);
            filled_ = tail;
            searched_ = 0;
            map_ = nullptr;
            return next(text);
        }
        ended_ = true;
    }
    text = std::string_view(map_ + from, stop - from);
    offset_ = base_;
    base_ = stop;
    return true;
}

bool PieceReader::next(std::string_view& text) {
    if (map_) return next_mapped(text);
    if (handed_) drop(handed_), handed_ = 0;
    while (!finished_) {
        if (!started_) {
            // Up to the first cut at or after the piece's begin, which is
            // buffer_[0] + 1 when a cut may be made right there.
            const std::size_t cut = first_cut(buffer_.data(), searched_, filled_, *cut_);
            if (cut < filled_) {
                drop(cut + 1);
                started_ = true;
                searched_ = 0;
                if (end_ != UINT64_MAX && base_ >= end_) finished_ = true;  // the piece owns no text
                continue;
            }
            base_ += filled_, filled_ = 0, searched_ = 0;  // nothing held here is the piece's
            if (ended_ || (end_ != UINT64_MAX && base_ >= end_)) {
                finished_ = true;
                break;
            }
        } else if (filled_ > 0) {
            // The piece ends at the first cut at or after its end.
            if (end_ != UINT64_MAX && base_ + filled_ >= end_) {
                const std::size_t from = std::max(searched_, static_cast<std::size_t>(end_ - 1 - base_));
                const std::size_t cut = first_cut(buffer_.data(), from, filled_, *cut_);
                if (cut < filled_) {
                    finished_ = true;
                    return hand(cut + 1, text);
                }
            }
            if (ended_) {
                finished_ = true;
                return hand(filled_, text);
            }
            const std::size_t cut = last_line_end(buffer_.data(), searched_, filled_, *cut_);
            if (cut < filled_) return hand(cut + 1, text);
            // A stretch with no cut is handed a part at a time: the stream
            // scanner settles it.
            if (filled_ >= 2 * read_size) return hand(filled_, text);
            searched_ = filled_;
        } else if (ended_) {
            finished_ = true;
            break;
        }
        if (!fill()) {
            finished_ = true;
            break;
        }
    }
    return false;
}

}  // namespace tempiro::cli
