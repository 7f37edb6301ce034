// The module's functions, each in the file of its own name.
#pragma once

#include "ref.hpp"

namespace tempiro::python::prose {

using FastFunction = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);

// text.cpp: finditer, findall, search, fullmatch.
PyObject* finditer(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* findall(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* search(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* fullmatch(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
// sub.cpp
PyObject* sub(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
// many.cpp
PyObject* findall_many(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
// table.cpp, with the type of its result.
bool add_table_type(PyObject* module);
PyObject* table(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
// file_scan.cpp, with the type of its iterator.
bool ready_scan_type();
PyObject* scan_file(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

}  // namespace tempiro::python::prose
