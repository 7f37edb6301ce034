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

// An exception caught while the interpreter's lock was let go (on this
// thread or another), raised now that this thread holds it again.
inline PyObject* raise_caught(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return raise_core_error(error);
    } catch (...) {
        PyErr_SetString(PyExc_SystemError, "tempiro_prose: the reading failed inside the library");
    }
    return nullptr;
}

}  // namespace tempiro::python::prose
