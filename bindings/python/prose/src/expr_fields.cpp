/*
 * Converts library expressions to plain Python values and back through one set of name tables.
 * kind_name and fields_dict use an enum's value as the index of its name; expr_from_fields finds a
 * name's position and casts it back to the enum. The order of each table must therefore be that of
 * the enum's values, and a change to one needs the same change to the other.
 */
#include "expr_fields.hpp"

#include <array>
#include <string_view>

namespace tempiro::python::prose {
namespace {

using Tag = HumanDateExpr::Tag;

constexpr std::array<const char*, 5> kind_names = {
    "RelativeDay", "InNDays", "ThisWeekWeekday", "NextWeekWeekday", "OrdinalWeekdayOfMonth"};
constexpr std::array<const char*, 3> day_names = {"Today", "Tomorrow", "DayAfterTomorrow"};
constexpr std::array<const char*, 7> weekday_names = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 5> ordinal_names = {"First", "Second", "Third", "Fourth",
                                                      "Fifth"};
constexpr std::array<const char*, 12> month_names = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The dict takes its own reference to the text, so Ref can drop the one held here. False means
// that an exception is set.
bool set_name(PyObject* dict, const char* key, const char* value) {
    Ref text = Ref::steal(PyUnicode_FromString(value));
    return text && PyDict_SetItemString(dict, key, text.get()) == 0;
}

// The position of the str `value` in `names`; nothing, with no exception,
// when it is none of them.
template <std::size_t N>
std::optional<std::uint8_t> index_of(const std::array<const char*, N>& names, PyObject* value) {
    // A missing key arrives here as null and is treated like a name that is not in the table.
    if (value == nullptr || !PyUnicode_Check(value)) return std::nullopt;
    for (std::size_t i = 0; i < N; ++i) {
        // "Friday" in weekday_names gives 4, which the caller casts to Weekday.
        if (PyUnicode_CompareWithASCIIString(value, names[i]) == 0) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

const char* kind_name(const HumanDateExpr& expr) noexcept {
    return kind_names[static_cast<std::size_t>(expr.tag())];
}

// Ref owns the dict until the end, so a failed step frees it and leaves that step's exception set.
PyObject* fields_dict(const HumanDateExpr& expr) {
    Ref dict = Ref::steal(PyDict_New());
    if (!dict) return nullptr;
    bool ok = true;
    switch (expr.tag()) {
        case Tag::RelativeDay:
            ok = set_name(dict.get(), "day",
                          day_names[static_cast<std::size_t>(expr.relative_day_kind())]);
            break;
        case Tag::InNDays: {
            Ref count = Ref::steal(PyLong_FromUnsignedLongLong(expr.count()));
            ok = count && PyDict_SetItemString(dict.get(), "count", count.get()) == 0;
            break;
        }
        case Tag::ThisWeekWeekday:
        case Tag::NextWeekWeekday:
            ok = set_name(dict.get(), "weekday",
                          weekday_names[static_cast<std::size_t>(expr.weekday())]);
            break;
        case Tag::OrdinalWeekdayOfMonth:
            // The && stops at the first failure, so no further Python call is made with an
            // exception set.
            ok = set_name(dict.get(), "ordinal",
                          ordinal_names[static_cast<std::size_t>(expr.ordinal())]) &&
                 set_name(dict.get(), "weekday",
                          weekday_names[static_cast<std::size_t>(expr.weekday())]) &&
                 set_name(dict.get(), "month", month_names[static_cast<std::size_t>(expr.month())]);
            break;
    }
    return ok ? dict.release() : nullptr;
}

// Works in two steps: the switch builds an expression from the keys its kind needs, then the size
// check refuses any extra keys. Every refusal ends in the same ValueError.
std::optional<HumanDateExpr> expr_from_fields(PyObject* kind, PyObject* fields) {
    const auto tag = index_of(kind_names, kind);
    // The dict check must come before any use of field, which looks keys up in fields without
    // checking its type.
    if (!tag || !PyDict_Check(fields)) {
        PyErr_Format(PyExc_ValueError, "no phrase has the kind %R with the fields %R", kind, fields);
        return std::nullopt;
    }
    // The reference is borrowed from the dict and must not be released; a missing key gives null
    // with no exception.
    const auto field = [&](const char* key) { return PyDict_GetItemString(fields, key); };
    std::optional<HumanDateExpr> expr;
    Py_ssize_t expected = 1;
    switch (static_cast<Tag>(*tag)) {
        case Tag::RelativeDay:
            if (const auto day = index_of(day_names, field("day"))) {
                expr = HumanDateExpr::relative_day(static_cast<RelativeDay>(*day));
            }
            break;
        case Tag::InNDays: {
            PyObject* count = field("count");
            // The exact check keeps out subclasses of int, bool among them, so True is not read as
            // a count of 1.
            if (count != nullptr && PyLong_CheckExact(count)) {
                const unsigned long long n = PyLong_AsUnsignedLongLong(count);
                if (PyErr_Occurred()) {
                    // A negative count or one above 64 bits sets OverflowError; it is cleared so
                    // that the common ValueError below is raised instead.
                    PyErr_Clear();
                } else {
                    expr = HumanDateExpr::in_n_days(n);
                }
            }
            break;
        }
        case Tag::ThisWeekWeekday:
        case Tag::NextWeekWeekday:
            if (const auto day = index_of(weekday_names, field("weekday"))) {
                const auto weekday = static_cast<Weekday>(*day);
                expr = static_cast<Tag>(*tag) == Tag::ThisWeekWeekday
                           ? HumanDateExpr::this_week_weekday(weekday)
                           : HumanDateExpr::next_week_weekday(weekday);
            }
            break;
        case Tag::OrdinalWeekdayOfMonth: {
            // This kind needs three keys, the others one.
            expected = 3;
            const auto ordinal = index_of(ordinal_names, field("ordinal"));
            const auto day = index_of(weekday_names, field("weekday"));
            const auto month = index_of(month_names, field("month"));
            if (ordinal && day && month) {
                expr = HumanDateExpr::ordinal_weekday_of_month(static_cast<Ordinal>(*ordinal),
                                                               static_cast<Weekday>(*day),
                                                               static_cast<Month>(*month));
            }
            break;
        }
    }
    // {"weekday": "Friday", "count": 3} has a valid weekday but two keys where one is expected, so
    // it is refused.
    if (!expr || PyDict_GET_SIZE(fields) != expected) {
        PyErr_Format(PyExc_ValueError, "no phrase has the kind %R with the fields %R", kind, fields);
        return std::nullopt;
    }
    return expr;
}

}  // namespace tempiro::python::prose
