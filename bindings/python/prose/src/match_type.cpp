#include "match_type.hpp"

#include "convert.hpp"
#include "expr_fields.hpp"
#include "params.hpp"
#include "reading_type.hpp"

namespace tempiro::python::prose {
namespace {

PyTypeObject* match_type = nullptr;

struct PyDateMatch {
    PyObject_HEAD
    PyObject* text;
    Span span;
    HumanDateExpr expr;
};

PyDateMatch* as_match(PyObject* self) { return reinterpret_cast<PyDateMatch*>(self); }

PyObject* make(PyObject* text, Span span, const HumanDateExpr& expr) {
    PyObject* object = PyType_GenericAlloc(match_type, 0);
    if (object == nullptr) return nullptr;
    Py_INCREF(text);
    as_match(object)->text = text;
    as_match(object)->span = span;
    as_match(object)->expr = expr;
    return object;
}

std::optional<Py_ssize_t> utf8_length(PyObject* str) {
    Py_ssize_t size = 0;
    if (PyUnicode_AsUTF8AndSize(str, &size) == nullptr) return std::nullopt;
    return size;
}

// DateMatch(text, start, end, byte_start, byte_end, kind, fields): what a
// pickle holds, checked to be one phrase that findall could have given.
PyObject* match_new(PyTypeObject*, PyObject* args, PyObject* kwargs) {
    PyObject *text = nullptr, *kind = nullptr, *fields = nullptr;
    Span span{};
    static const char* keywords[] = {"text", "start", "end", "byte_start", "byte_end", "kind",
                                     "fields", nullptr};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "UnnnnUO!:DateMatch",
                                     const_cast<char**>(keywords), &text, &span.start, &span.end,
                                     &span.byte_start, &span.byte_end, &kind, &PyDict_Type,
                                     &fields)) {
        return nullptr;
    }
    // A plain str, whatever subclass the caller gave.
    Ref copy = Ref::steal(PyUnicode_FromObject(text));
    if (!copy) return nullptr;
    const std::optional<Py_ssize_t> bytes = utf8_length(copy.get());
    if (!bytes) return nullptr;
    if (span.start < 0 || span.end - span.start != PyUnicode_GET_LENGTH(text) ||
        span.byte_start < 0 || span.byte_end - span.byte_start != *bytes ||
        span.byte_start < span.start) {
        PyErr_SetString(PyExc_ValueError,
                        "the spans of a DateMatch must be as long as its text, in characters "
                        "and in UTF-8 bytes");
        return nullptr;
    }
    const std::optional<HumanDateExpr> expr = expr_from_fields(kind, fields);
    if (!expr) return nullptr;
    return make(copy.get(), span, *expr);
}

