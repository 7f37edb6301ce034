// The inputs named on the command line and how they are cut into pieces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tempiro::cli {

// One input in the order it is reported. A regular file is read in pieces
// by the threads; standard input and other streams are one piece each, read
// as data arrives. A name that could not be listed carries its
// error instead.
struct Input {
    std::string path;  // as shown: "-" for standard input
    std::string error;  // "PATH: reason", or empty
    bool stream = false;
    std::uint64_t size = 0;  // regular files: the size when listed
    bool probe_binary = false;  // found under -r: left out if it looks binary
};

// A piece of an input, what one thread takes: the text from the first cut at
// or after `begin` to the first at or after `end` (see reader.hpp), so that
// no phrase and no broken UTF-8 sequence is split.
struct Piece {
    std::size_t input;
    std::uint64_t begin;
    std::uint64_t end;
};

// Regular files larger than `piece_size` in pieces of that size, the last
// reading to the file's end; other inputs whole.
std::vector<Piece> cut_into_pieces(const std::vector<Input>& inputs, std::uint64_t piece_size);

}  // namespace tempiro::cli
