// The class Reading: what a phrase names against a reference day.
#pragma once

#include "ref.hpp"

#include "tempiro/expr.hpp"

namespace tempiro::python::prose {

// Makes the type once and adds it to the module as "Reading".
bool add_reading_type(PyObject* module);

// The reading of a library expression against `today`: the day it names, as
// the one-day interval [day, day + 1) of grain "day"; all None when it names
// none. OverflowError for a day past what datetime.date holds.
PyObject* reading_of(const HumanDateExpr& expr, CalendarDate today);

// The day alone: a datetime.date, None, or OverflowError as above.
PyObject* date_of(const HumanDateExpr& expr, CalendarDate today);

}  // namespace tempiro::python::prose
