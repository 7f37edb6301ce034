// extract_all on a str that is not ASCII: encoded and scanned a piece at a
// time, so that each piece is still in the processor's cache when it is read.
#pragma once

#include "phrases.hpp"
#include "ref.hpp"

#include "tempiro/expr.hpp"
#include "tempiro/locales/pt_br.hpp"

#include <optional>
#include <string_view>

namespace tempiro::python {

// tempiro::extract_all on UTF-8 text.
Phrases extract_from_utf8(
    std::string_view text, const locales::pt_br::HumanDateParserBrazillianPortugueseParser& grammar);

// Every phrase of the UTF-8 of `str`, which readable_str accepted: exactly the
// expressions a scan of its whole encoding finds, in order. Sets an exception
// and returns nothing when the str holds a lone surrogate (the error
// str.encode raises) or memory runs out.
std::optional<Phrases> extract_from_str(
    PyObject* str, const locales::pt_br::HumanDateParserBrazillianPortugueseParser& grammar);

}  // namespace tempiro::python
