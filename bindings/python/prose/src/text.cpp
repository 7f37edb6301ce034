// The functions that read one str, as re's do.
#include "core_error.hpp"
#include "functions.hpp"

#include "convert.hpp"
#include "found.hpp"
#include "options.hpp"
#include "params.hpp"

#include <new>

namespace tempiro::python::prose {
namespace {

// Gives Python four functions over one str: all matches as a list or an iterator, the first match,
// or a match of the whole text. Each passes its name and a Keep value to read_text, which binds
// the arguments, reads the options, takes the text as UTF-8, scans it and picks the result.
// Failures to bind or convert return null before any scan.
constexpr Parameter text_parameters[] = {{"text", true}, {"forms"}, {"ignore_case"}};

enum class Keep { all, first, whole };

// The match of found's first phrase.
PyObject* first_match(PyObject* str, std::string_view text, const std::vector<WidePhrase>& found, bool wide) {
    // The caller must pass at least one phrase, since item 0 is read without a check.
    Ref list = Ref::steal(match_list(str, text, found, wide, 1));
    if (!list) return nullptr;
    PyObject* first = PyList_GET_ITEM(list.get(), 0);
    // The item is borrowed from the list, which is released on return, so the result needs its own
    // reference.
    Py_INCREF(first);
    return first;
}

PyObject* read_text(const char* name, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                    Keep keep) {
    try {
        PyObject* values[3];
        if (!bind({name, text_parameters, 1}, args, nargs, kwnames, values)) return nullptr;
        ScanOptions options;
        if (!read_options(values[1], values[2], options)) return nullptr;
        // For an ASCII str this views the str's own characters, so it relies on the caller's
        // arguments staying alive during the call.
        const std::optional<StrText> text = utf8_argument(values[0], "text");
        if (!text) return nullptr;
        const bool wide = options.forms == Forms::all;
        if (keep == Keep::first) {
            std::optional<WidePhrase> first = first_in_utf8(text->view(), options);
            if (!first) Py_RETURN_NONE;
            return first_match(values[0], text->view(), {std::move(*first)}, wide);
        }
        const std::vector<WidePhrase> found = scan_utf8(text->view(), options);
        if (keep == Keep::all) return match_list(values[0], text->view(), found, wide);
        // Offsets count UTF-8 bytes: in a 10-byte text, a lone phrase from 0 to 10 matches, while
        // one ending at 9, or two phrases, give None.
        const bool one = !found.empty() &&
                         (keep == Keep::first || (found.size() == 1 && found[0].begin == 0 &&
                                                  found[0].end == text->view().size()));
        if (!one) Py_RETURN_NONE;
        return first_match(values[0], text->view(), found, wide);
    } catch (const std::exception& error) {
        // C++ exceptions must not unwind into the interpreter's C code.
        return raise_core_error(error);
    }
}

}  // namespace

PyObject* findall(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return read_text("findall()", args, nargs, kwnames, Keep::all);
}

PyObject* finditer(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    // The whole scan runs here, so its errors surface at the call, not during iteration; the
    // iterator keeps the list alive.
    Ref list = Ref::steal(read_text("finditer()", args, nargs, kwnames, Keep::all));
    return list ? PyObject_GetIter(list.get()) : nullptr;
}

PyObject* search(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return read_text("search()", args, nargs, kwnames, Keep::first);
}

PyObject* fullmatch(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return read_text("fullmatch()", args, nargs, kwnames, Keep::whole);
}

}  // namespace tempiro::python::prose
