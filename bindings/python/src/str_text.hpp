// The UTF-8 text of a str argument for the length of one call: an ASCII str's
// own characters, which already are UTF-8, or an encoded copy the call owns.
#pragma once

#include "ref.hpp"
#include "utf8_text.hpp"

#include <optional>
#include <string_view>
#include <utility>

namespace tempiro::python {

class StrText {
public:
    // The characters of an ASCII str, read where the str keeps them. The
    // reference keeps the str alive while the text is in use, and a str never
    // changes, so the bytes stay as they are; nothing is attached to it.
    static StrText in_place(PyObject* str, std::string_view characters) noexcept {
        return StrText(Ref::borrow(str), std::nullopt, characters);
    }

    static StrText owned(Utf8Text copy) noexcept {
        const std::string_view text = copy.view();  // the buffer moves with its owner
        return StrText(Ref(), std::move(copy), text);
    }

    std::string_view view() const noexcept { return view_; }

private:
    StrText(Ref str, std::optional<Utf8Text> copy, std::string_view view) noexcept
        : str_(std::move(str)), copy_(std::move(copy)), view_(view) {}

    Ref str_;
    std::optional<Utf8Text> copy_;
    std::string_view view_;
};

}  // namespace tempiro::python
