/*
 * Turns the keyword arguments of the Python functions into scan options and reading choices, and
 * runs the scan they select over UTF-8 text. The wide grammar and the library's own forms give
 * different result types; library_phrase brings the second to the first, so callers handle only
 * WidePhrase. scan_utf8 returns all phrases, while first_in_utf8 stops a long text at its first
 * one. The readers return false with a Python exception set.
 */
#include "options.hpp"

#include "tempiro/prose.hpp"
#include "tempiro/stream.hpp"
#include "tempiro/wide_stream.hpp"

#include <string>

namespace tempiro::python::prose {
namespace {

// Copies the span and the expression only; the kind keeps its default and no fields are set.
WidePhrase library_phrase(const Match& m) {
    WidePhrase p;
    p.begin = m.begin;
    p.end = m.end;
    p.expr = m.expr;
    return p;
}

// Keeps the stream's first phrase and stops it there.
struct FirstPhrase {
    // Stays empty when the stream ends without a phrase, which first_in_utf8 returns as no result.
    std::optional<WidePhrase> found;

    void bytes(std::string_view) noexcept {}
    bool phrase(const StreamPhrase<WidePhrase>& p) {
        found = p.phrase;
        // The offsets of the stream replace those inside the phrase. The overload for Match does
        // the same after its conversion.
        found->begin = static_cast<std::size_t>(p.begin);
        found->end = static_cast<std::size_t>(p.end);
        return false;
    }
    bool phrase(const StreamPhrase<Match>& p) {
        found = library_phrase(p.phrase);
        found->begin = static_cast<std::size_t>(p.begin);
        found->end = static_cast<std::size_t>(p.end);
        return false;
    }
};

// The value of a choice: the position of the str `value` among `names`.
template <std::size_t N>
bool choice(const char* keyword, PyObject* value, const char* const (&names)[N], unsigned& out) {
    // The position found is later cast to an enumerator, so each list of names must keep the order
    // of its enum. "tense" among the four names for year gives 3. A value that is no str skips the
    // search and gets the same ValueError.
    if (PyUnicode_Check(value)) {
        for (std::size_t i = 0; i < N; ++i) {
            if (PyUnicode_CompareWithASCIIString(value, names[i]) == 0) {
                out = static_cast<unsigned>(i);
                return true;
            }
        }
    }
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        // Joins the names as a person would: 'current', 'next', 'last' or 'tense', with a comma
        // before the middle ones and "or" before the last.
        list += i == 0 ? "'" : i + 1 == N ? " or '" : ", '";
        list += names[i];
        list += '\'';
    }
    PyErr_Format(PyExc_ValueError, "%s must be %s, not %R", keyword, list.c_str(), value);
    return false;
}

}  // namespace

// A null argument was not given and leaves the option as the caller set it.
bool read_options(PyObject* forms, PyObject* ignore_case, ScanOptions& options) {
    if (forms != nullptr) {
        if (!PyUnicode_Check(forms)) {
            PyErr_Format(PyExc_TypeError, "forms must be a str, not %.200s",
                         Py_TYPE(forms)->tp_name);
            return false;
        }
        if (PyUnicode_CompareWithASCIIString(forms, "library") == 0) {
            options.forms = Forms::library;
        } else if (PyUnicode_CompareWithASCIIString(forms, "all") == 0) {
            options.forms = Forms::all;
        } else {
            PyErr_Format(PyExc_ValueError, "forms must be 'all' or 'library', not %R", forms);
            return false;
        }
    }
    if (ignore_case != nullptr) {
        // Only True and False pass; 1 or another truthy value is a TypeError.
        if (!PyBool_Check(ignore_case)) {
            PyErr_Format(PyExc_TypeError, "ignore_case must be a bool, not %.200s",
                         Py_TYPE(ignore_case)->tp_name);
            return false;
        }
        options.ignore_case = ignore_case == Py_True;
    }
    return true;
}

// Choices not named keep their values. Those read before a bad keyword are already stored when
// this returns false, so the caller must then discard `choices`.
bool read_choices(const char* function, PyObject* keywords, ReadChoices& choices) {
    if (keywords == nullptr) return true;
    static constexpr const char* weekday[] = {"forward", "tense"};
    static constexpr const char* next[] = {"library", "coming"};
    static constexpr const char* year[] = {"current", "next", "last", "tense"};
    PyObject *key = nullptr, *value = nullptr;
    Py_ssize_t at = 0;
    while (PyDict_Next(keywords, &at, &key, &value)) {
        unsigned index = 0;
        if (PyUnicode_CompareWithASCIIString(key, "weekday") == 0) {
            if (!choice("weekday", value, weekday, index)) return false;
            choices.weekday = static_cast<ReadChoices::BareWeekday>(index);
        } else if (PyUnicode_CompareWithASCIIString(key, "next_weekday") == 0) {
            if (!choice("next_weekday", value, next, index)) return false;
            choices.next = static_cast<ReadChoices::NextWeekday>(index);
        } else if (PyUnicode_CompareWithASCIIString(key, "year") == 0) {
            if (!choice("year", value, year, index)) return false;
            choices.yearless = static_cast<ReadChoices::Yearless>(index);
        } else {
            PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%S'", function, key);
            return false;
        }
    }
    return true;
}

std::vector<WidePhrase> scan_utf8(std::string_view text, const ScanOptions& options) {
    if (options.forms == Forms::all) return extract_wide(text, {options.ignore_case, 0, true});
    static constexpr locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
    ProseOptions prose;
    prose.ignore_case = options.ignore_case;
    const std::vector<Match> found = extract_prose(text, grammar, prose);
    std::vector<WidePhrase> phrases;
    phrases.reserve(found.size());
    for (const Match& m : found) phrases.push_back(library_phrase(m));
    return phrases;
}

std::optional<WidePhrase> first_in_utf8(std::string_view text, const ScanOptions& options) {
    // A text of one step is read whole, as it would be in steps.
    if (text.size() <= settle_step) {
        // Finds every phrase and keeps the first, which costs little on a text this short.
        std::vector<WidePhrase> found = scan_utf8(text, options);
        if (found.empty()) return std::nullopt;
        return std::move(found.front());
    }
    // Larger texts go through a stream, so that the scan can end once the sink has its phrase
    // instead of collecting all of them.
    FirstPhrase sink;
    if (options.forms == Forms::all) {
        Stream<WideScan> stream(WideScan{{options.ignore_case, 0, true}});
        stream.finish(text, sink);
    } else {
        Stream<ProseScan> stream(ProseScan{options.ignore_case});
        stream.finish(text, sink);
    }
    return sink.found;
}

}  // namespace tempiro::python::prose
