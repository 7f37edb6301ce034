// Turning Python arguments into the core's inputs, and conversion failures
// into the exceptions callers see.
#pragma once

#include "ref.hpp"
#include "str_text.hpp"
#include "utf8_text.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

#include "tempiro/calendar.hpp"

namespace tempiro::python {

// Sets TypeError "'{type}' object cannot be converted to '{target}'".
void set_conversion_error(PyObject* object, const char* target);

// Whether `object` is a `str` (or subclass) whose characters can be read;
// otherwise sets the conversion TypeError (or the interpreter's error).
bool readable_str(PyObject* object);

// The UTF-8 text of a `str` (or subclass), encoded from its stored characters
// into storage the caller owns. Nothing is attached to the str: no cached UTF-8
// form, no method of a subclass called. A lone surrogate raises the
// interpreter's own UnicodeEncodeError. Sets an exception and returns nothing
// on failure.
std::optional<Utf8Text> utf8_copy(PyObject* object);

// The same text, read in place when the str is ASCII (see StrText).
std::optional<StrText> utf8_text(PyObject* object);

// The UTF-8 text of a str argument for the length of the call that holds
// it: an ASCII str's own characters, a short str encoded into room of its
// own (no allocation at all), any other as utf8_text gives it. It may point
// into itself, so it is never copied or moved; the str is the caller's
// argument, alive until the call returns.
class ArgumentText {
public:
    ArgumentText() noexcept {}
    ArgumentText(const ArgumentText&) = delete;
    ArgumentText& operator=(const ArgumentText&) = delete;

    // What utf8_argument does, with the same exceptions; false after one.
    bool convert(PyObject* object, const char* parameter);
    std::string_view view() const noexcept { return view_; }

private:
    template <class Unit>
    bool encode(PyObject* str, const Unit* units, std::size_t count);

    static constexpr std::size_t room_bytes = 256;
    std::optional<StrText> copy_;
    std::string_view view_;
    char room_[room_bytes];
};

// The UnicodeEncodeError that str.encode("utf-8") raises for `str`, which
// holds a lone surrogate.
void set_encode_error(PyObject* str);

// The calendar date of a `datetime.date` (or subclass), read from its stored
// fields. Sets an exception and returns nothing on failure.
std::optional<CalendarDate> calendar_date(PyObject* object);

// A new plain `datetime.date`, or OverflowError for a year Python cannot hold.
PyObject* python_date(CalendarDate date);

// After the conversion of `parameter` failed: a TypeError becomes
// "argument '{parameter}': {text}" with the same cause; any other exception is
// left as it is.
void wrap_argument_error(const char* parameter);

// Both steps for a `str` argument.
inline std::optional<StrText> utf8_argument(PyObject* object, const char* parameter) {
    std::optional<StrText> text = utf8_text(object);
    if (!text) wrap_argument_error(parameter);
    return text;
}

}  // namespace tempiro::python
