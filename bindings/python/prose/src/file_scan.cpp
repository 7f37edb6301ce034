// scan_file(): the phrases of a file of any size, read a stretch at a time
// through the library's stream scanner, with the program's lines and columns.
#include "core_error.hpp"
#include "functions.hpp"

#include "match_type.hpp"
#include "options.hpp"
#include "params.hpp"
#include "places.hpp"

#include "tempiro/stream.hpp"
#include "tempiro/wide_stream.hpp"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace tempiro::python::prose {
namespace {

// How much is read from the file at a time.
constexpr Py_ssize_t read_size = 1 << 20;

// A phrase found, waiting to be handed out.
struct Found {
    std::uint64_t line, column;  // column counts characters from 1
    std::uint64_t byte_begin, byte_end;
    std::string text;
    WidePhrase phrase;
};

// The library's forms come from the stream scanner, whose cuts are made for
// them: every byte of the text, once and in order, then each phrase.
struct Sink {
    // Refers to the State's own Places, so lines and columns run on from one stretch to the next.
    Places& places;
    std::vector<Found>& found;

    void bytes(std::string_view text) noexcept { places.add(text); }
    bool phrase(const StreamPhrase<Match>& phrase) {
        // Only the expression is carried over; the other members of WidePhrase keep their initial
        // values.
        WidePhrase wide;
        wide.expr = phrase.phrase.expr;
        // The place is where Places stands at this moment, so the bytes before the phrase must
        // have been added already. The text is copied because the entry outlives this call, and
        // the read buffer is overwritten by the next stretch.
        found.push_back({places.line(), places.column_chars() + 1, phrase.begin, phrase.end,
                         std::string(phrase.text), wide});
        return true;
    }
};

// Every form comes from the same stream, with the wide reading's scan.
struct WideSink {
    Places& places;
    std::vector<Found>& found;

