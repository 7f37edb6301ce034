// From the core's byte spans to DateMatch objects with str indices.
#pragma once

#include "match_type.hpp"
#include "ref.hpp"

#include "tempiro/wide.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tempiro::python::prose {

// Character indices of byte offsets in UTF-8, asked for in increasing order:
// each counts on from the last. A byte that is no continuation byte begins a
// character, so a stray byte of broken UTF-8 counts as one too.
class Indices {
public:
    explicit Indices(std::string_view text, bool ascii = false) noexcept
        : text_(text), ascii_(ascii) {}

    Py_ssize_t at(std::size_t offset) noexcept {
        if (offset > text_.size()) offset = text_.size();  // never read past the text
        if (ascii_) return static_cast<Py_ssize_t>(offset);
        for (; byte_ < offset; ++byte_) {
            index_ += (static_cast<unsigned char>(text_[byte_]) & 0xC0) != 0x80;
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
