// Reading one piece of an input: a regular file's piece with positioned
// reads on a descriptor that threads share, or a stream from where it
// stands, in texts that begin and end where the scan may be cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform.hpp"
#include "tempiro/phrase_bytes.hpp"

namespace tempiro::cli {

// The size of each read within a piece.
constexpr std::size_t read_size = std::size_t{256} << 10;

// Where a text may be cut: after a byte that no phrase holds.
using tempiro::cuts_after;

// The bytes after which a text may be cut, looked up as a table.
struct CutBytes {
    bool after[256] = {};
};
template <bool (*Cut)(char) noexcept>
constexpr CutBytes make_cut_bytes() {
    CutBytes bytes;
    for (int b = 0; b < 256; ++b) bytes.after[b] = Cut(static_cast<char>(b));
    return bytes;
}
inline constexpr CutBytes library_cut_bytes = make_cut_bytes<cuts_after>();

// A read as platform::read_some makes one; the piece reader and the engine
// take another for tests.
using ReadFunction = long long (*)(int descriptor, bool positioned, std::uint64_t offset, char* into,
                                   std::size_t size);

// Up to `size` bytes of a regular file from `offset` into `text`, fewer only
// at its end; a read interrupted by a signal is made again. 0, or the errno
// of a failed read.
int read_fully(int descriptor, std::uint64_t offset, std::size_t size, std::string& text,
               ReadFunction read = platform::read_some);

// The text of the piece [begin, end) of an input, where a piece owns what
// lies from the first cut at or after `begin` to the first cut at or after
// `end` (a cut is the start, the end, or a place after a byte that
// cuts_after). `end` is UINT64_MAX for the last piece, which reads to the
// end however far that is. A stream is one piece, begin 0, read as data
// arrives. Memory is a read or two.
class PieceReader {
public:
    // `size` is the file's size when it was listed, for telling that it
    // shrank and for reading no more than a small file holds: a read that
    // returns less than asked once it reaches `size` is the file's end, so a
    // small file takes one read; a file whose size reads as 0 (/proc, /sys)
    // is read to its end in whole reads. `buffer` is the reader's, kept by
    // the caller from one piece to the next.
    PieceReader(int descriptor, bool positioned, std::uint64_t size, std::uint64_t begin,
                std::uint64_t end, std::string& buffer, ReadFunction read = platform::read_some);

    // For a piece that begins at 0: the buffer holds the input's first
    // `count` bytes, read already (see OpenInput), taken in place of reading
    // them again; `whole` when they were the whole input.
    void start_read(std::size_t count, bool whole) noexcept;

    // For a regular file mapped whole as it was when opened (`size` bytes
    // from its start): the texts are taken from the mapping rather than
    // copied by reads.
    void use_mapping(const char* data, std::uint64_t size);

    // The bytes after which the piece may be cut, when its phrases may hold
    // more than cuts_after allows (the wide reading's); before next().
    void cut_after(const CutBytes& cuts) noexcept { cut_ = &cuts; }

    // The next text: whole stretches between cuts, or a part of a stretch
    // with no cut once two reads hold none; false at the end of the piece or
    // after an error. The text lasts until the next call.
    bool next(std::string_view& text);

    // Whether the last text was the piece's last, as far as the reads have
    // told (a mapped file's last text is told by the next call).
    bool ended() const noexcept { return finished_; }
    std::uint64_t offset() const noexcept { return offset_; }  // of the last text's first byte
    int error() const noexcept { return error_; }  // errno of a failed read, or 0
    bool shrank() const noexcept { return shrank_; }  // the file ended before its size

private:
    bool fill();
    bool next_mapped(std::string_view& text);
    void drop(std::size_t count);
    bool hand(std::size_t count, std::string_view& text);

    int descriptor_;
    bool positioned_;
    ReadFunction read_;
    const CutBytes* cut_ = &library_cut_bytes;
    std::uint64_t size_;
    std::uint64_t end_;
    std::string& buffer_;
    std::size_t filled_ = 0;
    std::uint64_t base_;  // the input offset of buffer_[0]
    std::size_t searched_ = 0;  // no cut looked for lies in buffer_[0, searched_)
    std::size_t handed_ = 0;
    std::uint64_t offset_ = 0;
    bool started_;  // base_ is the piece's first cut
    bool ended_ = false;  // the input's end was read
    bool finished_ = false;
    int error_ = 0;
    bool shrank_ = false;
    const char* map_ = nullptr;
    std::uint64_t map_size_ = 0;
    std::uint64_t own_end_ = 0;  // mapped: the end of the piece's text
    bool map_started_ = false;
};

}  // namespace tempiro::cli
