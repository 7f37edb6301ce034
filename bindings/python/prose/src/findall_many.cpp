// findall_many: the texts cut into batches that threads scan without the
// interpreter lock, each batch's phrases kept in plain storage of its own,
// while this thread, holding the lock, turns the batches done into lists in
// order, letting go of the lock whenever it has to wait for long. Checking a text's type, reading its characters, encoding and
// scanning all happen on the threads; only the lists and matches are made
// here, and they are made while the threads go on scanning.
#include "core_error.hpp"
#include "found.hpp"
#include "functions.hpp"
#include "many.hpp"
#include "params.hpp"
#include "paused_collector.hpp"

#include "convert.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace tempiro::python::prose {
namespace {

enum State : int { pending, done, stopped, failed };

// One batch of texts, on a cache line of its own: the thread that scans it
// writes here and nowhere near another thread's batch.
struct alignas(64) Batch {
    std::atomic<int> state{pending};
    // When stopped: the first text the thread could not read or encode,
    // left to this thread to explain. The batch holds the texts before it.
    std::size_t stop_at = 0;
    std::vector<Found> found;         // its phrases, text after text
    std::vector<std::uint32_t> counts;  // how many of them each text has
    std::exception_ptr failure;
};

// A str whose characters can be read without the lock; not one made through
// the old wide-character interface before it was readied.
bool plain_str(PyObject* item) noexcept {
    if (!PyUnicode_Check(item)) return false;
#if PY_VERSION_HEX < 0x030C0000
    if (!PyUnicode_IS_READY(item)) return false;
#endif
    return true;
}

Source source_of(PyObject* item) noexcept {
    return {item, PyUnicode_DATA(item), static_cast<int>(PyUnicode_KIND(item)),
            static_cast<std::size_t>(PyUnicode_GET_LENGTH(item)), PyUnicode_IS_ASCII(item) != 0};
}

class Run {
public:
    Run(PyObject* const* items, std::size_t count, const ScanOptions& options, unsigned threads)
        : items_(items), count_(count), options_(options) {
        // Batches large enough that claiming one costs nothing beside it, and
        // many enough (sixteen a thread) that long and short texts even out.
        std::size_t size = count / (std::size_t{threads} * 16);
        size_ = size < 1 ? 1 : size > 512 ? 512 : size;
        batches_.reset(new Batch[count == 0 ? 1 : (count + size_ - 1) / size_]);
        batch_count_ = (count + size_ - 1) / size_;
    }

    std::size_t batch_count() const noexcept { return batch_count_; }
    std::size_t batch_size() const noexcept { return size_; }
    Batch& batch(std::size_t k) noexcept { return batches_[k]; }
    void stop() noexcept { stop_.store(true, std::memory_order_relaxed); }

