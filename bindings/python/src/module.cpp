// The module tempiro: parse and extract_all, bound to the core.
#include "ref.hpp"

#include "arguments.hpp"
#include "convert.hpp"
#include "expr_type.hpp"
#include "scan_str.hpp"

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/parse.hpp"
#include "tempiro/report.hpp"

#include <new>
#include <utility>

namespace tempiro::python {
namespace {

using locales::pt_br::HumanDateParserBrazillianPortugueseParser;

// Process-wide, made once under the interpreter lock and never released.
PyObject* the_module = nullptr;
PyObject* name_all = nullptr;
PyObject* name_name = nullptr;

// The grammar of a locale name, compared byte for byte.
const HumanDateParserBrazillianPortugueseParser* get_locale(std::string_view locale_name) {
    static constexpr HumanDateParserBrazillianPortugueseParser pt_br{};
    if (locale_name == "pt-BR") return &pt_br;
    Ref name = Ref::steal(PyUnicode_DecodeUTF8(locale_name.data(),
                                               static_cast<Py_ssize_t>(locale_name.size()),
                                               nullptr));
    if (name) PyErr_Format(PyExc_ValueError, "Unknown locale: %U", name.get());
    return nullptr;
}

constexpr Signature<2> parse_signature{"parse()", {"input", "locale_name"}};
constexpr Signature<2> extract_all_signature{"extract_all()", {"input", "locale_name"}};

// Binding, both conversions and the locale, in that order, shared by both
// functions. A str that extract_all encodes piece by piece as it scans is only
// checked here; its encoding, and the error of a lone surrogate in it, come
// later, so should the locale name fail, the input's encoding is tried first
// to report the input's error before it. Filled in place: the texts may lie
// in the call's own room.
struct Call {
    ArgumentText input;
    PyObject* str_in_pieces = nullptr;  // borrowed from the arguments, when input is empty
    const HumanDateParserBrazillianPortugueseParser* grammar = nullptr;
};

enum class Wide { encode_first, in_pieces };

// After the locale name failed, for an input not encoded yet: its own
// failure, if it has one, is the one raised.
void input_error_first(PyObject* input) {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    if (utf8_argument(input, "input")) {
        PyErr_Restore(type, value, traceback);
        return;
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
}

bool prepare(const Signature<2>& signature, PyObject* const* args, Py_ssize_t nargs,
             PyObject* kwnames, Wide wide, Call& call) {
    std::array<PyObject*, 2> values{};
    if (!bind_arguments(signature, args, nargs, kwnames, values)) return false;
    if (wide == Wide::in_pieces) {
        if (!readable_str(values[0])) {
            wrap_argument_error("input");
            return false;
        }
        if (!PyUnicode_IS_ASCII(values[0])) call.str_in_pieces = values[0];
    }
    if (call.str_in_pieces == nullptr && !call.input.convert(values[0], "input")) return false;
    ArgumentText locale_name;
    if (locale_name.convert(values[1], "locale_name")) {
        call.grammar = get_locale(locale_name.view());
    }
    if (call.grammar == nullptr) {
        if (call.str_in_pieces != nullptr) input_error_first(call.str_in_pieces);
        return false;
    }
    return true;
}

PyObject* parse(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
        Call call;
        if (!prepare(parse_signature, args, nargs, kwnames, Wide::encode_first, call)) {
            return nullptr;
        }
        const ParseResult result = tempiro::parse(call.input.view(), *call.grammar);
        if (const auto* expr = std::get_if<HumanDateExpr>(&result)) return wrap_expr(*expr);
        const std::string report = render_report(std::get<ParseFailure>(result));
        Ref text = Ref::steal(PyUnicode_DecodeUTF8(
            report.data(), static_cast<Py_ssize_t>(report.size()), nullptr));
        if (text) PyErr_SetObject(PyExc_RuntimeError, text.get());
        return nullptr;
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
}

PyObject* extract_all(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
        Call call;
        if (!prepare(extract_all_signature, args, nargs, kwnames, Wide::in_pieces, call)) {
            return nullptr;
        }
        const std::optional<Phrases> found =
            call.str_in_pieces != nullptr
                ? extract_from_str(call.str_in_pieces, *call.grammar)
                : std::optional<Phrases>(extract_from_utf8(call.input.view(), *call.grammar));
        if (!found) return nullptr;
        Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(found->size())));
        if (!list) return nullptr;
        for (std::size_t i = 0; i < found->size(); ++i) {
            PyObject* item = wrap_expr((*found)[i]);
            if (item == nullptr) return nullptr;
            PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), item);  // steals item
        }
        return list.release();
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
}

