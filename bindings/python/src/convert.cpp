#include "convert.hpp"

#include <new>

namespace tempiro::python {

void set_conversion_error(PyObject* object, const char* target) {
    const char* type_name = nullptr;
    Ref qualname = Ref::steal(
        PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__qualname__"));
    if (qualname && PyUnicode_Check(qualname.get())) type_name = PyUnicode_AsUTF8(qualname.get());
    if (type_name == nullptr) {
        PyErr_Clear();
        type_name = "<failed to extract type name>";
    }
    PyErr_Format(PyExc_TypeError, "'%s' object cannot be converted to '%s'", type_name, target);
}

std::optional<std::string> utf8_copy(PyObject* object) {
    if (!PyUnicode_Check(object)) {
        set_conversion_error(object, "PyString");
        return std::nullopt;
    }
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(object, &size);
    if (data == nullptr) {
        if (!PyErr_Occurred()) {
            PyErr_SetString(PyExc_SystemError, "attempted to fetch exception but none was set");
        }
        return std::nullopt;
    }
    try {
        return std::string(data, static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return std::nullopt;
    }
}

void wrap_argument_error(const char* parameter) {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    if (type != PyExc_TypeError) {
        PyErr_Restore(type, value, traceback);
        return;
    }
    PyErr_NormalizeException(&type, &value, &traceback);
    Ref type_ref = Ref::steal(type), error = Ref::steal(value), tb = Ref::steal(traceback);
    Ref text = Ref::steal(PyObject_Str(error.get()));
    if (!text) return;
    Ref cause = Ref::steal(PyException_GetCause(error.get()));
    Ref wrapped = Ref::steal(
        PyUnicode_FromFormat("argument '%s': %U", parameter, text.get()));
    if (!wrapped) return;
    Ref replacement = Ref::steal(PyObject_CallOneArg(PyExc_TypeError, wrapped.get()));
    if (!replacement) return;
    // Setting a cause also hides the context; with no cause to carry, the
    // context (an exception the caller was handling) stays visible.
    if (cause) PyException_SetCause(replacement.get(), cause.release());  // steals the cause
    PyErr_SetObject(PyExc_TypeError, replacement.get());
}

}  // namespace tempiro::python
