// Many texts at once: checked under the interpreter lock, then encoded and
// scanned on threads with the lock released. A str never changes and the
// sequence holds a reference to each, so its characters can be read
// without the lock.
#pragma once

#include "options.hpp"
#include "ref.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tempiro::python::prose {

// The characters of one str, as it stores them.
struct Source {
    PyObject* str;  // borrowed from the sequence
    const void* data;
    int kind;  // PyUnicode_1BYTE_KIND, 2 or 4
    std::size_t length;
    bool ascii;
};

struct Texts {
    Ref items;  // the sequence the texts came in, which keeps them alive
    std::vector<Source> sources;
};

// A phrase with its indices in the str as well as its bytes in the UTF-8.
struct Found {
    WidePhrase match;
    Py_ssize_t start, end;
};

// One thread's room for the UTF-8 of a text, reused from text to text.
class Room {
public:
    char* get(std::size_t size) {
        if (size > size_) {
            data_.reset(new char[size]);
            size_ = size;
        }
        return data_.get();
    }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

// Appends the phrases of one source to `out`; false, with nothing added,
// when it holds a lone surrogate. Needs no interpreter lock.
bool scan_source(const Source& source, const ScanOptions& options, Room& room,
                 std::vector<Found>& out);

// Every str of the iterable `texts`; a TypeError names the first item that
// is no str.
std::optional<Texts> gather_texts(PyObject* texts);

// The number of threads: `threads` (an int of at least 1, or null or None for
// one per processor).
std::optional<unsigned> read_threads(PyObject* threads);

// The phrases of each text, in order. Releases the interpreter lock while it
// encodes and scans, on no more threads than there are texts. Raises, with no
// result, the UnicodeEncodeError of the first text that holds a lone
// surrogate, or MemoryError.
std::optional<std::vector<std::vector<Found>>> scan_texts(const Texts& texts,
                                                          const ScanOptions& options,
                                                          unsigned threads);

// The UTF-8 of units [start, end) of a source, appended to `out`.
void append_utf8(const Source& source, Py_ssize_t start, Py_ssize_t end, std::string& out);

}  // namespace tempiro::python::prose
