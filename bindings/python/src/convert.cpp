#include "convert.hpp"

#include "utf8_choice.hpp"

#include <cstring>
#include <limits>
#include <utility>

namespace tempiro::python {
namespace {

bool ordinary_error() {
    return PyErr_ExceptionMatches(PyExc_Exception) &&
           !PyErr_ExceptionMatches(PyExc_MemoryError) &&
           !PyErr_ExceptionMatches(PyExc_RecursionError);
}

}  // namespace

void set_conversion_error(PyObject* object, const char* target) {
    const char* type_name = nullptr;
    Ref qualname = Ref::steal(
        PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__qualname__"));
    if (qualname && PyUnicode_Check(qualname.get())) type_name = PyUnicode_AsUTF8(qualname.get());
    if (type_name == nullptr) {
        // Only an ordinary failure to read the name is replaced by the
        // fallback; an interrupt, exit or exhausted resource goes on as it is.
        if (PyErr_Occurred() && !ordinary_error()) return;
        PyErr_Clear();
        type_name = "<failed to extract type name>";
    }
    PyErr_Format(PyExc_TypeError, "'%s' object cannot be converted to '%s'", type_name, target);
}

// Made by the interpreter's own codec, so that its start, end, reason and text
// are exactly the ones callers know.
void set_encode_error(PyObject* str) {
    Ref encoded = Ref::steal(PyUnicode_AsUTF8String(str));
    if (encoded) PyErr_SetString(PyExc_SystemError, "a str holding a surrogate was encoded");
}

namespace {

template <class Unit>
std::optional<Utf8Text> encode_units(PyObject* object, const Unit* units, std::size_t count) {
    constexpr std::size_t per_unit = utf8::max_bytes<Unit>;
    if (count > (std::numeric_limits<std::size_t>::max() - utf8::slack) / per_unit) {
        PyErr_NoMemory();
        return std::nullopt;
    }
    // Room for the longest encoding costs nothing while it is small enough to
    // come from memory the allocator holds. A larger buffer would be fresh
    // memory whose every page faults when first written, so it starts at a
    // guess a little above the text's length and grows when the text turns
    // out wider; the units go in pieces that always fit the room left.
    constexpr std::size_t largest_guess = 128 * 1024, smallest_piece = 4096;
    const std::size_t longest = count * per_unit + utf8::slack;
    std::optional<Utf8Text> text =
        Utf8Text::allocate(longest <= largest_guess ? longest : count + count / 4 + utf8::slack);
    if (!text) {
        PyErr_NoMemory();
        return std::nullopt;
    }
    char* out = text->data();
    for (std::size_t done = 0; done < count;) {
        const auto written = static_cast<std::size_t>(out - text->data());
        const std::size_t fits = (text->capacity() - written - utf8::slack) / per_unit;
        const std::size_t left = count - done;
        if (fits < left && fits < smallest_piece) {
            if (!text->grow_to(written + left * per_unit + utf8::slack)) {
                text.reset();
                PyErr_NoMemory();
                return std::nullopt;
            }
            out = text->data() + written;
            continue;
        }
        const std::size_t piece = fits < left ? fits : left;
        const utf8::Encoded encoded = utf8::encode_fastest(units + done, piece, out);
        if (encoded.surrogate != utf8::no_surrogate) {
            text.reset();  // before the codec makes its own copy
            set_encode_error(object);
            return std::nullopt;
        }
        out = encoded.end;
        done += piece;
    }
    text->shrink_to(static_cast<std::size_t>(out - text->data()));
    return text;
}

}  // namespace

bool readable_str(PyObject* object) {
    if (!PyUnicode_Check(object)) {
        set_conversion_error(object, "PyString");
        return false;
    }
#if PY_VERSION_HEX < 0x030C0000
    // Only strs made through the old wide-character interface are not ready.
    if (PyUnicode_READY(object) < 0) return false;
#endif
    return true;
}

std::optional<StrText> utf8_text(PyObject* object) {
    if (!readable_str(object)) return std::nullopt;
    if (PyUnicode_IS_ASCII(object)) {
        return StrText::in_place(object, {static_cast<const char*>(PyUnicode_DATA(object)),
                                          static_cast<std::size_t>(PyUnicode_GET_LENGTH(object))});
    }
    std::optional<Utf8Text> copy = utf8_copy(object);
    if (!copy) return std::nullopt;
    return StrText::owned(std::move(*copy));
}

std::optional<Utf8Text> utf8_copy(PyObject* object) {
    if (!readable_str(object)) return std::nullopt;
    const auto count = static_cast<std::size_t>(PyUnicode_GET_LENGTH(object));
    const void* data = PyUnicode_DATA(object);
    if (PyUnicode_IS_ASCII(object)) {
        std::optional<Utf8Text> text = Utf8Text::allocate(count);
        if (!text) {
            PyErr_NoMemory();
            return std::nullopt;
        }
        if (count > 0) std::memcpy(text->data(), data, count);
        return text;
    }
    switch (PyUnicode_KIND(object)) {
        case PyUnicode_1BYTE_KIND:
            return encode_units(object, static_cast<const Py_UCS1*>(data), count);
        case PyUnicode_2BYTE_KIND:
            return encode_units(object, static_cast<const Py_UCS2*>(data), count);
        default:
            return encode_units(object, static_cast<const Py_UCS4*>(data), count);
    }
}

template <class Unit>
bool ArgumentText::encode(PyObject* str, const Unit* units, std::size_t count) {
    if (count > (room_bytes - utf8::slack) / utf8::max_bytes<Unit>) {
        std::optional<Utf8Text> copy = utf8_copy(str);
        if (!copy) return false;
        copy_.emplace(StrText::owned(std::move(*copy)));
        view_ = copy_->view();
        return true;
    }
    const utf8::Encoded encoded = utf8::encode_fastest(units, count, room_);
    if (encoded.surrogate != utf8::no_surrogate) {
        set_encode_error(str);
        return false;
    }
    view_ = {room_, static_cast<std::size_t>(encoded.end - room_)};
    return true;
}

bool ArgumentText::convert(PyObject* object, const char* parameter) {
    if (!readable_str(object)) {
        wrap_argument_error(parameter);
        return false;
    }
    const auto count = static_cast<std::size_t>(PyUnicode_GET_LENGTH(object));
    const void* data = PyUnicode_DATA(object);
    bool converted = true;
    if (PyUnicode_IS_ASCII(object)) {
        view_ = {static_cast<const char*>(data), count};
    } else {
        switch (PyUnicode_KIND(object)) {
            case PyUnicode_1BYTE_KIND:
                converted = encode(object, static_cast<const Py_UCS1*>(data), count);
                break;
            case PyUnicode_2BYTE_KIND:
                converted = encode(object, static_cast<const Py_UCS2*>(data), count);
                break;
            default: converted = encode(object, static_cast<const Py_UCS4*>(data), count);
        }
    }
    if (!converted) wrap_argument_error(parameter);
    return converted;
}

void wrap_argument_error(const char* parameter) {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    if (type != PyExc_TypeError) {
        PyErr_Restore(type, value, traceback);
        return;
    }
    PyErr_NormalizeException(&type, &value, &traceback);
    Ref type_ref = Ref::steal(type), error = Ref::steal(value), tb = Ref::steal(traceback);
    Ref text = Ref::steal(PyObject_Str(error.get()));
    if (!text) return;
    Ref cause = Ref::steal(PyException_GetCause(error.get()));
    Ref wrapped = Ref::steal(
        PyUnicode_FromFormat("argument '%s': %U", parameter, text.get()));
    if (!wrapped) return;
    Ref replacement = Ref::steal(PyObject_CallOneArg(PyExc_TypeError, wrapped.get()));
    if (!replacement) return;
    // Setting a cause also hides the context; with no cause to carry, the
    // context (an exception the caller was handling) stays visible.
    if (cause) PyException_SetCause(replacement.get(), cause.release());  // steals the cause
    PyErr_SetObject(PyExc_TypeError, replacement.get());
}

}  // namespace tempiro::python
