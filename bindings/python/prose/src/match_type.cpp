/*
 * Implements the Python object that carries one found date phrase: its text, its spans and the
 * plain values from which the phrase can be rebuilt. Matches enter from C++ through new_match, or
 * from Python and pickles through match_new, and both end in make. Reading goes the other way:
 * phrase_of rebuilds the WidePhrase, and fields_of turns it into the dict that the fields
 * attribute, comparison and pickling share. The pointer to the type is process-wide state set by
 * add_match_type, which must have run before a match is made.
 */
#include "match_type.hpp"

#include "convert.hpp"
#include "expr_fields.hpp"
#include "options.hpp"
#include "params.hpp"
#include "reading_type.hpp"

#include <new>
#include <optional>
#include <span>
#include <string>

namespace tempiro::python::prose {
namespace {

// Null until add_match_type has run, then one strong reference that the process keeps. make
// allocates from it, match_richcompare tests against it and match_reduce names it as the callable.
PyTypeObject* match_type = nullptr;

// A phrase's plain values, its fields (as many as the object's size says)
// right after them: a match of the library's forms, which has none, takes
// about a hundred bytes, one with a few fields a few hundred, each from the
// interpreter's own small-object allocator.
struct PyDateMatch {
    // Must come first, so that a PyObject pointer and a PyDateMatch pointer are the same address.
    // Its ob_size, read with Py_SIZE, is the number of fields stored behind the struct.
    PyObject_VAR_HEAD
    PyObject* text;
    Span span;
    // Built in place by make and destroyed by hand in match_dealloc, since the interpreter
    // allocates and frees raw memory. It is set whenever `wide` is false, which kind_of relies on;
    // a phrase of the wide reading may lack it.
    std::optional<HumanDateExpr> expr;
    WideKind kind;
    // True for a phrase of the wide reading, false for one of the library's forms. It decides
    // which source names the kind and the fields, and whether a pickle carries a separate expr.
    bool wide;
};

// The struct's size rounded up to the alignment of WideField: a size of 100 with an alignment of 8
// would give (100 + 7) / 8 * 8 = 104. make, fields_at and the type's basic size in match_spec must
// agree on this offset, or fields would be written outside the memory allocated for them.
constexpr std::size_t fields_offset =
    (sizeof(PyDateMatch) + alignof(WideField) - 1) / alignof(WideField) * alignof(WideField);

PyDateMatch* as_match(PyObject* self) { return reinterpret_cast<PyDateMatch*>(self); }

// The address is meaningful only for indices below Py_SIZE(m); with no fields it points just past
// the fixed part and must not be read.
const WideField* fields_at(const PyDateMatch* m) {
    return reinterpret_cast<const WideField*>(reinterpret_cast<const char*>(m) + fields_offset);
}

// The phrase again, as the core gave it (its byte span that of the match).
// Its fields are the grammar's, checked when the match was made; a phrase
// of more than WidePhrase::inline_fields may throw std::bad_alloc.
WidePhrase phrase_of(const PyDateMatch* m) {
    WidePhrase phrase;
    phrase.begin = static_cast<std::size_t>(m->span.byte_start);
    phrase.end = static_cast<std::size_t>(m->span.byte_end);
    phrase.kind = m->kind;
    phrase.expr = m->expr;
    const WideField* fields = fields_at(m);
    for (Py_ssize_t i = 0; i < Py_SIZE(m); ++i) {
        // An empty word marks a field that holds a number, the same test that wide_fields_dict
        // makes. A word field is therefore never empty, and set_wide_fields refuses an empty str
        // for that reason.
        if (fields[i].word.empty()) {
            phrase.set(fields[i].name, fields[i].number);
        } else {
            phrase.set(fields[i].name, fields[i].word);
        }
    }
    return phrase;
}

// The same, false with MemoryError set where it would throw.
bool phrase_of(const PyDateMatch* m, WidePhrase& phrase) {
    // The methods called by the interpreter use this overload, because a C++ exception must not
    // travel through the interpreter's C frames.
    try {
        phrase = phrase_of(m);
        return true;
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return false;
    }
}

// Makes the object in one go: the allocation is the only step that reports failure, so there is no
// half-built match to take apart. It checks nothing about the phrase or the spans; match_new does
// that before calling, and a caller of new_match must pass values that already agree.
PyObject* make(PyObject* text, Span span, const WidePhrase& phrase, bool wide) {
    const WideFields fields = phrase.fields();
    // The memory comes zeroed, with the field count in ob_size and, as this is a heap type, a
    // reference taken on the type, which match_dealloc gives back.
    PyObject* object = PyType_GenericAlloc(match_type, static_cast<Py_ssize_t>(fields.size()));
    if (object == nullptr) return nullptr;
    // The match owns its own reference to the text, so the caller keeps the one it had.
    Py_INCREF(text);
    PyDateMatch* m = as_match(object);
    m->text = text;
    m->span = span;
    // No constructor has run on this memory, so the optional is constructed in place; plain
    // assignment would treat the raw bytes as a living object.
    new (&m->expr) std::optional<HumanDateExpr>(phrase.expr);
    m->kind = phrase.kind;
    m->wide = wide;
    char* place = reinterpret_cast<char*>(object) + fields_offset;
    for (const WideField& f : fields) {
        // Fields are copied one after another in the phrase's order. match_dealloc runs no
        // destructor for them, so WideField must stay a type that owns nothing.
        new (place) WideField(f);
        place += sizeof(WideField);
    }
    return object;
}

// Whether the phrase's fields are the library expression's.
bool library_fields(bool has_expr, WideKind kind, bool wide) {
    // A wide phrase of another kind can carry an expression too, but then its fields are still the
    // wide reading's own. Only kind Library hands the fields over to the expression.
    return has_expr && (!wide || kind == WideKind::Library);
}
bool library_fields(const WidePhrase& p, bool wide) {
    return library_fields(p.expr.has_value(), p.kind, wide);
}

// A kind's name: the library expression's variant for the library's forms,
// the wide kind's name otherwise.
const char* kind_of(const std::optional<HumanDateExpr>& expr, WideKind kind, bool wide) noexcept {
    // Dereferences expr without a test, so a phrase that is not wide must have one. match_new
    // refuses to build such a match without it.
    if (!wide) return kind_name(*expr);
    return wide_kind_name(kind).data();  // the names are literals, so end in a NUL
}

std::optional<WideKind> wide_kind(PyObject* kind) {
    // Tries the kinds by number, which needs the enumerators to run from 0 without gaps and
    // Holiday to be the last. A kind added after it would not be recognised here, and match_new
    // would then take its name for one of the library's variants.
    for (int k = 0; k <= static_cast<int>(WideKind::Holiday); ++k) {
        const std::string_view name = wide_kind_name(static_cast<WideKind>(k));
        // The copy into a std::string gives the comparison the closing NUL it needs, which a
        // string_view does not promise.
        if (PyUnicode_CompareWithASCIIString(kind, std::string(name).c_str()) == 0) {
            return static_cast<WideKind>(k);
        }
    }
    return std::nullopt;
}

// Returns a new dict, or null with the exception set. The dict takes its own references to key and
// value, so the Refs drop theirs at the end of each turn.
PyObject* wide_fields_dict(const WidePhrase& phrase) {
    Ref dict = Ref::steal(PyDict_New());
    if (!dict) return nullptr;
    for (const WideField& f : phrase.fields()) {
        Ref key = Ref::steal(PyUnicode_FromStringAndSize(f.name.data(), static_cast<Py_ssize_t>(f.name.size())));
        Ref value = Ref::steal(f.word.empty() ? PyLong_FromLongLong(f.number)
                                              : PyUnicode_FromStringAndSize(f.word.data(),
                                                                            static_cast<Py_ssize_t>(f.word.size())));
        // Both objects are tested only here: when either could not be made, its exception is
        // already set and the Ref of the other releases it.
        if (!key || !value || PyDict_SetItem(dict.get(), key.get(), value.get()) < 0) return nullptr;
    }
    return dict.release();
}

// The fields a DateMatch shows: the library expression's for its forms, with
// what the wide reading adds to them (such as "tense") under names the
// expression does not use; the wide reading's own otherwise.
PyObject* fields_of(const WidePhrase& phrase, bool wide) {
    // For a phrase of the library's forms the result is the expression's dict alone. For a wide
    // phrase of kind Library it is that dict plus the wide fields, and for the rest the wide
    // fields alone.
    if (!library_fields(phrase, wide)) return wide_fields_dict(phrase);
    Ref fields = Ref::steal(fields_dict(*phrase.expr));
    Ref added = fields && wide ? Ref::steal(wide_fields_dict(phrase)) : Ref();
    if (!fields || (wide && !added)) return nullptr;
    // The final 0 means that a key already present keeps its value, so the expression's fields win
    // over added ones of the same name.
    if (wide && PyDict_Merge(fields.get(), added.get(), 0) < 0) return nullptr;
    return fields.release();
}

// The id of a str among the wide grammar's names and words, wide_no_id for
// any other (one that is not valid UTF-8 included).
std::uint16_t grammar_id(PyObject* str) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(str, &size);
    if (data == nullptr) {
        // The encoding error of a lone surrogate is dropped, since such a str just counts as
        // unknown and set_wide_fields raises its own ValueError that names it.
        PyErr_Clear();
        return detail::wide_no_id;
    }
    return detail::wide_id(std::string_view(data, static_cast<std::size_t>(size)));
}

// The fields of the wide reading: no more than a phrase holds, each named
// with one of the grammar's names and holding an int or one of its words,
// as only such a phrase could have been found.
bool set_wide_fields(PyObject* fields, WidePhrase& phrase) {
    // The phrase must come in without fields, because the check after the loop compares its count
    // with the size of the dict. A `break` in the loop leaves the phrase short, and that check
    // then raises the error: with two entries, the second holding a float, the phrase has one
    // field against two.
    PyObject *key = nullptr, *value = nullptr;
    Py_ssize_t at = 0;
    try {
        while (PyDict_Next(fields, &at, &key, &value)) {
            if (!PyUnicode_Check(key) ||
                PyDict_GET_SIZE(fields) > static_cast<Py_ssize_t>(WidePhrase::max_fields)) {
                break;
            }
            const std::uint16_t name = grammar_id(key);
            if (name == detail::wide_no_id) {
                PyErr_Format(PyExc_ValueError, "%R is not the name of a phrase's field", key);
                return false;
            }
            // The grammar's own text for the name is stored, not the characters of the caller's
            // str, which may be gone before the match is. The word below is treated the same way.
            const std::string_view name_text = detail::wide_text(name);
            // Only an exact int passes. A bool is a subclass of int, so True ends in the error
            // below instead of being stored as 1.
            if (PyLong_CheckExact(value)) {
                const long long number = PyLong_AsLongLong(value);
                // -1 is both a valid number and the sign of failure, so the pending exception
                // tells them apart. An int too large for 64 bits leaves here with its
                // OverflowError.
                if (number == -1 && PyErr_Occurred()) return false;
                phrase.set(name_text, static_cast<std::int64_t>(number));
            } else if (PyUnicode_Check(value) && PyUnicode_GET_LENGTH(value) > 0) {
                const std::uint16_t word = grammar_id(value);
                if (word == detail::wide_no_id) {
                    PyErr_Format(PyExc_ValueError, "the field %R holds %R, not a word of a phrase",
                                 key, value);
                    return false;
                }
                phrase.set(name_text, detail::wide_text(word));
            } else {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return false;
    }
    // Also catches two entries that end up as one field of the phrase, since the counts then
    // differ.
    if (phrase.fields().size() != static_cast<std::size_t>(PyDict_GET_SIZE(fields))) {
        PyErr_Format(PyExc_ValueError, "not the fields of a phrase: %R", fields);
        return false;
    }
    return true;
}

// DateMatch(text, start, end, byte_start, byte_end, kind, fields, expr=None):
// what a pickle holds, checked to be one phrase that findall could have
// given. `expr` is the (kind, fields) of the library expression inside a
// phrase of the wide reading, when it has one.
PyObject* match_new(PyTypeObject*, PyObject* args, PyObject* kwargs) {
    PyObject *text = nullptr, *kind = nullptr, *fields = nullptr, *expr = Py_None;
    Span span{};
    static const char* keywords[] = {"text", "start", "end", "byte_start", "byte_end", "kind",
                                     "fields", "expr", nullptr};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "UnnnnUO!|O:DateMatch",
                                     const_cast<char**>(keywords), &text, &span.start, &span.end,
                                     &span.byte_start, &span.byte_end, &kind, &PyDict_Type,
                                     &fields, &expr)) {
        return nullptr;
    }
    // A plain str, whatever subclass the caller gave.
    Ref copy = Ref::steal(PyUnicode_FromObject(text));
    if (!copy) return nullptr;
    Py_ssize_t bytes = 0;
    // Besides giving the length in bytes, this fails with UnicodeEncodeError on a lone surrogate,
    // which has no UTF-8.
    if (PyUnicode_AsUTF8AndSize(copy.get(), &bytes) == nullptr) return nullptr;
    // The text fixes both lengths. "amanhã" has 6 characters and 7 bytes, so (10, 16) with (12,
    // 19) is accepted and (10, 16) with (12, 18) is not. A byte_start below start is impossible,
    // because each character before the phrase takes at least one byte.
    if (span.start < 0 || span.end - span.start != PyUnicode_GET_LENGTH(text) ||
        span.byte_start < 0 || span.byte_end - span.byte_start != bytes ||
        span.byte_start < span.start) {
        PyErr_SetString(PyExc_ValueError,
                        "the spans of a DateMatch must be as long as its text, in characters "
                        "and in UTF-8 bytes");
        return nullptr;
    }
    WidePhrase phrase;
    phrase.begin = static_cast<std::size_t>(span.byte_start);
    phrase.end = static_cast<std::size_t>(span.byte_end);
    // The wide kinds are tried first; any other name is taken as a variant of the library
    // expression, and expr_from_fields decides whether it is one.
    const std::optional<WideKind> wide = wide_kind(kind);
    if (!wide) {
        if (expr != Py_None) {
            PyErr_SetString(PyExc_ValueError, "a phrase of the library's forms has no separate expr");
            return nullptr;
        }
        phrase.expr = expr_from_fields(kind, fields);
        if (!phrase.expr) return nullptr;
        return make(copy.get(), span, phrase, false);
    }
    phrase.kind = *wide;
    if (expr != Py_None) {
        PyObject *expr_kind = nullptr, *expr_fields = nullptr;
        // The two results are borrowed from the tuple, which args or kwargs keep alive through the
        // call.
        if (!PyArg_ParseTuple(expr, "UO!:expr", &expr_kind, &PyDict_Type, &expr_fields)) return nullptr;
        phrase.expr = expr_from_fields(expr_kind, expr_fields);
        if (!phrase.expr) return nullptr;
    }
    if (*wide == WideKind::Library) {
        if (!phrase.expr) {
            PyErr_SetString(PyExc_ValueError, "a phrase of kind 'library' needs its expr");
            return nullptr;
        }
        // The expression's own fields, and the rest as the wide reading's.
        Ref own = Ref::steal(fields_dict(*phrase.expr));
        // A copy, because entries are deleted from it below and the caller's dict must stay as it
        // was.
        Ref rest = own ? Ref::steal(PyDict_Copy(fields)) : Ref();
        if (!rest) return nullptr;
        PyObject *key = nullptr, *value = nullptr;
        Py_ssize_t at = 0;
        // Takes the expression's fields out of the given ones. If the expression gives {a: 3},
        // then {a: 3, b: 5} leaves {b: 5} for set_wide_fields, while {a: 4, b: 5} or {b: 5} alone
        // is refused. Without this step the expression's names would be put to the wide grammar,
        // and the match could show fields that contradict its expr.
        while (PyDict_Next(own.get(), &at, &key, &value)) {
            PyObject* given = PyDict_GetItemWithError(rest.get(), key);
            // A missing field counts as different, so it gives the same error as a wrong value.
            const int same = given ? PyObject_RichCompareBool(given, value, Py_EQ) : 0;
            if (same < 0) return nullptr;
            if (!same) {
                PyErr_Format(PyExc_ValueError, "the fields %R are not those of its expr", fields);
                return nullptr;
            }
            if (PyDict_DelItem(rest.get(), key) < 0) return nullptr;
        }
        if (!set_wide_fields(rest.get(), phrase)) return nullptr;
    } else if (!set_wide_fields(fields, phrase)) {
        return nullptr;
    }
    return make(copy.get(), span, phrase, true);
}

void match_dealloc(PyObject* self) {
    Py_XDECREF(as_match(self)->text);
    using Expr = std::optional<HumanDateExpr>;
    // Must run before tp_free, which hands back the memory without knowing of C++ members.
    as_match(self)->expr.~Expr();
    // Read before the object is freed, since self may not be touched afterwards. The type's
    // reference goes last because tp_free is still reached through it.
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

// Equal when what they show is: kind, expression and fields.
int same_phrase(const PyDateMatch* a, const PyDateMatch* b) {
    // The plain values are compared first, so the dicts are built only for matches that agree on
    // them.
    if (a->wide != b->wide || a->kind != b->kind || a->expr != b->expr) {
        return 0;
    }
    // Returns 1 or 0, or -1 with an exception set. Comparing dicts rather than the stored arrays
    // makes the order of the fields irrelevant.
    WidePhrase pa, pb;
    if (!phrase_of(a, pa) || !phrase_of(b, pb)) return -1;
    Ref x = Ref::steal(fields_of(pa, a->wide));
    Ref y = Ref::steal(fields_of(pb, b->wide));
    if (!x || !y) return -1;
    return PyObject_RichCompareBool(x.get(), y.get(), Py_EQ);
}

PyObject* match_richcompare(PyObject* self, PyObject* other, int op) {
    // The type does not allow subclasses, so an exact type test is enough. Ordering and other
    // types give NotImplemented, which lets Python try the other operand.
    if ((op != Py_EQ && op != Py_NE) || Py_TYPE(other) != match_type) Py_RETURN_NOTIMPLEMENTED;
    const PyDateMatch* a = as_match(self);
    const PyDateMatch* b = as_match(other);
    const int same_text = PyUnicode_Compare(a->text, b->text);
    // PyUnicode_Compare returns -1 for "less" as well as for failure, so the exception must be
    // looked at too.
    if (same_text == -1 && PyErr_Occurred()) return nullptr;
    const bool spans = same_text == 0 && a->span.start == b->span.start &&
                       a->span.end == b->span.end && a->span.byte_start == b->span.byte_start &&
                       a->span.byte_end == b->span.byte_end;
    const int phrases = spans ? same_phrase(a, b) : 0;
    if (phrases < 0) return nullptr;
    const bool equal = spans && phrases == 1;
    // For equal matches, == computes true == true and gives True, while != computes true == false
    // and gives False.
    return PyBool_FromLong(equal == (op == Py_EQ));
}

// Mixes in only values that match_richcompare also compares, so equal matches have equal hashes.
// The ends and the wide fields are left out, which can cause collisions but not wrong results.
Py_hash_t match_hash(PyObject* self) {
    const PyDateMatch* m = as_match(self);
    Py_hash_t hash = PyObject_Hash(m->text);
    if (hash == -1) return -1;
    const auto mix = [&hash](std::uint64_t value) {
        // Done in unsigned arithmetic, where overflow wraps; in the signed Py_hash_t it would be
        // undefined.
        hash = static_cast<Py_hash_t>(static_cast<std::uint64_t>(hash) * 1000003u ^ value);
    };
    mix(static_cast<std::uint64_t>(m->span.start));
    mix(static_cast<std::uint64_t>(m->span.byte_start));
    // Doubling the kind leaves the lowest bit free for `wide`: kind 3 gives 6 without it and 7
    // with it, so no two pairs share a value.
    mix(static_cast<std::uint64_t>(m->kind) * 2 + m->wide);
    if (m->expr) {
        const HumanDateExpr& e = *m->expr;
        mix(static_cast<std::uint64_t>(e.tag()));
        mix(e.tag() == HumanDateExpr::Tag::InNDays ? e.count() : static_cast<std::uint64_t>(e.weekday()));
    }
    // A tp_hash result of -1 means that an exception was raised, so a hash that happens to be -1
    // becomes -2.
    return hash == -1 ? -2 : hash;
}

PyObject* match_repr(PyObject* self) {
    const PyDateMatch* m = as_match(self);
    return PyUnicode_FromFormat("<DateMatch %R span=(%zd, %zd) kind='%s'>", m->text, m->span.start,
                                m->span.end, match_kind(self));
}

// Returns the pair (DateMatch, arguments), in the order match_new parses, so that calling one with
// the other rebuilds an equal match. A change to the arguments there must be made here as well.
PyObject* match_reduce(PyObject* self, PyObject*) {
    const PyDateMatch* m = as_match(self);
    WidePhrase phrase;
    if (!phrase_of(m, phrase)) return nullptr;
    Ref fields = Ref::steal(fields_of(phrase, m->wide));
    if (!fields) return nullptr;
    // The seven-argument form leaves expr at its default, as match_new refuses a separate expr for
    // the library's forms.
    if (!m->wide) {
        return Py_BuildValue("O(OnnnnsO)", reinterpret_cast<PyObject*>(match_type), m->text,
                             m->span.start, m->span.end, m->span.byte_start, m->span.byte_end,
                             match_kind(self), fields.get());
    }
    Ref expr = Ref::borrow(Py_None);
    if (m->expr) {
        Ref expr_fields = Ref::steal(fields_dict(*m->expr));
        if (!expr_fields) return nullptr;
        expr = Ref::steal(Py_BuildValue("(sO)", kind_name(*m->expr), expr_fields.get()));
        if (!expr) return nullptr;
    }
    return Py_BuildValue("O(OnnnnsOO)", reinterpret_cast<PyObject*>(match_type), m->text,
                         m->span.start, m->span.end, m->span.byte_start, m->span.byte_end,
                         match_kind(self), fields.get(), expr.get());
}

PyObject* match_span_method(PyObject* self, PyObject*) {
    return Py_BuildValue("(nn)", as_match(self)->span.start, as_match(self)->span.end);
}

// The reference day of reading() and date(), and the readings' choices as
// keywords.
bool day_and_choices(const char* function, PyObject* const* args, Py_ssize_t nargs,
                     PyObject* kwnames, CalendarDate& day, ReadChoices& choices) {
    static constexpr Parameter list[] = {{"today", true}};
    PyObject* today = nullptr;
    Ref extra;
    // Keywords other than `today` are collected in `extra`, which read_choices accepts as null
    // when there are none. The choices are checked before the day, so a bad choice is reported
    // first.
    if (!bind({function, list, 1}, args, nargs, kwnames, &today, &extra)) return false;
    if (!read_choices(function, extra.get(), choices)) return false;
    const std::optional<CalendarDate> read = calendar_date(today);
    if (!read) {
        wrap_argument_error("today");
        return false;
    }
    day = *read;
    return true;
}

PyObject* match_reading(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                        PyObject* kwnames) {
    CalendarDate today;
    ReadChoices choices;
    if (!day_and_choices("DateMatch.reading()", args, nargs, kwnames, today, choices)) return nullptr;
    WidePhrase phrase;
    if (!phrase_of(as_match(self), phrase)) return nullptr;
    return reading_of(phrase, today, choices);
}

PyObject* match_date(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    CalendarDate today;
    ReadChoices choices;
    if (!day_and_choices("DateMatch.date()", args, nargs, kwnames, today, choices)) return nullptr;
    WidePhrase phrase;
    if (!phrase_of(as_match(self), phrase)) return nullptr;
    return date_of(phrase, today, choices);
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
PyObject* get_kind(PyObject* self, void*) { return PyUnicode_FromString(match_kind(self)); }
PyObject* get_fields(PyObject* self, void*) {
    WidePhrase phrase;
    if (!phrase_of(as_match(self), phrase)) return nullptr;
    Ref fields = Ref::steal(fields_of(phrase, as_match(self)->wide));
    // The proxy holds the dict after the Ref lets go. Each access builds a new dict, so nothing
    // done with one result can reach the match.
    return fields ? PyDictProxy_New(fields.get()) : nullptr;
}

// The tempiro module's own expression for a phrase of the library's forms,
// as tempiro.parse reads its lower-case form; None for other phrases.
PyObject* get_expr(PyObject* self, void*) {
    const PyDateMatch* m = as_match(self);
    // Tests the same condition as fields_of, so a wide phrase of another kind gives None even when
    // it carries an expression.
    if (!library_fields(m->expr.has_value(), m->kind, m->wide)) Py_RETURN_NONE;
    // Imported on access, so finding phrases does not depend on that module being loaded.
    Ref tempiro = Ref::steal(PyImport_ImportModule("tempiro"));
    if (!tempiro) return nullptr;
    Ref lower = Ref::steal(PyObject_CallMethod(as_match(self)->text, "lower", nullptr));
    if (!lower) return nullptr;
    return PyObject_CallMethod(tempiro.get(), "parse", "Os", lower.get(), "pt-BR");
}

// METH_FASTCALL functions have another signature than PyCFunction. The step through void (*)()
// keeps compilers from warning about the cast, and the flags in the table tell the interpreter how
// to call them, so the two must match.
#define TEMPIRO_FAST(f) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f))

// The type refers to this table for as long as it lives, so it has static storage. The part of a
// doc before "--" becomes the signature that Python's inspect shows.
PyMethodDef match_methods[] = {
    {"span", match_span_method, METH_NOARGS, "span($self)\n--\n\n(start, end), as str indices."},
    {"reading", TEMPIRO_FAST(match_reading), METH_FASTCALL | METH_KEYWORDS,
     "reading($self, today, **choices)\n--\n\nWhat the phrase names, counted from the day `today`."},
    {"date", TEMPIRO_FAST(match_date), METH_FASTCALL | METH_KEYWORDS,
     "date($self, today, **choices)\n--\n\nThe one day the phrase names from `today`, or None."},
    {"__reduce__", match_reduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

#undef TEMPIRO_FAST

// The null in the setter's place makes each attribute read-only, which the hash needs in order to
// stay constant.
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
    static_cast<int>(fields_offset),
    static_cast<int>(sizeof(WideField)),
    Py_TPFLAGS_DEFAULT,
    match_slots,
};

}  // namespace

bool add_match_type(PyObject* module) {
    if (match_type == nullptr) {
        match_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&match_spec));
        if (match_type == nullptr) return false;
    }
    // PyModule_AddObject takes over a reference only when it succeeds. The extra one is for the
    // module, and is given back on failure, so that match_type keeps its own either way.
    Py_INCREF(match_type);
    if (PyModule_AddObject(module, "DateMatch", reinterpret_cast<PyObject*>(match_type)) < 0) {
        Py_DECREF(match_type);
        return false;
    }
    return true;
}

PyObject* new_match(PyObject* text, Span span, const WidePhrase& phrase, bool wide) {
    return make(text, span, phrase, wide);
}

// Throws where the checked phrase_of would set MemoryError, so a caller must catch before
// returning to Python. Like the two functions below, it casts without testing the type and must be
// given a DateMatch.
WidePhrase match_phrase(PyObject* match) { return phrase_of(as_match(match)); }
PyObject* match_text(PyObject* match) noexcept { return as_match(match)->text; }
Span match_span(PyObject* match) noexcept { return as_match(match)->span; }

// Names the kind of a phrase without making a match of it; the phrase must have its expr when
// `wide` is false.
const char* phrase_kind(const WidePhrase& phrase, bool wide) noexcept {
    return kind_of(phrase.expr, phrase.kind, wide);
}

const char* match_kind(PyObject* match) noexcept {
    const PyDateMatch* m = as_match(match);
    return kind_of(m->expr, m->kind, m->wide);
}

}  // namespace tempiro::python::prose
