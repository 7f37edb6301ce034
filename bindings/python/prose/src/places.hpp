// Lines and columns as the program counts them, over a text handed on in
// stretches: a line ends at a line feed, a column counts characters, and each
// maximal ill-formed subpart of broken UTF-8 is one character, also when a
// stretch ends inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tempiro::python::prose {

class Places {
public:
    // The next bytes of the text.
    void add(std::string_view text) noexcept;

    // Where the next byte stands: its line (from 1), and the characters on
    // its line before it.
    std::uint64_t line() const noexcept { return line_; }
    std::uint64_t column_chars() const noexcept { return chars_ + (carried_ > 0); }

private:
    void count(std::string_view text) noexcept;

    std::uint64_t line_ = 1;
    std::uint64_t chars_ = 0;
    // The start of a character that the last stretch cut short.
    unsigned char carry_[4] = {};
    std::size_t carried_ = 0;
};

}  // namespace tempiro::python::prose
