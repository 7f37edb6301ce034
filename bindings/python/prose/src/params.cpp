/*
 * Sorts the arguments of one fast call into a fixed array of slots, first those given by position,
 * then those given by name, and last checks that the required slots are filled, with a Python
 * exception set wherever it returns false.
 */
#include "params.hpp"

namespace tempiro::python::prose {

bool bind(const Parameters& parameters, PyObject* const* args, Py_ssize_t nargs,
          PyObject* kwnames, PyObject** values, Ref* extra) {
    const std::size_t count = parameters.list.size();
    if (static_cast<std::size_t>(nargs) > parameters.positional) {
        PyErr_Format(PyExc_TypeError, "%s takes %zu positional argument%s but %zd %s given",
                     parameters.function, parameters.positional,
                     parameters.positional == 1 ? "" : "s", nargs, nargs == 1 ? "was" : "were");
        return false;
    }
    // Every slot is written before the keywords are read, because null is what marks a parameter
    // as not given in the two checks further down.
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = i < static_cast<std::size_t>(nargs) ? args[i] : nullptr;
    }
    const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
    // The keywords' values follow the nargs positional ones in args, in the order of kwnames: with
    // nargs 2, keyword 0 has its value at args[2].
    for (Py_ssize_t k = 0; k < keywords; ++k) {
        PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);
        std::size_t match = count;
        for (std::size_t i = 0; i < count; ++i) {
            if (PyUnicode_CompareWithASCIIString(keyword, parameters.list[i].name) == 0) {
                match = i;
                break;
            }
        }
        if (match == count) {
            if (extra == nullptr) {
                PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%S'",
                             parameters.function, keyword);
                return false;
            }
            // The dict is made at the first unknown keyword, so a call without one leaves extra as
            // it came.
            if (!*extra) {
                *extra = Ref::steal(PyDict_New());
                if (!*extra) return false;
            }
            if (PyDict_SetItem(extra->get(), keyword, args[nargs + k]) < 0) return false;
            continue;
        }
        // Catches a parameter given both by position and by name.
        if (values[match] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s got multiple values for argument '%s'",
                         parameters.function, parameters.list[match].name);
            return false;
        }
        values[match] = args[nargs + k];
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] == nullptr && parameters.list[i].required) {
            PyErr_Format(PyExc_TypeError, "%s missing required argument '%s'",
                         parameters.function, parameters.list[i].name);
            return false;
        }
    }
    return true;
}

}  // namespace tempiro::python::prose
