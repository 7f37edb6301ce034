// The class DateMatch: one phrase found in a str, with its spans.
#pragma once

#include "ref.hpp"

#include "tempiro/expr.hpp"

namespace tempiro::python::prose {

struct Span {
    Py_ssize_t start, end;  // indices of the str's characters
    Py_ssize_t byte_start, byte_end;  // offsets in its UTF-8
};

// Makes the type once and adds it to the module as "DateMatch".
bool add_match_type(PyObject* module);

// A new DateMatch for the phrase `text` (a str, borrowed) at `span`.
PyObject* new_match(PyObject* text, Span span, const HumanDateExpr& expr);

// Whether `object` is a DateMatch, and what it carries.
bool is_match(PyObject* object) noexcept;
const HumanDateExpr& match_expr(PyObject* match) noexcept;
PyObject* match_text(PyObject* match) noexcept;  // borrowed
Span match_span(PyObject* match) noexcept;

}  // namespace tempiro::python::prose