PyMethodDef parse_def = {
    "parse", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(parse)),
    METH_FASTCALL | METH_KEYWORDS, "parse(input, locale_name)\n--\n\n"};
PyMethodDef extract_all_def = {
    "extract_all", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(extract_all)),
    METH_FASTCALL | METH_KEYWORDS, "extract_all(input, locale_name)\n--\n\n"};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "tempiro", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Adds one function: makes it bound to the module, lists its name in __all__
// (made on first need) and sets it as an attribute.
bool add_function(PyObject* module, PyMethodDef* def) {
    Ref module_name = Ref::steal(PyModule_GetNameObject(module));
    if (!module_name) return false;
    Ref function = Ref::steal(PyCFunction_NewEx(def, module, module_name.get()));
    if (!function) return false;
    Ref name = Ref::steal(PyObject_GetAttr(function.get(), name_name));
    if (!name) return false;
    if (!PyUnicode_Check(name.get())) {
        set_conversion_error(name.get(), "PyString");
        return false;
    }
    Ref all = Ref::steal(PyObject_GetAttr(module, name_all));
    if (!all) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return false;
        PyErr_Clear();
        all = Ref::steal(PyList_New(0));
        if (!all || PyObject_SetAttr(module, name_all, all.get()) < 0) return false;
    }
    if (!PyList_Check(all.get())) {
        set_conversion_error(all.get(), "PyList");
        return false;
    }
    return PyList_Append(all.get(), name.get()) == 0 &&
           PyObject_SetAttr(module, name.get(), function.get()) == 0;
}

bool tempiro_module(PyObject* module) {
    return add_function(module, &parse_def) && add_function(module, &extract_all_def);
}

bool intern_names() {
    if (name_all == nullptr) name_all = PyUnicode_InternFromString("__all__");
    if (name_name == nullptr) name_name = PyUnicode_InternFromString("__name__");
    return name_all != nullptr && name_name != nullptr;
}

enum class Caller { main_interpreter, sub_interpreter, main_for_sub_interpreter };

// The process-wide values belong to the interpreter that makes them, and a
// sub-interpreter's go when it ends; made for one, they would also turn the
// main interpreter's own import into the once-per-process error. So only the
// main interpreter's own import initialises.
Caller caller() {
    if (PyInterpreterState_Get() != PyInterpreterState_Main()) return Caller::sub_interpreter;
#if PY_VERSION_HEX >= 0x030D0000 && PY_VERSION_HEX < 0x030E0000
    // 3.13 runs the initialisation for a sub-interpreter's import in the main
    // interpreter, on a thread state made to run code on another
    // interpreter's behalf. The number that marks such a thread state is
    // fixed for 3.13 with the rest of its layout; its name is internal.
    constexpr int on_behalf_of_another_interpreter = 5;
    if (PyThreadState_Get()->_whence == on_behalf_of_another_interpreter) {
        return Caller::main_for_sub_interpreter;
    }
#endif
    return Caller::main_interpreter;
}

// Modules made for a sub-interpreter's import, never released: the
// interpreter refuses them in the sub-interpreter, which must not free what
// the main interpreter allocated.
PyObject* made_for_sub_interpreter = nullptr;

PyObject* initialise() {
    if (the_module != nullptr) {
        PyErr_SetString(PyExc_ImportError,
                        "tempiro may only be initialized once per interpreter process");
        return nullptr;
    }
    const Caller from = caller();
    if (from == Caller::sub_interpreter) {
        PyErr_SetString(PyExc_ImportError,
                        "tempiro can only be imported in the main interpreter");
        return nullptr;
    }
    if (!intern_names() || !ready_expr_type()) return nullptr;
    Ref module = Ref::steal(PyModule_Create2(&module_def, PYTHON_API_VERSION));
    if (!module || !tempiro_module(module.get())) return nullptr;
    Py_INCREF(module.get());  // the process's own reference, never released
    if (from == Caller::main_for_sub_interpreter) {
        // Failing here would hand the sub-interpreter an exception that the
        // main interpreter allocated, and 3.13 then frees it in the
        // sub-interpreter, which crashes. A module of the kind isolated
        // sub-interpreters refuse makes the interpreter raise its own
        // ImportError there instead, and a sub-interpreter that accepts
        // such modules runs the initialisation again itself, which fails
        // above. Either way the main interpreter's import stays to come.
        Py_XDECREF(made_for_sub_interpreter);  // here in the main interpreter
        made_for_sub_interpreter = module.get();
        return module.release();
    }
    the_module = module.get();
    return module.release();
}

}  // namespace
}  // namespace tempiro::python

PyMODINIT_FUNC PyInit_tempiro() { return tempiro::python::initialise(); }
