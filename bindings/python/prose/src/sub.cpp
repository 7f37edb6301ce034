// sub(): each phrase replaced by a template or by what a function makes of it.
#include "core_error.hpp"
#include "functions.hpp"

#include "convert.hpp"
#include "found.hpp"
#include "options.hpp"
#include "params.hpp"
#include "reading_type.hpp"

#include <new>

namespace tempiro::python::prose {
namespace {

// The order fixes the indexes into values in sub(): repl is 0 and ignore_case is 4. The first two
// may be given by position, the rest by name only.
constexpr Parameter sub_parameters[] = {
    {"repl", true}, {"text", true}, {"today", true}, {"forms"}, {"ignore_case"}};

// The template's fields: the phrase's text, kind, start and end, and its
// date (a datetime.date or None, so "{date:%d/%m/%Y}" works).
PyObject* fill_template(PyObject* repl, PyObject* match, CalendarDate today,
                        const ReadChoices& choices) {
    Ref fields = Ref::steal(PyDict_New());
    if (!fields) return nullptr;
    Ref date = Ref::steal(date_of(match_phrase(match), today, choices));
    // None is an object like any other, so null here means a failure, not a phrase without a day.
    if (!date) return nullptr;
    const Span span = match_span(match);
    Ref start = Ref::steal(PyLong_FromSsize_t(span.start));
    Ref end = Ref::steal(PyLong_FromSsize_t(span.end));
    Ref kind = Ref::steal(PyUnicode_FromString(match_kind(match)));
    if (!start || !end || !kind || PyDict_SetItemString(fields.get(), "text", match_text(match)) < 0 ||
        PyDict_SetItemString(fields.get(), "date", date.get()) < 0 ||
        PyDict_SetItemString(fields.get(), "kind", kind.get()) < 0 ||
        PyDict_SetItemString(fields.get(), "start", start.get()) < 0 ||
        PyDict_SetItemString(fields.get(), "end", end.get()) < 0) {
        return nullptr;
    }
    // format_map looks the names up in the dict itself, so a field that is not one of the five,
    // such as {year}, raises KeyError.
    return PyObject_CallMethod(repl, "format_map", "O", fields.get());
}

}  // namespace

// Finds all phrases first, then collects the stretches between them and their replacements by
// turns in a list, and joins it once at the end. A callable is given the match alone; today and
// the choices serve only templates, though they are checked in both cases.
PyObject* sub(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
        PyObject* values[5];
        Ref extra;
        // Keywords beyond the five are gathered in extra for read_choices, which refuses those it
        // does not know.
        if (!bind({"sub()", sub_parameters, 2}, args, nargs, kwnames, values, &extra)) return nullptr;
        ReadChoices choices;
        if (!read_choices("sub()", extra.get(), choices)) return nullptr;
        PyObject* repl = values[0];
        const bool function = !PyUnicode_Check(repl);
        if (function && !PyCallable_Check(repl)) {
            PyErr_Format(PyExc_TypeError, "repl must be a str or callable, not %.200s",
                         Py_TYPE(repl)->tp_name);
            return nullptr;
        }
        const std::optional<CalendarDate> today = calendar_date(values[2]);
        if (!today) {
            wrap_argument_error("today");
            return nullptr;
        }
        ScanOptions options;
        if (!read_options(values[3], values[4], options)) return nullptr;
        PyObject* str = values[1];
        const std::optional<StrText> text = utf8_argument(str, "text");
        if (!text) return nullptr;
        const std::vector<WidePhrase> found = scan_utf8(text->view(), options);
        Ref matches = Ref::steal(match_list(str, text->view(), found, options.forms == Forms::all));
        if (!matches) return nullptr;
        const Py_ssize_t count = PyList_GET_SIZE(matches.get());
        Ref pieces = Ref::steal(PyList_New(0));
        if (!pieces) return nullptr;
        Py_ssize_t done = 0;
        // One turn more than there are matches: the last has no match and adds the text after the
        // final phrase. For "due Monday!" with a match at 4 to 10, the pieces are "due ", the
        // replacement and "!"; without a match, the whole text is the one piece.
        for (Py_ssize_t i = 0; i <= count; ++i) {
            PyObject* match = i < count ? PyList_GET_ITEM(matches.get(), i) : nullptr;
            // Spans index characters of the str, not bytes of its UTF-8 form, as
            // PyUnicode_Substring needs.
            const Py_ssize_t until = match ? match_span(match).start : PyUnicode_GET_LENGTH(str);
            Ref before = Ref::steal(PyUnicode_Substring(str, done, until));
            if (!before || PyList_Append(pieces.get(), before.get()) < 0) return nullptr;
            if (match == nullptr) break;
            Ref replaced = Ref::steal(function ? PyObject_CallOneArg(repl, match)
                                               : fill_template(repl, match, *today, choices));
            if (!replaced) return nullptr;
            // A callable may return any object, so the type is checked before the result joins the
            // pieces.
            if (!PyUnicode_Check(replaced.get())) {
                PyErr_Format(PyExc_TypeError, "repl must give a str, not %.200s",
                             Py_TYPE(replaced.get())->tp_name);
                return nullptr;
            }
            if (PyList_Append(pieces.get(), replaced.get()) < 0) return nullptr;
            done = match_span(match).end;
        }
        Ref empty = Ref::steal(PyUnicode_FromStringAndSize("", 0));
        return empty ? PyUnicode_Join(empty.get(), pieces.get()) : nullptr;
    } catch (const std::exception& error) {
        return raise_core_error(error);
    }
}

}  // namespace tempiro::python::prose
