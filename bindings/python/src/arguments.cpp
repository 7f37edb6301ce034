/*
 * Binds the arguments of a Python call to an array of parameter slots: positional ones first, then
 * keywords by name, and last a check that no slot stayed empty. A null slot means not given yet,
 * which is how both duplicates and missing arguments are noticed. The slots take borrowed
 * pointers, with no reference added, and a false return leaves a Python exception set.
 */
#include "arguments.hpp"

#include <string>

namespace tempiro::python {
namespace {

// Returns false so that the caller can return this call directly.
bool too_many_positional(const char* name, std::size_t count, Py_ssize_t given) {
    PyErr_Format(PyExc_TypeError, "%s takes %zu positional arguments but %zd %s given", name,
                 count, given, given == 1 ? "was" : "were");
    return false;
}

// "'a'", "'a' and 'b'", "'a', 'b', and 'c'".
std::string quoted_list(const char* const* names, std::size_t n) {
    std::string list;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            if (n > 2) list += ',';
            list += i + 1 == n ? " and " : " ";
        }
        list += '\'';
        list += names[i];
        list += '\'';
    }
    return list;
}

bool missing(const char* name, const char* const* parameters, std::size_t count,
             PyObject* const* values) {
    // Holds every name in the worst case, so count must not exceed max_parameters.
    const char* names[max_parameters];
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] == nullptr) names[n++] = parameters[i];
    }
    if (n == 0) return true;
    // Building the list can throw, and a C++ exception must not unwind into the interpreter, so it
    // becomes a MemoryError.
    try {
        const std::string list = quoted_list(names, n);
        PyErr_Format(PyExc_TypeError, "%s missing %zu required positional %s: %s", name, n,
                     n == 1 ? "argument" : "arguments", list.c_str());
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    }
    return false;
}

}  // namespace

bool bind_arguments(const char* name, const char* const* parameters, std::size_t count,
                    PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                    PyObject** values) {
    if (static_cast<std::size_t>(nargs) > count) return too_many_positional(name, count, nargs);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = i < static_cast<std::size_t>(nargs) ? args[i] : nullptr;
    }

    const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
    for (Py_ssize_t k = 0; k < keywords; ++k) {
        PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);  // borrowed
        // Compared character by character: nothing is allocated or cached on
        // the keyword, so there is no failure to hide.
        std::size_t match = count;
        for (std::size_t i = 0; PyUnicode_Check(keyword) && i < count; ++i) {
            if (PyUnicode_CompareWithASCIIString(keyword, parameters[i]) == 0) {
                match = i;
                break;
            }
        }
        // The index count stands for no match, a keyword that is not a string included.
        if (match == count) {
            PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%S'", name,
                         keyword);
            return false;
        }
        // Filled by position or by an earlier keyword, as when the first parameter is a and the
        // call is f(1, a=2).
        if (values[match] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s got multiple values for argument '%s'", name,
                         parameters[match]);
            return false;
        }
        // Keyword values follow the positional ones in args: with nargs 2, the first keyword's
        // value is args[2].
        values[match] = args[nargs + k];
    }
    return missing(name, parameters, count, values);
}

}  // namespace tempiro::python
