/*
 * Gives Python a read-only Reading object and fills it from the core's own reading of a phrase. An
 * object comes either from the Python constructor, which checks its arguments, or from a phrase,
 * whose fields are converted and whose alternatives become objects by recursion. Both ways end in
 * one function that takes over the seven references. Comparison, hash and pickle all go through a
 * tuple of the fields. The type lives in a static pointer that add_reading_type sets, so that has
 * to run before a Reading is made.
 */
#include "reading_type.hpp"

#include "convert.hpp"
#include "core_error.hpp"

#include <datetime.h>

#include <array>
#include <new>

namespace tempiro::python::prose {
namespace {

PyTypeObject* reading_type = nullptr;

// date, start, end, grain, time, ambiguous, alternatives: in that order in
// the object, in its pickle and in its constructor.
constexpr std::size_t field_count = 7;
// Much of the code below uses the positions as bare numbers, so a change of order has to be made
// there too.
constexpr std::array<const char*, field_count> field_names = {
    "date", "start", "end", "grain", "time", "ambiguous", "alternatives"};

struct PyReading {
    PyObject_HEAD
    std::array<PyObject*, field_count> fields;
};

PyReading* as_reading(PyObject* self) { return reinterpret_cast<PyReading*>(self); }

// datetime.h gives each source file its own static PyDateTimeAPI pointer, so it has to be imported
// here before PyDate_Check, PyTime_Check or PyTime_FromTime is used. Later calls find it set.
bool date_api() {
    if (PyDateTimeAPI == nullptr) {
        PyDateTimeAPI =
            static_cast<PyDateTime_CAPI*>(PyCapsule_Import(PyDateTime_CAPSULE_NAME, 0));
    }
    return PyDateTimeAPI != nullptr;
}

// A new instance that takes over the seven references, which must all be set.
PyObject* make(std::array<PyObject*, field_count> fields) {
    PyObject* object = PyType_GenericAlloc(reading_type, 0);
    if (object == nullptr) {
        // The references are dropped here on failure too, so a caller must not release them after
        // make.
        for (PyObject* field : fields) Py_DECREF(field);
        return nullptr;
    }
    as_reading(object)->fields = fields;
    return object;
}

// Expects all seven to be non-null. A datetime.datetime passes as a date, being a subclass, while
// the alternatives have to be of exactly this type.
bool valid(const std::array<PyObject*, field_count>& f) {
    const auto date_or_none = [](PyObject* o) { return o == Py_None || PyDate_Check(o); };
    if (!date_or_none(f[0]) || !date_or_none(f[1]) || !date_or_none(f[2]) ||
        (f[3] != Py_None && !PyUnicode_Check(f[3])) || (f[4] != Py_None && !PyTime_Check(f[4])) ||
        !PyBool_Check(f[5]) || !PyTuple_Check(f[6])) {
        return false;
    }
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(f[6]); ++i) {
        if (Py_TYPE(PyTuple_GET_ITEM(f[6], i)) != reading_type) return false;
    }
    return true;
}

// The type argument is ignored: the spec lacks Py_TPFLAGS_BASETYPE, so no subclass can ask for an
// instance of its own.
PyObject* reading_new(PyTypeObject*, PyObject* args, PyObject* kwargs) {
    if (!date_api()) return nullptr;
    std::array<PyObject*, field_count> f{};
    static const char* keywords[] = {"date", "start", "end", "grain", "time", "ambiguous",
                                     "alternatives", nullptr};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OOOOOOO:Reading", const_cast<char**>(keywords),
                                     &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6])) {
        return nullptr;
    }
    if (!valid(f)) {
        PyErr_SetString(PyExc_TypeError,
                        "Reading(date, start, end, grain, time, ambiguous, alternatives) takes "
                        "dates or None, a str or None, a datetime.time or None, a bool and a "
                        "tuple of Readings");
        return nullptr;
    }
    // The parser hands out borrowed references, while make takes over owned ones.
    for (PyObject* field : f) Py_INCREF(field);
    return make(f);
}

