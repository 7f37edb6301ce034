// The class Reading: what a phrase names against a reference day.
#pragma once

#include "ref.hpp"

#include "tempiro/wide.hpp"

namespace tempiro::python::prose {

// Makes the type once and adds it to the module as "Reading".
bool add_reading_type(PyObject* module);

// The reading of a phrase against `today`, as the wide reading reads it (the
// library's forms as the library reads them, unless a choice says
// otherwise): a Reading, its alternatives Readings too. OverflowError for a
// day past what datetime.date holds.
PyObject* reading_of(const WidePhrase& phrase, CalendarDate today, ReadChoices choices = {});

// The day alone: a datetime.date, None, or OverflowError as above.
PyObject* date_of(const WidePhrase& phrase, CalendarDate today, ReadChoices choices = {});

}  // namespace tempiro::python::prose
