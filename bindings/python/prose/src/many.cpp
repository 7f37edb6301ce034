#include "many.hpp"

#include "convert.hpp"
#include "found.hpp"
#include "functions.hpp"
#include "params.hpp"

#include <atomic>
#include <new>
#include <thread>

namespace tempiro::python::prose {

std::optional<Texts> convert_texts(PyObject* texts) {
    if (PyUnicode_Check(texts) || PyBytes_Check(texts)) {
        PyErr_Format(PyExc_TypeError, "texts must be an iterable of str, not a %.200s",
                     Py_TYPE(texts)->tp_name);
        return std::nullopt;
    }
    Texts result;
    result.items = Ref::steal(PySequence_Fast(texts, "texts must be an iterable of str"));
    if (!result.items) return std::nullopt;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(result.items.get());
    result.utf8.reserve(static_cast<std::size_t>(count));
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* item = PySequence_Fast_GET_ITEM(result.items.get(), i);
        std::optional<StrText> text = utf8_text(item);
        if (!text) {
            if (PyErr_ExceptionMatches(PyExc_TypeError)) {
                PyErr_Clear();
                PyErr_Format(PyExc_TypeError, "texts[%zd] must be a str, not %.200s", i,
                             Py_TYPE(item)->tp_name);
            }
            return std::nullopt;
        }
        result.utf8.push_back(std::move(*text));
    }
    return result;
}

std::optional<unsigned> read_threads(PyObject* threads) {
    unsigned count = std::thread::hardware_concurrency();
    if (count == 0) count = 1;
    if (threads != nullptr && threads != Py_None) {
        if (!PyLong_Check(threads) || PyBool_Check(threads)) {
            PyErr_Format(PyExc_TypeError, "threads must be an int or None, not %.200s",
                         Py_TYPE(threads)->tp_name);
            return std::nullopt;
        }
        const long asked = PyLong_AsLong(threads);
        if (asked == -1 && PyErr_Occurred()) return std::nullopt;
        if (asked < 1 || asked > 1024) {
            PyErr_Format(PyExc_ValueError, "threads must be from 1 to 1024, not %ld", asked);
            return std::nullopt;
        }
        count = static_cast<unsigned>(asked);
    }
    return count;
}

std::optional<std::vector<std::vector<Match>>> scan_texts(const Texts& texts,
                                                          const ScanOptions& options,
                                                          unsigned threads) {
    std::vector<std::vector<Match>> found;
    try {
        found.resize(texts.utf8.size());
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return std::nullopt;
    }
    if (threads > found.size()) threads = found.empty() ? 1 : static_cast<unsigned>(found.size());
    // Texts are taken a few at a time, so that threads share long and short
    // ones alike without contending for the counter on every text: batches
    // of up to 16, at least eight for each thread.
    std::size_t batch = found.size() / (std::size_t{threads} * 8);
    batch = batch < 1 ? 1 : batch > 16 ? 16 : batch;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&]() noexcept {
        try {
            for (;;) {
                const std::size_t first = next.fetch_add(batch, std::memory_order_relaxed);
                if (first >= found.size() || failed.load(std::memory_order_relaxed)) return;
                const std::size_t last = first + batch < found.size() ? first + batch : found.size();
                for (std::size_t i = first; i < last; ++i) {
                    found[i] = scan_utf8(texts.utf8[i].view(), options);
                }
            }
        } catch (...) {
            failed = true;
        }
    };
    Py_BEGIN_ALLOW_THREADS
    std::vector<std::thread> workers;
    try {
        for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    } catch (...) {
        // Fewer threads than asked for: those started, and this one, do it all.
    }
    work();
    for (std::thread& worker : workers) worker.join();
    Py_END_ALLOW_THREADS
    if (failed) {
        PyErr_NoMemory();
        return std::nullopt;
    }
    return found;
}

namespace {

constexpr Parameter many_parameters[] = {{"texts", true}, {"threads"}, {"forms"}, {"ignore_case"}};

}  // namespace

PyObject* findall_many(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
        PyObject* values[4];
        if (!bind({"findall_many()", many_parameters, 1}, args, nargs, kwnames, values)) {
            return nullptr;
        }
        ScanOptions options;
        if (!read_options(values[2], values[3], options)) return nullptr;
        const std::optional<unsigned> threads = read_threads(values[1]);
        if (!threads) return nullptr;
        std::optional<Texts> texts = convert_texts(values[0]);
        if (!texts) return nullptr;
        const auto found = scan_texts(*texts, options, *threads);
        if (!found) return nullptr;
        Ref lists = Ref::steal(PyList_New(static_cast<Py_ssize_t>(found->size())));
        if (!lists) return nullptr;
        for (std::size_t i = 0; i < found->size(); ++i) {
            PyObject* str = PySequence_Fast_GET_ITEM(texts->items.get(), static_cast<Py_ssize_t>(i));
            PyObject* list = match_list(str, texts->utf8[i].view(), (*found)[i]);
            if (list == nullptr) return nullptr;
            PyList_SET_ITEM(lists.get(), static_cast<Py_ssize_t>(i), list);
        }
        return lists.release();
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
}

}  // namespace tempiro::python::prose