void reading_dealloc(PyObject* self) {
    for (PyObject* field : as_reading(self)->fields) Py_XDECREF(field);
    // An instance of a heap type owns a reference to its type, which is given back last because
    // tp_free is still read from it.
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

PyObject* as_tuple(PyObject* self) {
    const auto& f = as_reading(self)->fields;
    return PyTuple_Pack(7, f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
}

// Equality is that of the field tuples, so alternatives are compared in depth. Ordering and
// foreign types give NotImplemented, which lets Python try the other operand: reading == 5 ends as
// False, and reading < reading as a TypeError.
PyObject* reading_richcompare(PyObject* self, PyObject* other, int op) {
    if ((op != Py_EQ && op != Py_NE) || Py_TYPE(other) != reading_type) {
        Py_RETURN_NOTIMPLEMENTED;
    }
    Ref mine = Ref::steal(as_tuple(self)), theirs = Ref::steal(as_tuple(other));
    if (!mine || !theirs) return nullptr;
    return PyObject_RichCompare(mine.get(), theirs.get(), op);
}

// Hashes the same tuple that equality compares, so equal Readings have equal hashes. -1 is the
// interpreter's sign for an exception.
Py_hash_t reading_hash(PyObject* self) {
    Ref tuple = Ref::steal(as_tuple(self));
    return tuple ? PyObject_Hash(tuple.get()) : -1;
}

PyObject* reading_repr(PyObject* self) {
    const auto& f = as_reading(self)->fields;
    return PyUnicode_FromFormat(
        "Reading(date=%R, start=%R, end=%R, grain=%R, time=%R, ambiguous=%R, alternatives=%R)",
        f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
}

// Pickle stores the class and its arguments and loads by calling the class with them, so loaded
// values pass through valid again.
PyObject* reading_reduce(PyObject* self, PyObject*) {
    Ref tuple = Ref::steal(as_tuple(self));
    if (!tuple) return nullptr;
    return PyTuple_Pack(2, reinterpret_cast<PyObject*>(reading_type), tuple.get());
}

// The closure pointer carries the field's position, not an address.
PyObject* get_field(PyObject* self, void* index) {
    PyObject* field = as_reading(self)->fields[reinterpret_cast<std::size_t>(index)];
    Py_INCREF(field);
    return field;
}

PyMethodDef reading_methods[] = {
    {"__reduce__", reading_reduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

#define TEMPIRO_READING_FIELD(i, doc) \
    {field_names[i], get_field, nullptr, doc, reinterpret_cast<void*>(std::size_t{i})}

PyGetSetDef reading_getset[] = {
    TEMPIRO_READING_FIELD(0, "The one day the phrase names, or None."),
    TEMPIRO_READING_FIELD(1, "The first day of the interval named, or None."),
    TEMPIRO_READING_FIELD(2, "The day after the interval named (exclusive), or None."),
    TEMPIRO_READING_FIELD(3, "The interval's grain, such as 'day', or None."),
    TEMPIRO_READING_FIELD(4, "The time of day named, or None."),
    TEMPIRO_READING_FIELD(5, "Whether the alternatives name other days."),
    TEMPIRO_READING_FIELD(6, "The other readings the phrase can have, a tuple of Readings."),
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef TEMPIRO_READING_FIELD

PyType_Slot reading_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(reading_new)},
    {Py_tp_dealloc, reinterpret_cast<void*>(reading_dealloc)},
    {Py_tp_richcompare, reinterpret_cast<void*>(reading_richcompare)},
    {Py_tp_hash, reinterpret_cast<void*>(reading_hash)},
    {Py_tp_repr, reinterpret_cast<void*>(reading_repr)},
    {Py_tp_methods, reading_methods},
    {Py_tp_getset, reading_getset},
    {Py_tp_doc, const_cast<char*>("What a phrase names against a reference day.")},
    {0, nullptr},
};

// Holds only immutable values and Readings made before it, so it makes no
// cycle and needs no garbage collector.
PyType_Spec reading_spec = {
    "tempiro_prose.Reading",
    static_cast<int>(sizeof(PyReading)),
    0,
    Py_TPFLAGS_DEFAULT,
    reading_slots,
};

}  // namespace

bool add_reading_type(PyObject* module) {
    if (reading_type == nullptr) {
        reading_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&reading_spec));
        if (reading_type == nullptr) return false;
    }
    // PyModule_AddObject takes over a reference only when it succeeds, so the extra one is given
    // back on failure. The static pointer keeps its own.
    Py_INCREF(reading_type);
    if (PyModule_AddObject(module, "Reading", reinterpret_cast<PyObject*>(reading_type)) < 0) {
        Py_DECREF(reading_type);
        return false;
    }
    return true;
}

namespace {

PyObject* optional_date(const std::optional<CalendarDate>& day) {
    if (!day) Py_RETURN_NONE;
    return python_date(*day);
}

PyObject* python_reading(const tempiro::Reading& r) {
    if (!date_api()) return nullptr;
    // Each conversion runs only if the one before it worked, so a set end means that all three are
    // set. Python's None is a set Ref here, not an empty one.
    Ref date = Ref::steal(optional_date(r.date));
    Ref first = date ? Ref::steal(optional_date(r.first)) : Ref();
    Ref end = first ? Ref::steal(optional_date(r.end)) : Ref();
    if (!end) return nullptr;
    // The grain belongs to the interval: without a first day it is None, whatever r.grain holds.
    Ref grain = r.first ? Ref::steal(PyUnicode_FromStringAndSize(grain_name(r.grain).data(),
                                                                 static_cast<Py_ssize_t>(grain_name(r.grain).size())))
                        : Ref::borrow(Py_None);
    // datetime.time holds hours 0 to 23, so a time of 24:00 becomes None instead of an error.
    Ref time = r.time && r.time->hour < 24 ? Ref::steal(PyTime_FromTime(r.time->hour, r.time->minute, 0, 0))
                                           : Ref::borrow(Py_None);
    Ref alternatives = Ref::steal(PyTuple_New(static_cast<Py_ssize_t>(r.alternatives.size())));
    if (!grain || !time || !alternatives) return nullptr;
    for (std::size_t i = 0; i < r.alternatives.size(); ++i) {
        PyObject* other = python_reading(r.alternatives[i]);
        if (other == nullptr) return nullptr;
        PyTuple_SET_ITEM(alternatives.get(), static_cast<Py_ssize_t>(i), other);
    }
    PyObject* ambiguous = r.ambiguous ? Py_True : Py_False;
    Py_INCREF(ambiguous);
    return make({date.release(), first.release(), end.release(), grain.release(), time.release(),
                 ambiguous, alternatives.release()});
}

}  // namespace

// C++ exceptions must not pass into the interpreter's C frames, so this function and date_of catch
// them and hand them to raise_core_error.
PyObject* reading_of(const WidePhrase& phrase, CalendarDate today, ReadChoices choices) {
    try {
        return python_reading(read(phrase, today, std::nullopt, choices));
    } catch (const std::exception& error) {
        return raise_core_error(error);
    }
}

// Reads the phrase in full but converts just its day, so no Python objects are made for the
// alternatives.
PyObject* date_of(const WidePhrase& phrase, CalendarDate today, ReadChoices choices) {
    try {
        return optional_date(read(phrase, today, std::nullopt, choices).date);
    } catch (const std::exception& error) {
        return raise_core_error(error);
    }
}

}  // namespace tempiro::python::prose
