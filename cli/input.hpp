// The inputs named on the command line and how they are cut into pieces.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tempiro::cli {

// One input in the order it is reported. A regular file is read in pieces
// by the threads; standard input and other streams are read in turn, a few
// lines at a time (see Stream). A name that could not be listed carries its
// error instead.
struct Input {
    std::string path;  // as shown: "-" for standard input
    std::string error;  // "PATH: reason", or empty
    bool stream = false;
    std::uint64_t size = 0;  // regular files: the size when listed
};

// A piece of an input: the lines that begin in [begin, end). Splitting only
// after line feeds keeps each phrase, and each broken UTF-8 sequence, within
// one piece, since neither holds a line feed.
struct Piece {
    std::size_t input;
    std::uint64_t begin;
    std::uint64_t end;
};

std::vector<Piece> cut_into_pieces(const std::vector<Input>& inputs, std::uint64_t block_size);

// The text of a piece of a regular file, read into `buffer`. `offset` receives the byte offset of its first byte.
struct PieceText {
    std::string_view text;
    std::uint64_t offset = 0;
    std::string error;  // "PATH: reason" when the file could not be read
};

PieceText read_piece(const Input& input, const Piece& piece, std::unique_ptr<char[]>& buffer,
                     std::size_t& capacity);

// A piece's own lines within `data`, which holds the input from `from`:
// those beginning in [begin, end), where a line begins at the start or
// after a line feed.
std::pair<std::size_t, std::size_t> own_lines(std::string_view data, std::uint64_t from,
                                              std::uint64_t begin, std::uint64_t end);

// A stream read in chunks of whole lines, the last one ending where the
// stream does; or the lines of a piece of a regular file read the same way,
// so that each chunk is still in the processor's cache when it is scanned.
class Stream {
public:
    explicit Stream(const Input& input);
    Stream(const Input& input, const Piece& piece);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The next chunk: whole lines, about `size` bytes, the rest at the end; false at the end or on
    // an error. The text lasts until the next call.
    bool next(std::size_t size, std::string_view& text);
    const std::string& error() const noexcept { return error_; }

private:
    std::FILE* file_;
    bool owned_;
    bool ended_ = false;
    bool skip_ = false;  // the bytes up to the first line feed belong to the piece before
    std::uint64_t start_ = 0;  // the offset of buffer_'s first byte in the input
    std::uint64_t limit_ = UINT64_MAX;  // the lines handed out begin before this offset
    std::string buffer_;
    std::size_t filled_ = 0;
    std::size_t handed_ = 0;  // bytes of buffer_ handed out by the last call
    std::string path_;
    std::string error_;
};

}  // namespace tempiro::cli
