// The only user of the interpreter's date interface, which lives in a static
// pointer per translation unit.
#include "convert.hpp"

#include <datetime.h>

namespace tempiro::python {
namespace {

// Loaded on first use and kept: the capsule lives as long as the process.
bool load_date_interface() {
    if (PyDateTimeAPI != nullptr) return true;
    PyDateTimeAPI =
        static_cast<PyDateTime_CAPI*>(PyCapsule_Import(PyDateTime_CAPSULE_NAME, 0));
    return PyDateTimeAPI != nullptr;
}

}  // namespace

std::optional<CalendarDate> calendar_date(PyObject* object) {
    if (!load_date_interface()) return std::nullopt;
    if (!PyDate_Check(object)) {
        set_conversion_error(object, "PyDate");
        return std::nullopt;
    }
    // The stored fields, not the attributes a subclass may override.
    const auto date = CalendarDate::from_ymd(PyDateTime_GET_YEAR(object),
                                             static_cast<unsigned>(PyDateTime_GET_MONTH(object)),
                                             static_cast<unsigned>(PyDateTime_GET_DAY(object)));
    if (!date) PyErr_SetString(PyExc_ValueError, "invalid or out-of-range date");
    return date;
}

PyObject* python_date(CalendarDate date) {
    if (!load_date_interface()) return nullptr;
    if (date.year() < 1 || date.year() > 9999) {
        PyErr_SetString(PyExc_OverflowError, "date value out of range");
        return nullptr;
    }
    return PyDate_FromDate(date.year(), static_cast<int>(date.month()),
                           static_cast<int>(date.day()));
}

}  // namespace tempiro::python
