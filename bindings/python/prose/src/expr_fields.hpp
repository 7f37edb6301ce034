// A library expression as plain Python values: its kind, and its fields as
// the program's --json writes them ({"weekday": "Friday"}, {"count": 3}).
#pragma once

#include "ref.hpp"

#include "tempiro/expr.hpp"

#include <optional>

namespace tempiro::python::prose {

// "RelativeDay", "InNDays", "ThisWeekWeekday", "NextWeekWeekday" or
// "OrdinalWeekdayOfMonth".
const char* kind_name(const HumanDateExpr& expr) noexcept;

// A new dict of the fields, or null with an exception set.
PyObject* fields_dict(const HumanDateExpr& expr);

// The expression a kind and its fields name; ValueError when they name none.
std::optional<HumanDateExpr> expr_from_fields(PyObject* kind, PyObject* fields);

}  // namespace tempiro::python::prose
