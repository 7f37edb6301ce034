/*
 * Scans many texts on several threads without the interpreter lock. gather_texts, with the lock,
 * checks the texts and records where each one's characters lie; scan_texts shares those records
 * among threads, which encode each text to UTF-8, scan it and turn byte offsets into character
 * indices through scan_source. Python errors need the lock, so a thread merely notes a failure or
 * a lone surrogate, and the calling thread raises it after the join. The Texts must outlive the
 * scan, as its records point into the strs it holds.
 */
#include "core_error.hpp"
#include "many.hpp"

#include "convert.hpp"
#include "found.hpp"
#include "utf8_choice.hpp"

#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <thread>

namespace tempiro::python::prose {
namespace {

template <class Unit>
std::optional<std::string_view> encode_units(const Source& s, Room& room) {
    // Sized for the widest encoding of every character before any is written; the view returned
    // points into this buffer, not into the str.
    char* out = room.get(s.length * utf8::max_bytes<Unit> + utf8::slack);
    const utf8::Encoded encoded =
        utf8::encode_fastest(static_cast<const Unit*>(s.data), s.length, out);
    if (encoded.surrogate != utf8::no_surrogate) return std::nullopt;
    return std::string_view(out, static_cast<std::size_t>(encoded.end - out));
}

// The UTF-8 of a source: its own bytes when it is ASCII; nothing when it
// holds a lone surrogate.
std::optional<std::string_view> utf8_of(const Source& s, Room& room) {
    if (s.ascii) return std::string_view(static_cast<const char*>(s.data), s.length);
    switch (s.kind) {
        case PyUnicode_1BYTE_KIND: return encode_units<Py_UCS1>(s, room);
        case PyUnicode_2BYTE_KIND: return encode_units<Py_UCS2>(s, room);
        default: return encode_units<Py_UCS4>(s, room);
    }
}

}  // namespace

// Appends to `out` without clearing it, so findall_many can gather a batch in one vector and tell
// each text's share from the growth in size. A lone surrogate gives false with `out` untouched and
// no Python error set, as the caller may not hold the lock.
bool scan_source(const Source& s, const ScanOptions& options, Room& room, std::vector<Found>& out) {
    const std::optional<std::string_view> text = utf8_of(s, room);
    if (!text) return false;
    std::vector<WidePhrase> found = scan_utf8(*text, options);
    Indices indices(*text, s.ascii);
    for (WidePhrase& m : found) {
        // Both indices are taken before m is moved from, and begin before end, since Indices only
        // counts forward.
        const Py_ssize_t start = indices.at(m.begin);
        const Py_ssize_t end = indices.at(m.end);
        out.push_back({std::move(m), start, end});
    }
    return true;
}

namespace {

void scan_one(const Source& s, const ScanOptions& options, Room& room, std::vector<Found>& out,
              bool& surrogate) {
    if (!scan_source(s, options, room, out)) surrogate = true;
}

}  // namespace

std::optional<Texts> gather_texts(PyObject* texts) {
    // A str is itself an iterable of str, so without this check its characters would be scanned as
    // separate texts.
    if (PyUnicode_Check(texts) || PyBytes_Check(texts)) {
        PyErr_Format(PyExc_TypeError, "texts must be an iterable of str, not a %.200s",
                     Py_TYPE(texts)->tp_name);
        return std::nullopt;
    }
    Texts result;
    result.items = Ref::steal(PySequence_Fast(texts, "texts must be an iterable of str"));
    if (!result.items) return std::nullopt;
    // A list another thread could change while the lock is released: a
    // tuple of its items holds each for the length of the call.
    if (PyList_Check(result.items.get())) {
        result.items = Ref::steal(PyList_AsTuple(result.items.get()));
        if (!result.items) return std::nullopt;
    }
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(result.items.get());
    result.sources.reserve(static_cast<std::size_t>(count));
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* item = PySequence_Fast_GET_ITEM(result.items.get(), i);
        if (!readable_str(item)) {
            // Only a TypeError is reworded, to name the index; any other exception goes on as it
            // was raised.
            if (PyErr_ExceptionMatches(PyExc_TypeError)) {
                PyErr_Clear();
                PyErr_Format(PyExc_TypeError, "texts[%zd] must be a str, not %.200s", i,
                             Py_TYPE(item)->tp_name);
            }
            return std::nullopt;
        }
        result.sources.push_back({item, PyUnicode_DATA(item), static_cast<int>(PyUnicode_KIND(item)),
                                  static_cast<std::size_t>(PyUnicode_GET_LENGTH(item)),
                                  PyUnicode_IS_ASCII(item) != 0});
    }
    return result;
}

