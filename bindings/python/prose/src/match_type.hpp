// The class DateMatch: one phrase found in a str, with its spans.
#pragma once

#include "ref.hpp"

#include "tempiro/wide.hpp"

namespace tempiro::python::prose {

struct Span {
    Py_ssize_t start, end;  // indices of the str's characters
    Py_ssize_t byte_start, byte_end;  // offsets in its UTF-8
};

// Makes the type once and adds it to the module as "DateMatch".
bool add_match_type(PyObject* module);

// A new DateMatch for the phrase `text` (a str, borrowed) at `span`: one of
// the wide reading (`wide`), or of the library's forms, whose phrase is of
// kind Library with the library's expression.
PyObject* new_match(PyObject* text, Span span, const WidePhrase& phrase, bool wide);

// What a DateMatch carries: its phrase made again from its plain values,
// with the match's byte span (std::bad_alloc when its fields find no room).
WidePhrase match_phrase(PyObject* match);
PyObject* match_text(PyObject* match) noexcept;  // borrowed
Span match_span(PyObject* match) noexcept;
// Its kind: the library expression's variant for the library's forms, the
// wide kind's name otherwise.
const char* match_kind(PyObject* match) noexcept;
const char* phrase_kind(const WidePhrase& phrase, bool wide) noexcept;

}  // namespace tempiro::python::prose
