// The options every reading function takes: which forms, case, and the
// readings' choices.
#pragma once

#include "ref.hpp"

#include "tempiro/wide.hpp"

#include <optional>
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
// a wrong type or value.
bool read_options(PyObject* forms, PyObject* ignore_case, ScanOptions& options);

// The readings' choices from the keywords of a call (a dict, or null for
// none), named as the program's options are: weekday ("forward" or
// "tense"), next_weekday ("library" or "coming"), year ("current", "next",
// "last" or "tense"), as ReadChoices orders them. Any other keyword
// is the TypeError of `function`.
bool read_choices(const char* function, PyObject* keywords, ReadChoices& choices);

// The phrases of UTF-8 text, leftmost first, with their byte spans: with
// forms="library", each of kind Library carrying the library's expression.
// Needs no interpreter lock.
std::vector<WidePhrase> scan_utf8(std::string_view text, const ScanOptions& options);

// The first of those phrases, or none: the same as scan_utf8's first, but
// the text is read in steps and no further than the step that holds it.
std::optional<WidePhrase> first_in_utf8(std::string_view text, const ScanOptions& options);

}  // namespace tempiro::python::prose
