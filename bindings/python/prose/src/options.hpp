// The options every reading function takes: which forms, and case.
#pragma once

#include "ref.hpp"

#include "tempiro/prose.hpp"

#include <string_view>
#include <vector>

namespace tempiro::python::prose {

enum class Forms { library, all };

struct ScanOptions {
    Forms forms = Forms::all;
    bool ignore_case = false;
};

// Reads `forms` (a str, "all" or "library") and `ignore_case` (a bool), either
// of which may be null for its default. Sets an exception and returns false on
// a wrong type or value, and for the wide reading, which is not built yet.
bool read_options(PyObject* forms, PyObject* ignore_case, ScanOptions& options);

// The phrases of UTF-8 text, leftmost first, with their byte spans. Needs no
// interpreter lock.
std::vector<Match> scan_utf8(std::string_view text, const ScanOptions& options);

}  // namespace tempiro::python::prose
