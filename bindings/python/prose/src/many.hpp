// Many texts at once: converted first, under the interpreter lock, then
// scanned on threads with the lock released.
#pragma once

#include "options.hpp"
#include "ref.hpp"
#include "str_text.hpp"

#include <optional>
#include <vector>

namespace tempiro::python::prose {

struct Texts {
    Ref items;  // the sequence the texts came in, which keeps them alive
    std::vector<StrText> utf8;
};

// The UTF-8 of every str of the iterable `texts`; a TypeError names the first
// item that is no str, a lone surrogate raises UnicodeEncodeError.
std::optional<Texts> convert_texts(PyObject* texts);

// The number of threads: `threads` (an int of at least 1, or null or None for
// one per processor).
std::optional<unsigned> read_threads(PyObject* threads);

// The phrases of each text, in order. Releases the interpreter lock while it
// scans, on no more threads than there are texts; raises MemoryError, with no result, when memory runs out.
std::optional<std::vector<std::vector<Match>>> scan_texts(const Texts& texts,
                                                          const ScanOptions& options,
                                                          unsigned threads);

}  // namespace tempiro::python::prose