    // Scans batches until none is left (or stop() is called). Needs no lock.
    void work() noexcept {
        Room room;
        for (;;) {
            const std::size_t k = next_.fetch_add(1, std::memory_order_relaxed);
            if (k >= batch_count_ || stop_.load(std::memory_order_relaxed)) return;
            Batch& b = batches_[k];
            int state = done;
            try {
                const std::size_t first = k * size_, last = first + size_ < count_ ? first + size_ : count_;
                b.counts.reserve(last - first);
                for (std::size_t i = first; i < last; ++i) {
                    const std::size_t before = b.found.size();
                    if (!plain_str(items_[i]) ||
                        !scan_source(source_of(items_[i]), options_, room, b.found)) {
                        b.stop_at = i;
                        state = stopped;
                        break;
                    }
                    b.counts.push_back(static_cast<std::uint32_t>(b.found.size() - before));
                }
            } catch (...) {
                b.failure = std::current_exception();
                state = failed;
            }
            b.state.store(state, std::memory_order_release);
            b.state.notify_all();
        }
    }

private:
    PyObject* const* items_;
    std::size_t count_;
    const ScanOptions& options_;
    std::size_t size_ = 1, batch_count_ = 0;
    std::unique_ptr<Batch[]> batches_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
};

// The texts of the call. A tuple's are held by the tuple, and so are those
// of the list made here from any other iterable, which no other code can
// reach. The caller's own list's are copied as pointers, and only when this
// thread is about to let go of the lock while threads still read them does
// it take a reference to each text it has not finished with (until then no
// other thread can change the list), giving each back as soon as its list
// is made. A call whose threads keep ahead of this one never lets go of the
// lock, and touches no text here.
class Held {
public:
    // `sequence` is PySequence_Fast's of the caller's `texts`.
    Held(Ref sequence, PyObject* texts) : sequence_(std::move(sequence)) {
        PyObject* s = sequence_.get();
        const auto count = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(s));
        count_ = count;
        if (PyTuple_Check(s) || s != texts) {
            items_ = count == 0 ? nullptr : PySequence_Fast_ITEMS(s);
            return;
        }
        copy_.assign(PySequence_Fast_ITEMS(s), PySequence_Fast_ITEMS(s) + count);
        items_ = copy_.data();
    }
    ~Held() { done_with(count_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    PyObject* const* items() const noexcept { return items_; }
    std::size_t size() const noexcept { return count_; }

    // Called with the lock, before letting go of it.
    void hold() noexcept {
        if (held_ || copy_.empty()) return;
        for (std::size_t i = next_; i < count_; ++i) Py_INCREF(copy_[i]);
        held_ = true;
    }

    // Called with the lock: no thread reads the texts before `end` any more.
    void done_with(std::size_t end) noexcept {
        if (held_) {
            for (std::size_t i = next_; i < end; ++i) Py_DECREF(copy_[i]);
        }
        if (end > next_) next_ = end;
    }

private:
    Ref sequence_;
    std::vector<PyObject*> copy_;
    PyObject* const* items_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;  // the first text not yet done with
    bool held_ = false;     // whether the texts from next_ on have a reference of ours
};

// The threads of a Run, stopped and joined, without the lock, however the
// call ends.
class Workers {
public:
    Workers(Run& run, unsigned count, Held& held) : run_(run), held_(held) {
        try {
            threads_.reserve(count);
            for (unsigned t = 0; t < count; ++t) threads_.emplace_back([&run] { run.work(); });
        } catch (...) {
            // Fewer threads than asked for; with none, join() does it all.
        }
    }
    ~Workers() { join(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    bool any() const noexcept { return !threads_.empty(); }

    void join() noexcept {
        if (threads_.empty()) return;
        run_.stop();
        held_.hold();
        Py_BEGIN_ALLOW_THREADS
        for (std::thread& thread : threads_) thread.join();
        Py_END_ALLOW_THREADS
        threads_.clear();
    }

private:
    Run& run_;
    Held& held_;
    std::vector<std::thread> threads_;
};

// The list of one text's phrases, the `count` from `found` on.
PyObject* text_list(PyObject* str, const Found* found, std::uint32_t count, bool wide) {
    Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(count)));
    if (!list) return nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Found& f = found[i];
        const Span span{f.start, f.end, static_cast<Py_ssize_t>(f.match.begin),
                        static_cast<Py_ssize_t>(f.match.end)};
        Ref phrase = Ref::steal(PyUnicode_Substring(str, span.start, span.end));
        if (!phrase) return nullptr;
        PyObject* item = new_match(phrase.get(), span, f.match, wide);
        if (item == nullptr) return nullptr;
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), item);
    }
    return list.release();
}

// The TypeError of a text that is no str; nothing for a str made through
// the old wide-character interface, which this readies.
bool readied(PyObject* item, std::size_t index) {
    if (readable_str(item)) return true;
    if (PyErr_ExceptionMatches(PyExc_TypeError)) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "texts[%zu] must be a str, not %.200s", index,
                     Py_TYPE(item)->tp_name);
    }
    return false;
}

// Whether the batch is done, or gets done within a short wait that keeps
// the lock (shorter than the interpreter's own switch interval by far).
bool soon_done(const Batch& b) noexcept {
    if (b.state.load(std::memory_order_acquire) != pending) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    do {
        for (int spin = 0; spin < 64; ++spin) {
            if (b.state.load(std::memory_order_acquire) != pending) return true;
            std::this_thread::yield();
        }
    } while (std::chrono::steady_clock::now() < until);
    return b.state.load(std::memory_order_acquire) != pending;
}

