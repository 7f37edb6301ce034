// The Python class HumanDateExpr, which carries one date expression.
#pragma once

#include "ref.hpp"

#include "tempiro/expr.hpp"

namespace tempiro::python {

struct PyHumanDateExpr {
    PyObject_HEAD
    HumanDateExpr expr;
};

// Makes the type object once per process; later calls return true at once.
bool ready_expr_type();

// A new instance carrying `expr`; ready_expr_type() must have succeeded.
PyObject* wrap_expr(const HumanDateExpr& expr);

}  // namespace tempiro::python
