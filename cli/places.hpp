// Places in an input: the line and column of each phrase, counted over the
// bytes in order, and passed on from piece to piece.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

namespace tempiro::cli {

// Where a stretch stands in its input: the byte offset of its first byte,
// the line feeds before it and the characters between the last of them and
// the stretch.
struct PiecePlace {
    std::uint64_t offset = 0;
    std::uint64_t lines_before = 0;
    std::uint64_t columns_before = 0;
};

// Where the stretch after `text` stands, given where `text` stood.
PiecePlace place_after(std::string_view text, PiecePlace place) noexcept;

// Where the text after a stretch stands, given where the stretch began
// (`start`) and the place after it counted from the stretch's own start
// (`delta`); the offset is left 0.
PiecePlace place_then(PiecePlace start, PiecePlace delta) noexcept;

// The place of each byte of a piece, as the bytes are passed in order.
class Places {
public:
    explicit Places(PiecePlace start) noexcept : place_(start) {}

    void pass(std::string_view text) noexcept { place_ = place_after(text, place_); }

    // The line and column, from 1, of the byte after those passed.
    std::uint64_t line() const noexcept { return place_.lines_before + 1; }
    std::uint64_t column() const noexcept { return place_.columns_before + 1; }
    const PiecePlace& place() const noexcept { return place_; }

private:
    PiecePlace place_;
};

// The line and column of a byte counted from a piece's own start, (line,
// column) from 1, made whole by where the piece starts.
void place_from(PiecePlace start, std::uint64_t& line, std::uint64_t& column) noexcept;

// Where each piece of an input starts, passed on from piece to piece: a
// piece with one after it in the same input publishes the place after its
// last byte counted from its own start (its delta) once it has read it; the
// start of each piece is filled in, in order, as far as the deltas before it
// are known.
class PlaceChain {
public:
    // first[k] and last[k]: piece k is the first, the last of its input.
    PlaceChain(std::vector<char> first, std::vector<char> last);

    void publish(std::size_t k, PiecePlace delta);
    // Waits for piece k's start; what it has once stop() was called.
    PiecePlace start_of(std::size_t k);
    // Piece k's start into `start` if it is known yet, without waiting.
    bool known(std::size_t k, PiecePlace& start);
    // Ends every wait.
    void stop();

private:
    std::vector<char> last_;
    std::mutex mutex_;
    std::condition_variable placed_;
    std::vector<PiecePlace> deltas_;
    std::vector<PiecePlace> starts_;
    std::vector<char> has_delta_;
    std::vector<char> has_start_;
    unsigned waiters_ = 0;
    bool stopped_ = false;
};

}  // namespace tempiro::cli