std::optional<unsigned> read_threads(PyObject* threads) {
    unsigned count = std::thread::hardware_concurrency();
    if (count == 0) count = 1;
    if (threads != nullptr && threads != Py_None) {
        // bool is a subclass of int, so True would otherwise pass as one thread.
        if (!PyLong_Check(threads) || PyBool_Check(threads)) {
            PyErr_Format(PyExc_TypeError, "threads must be an int or None, not %.200s",
                         Py_TYPE(threads)->tp_name);
            return std::nullopt;
        }
        const long asked = PyLong_AsLong(threads);
        // A real -1 also converts to -1; only a pending exception marks a failed conversion, and a
        // real -1 goes on to the range check.
        if (asked == -1 && PyErr_Occurred()) return std::nullopt;
        if (asked < 1 || asked > 1024) {
            PyErr_Format(PyExc_ValueError, "threads must be from 1 to 1024, not %ld", asked);
            return std::nullopt;
        }
        count = static_cast<unsigned>(asked);
    }
    return count;
}

std::optional<std::vector<std::vector<Found>>> scan_texts(const Texts& texts,
                                                          const ScanOptions& options,
                                                          unsigned threads) {
    const std::size_t count = texts.sources.size();
    std::vector<std::vector<Found>> found;
    std::unique_ptr<bool[]> surrogate;
    try {
        found.resize(count);
        // Plain bools, one a text, can be written by different threads at once; std::vector<bool>
        // would pack neighbours into shared words.
        surrogate.reset(new bool[count == 0 ? 1 : count]());
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return std::nullopt;
    }
    // Never more threads than texts, and never zero, since the batch size below divides by this.
    if (threads > count) threads = count == 0 ? 1 : static_cast<unsigned>(count);
    // Texts are taken a few at a time, so that threads share long and short
    // ones alike without contending for the counter on every text: batches
    // of up to 16, at least eight for each thread.
    std::size_t batch = count / (std::size_t{threads} * 8);
    // On 4 threads, 1000 texts give 1000 / 32 = 31, cut to 16; 100 give 3; 20 give 0, raised to 1,
    // as a batch of zero would never move the counter on.
    batch = batch < 1 ? 1 : batch > 16 ? 16 : batch;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;  // the first, set by the thread that set failed
    const auto work = [&]() noexcept {
        try {
            Room room;
            for (;;) {
                const std::size_t first = next.fetch_add(batch, std::memory_order_relaxed);
                // After a failure the other threads finish the batch they hold and stop at their
                // next claim.
                if (first >= count || failed.load(std::memory_order_relaxed)) return;
                const std::size_t last = first + batch < count ? first + batch : count;
                for (std::size_t i = first; i < last; ++i) {
                    scan_one(texts.sources[i], options, room, found[i], surrogate[i]);
                }
            }
        } catch (...) {
            // The exchange lets a single thread through, so `failure` has one writer; it is read
            // only after the joins.
            if (!failed.exchange(true)) failure = std::current_exception();
        }
    };
    Py_BEGIN_ALLOW_THREADS
    std::vector<std::thread> workers;
    // No exception may leave before the lock is taken back, nor may a started thread go unjoined,
    // which would end the process.
    try {
        workers.reserve(threads);
        // Counts from 1 because the calling thread does a share of the work itself.
        for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    } catch (...) {
        // Fewer threads than asked for: those started, and this one, do it all.
    }
    work();
    for (std::thread& worker : workers) worker.join();
    Py_END_ALLOW_THREADS
    if (failed) {
        raise_caught(failure);
        return std::nullopt;
    }
    // Read in text order, so the error is about the first text with a lone surrogate, whichever
    // thread finished first.
    for (std::size_t i = 0; i < count; ++i) {
        if (surrogate[i]) {
            set_encode_error(texts.sources[i].str);
            return std::nullopt;
        }
    }
    return found;
}

void append_utf8(const Source& s, Py_ssize_t start, Py_ssize_t end, std::string& out) {
    const auto from = static_cast<std::size_t>(start), count = static_cast<std::size_t>(end - start);
    // In an ASCII str, character indices are byte offsets too.
    if (s.ascii) {
        out.append(static_cast<const char*>(s.data) + from, count);
        return;
    }
    const std::size_t at = out.size();
    // Four bytes a character is UTF-8's longest; the last resize cuts off what was not used. The
    // pointer is taken afterwards, since growing may move the storage.
    out.resize(at + count * 4 + utf8::slack);
    char* place = out.data() + at;
    utf8::Encoded encoded{};
    switch (s.kind) {
        case PyUnicode_1BYTE_KIND:
            encoded = utf8::encode_fastest(static_cast<const Py_UCS1*>(s.data) + from, count, place);
            break;
        case PyUnicode_2BYTE_KIND:
            encoded = utf8::encode_fastest(static_cast<const Py_UCS2*>(s.data) + from, count, place);
            break;
        default:
            encoded = utf8::encode_fastest(static_cast<const Py_UCS4*>(s.data) + from, count, place);
            break;
    }
    out.resize(static_cast<std::size_t>(encoded.end - out.data()));
}

}  // namespace tempiro::python::prose
