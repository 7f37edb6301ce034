// From the core's byte spans to DateMatch objects with str indices.
#pragma once

#include "match_type.hpp"
#include "ref.hpp"

#include "tempiro/wide.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace tempiro::python::prose {

// The continuation bytes (10xxxxxx) of eight bytes, as a one in the low bit
// of each such byte's lane: bit 7 is set and bit 6 (moved up into bit 7) is
// not.
inline std::uint64_t continuation_marks(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & ~(word << 1) & 0x8080808080808080u) >> 7;
}

// The sum of the eight byte lanes of `marks`.
inline std::size_t lane_sum(std::uint64_t marks) noexcept {
    constexpr std::uint64_t pairs = 0x00FF00FF00FF00FFu;
    const std::uint64_t sums = (marks & pairs) + ((marks >> 8) & pairs);  // four lanes of 16 bits
    return static_cast<std::size_t>((sums * 0x0001000100010001u) >> 48);
}

// How many of the bytes [p, p + size) begin a character: all but the
// continuation bytes, so a stray byte of broken UTF-8 counts too. 32 bytes a
// step, whose marks go into one word of lanes; the lanes are added up every
// 63 steps, before one can pass 255.
inline std::size_t character_starts(const char* p, std::size_t size) noexcept {
    std::size_t continuations = 0, i = 0;
    while (size - i >= 32) {
        std::uint64_t marks = 0;
        for (int step = 0; step < 63 && size - i >= 32; ++step, i += 32) {
            marks += continuation_marks(p + i) + continuation_marks(p + i + 8) +
                     continuation_marks(p + i + 16) + continuation_marks(p + i + 24);
        }
        continuations += lane_sum(marks);
    }
    for (; size - i >= 8; i += 8) continuations += lane_sum(continuation_marks(p + i));
    for (; i < size; ++i) continuations += (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80;
    return size - continuations;
}

// Character indices of byte offsets in UTF-8, asked for in increasing order:
// each counts on from the last (see character_starts).
class Indices {
public:
    explicit Indices(std::string_view text, bool ascii = false) noexcept
        : text_(text), ascii_(ascii) {}

    Py_ssize_t at(std::size_t offset) noexcept {
        if (offset > text_.size()) offset = text_.size();  // never read past the text
        if (ascii_) return static_cast<Py_ssize_t>(offset);
        if (offset > byte_) {
            const std::size_t counted = character_starts(text_.data() + byte_, offset - byte_);
            index_ += static_cast<Py_ssize_t>(counted);
            byte_ = offset;
        }
        return index_;
    }

private:
    std::string_view text_;
    bool ascii_;
    std::size_t byte_ = 0;
    Py_ssize_t index_ = 0;
};

// The phrases found in `str`, whose UTF-8 is `text`, as a new list of
// DateMatch (of the wide reading when `wide`); at most `limit` of them.
PyObject* match_list(PyObject* str, std::string_view text, const std::vector<WidePhrase>& found,
                     bool wide, std::size_t limit = static_cast<std::size_t>(-1));

}  // namespace tempiro::python::prose
