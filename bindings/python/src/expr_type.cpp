/*
 * Builds the Python type whose instances each hold one date expression by value. ready_expr_type()
 * makes the type object and must succeed before wrap_expr(), which reads it to allocate. Python
 * code cannot construct instances itself; it can compare them for equality and call relative_to,
 * which turns the expression and a date into a new date, None or an exception.
 */
#include "expr_type.hpp"

#include "arguments.hpp"
#include "convert.hpp"

namespace tempiro::python {
namespace {

// Kept until the process ends.
PyTypeObject* expr_type = nullptr;

PyObject* no_constructor(PyTypeObject*, PyObject*, PyObject*) {
    PyErr_SetString(PyExc_TypeError, "No constructor defined");
    return nullptr;
}

void dealloc(PyObject* self) {
    // Read the type first: self is gone after tp_free.
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);  // instances of a heap type hold a reference to it
}

PyObject* richcompare(PyObject* self, PyObject* other, int op) {
    // The exact type test is enough because the type allows no subclasses. Returning
    // NotImplemented lets the interpreter try the other operand, and makes ordering such as < end
    // in a TypeError.
    if ((op != Py_EQ && op != Py_NE) || Py_TYPE(other) != expr_type) Py_RETURN_NOTIMPLEMENTED;
    const bool equal = reinterpret_cast<PyHumanDateExpr*>(self)->expr ==
                       reinterpret_cast<PyHumanDateExpr*>(other)->expr;
    // For !=, unequal expressions give false == false, so True.
    return PyBool_FromLong(equal == (op == Py_EQ));
}

constexpr Signature<1> relative_to_signature{"HumanDateExpr.relative_to()", {"now"}};

PyObject* relative_to(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                      PyObject* kwnames) {
    std::array<PyObject*, 1> values{};
    if (!bind_arguments(relative_to_signature, args, nargs, kwnames, values)) return nullptr;
    const auto now = calendar_date(values[0]);
    if (!now) {
        wrap_argument_error("now");
        return nullptr;
    }
    const Evaluation result = reinterpret_cast<PyHumanDateExpr*>(self)->expr.relative_to(*now);
    switch (result.status) {
        case Evaluation::Status::Date: return python_date(result.date);
        case Evaluation::Status::NoDate: Py_RETURN_NONE;
        case Evaluation::Status::OutOfRange: break;
    }
    // Only OutOfRange gets here; python_date raises the same error for a year outside 1 to 9999.
    PyErr_SetString(PyExc_OverflowError, "date value out of range");
    return nullptr;
}

PyMethodDef methods[] = {
    {"relative_to", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(relative_to)),
     METH_FASTCALL | METH_KEYWORDS, "relative_to($self, now)\n--\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(no_constructor)},
    {Py_tp_dealloc, reinterpret_cast<void*>(dealloc)},
    {Py_tp_richcompare, reinterpret_cast<void*>(richcompare)},
    {Py_tp_methods, methods},
    {0, nullptr},
};

// Default flags only: not a base type, not tracked by the garbage collector.
// The class names no module, so its module is "builtins".
PyType_Spec spec = {
    "builtins.HumanDateExpr",
    static_cast<int>(sizeof(PyHumanDateExpr)),
    0,
    Py_TPFLAGS_DEFAULT,
    slots,
};

}  // namespace

bool ready_expr_type() {
    if (expr_type != nullptr) return true;
    // On failure the pointer stays null with the exception set, so a later call tries again.
    expr_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&spec));
    return expr_type != nullptr;
}

PyObject* wrap_expr(const HumanDateExpr& expr) {
    const allocfunc alloc = expr_type->tp_alloc != nullptr ? expr_type->tp_alloc : PyType_GenericAlloc;
    PyObject* object = alloc(expr_type, 0);
    if (object == nullptr) return nullptr;
    reinterpret_cast<PyHumanDateExpr*>(object)->expr = expr;
    return object;
}

}  // namespace tempiro::python