constexpr Parameter many_parameters[] = {{"texts", true}, {"threads"}, {"forms"}, {"ignore_case"}};

// Adds to `lists`, from index `first`, the lists of batch `b`; false with an
// exception set if one cannot be made or a text cannot be read.
bool add_batch(PyObject* lists, PyObject* const* items, std::size_t first, std::size_t last, Batch& b,
               const ScanOptions& options) {
    const bool wide = options.forms == Forms::all;
    if (b.state.load(std::memory_order_acquire) == failed) {
        raise_caught(b.failure);
        return false;
    }
    const Found* at = b.found.data();
    std::size_t i = first;
    for (const std::uint32_t count : b.counts) {
        PyObject* list = text_list(items[i], at, count, wide);
        if (list == nullptr) return false;
        PyList_SET_ITEM(lists, static_cast<Py_ssize_t>(i), list);
        at += count;
        ++i;
    }
    if (b.state.load(std::memory_order_relaxed) == stopped) {
        // The rest of the batch, here, from the text the thread left.
        for (; i < last; ++i) {
            if (!plain_str(items[i]) && !readied(items[i], i)) return false;
            std::vector<Found> found;
            Room room;
            if (!scan_source(source_of(items[i]), options, room, found)) {
                set_encode_error(items[i]);
                return false;
            }
            PyObject* list = text_list(items[i], found.data(), static_cast<std::uint32_t>(found.size()), wide);
            if (list == nullptr) return false;
            PyList_SET_ITEM(lists, static_cast<Py_ssize_t>(i), list);
        }
    }
    std::vector<Found>().swap(b.found);
    return true;
}

}  // namespace

PyObject* findall_many(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
        PyObject* values[4];
        if (!bind({"findall_many()", many_parameters, 1}, args, nargs, kwnames, values)) {
            return nullptr;
        }
        ScanOptions options;
        if (!read_options(values[2], values[3], options)) return nullptr;
        std::optional<unsigned> threads = read_threads(values[1]);
        if (!threads) return nullptr;
        if (PyUnicode_Check(values[0]) || PyBytes_Check(values[0])) {
            PyErr_Format(PyExc_TypeError, "texts must be an iterable of str, not a %.200s",
                         Py_TYPE(values[0])->tp_name);
            return nullptr;
        }
        Ref sequence = Ref::steal(PySequence_Fast(values[0], "texts must be an iterable of str"));
        if (!sequence) return nullptr;
        Held held(std::move(sequence), values[0]);
        const std::size_t count = held.size();
        PyObject* const* texts = held.items();
        Ref lists = Ref::steal(PyList_New(static_cast<Py_ssize_t>(count)));
        if (!lists) return nullptr;
        if (count == 0) return lists.release();

        Run run(texts, count, options, *threads);
        // One thread scans alone, without the lock, and this one makes the
        // lists after it; more scan while this one makes the lists of the
        // batches they have done.
        const unsigned scanning = *threads < run.batch_count() ? *threads : static_cast<unsigned>(run.batch_count());
        Workers workers(run, scanning > 1 ? scanning : 0, held);
        if (!workers.any()) {
            held.hold();
            Py_BEGIN_ALLOW_THREADS
            run.work();
            Py_END_ALLOW_THREADS
        }
        std::size_t k = 0;
        while (k < run.batch_count()) {
            if (!soon_done(run.batch(k))) {
                held.hold();
                Py_BEGIN_ALLOW_THREADS
                run.batch(k).state.wait(pending, std::memory_order_acquire);
                Py_END_ALLOW_THREADS
            }
            const PausedCollector paused;
            for (; k < run.batch_count() && run.batch(k).state.load(std::memory_order_acquire) != pending; ++k) {
                const std::size_t first = k * run.batch_size();
                const std::size_t last = first + run.batch_size() < count ? first + run.batch_size() : count;
                if (!add_batch(lists.get(), texts, first, last, run.batch(k), options)) return nullptr;
                held.done_with(last);
            }
        }
        workers.join();
        return lists.release();
    } catch (const std::exception& error) {
        return raise_core_error(error);
    }
}

}  // namespace tempiro::python::prose
