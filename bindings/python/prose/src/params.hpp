// Binding a fast call's arguments to parameters that may be positional,
// keyword-only, optional, and a **keywords catch-all.
#pragma once

#include "ref.hpp"

#include <cstddef>
#include <span>

namespace tempiro::python::prose {

struct Parameter {
    const char* name;
    bool required = false;
};

struct Parameters {
    const char* function;                // as in messages, such as "findall()"
    std::span<const Parameter> list;     // the positional ones first
    std::size_t positional;              // how many may be given by position
};

// Fills `values` (borrowed, null for an optional one not given) in the order
// of `list`. Keywords that name no parameter go to `extra` as (name, value)
// pairs when it is given, and are a TypeError otherwise.
bool bind(const Parameters& parameters, PyObject* const* args, Py_ssize_t nargs,
          PyObject* kwnames, PyObject** values, Ref* extra = nullptr);

}  // namespace tempiro::python::prose