void match_dealloc(PyObject* self) {
    Py_XDECREF(as_match(self)->text);
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

PyObject* match_richcompare(PyObject* self, PyObject* other, int op) {
    if ((op != Py_EQ && op != Py_NE) || Py_TYPE(other) != match_type) Py_RETURN_NOTIMPLEMENTED;
    const PyDateMatch* a = as_match(self);
    const PyDateMatch* b = as_match(other);
    const int same_text = PyUnicode_Compare(a->text, b->text);
    if (same_text == -1 && PyErr_Occurred()) return nullptr;
    const bool equal = same_text == 0 && a->span.start == b->span.start &&
                       a->span.end == b->span.end && a->span.byte_start == b->span.byte_start &&
                       a->span.byte_end == b->span.byte_end && a->expr == b->expr;
    return PyBool_FromLong(equal == (op == Py_EQ));
}

Py_hash_t match_hash(PyObject* self) {
    const PyDateMatch* m = as_match(self);
    Py_hash_t hash = PyObject_Hash(m->text);
    if (hash == -1) return -1;
    const auto mix = [&hash](std::uint64_t value) {
        hash = static_cast<Py_hash_t>(static_cast<std::uint64_t>(hash) * 1000003u ^ value);
    };
    mix(static_cast<std::uint64_t>(m->span.start));
    mix(static_cast<std::uint64_t>(m->span.byte_start));
    mix(static_cast<std::uint64_t>(m->expr.tag()));
    mix(m->expr.tag() == HumanDateExpr::Tag::InNDays ? m->expr.count()
                                                     : static_cast<std::uint64_t>(m->expr.weekday()));
    return hash == -1 ? -2 : hash;
}

PyObject* match_repr(PyObject* self) {
    const PyDateMatch* m = as_match(self);
    return PyUnicode_FromFormat("<DateMatch %R span=(%zd, %zd) kind='%s'>", m->text, m->span.start,
                                m->span.end, kind_name(m->expr));
}

PyObject* match_reduce(PyObject* self, PyObject*) {
    const PyDateMatch* m = as_match(self);
    Ref fields = Ref::steal(fields_dict(m->expr));
    if (!fields) return nullptr;
    return Py_BuildValue("O(OnnnnsO)", reinterpret_cast<PyObject*>(match_type), m->text,
                         m->span.start, m->span.end, m->span.byte_start, m->span.byte_end,
                         kind_name(m->expr), fields.get());
}

PyObject* match_span_method(PyObject* self, PyObject*) {
    return Py_BuildValue("(nn)", as_match(self)->span.start, as_match(self)->span.end);
}

// The reference day of reading() and date(), which take no choices yet: the
// library's forms have one reading each.
std::optional<CalendarDate> today_argument(const char* function, PyObject* const* args,
                                           Py_ssize_t nargs, PyObject* kwnames) {
    static constexpr Parameter list[] = {{"today", true}};
    PyObject* today = nullptr;
    if (!bind({function, list, 1}, args, nargs, kwnames, &today)) return std::nullopt;
    std::optional<CalendarDate> day = calendar_date(today);
    if (!day) wrap_argument_error("today");
    return day;
}

PyObject* match_reading(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                        PyObject* kwnames) {
    const auto today = today_argument("DateMatch.reading()", args, nargs, kwnames);
    return today ? reading_of(as_match(self)->expr, *today) : nullptr;
}

PyObject* match_date(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    const auto today = today_argument("DateMatch.date()", args, nargs, kwnames);
    return today ? date_of(as_match(self)->expr, *today) : nullptr;
}

PyObject* get_text(PyObject* self, void*) {
    Py_INCREF(as_match(self)->text);
    return as_match(self)->text;
}
PyObject* get_start(PyObject* self, void*) { return PyLong_FromSsize_t(as_match(self)->span.start); }
PyObject* get_end(PyObject* self, void*) { return PyLong_FromSsize_t(as_match(self)->span.end); }
PyObject* get_byte_start(PyObject* self, void*) {
    return PyLong_FromSsize_t(as_match(self)->span.byte_start);
}
PyObject* get_byte_end(PyObject* self, void*) {
    return PyLong_FromSsize_t(as_match(self)->span.byte_end);
}
PyObject* get_kind(PyObject* self, void*) {
    return PyUnicode_FromString(kind_name(as_match(self)->expr));
}
PyObject* get_fields(PyObject* self, void*) {
    Ref fields = Ref::steal(fields_dict(as_match(self)->expr));
    return fields ? PyDictProxy_New(fields.get()) : nullptr;
}

// The tempiro module's own expression for the phrase, as tempiro.parse reads
// its lower-case form.
PyObject* get_expr(PyObject* self, void*) {
    Ref tempiro = Ref::steal(PyImport_ImportModule("tempiro"));
    if (!tempiro) return nullptr;
    Ref lower = Ref::steal(PyObject_CallMethod(as_match(self)->text, "lower", nullptr));
    if (!lower) return nullptr;
    return PyObject_CallMethod(tempiro.get(), "parse", "Os", lower.get(), "pt-BR");
}

#define TEMPIRO_FAST(f) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f))

PyMethodDef match_methods[] = {
    {"span", match_span_method, METH_NOARGS, "span($self)\n--\n\n(start, end), as str indices."},
    {"reading", TEMPIRO_FAST(match_reading), METH_FASTCALL | METH_KEYWORDS,
     "reading($self, today)\n--\n\nWhat the phrase names, counted from the day `today`."},
    {"date", TEMPIRO_FAST(match_date), METH_FASTCALL | METH_KEYWORDS,
     "date($self, today)\n--\n\nThe one day the phrase names from `today`, or None."},
    {"__reduce__", match_reduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

#undef TEMPIRO_FAST

PyGetSetDef match_getset[] = {
    {"text", get_text, nullptr, "The phrase as the text has it.", nullptr},
    {"start", get_start, nullptr, "Index of its first character in the str.", nullptr},
    {"end", get_end, nullptr, "Index after its last character in the str.", nullptr},
    {"byte_start", get_byte_start, nullptr, "Offset of its first byte in the UTF-8.", nullptr},
    {"byte_end", get_byte_end, nullptr, "Offset after its last byte in the UTF-8.", nullptr},
    {"kind", get_kind, nullptr, "What kind of phrase it is, such as 'RelativeDay'.", nullptr},
    {"fields", get_fields, nullptr, "Its fields, a read-only mapping.", nullptr},
    {"expr", get_expr, nullptr, "The tempiro module's expression for it, or None.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot match_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(match_new)},
    {Py_tp_dealloc, reinterpret_cast<void*>(match_dealloc)},
    {Py_tp_richcompare, reinterpret_cast<void*>(match_richcompare)},
    {Py_tp_hash, reinterpret_cast<void*>(match_hash)},
    {Py_tp_repr, reinterpret_cast<void*>(match_repr)},
    {Py_tp_methods, match_methods},
    {Py_tp_getset, match_getset},
    {Py_tp_doc, const_cast<char*>("A date phrase found in a text.")},
    {0, nullptr},
};

// Holds a str and plain values only: no cycles, no garbage collector.
PyType_Spec match_spec = {
    "tempiro_prose.DateMatch",
    static_cast<int>(sizeof(PyDateMatch)),
    0,
    Py_TPFLAGS_DEFAULT,
    match_slots,
};

}  // namespace

bool add_match_type(PyObject* module) {
    if (match_type == nullptr) {
        match_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&match_spec));
        if (match_type == nullptr) return false;
    }
    Py_INCREF(match_type);
    if (PyModule_AddObject(module, "DateMatch", reinterpret_cast<PyObject*>(match_type)) < 0) {
        Py_DECREF(match_type);
        return false;
    }
    return true;
}

PyObject* new_match(PyObject* text, Span span, const HumanDateExpr& expr) {
    return make(text, span, expr);
}

bool is_match(PyObject* object) noexcept { return Py_TYPE(object) == match_type; }
const HumanDateExpr& match_expr(PyObject* match) noexcept { return as_match(match)->expr; }
PyObject* match_text(PyObject* match) noexcept { return as_match(match)->text; }
Span match_span(PyObject* match) noexcept { return as_match(match)->span; }

}  // namespace tempiro::python::prose
