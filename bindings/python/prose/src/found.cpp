/*
 * Turns the core's phrases for one text into a Python list: byte offsets become character indices,
 * which cut each phrase out of the str and go with it into its match.
 */
#include "found.hpp"

namespace tempiro::python::prose {

PyObject* match_list(PyObject* str, std::string_view text, const std::vector<WidePhrase>& found,
                     bool wide, std::size_t limit) {
    const std::size_t count = found.size() < limit ? found.size() : limit;
    Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(count)));
    if (!list) return nullptr;
    Indices indices(text, PyUnicode_IS_ASCII(str));
    for (std::size_t i = 0; i < count; ++i) {
        const WidePhrase& m = found[i];
        Span span{};
        span.byte_start = static_cast<Py_ssize_t>(m.begin);
        span.byte_end = static_cast<Py_ssize_t>(m.end);
        // The phrases must come in text order, since Indices only counts forward: an offset before
        // the last one would get the last one's index.
        span.start = indices.at(m.begin);
        span.end = indices.at(m.end);
        Ref phrase = Ref::steal(PyUnicode_Substring(str, span.start, span.end));
        if (!phrase) return nullptr;
        PyObject* item = new_match(phrase.get(), span, m, wide);
        if (item == nullptr) return nullptr;
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), item);
    }
    return list.release();
}

}  // namespace tempiro::python::prose
