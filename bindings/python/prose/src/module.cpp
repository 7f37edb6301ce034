// The module tempiro_prose: the prose reading of pt-BR dates, shaped like re.
#include "ref.hpp"

#include "functions.hpp"
#include "match_type.hpp"
#include "reading_type.hpp"

#include <array>

namespace tempiro::python::prose {
namespace {

// `name` serves twice: as the function's address and, made into a string, as its Python name, so
// the two cannot drift apart. The flags promise the fast-call signature with keywords, which the
// cast hides from the compiler, so each listed function must have it.
#define TEMPIRO_FUNCTION(name, signature, doc)                                        \
    PyMethodDef {                                                                    \
        #name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(name)),    \
            METH_FASTCALL | METH_KEYWORDS, #name signature "\n--\n\n" doc            \
    }

// add_all walks this table too, up to the null entry, so a function added here is exported without
// another change.
PyMethodDef functions[] = {
    TEMPIRO_FUNCTION(finditer, "(text, *, forms='all', ignore_case=False)",
                     "An iterator of the date phrases of text, left to right."),
    TEMPIRO_FUNCTION(findall, "(text, *, forms='all', ignore_case=False)",
                     "The list of the date phrases of text, left to right."),
    TEMPIRO_FUNCTION(search, "(text, *, forms='all', ignore_case=False)",
                     "The first date phrase of text, or None."),
    TEMPIRO_FUNCTION(fullmatch, "(text, *, forms='all', ignore_case=False)",
                     "The match when the whole text is one date phrase, else None."),
    TEMPIRO_FUNCTION(sub, "(repl, text, *, today, forms='all', ignore_case=False, **choices)",
                     "text with each phrase replaced by repl: a template of the fields "
                     "{text}, {date}, {kind}, {start} and {end}, or a function of the match."),
    TEMPIRO_FUNCTION(findall_many, "(texts, *, threads=None, forms='all', ignore_case=False)",
                     "findall of each text, on threads that run without the interpreter lock."),
    TEMPIRO_FUNCTION(scan_file, "(file, *, forms='all', ignore_case=False)",
                     "An iterator of (line, column, DateMatch) over a file, a path or a binary "
                     "file object, read a stretch at a time; the match's start and end index "
                     "its line, its byte_start and byte_end the file."),
    TEMPIRO_FUNCTION(table,
                     "(texts, *, today, threads=None, forms='all', ignore_case=False, **choices)",
                     "The phrases of all texts as columns, one row each, for Arrow readers "
                     "(__arrow_c_stream__): row, start, end, byte_start, byte_end, text, kind, "
                     "date, interval, grain, ambiguous."),
    {nullptr, nullptr, 0, nullptr},
};

#undef TEMPIRO_FUNCTION

// The size of -1 says that the module keeps its state in globals, such as the pointer to the
// DateMatch type, and does not support being set up in several interpreters.
PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "tempiro_prose",
    "Date phrases in running pt-BR text, read as a person reads them, with their spans.",
    -1,
    functions,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

bool add_all(PyObject* module) {
    Ref all = Ref::steal(PyList_New(0));
    if (!all) return false;
    // The type names are written out by hand and must equal those under which the types are added,
    // or an import with * would fail on a missing attribute.
    for (const char* name : {"DateMatch", "Reading", "Table"}) {
        Ref text = Ref::steal(PyUnicode_FromString(name));
        if (!text || PyList_Append(all.get(), text.get()) < 0) return false;
    }
    for (const PyMethodDef* def = functions; def->ml_name != nullptr; ++def) {
        Ref text = Ref::steal(PyUnicode_FromString(def->ml_name));
        if (!text || PyList_Append(all.get(), text.get()) < 0) return false;
    }
    return PyModule_AddObject(module, "__all__", all.release()) == 0;
}

PyObject* initialise() {
    // The types are made once for the process, so only the main interpreter
    // may hold the module.
    if (PyInterpreterState_Get() != PyInterpreterState_Main()) {
        PyErr_SetString(PyExc_ImportError,
                        "tempiro_prose can only be imported in the main interpreter");
        return nullptr;
    }
    Ref module = Ref::steal(PyModule_Create(&module_def));
    // Runs left to right and stops at the first failure, whose exception reaches the importer,
    // while the Ref drops the half-built module. ready_scan_type takes no module, as it only
    // prepares its type and adds no name here.
    if (!module || !add_match_type(module.get()) || !add_reading_type(module.get()) ||
        !add_table_type(module.get()) || !ready_scan_type() ||
        !add_all(module.get())) {
        return nullptr;
    }
    return module.release();
}

}  // namespace
}  // namespace tempiro::python::prose

// Python finds this function by its name, PyInit_ followed by the module's name, so renaming the
// module means renaming it as well.
PyMODINIT_FUNC PyInit_tempiro_prose() { return tempiro::python::prose::initialise(); }
