// table(): the phrases of many texts as columns that Arrow readers take
// through __arrow_c_stream__, with no Python object made per phrase.
#include "core_error.hpp"
#include "functions.hpp"

#include "arrow_export.hpp"
#include "convert.hpp"
#include "many.hpp"
#include "params.hpp"

#include <memory>
#include <new>

namespace tempiro::python::prose {
namespace {

PyTypeObject* table_type = nullptr;

// PyType_GenericAlloc zeroes the memory and runs no C++ constructor, so the shared_ptr is held
// through a plain pointer: null until table() sets it, and fit for delete either way.
struct PyTable {
    PyObject_HEAD
    std::shared_ptr<const Columns>* columns;
};

// Needs columns to be set. table() sets it before it returns the object, and no_constructor keeps
// Python code from making a table by calling the type.
const Columns& columns_of(PyObject* self) {
    return **reinterpret_cast<PyTable*>(self)->columns;
}

void table_dealloc(PyObject* self) {
    delete reinterpret_cast<PyTable*>(self)->columns;
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

// A reader that takes the stream moves the struct's contents out and sets release to null, so
// release is called only for a stream nobody took, while the struct itself is freed in both cases.
// If the capsule's name has been changed, the lookup fails and its exception is cleared, since a
// destructor has no caller to report it to.
void free_stream_capsule(PyObject* capsule) {
    auto* stream = static_cast<ArrowArrayStream*>(PyCapsule_GetPointer(capsule, "arrow_array_stream"));
    if (stream == nullptr) {
        PyErr_Clear();
        return;
    }
    if (stream->release != nullptr) stream->release(stream);  // unless a reader took it over
    delete stream;
}

// __arrow_c_stream__(requested_schema=None): the columns have one schema,
// so a requested one is not looked at; readers cast as they need.
PyObject* arrow_c_stream(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"requested_schema", nullptr};
    PyObject* requested = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:__arrow_c_stream__",
                                     const_cast<char**>(keywords), &requested)) {
        return nullptr;
    }
    try {
        // Each call makes a new stream over the same columns.
        ArrowArrayStream* stream = new_stream(*reinterpret_cast<PyTable*>(self)->columns);
        PyObject* capsule = PyCapsule_New(stream, "arrow_array_stream", free_stream_capsule);
        if (capsule == nullptr) {
            // Without a capsule no destructor will run, so the stream is released and freed by
            // hand.
            stream->release(stream);
            delete stream;
        }
        return capsule;
    } catch (const std::exception& error) {
        return raise_core_error(error);
    }
}

// Also decides truth: a table without rows is false in Python.
Py_ssize_t table_length(PyObject* self) { return static_cast<Py_ssize_t>(columns_of(self).rows); }

PyObject* table_repr(PyObject* self) {
    return PyUnicode_FromFormat("<tempiro_prose.Table of %zd phrases>", table_length(self));
}

PyObject* column_names_of(PyObject*, void*) {
    constexpr std::size_t count = sizeof column_names / sizeof column_names[0];
    Ref names = Ref::steal(PyTuple_New(count));
    if (!names) return nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        PyObject* name = PyUnicode_FromString(column_names[i]);
        if (name == nullptr) return nullptr;
        // The tuple takes over the reference to name, and its Ref frees a half-filled tuple if a
        // later name fails.
        PyTuple_SET_ITEM(names.get(), static_cast<Py_ssize_t>(i), name);
    }
    return names.release();
}

// METH_KEYWORDS makes the interpreter pass three arguments although the entry stores a
// two-argument pointer type, so the flags and the signature of arrow_c_stream must change
// together.
PyMethodDef table_methods[] = {
    {"__arrow_c_stream__",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(arrow_c_stream)),
     METH_VARARGS | METH_KEYWORDS,
     "__arrow_c_stream__($self, requested_schema=None)\n--\n\n"
     "A PyCapsule holding an ArrowArrayStream of the columns."},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef table_getset[] = {
    {"column_names", column_names_of, nullptr, "The columns' names, in order.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyObject* no_constructor(PyTypeObject*, PyObject*, PyObject*) {
    PyErr_SetString(PyExc_TypeError, "tables are made by tempiro_prose.table()");
    return nullptr;
}

PyType_Slot table_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(no_constructor)},
    {Py_tp_dealloc, reinterpret_cast<void*>(table_dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(table_repr)},
    {Py_mp_length, reinterpret_cast<void*>(table_length)},
    {Py_tp_methods, table_methods},
    {Py_tp_getset, table_getset},
    {Py_tp_doc, const_cast<char*>("The phrases of many texts, one row each, for Arrow readers.")},
    {0, nullptr},
};

PyType_Spec table_spec = {
    "tempiro_prose.Table",
    static_cast<int>(sizeof(PyTable)),
    0,
    Py_TPFLAGS_DEFAULT,
    table_slots,
};

// Only texts may be given by position. The order fixes the indexes into values in table().
constexpr Parameter table_parameters[] = {
    {"texts", true}, {"today", true}, {"threads"}, {"forms"}, {"ignore_case"}};

}  // namespace

bool add_table_type(PyObject* module) {
    if (table_type == nullptr) {
        table_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&table_spec));
        if (table_type == nullptr) return false;
    }
    // One reference is for the module and one stays with table_type, so a later call adds the same
    // type again.
    Py_INCREF(table_type);
    if (PyModule_AddObject(module, "Table", reinterpret_cast<PyObject*>(table_type)) < 0) {
        Py_DECREF(table_type);
        return false;
    }
    return true;
}

// Checks the arguments before the scan, so a wrong option costs no scanning, then fills the
// columns and wraps them in an object. today and the choices have no part in the scan; they are
// used when the rows are added.
PyObject* table(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
        PyObject* values[5];
        Ref extra;
        if (!bind({"table()", table_parameters, 1}, args, nargs, kwnames, values, &extra)) return nullptr;
        ReadChoices choices;
        if (!read_choices("table()", extra.get(), choices)) return nullptr;
        const std::optional<CalendarDate> today = calendar_date(values[1]);
        if (!today) {
            wrap_argument_error("today");
            return nullptr;
        }
        const std::optional<unsigned> threads = read_threads(values[2]);
        if (!threads) return nullptr;
        ScanOptions options;
        if (!read_options(values[3], values[4], options)) return nullptr;
        const std::optional<Texts> texts = gather_texts(values[0]);
        if (!texts) return nullptr;
        const auto found = scan_texts(*texts, options, *threads);
        if (!found) return nullptr;
        auto columns = std::make_shared<Columns>();
        // The index ties three things together: the text's source, its phrases in found, and the
        // number handed to add. Rows are added in the order of the texts, whatever the number of
        // threads.
        for (std::size_t i = 0; i < found->size(); ++i) {
            columns->add(static_cast<std::int64_t>(i), texts->sources[i], (*found)[i],
                         options.forms == Forms::all, *today, choices);
        }
        // Made before the object, so that nothing can throw between the allocation and the line
        // that sets columns. If the allocation fails, held frees the columns; after release,
        // table_dealloc has to.
        auto held = std::make_unique<std::shared_ptr<const Columns>>(std::move(columns));
        PyObject* object = PyType_GenericAlloc(table_type, 0);
        if (object == nullptr) return nullptr;
        reinterpret_cast<PyTable*>(object)->columns = held.release();
        return object;
    } catch (const std::exception& error) {
        return raise_core_error(error);
    }
}

}  // namespace tempiro::python::prose
