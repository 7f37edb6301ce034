#include "options.hpp"

#include "convert.hpp"

namespace tempiro::python::prose {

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
        if (!PyBool_Check(ignore_case)) {
            PyErr_Format(PyExc_TypeError, "ignore_case must be a bool, not %.200s",
                         Py_TYPE(ignore_case)->tp_name);
            return false;
        }
        options.ignore_case = ignore_case == Py_True;
    }
    if (options.forms == Forms::all) {
        PyErr_SetString(PyExc_NotImplementedError,
                        "forms='all', the reading of every date form, is not available in this "
                        "build yet; forms='library' reads the library's forms");
        return false;
    }
    return true;
}

std::vector<Match> scan_utf8(std::string_view text, const ScanOptions& options) {
    static constexpr locales::pt_br::HumanDateParserBrazillianPortugueseParser grammar{};
    ProseOptions prose;
    prose.ignore_case = options.ignore_case;
    return extract_prose(text, grammar, prose);
}

}  // namespace tempiro::python::prose
