// A C++ exception from the core, other than running out of memory, raised
// as a Python exception rather than let through the interpreter's frames.
#pragma once

#include "ref.hpp"

#include <exception>
#include <new>

namespace tempiro::python::prose {

inline PyObject* raise_core_error(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return PyErr_NoMemory();
    PyErr_Format(PyExc_SystemError, "tempiro_prose: the reading failed inside the library: %s",
                 error.what());
    return nullptr;
}

}  // namespace tempiro::python::prose
