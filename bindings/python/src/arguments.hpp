// Binding the arguments of a fast call with keywords to named parameters.
#pragma once

#include "ref.hpp"

#include <array>
#include <cstddef>

namespace tempiro::python {

// The most parameters a callable may declare.
inline constexpr std::size_t max_parameters = 8;

// Parameters that may be given by position or keyword, all required.
template <std::size_t N>
struct Signature {
    static_assert(N <= max_parameters, "raise max_parameters");
    const char* name;  // as used in messages, such as "parse()"
    std::array<const char*, N> parameters;
};

// Fills `values` (borrowed references) in declaration order. On a problem sets
// the TypeError of the first one met and returns false: too many positional
// values, then each keyword in the caller's order, then missing values.
// `count` is at most max_parameters; the Signature overload checks it.
bool bind_arguments(const char* name, const char* const* parameters, std::size_t count,
                    PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                    PyObject** values);

template <std::size_t N>
bool bind_arguments(const Signature<N>& signature, PyObject* const* args, Py_ssize_t nargs,
                    PyObject* kwnames, std::array<PyObject*, N>& values) {
    return bind_arguments(signature.name, signature.parameters.data(), N, args, nargs,
                          kwnames, values.data());
}

}  // namespace tempiro::python