    void bytes(std::string_view text) noexcept { places.add(text); }
    bool phrase(const StreamPhrase<WidePhrase>& phrase) {
        found.push_back({places.line(), places.column_chars() + 1, phrase.begin, phrase.end,
                         std::string(phrase.text), phrase.phrase});
        return true;
    }
};

// All that a scan keeps between two calls of next. Both streams are set up, but wide decides which
// one is fed.
struct State {
    Ref file;
    Ref buffer;  // a bytearray that readinto fills
    // True only while a file opened by open_file still has to be closed; a file object passed in
    // by the caller is left open.
    bool close_file = false;
    bool ended = false;
    bool wide = false;
    Stream<ProseScan> library;
    Stream<WideScan> every;
    Places places;
    // The phrases not yet handed out begin at index next; the vector is emptied and next set to 0
    // before more is read.
    std::vector<Found> found;
    std::size_t next = 0;  // in found
};

// Made once by ready_scan_type, which must succeed before scan_file allocates an object of it.
PyTypeObject* scan_type = nullptr;

struct PyFileScan {
    PyObject_HEAD
    State* state;
};

State& state_of(PyObject* self) { return *reinterpret_cast<PyFileScan*>(self)->state; }

bool close_file(State& state) {
    if (!state.close_file || !state.file) return true;
    // Cleared before the call, so close is tried once even when it raises.
    state.close_file = false;
    Ref result = Ref::steal(PyObject_CallMethod(state.file.get(), "close", nullptr));
    return static_cast<bool>(result);
}

// Reads the next stretch and scans it, with the interpreter lock released
// while the stream works; at the end of the file, the rest.
bool read_more(State& state) {
    Ref count = Ref::steal(PyObject_CallMethod(state.file.get(), "readinto", "O", state.buffer.get()));
    if (!count) return false;
    if (count.get() == Py_None) {
        PyErr_SetString(PyExc_BlockingIOError, "scan_file read nothing from a non-blocking file");
        return false;
    }
    const Py_ssize_t n = PyLong_AsSsize_t(count.get());
    // -1 can be a returned value as well as the sign of an error; only a set exception tells them
    // apart.
    if (n == -1 && PyErr_Occurred()) return false;
    // The file object can be any Python class, so its count is checked before a view is made from
    // it: with a buffer of 1048576 bytes, 1048577 is refused.
    if (n < 0 || n > PyByteArray_GET_SIZE(state.buffer.get())) {
        PyErr_SetString(PyExc_OSError, "readinto returned a count the buffer cannot hold");
        return false;
    }
    const std::string_view stretch(PyByteArray_AS_STRING(state.buffer.get()),
                                   static_cast<std::size_t>(n));
    // No Python exception can be set without the interpreter lock, and a C++ exception leaving the
    // block would skip taking the lock back. It is therefore kept here and raised after the block.
    std::exception_ptr failure;
    Py_BEGIN_ALLOW_THREADS
    try {
        if (state.wide) {
            WideSink sink{state.places, state.found};
            // A read of 0 bytes means the end of the file, so the stream is finished rather than
            // fed.
            if (n == 0) {
                state.every.finish(sink);
            } else {
                state.every.feed(stretch, sink);
            }
        } else {
            Sink sink{state.places, state.found};
            if (n == 0) {
                state.library.finish(sink);
            } else {
                state.library.feed(stretch, sink);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    Py_END_ALLOW_THREADS
    if (failure) {
        raise_caught(failure);
        return false;
    }
    if (n == 0) {
        // Set before closing, so if close raises, later calls hand out what finish found and do
        // not read again.
        state.ended = true;
        return close_file(state);
    }
    return true;
}

PyObject* next_found(PyObject* self) {
    State& state = state_of(self);
    try {
        // A stretch may hold no phrase, or only the start of one, so reading goes on until
        // something is found or the file has ended.
        while (state.next == state.found.size()) {
            state.found.clear();
            state.next = 0;
            if (state.ended) return nullptr;  // StopIteration
            if (!read_more(state)) return nullptr;
        }
    } catch (const std::exception& error) {
        return raise_core_error(error);
    }
    const Found& f = state.found[state.next++];
    // With "replace", broken UTF-8 becomes U+FFFD instead of raising an error, and the length
    // below counts it in characters.
    Ref text = Ref::steal(PyUnicode_DecodeUTF8(f.text.data(), static_cast<Py_ssize_t>(f.text.size()),
                                               "replace"));
    if (!text) return nullptr;
    // The phrase's place in its line, which is the str the indices count in.
    const auto start = static_cast<Py_ssize_t>(f.column - 1);
    // A phrase "tomorrow" at column 6 gets start 5 and end 13, counted in its line.
    const Span span{start, start + PyUnicode_GET_LENGTH(text.get()),
                    static_cast<Py_ssize_t>(f.byte_begin), static_cast<Py_ssize_t>(f.byte_end)};
    Ref match = Ref::steal(new_match(text.get(), span, f.phrase, state.wide));
    if (!match) return nullptr;
    // The tuple takes its own reference to the match, and Ref drops the one held here.
    return Py_BuildValue("(KKO)", static_cast<unsigned long long>(f.line),
                         static_cast<unsigned long long>(f.column), match.get());
}

int scan_traverse(PyObject* self, visitproc visit, void* arg) {
    State* state = reinterpret_cast<PyFileScan*>(self)->state;
    // The object is tracked by the collector from its allocation on, before scan_file has given it
    // a state, so null must be expected here.
    if (state != nullptr) {
        Py_VISIT(state->file.get());
        Py_VISIT(state->buffer.get());
    }
    Py_VISIT(Py_TYPE(self));
    return 0;
}

int scan_clear(PyObject* self) {
    State* state = reinterpret_cast<PyFileScan*>(self)->state;
    if (state != nullptr) {
        // The references are moved to locals and dropped at the end of the block, after ended is
        // set: dropping them can run Python code, which must not find a scan that still tries to
        // read.
        Ref file = std::move(state->file), buffer = std::move(state->buffer);
        state->ended = true;
    }
    return 0;
}

void scan_dealloc(PyObject* self) {
    // Untracked first, so that the collector does not visit an object being taken apart.
    PyObject_GC_UnTrack(self);
    State* state = reinterpret_cast<PyFileScan*>(self)->state;
    if (state != nullptr) {
        // A destructor has no caller to raise to, so a failed close is only reported.
        if (!close_file(*state)) PyErr_WriteUnraisable(self);
        delete state;
    }
    // An instance of a heap type holds a reference to its type. The type is read before the object
    // is freed, and its reference dropped after.
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

PyObject* self_iter(PyObject* self) {
    Py_INCREF(self);
    return self;
}

PyType_Slot scan_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(scan_dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(scan_traverse)},
    {Py_tp_clear, reinterpret_cast<void*>(scan_clear)},
    {Py_tp_iter, reinterpret_cast<void*>(self_iter)},
    {Py_tp_iternext, reinterpret_cast<void*>(next_found)},
    {0, nullptr},
};

PyType_Spec scan_spec = {
    "tempiro_prose.FileScan",
    static_cast<int>(sizeof(PyFileScan)),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
    scan_slots,
};

constexpr Parameter scan_parameters[] = {{"file", true}, {"forms"}, {"ignore_case"}};

// The file to read: a path is opened here (and closed when the scan ends), a
// file object must be binary, with readinto.
bool open_file(PyObject* given, State& state) {
    // An int is not taken as a file descriptor: it goes on to the checks below and is refused for
    // want of readinto.
    if (PyUnicode_Check(given) || PyBytes_Check(given) ||
        PyObject_HasAttrString(given, "__fspath__")) {
        Ref io = Ref::steal(PyImport_ImportModule("io"));
        if (!io) return false;
        // Buffering 0 opens a raw file, which reads straight into the scan's own buffer.
        state.file = Ref::steal(PyObject_CallMethod(io.get(), "open", "Osi", given, "rb", 0));
        state.close_file = static_cast<bool>(state.file);
        return static_cast<bool>(state.file);
    }
    Ref text_base;
    if (Ref io = Ref::steal(PyImport_ImportModule("io"))) {
        text_base = Ref::steal(PyObject_GetAttrString(io.get(), "TextIOBase"));
    }
    if (!text_base) return false;
    // Gives -1 when the check itself raises; that exception is passed on.
    const int is_text = PyObject_IsInstance(given, text_base.get());
    if (is_text < 0) return false;
    if (is_text || !PyObject_HasAttrString(given, "readinto")) {
        PyErr_Format(PyExc_TypeError,
                     "scan_file reads a path or a binary file (opened with 'rb'), not %.200s",
                     Py_TYPE(given)->tp_name);
        return false;
    }
    state.file = Ref::borrow(given);
    return true;
}

}  // namespace

// Later calls find the type already made and return true at once.
bool ready_scan_type() {
    if (scan_type == nullptr) {
        scan_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&scan_spec));
    }
    return scan_type != nullptr;
}

PyObject* scan_file(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
        PyObject* values[3];
        if (!bind({"scan_file()", scan_parameters, 1}, args, nargs, kwnames, values)) return nullptr;
        ScanOptions options;
        if (!read_options(values[1], values[2], options)) return nullptr;
        auto state = std::make_unique<State>();
        state->wide = options.forms == Forms::all;
        state->library = Stream<ProseScan>(ProseScan{options.ignore_case});
        state->every = Stream<WideScan>(WideScan{{options.ignore_case, 0, true}});
        // The bytes start out unset, which does no harm: only as many as readinto reports are
        // read.
        state->buffer = Ref::steal(PyByteArray_FromStringAndSize(nullptr, read_size));
        if (!state->buffer || !open_file(values[0], *state)) return nullptr;
        PyObject* object = PyType_GenericAlloc(scan_type, 0);
        if (object == nullptr) {
            close_file(*state);
            return nullptr;
        }
        // From here the object owns the state, and scan_dealloc deletes it.
        reinterpret_cast<PyFileScan*>(object)->state = state.release();
        return object;
    } catch (const std::exception& error) {
        return raise_core_error(error);
    }
}

}  // namespace tempiro::python::prose
