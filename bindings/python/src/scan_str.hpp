// extract_all on a str that is not ASCII: encoded and scanned a piece at a
// time, so that each piece is still in the processor's cache when it is read.
#pragma once

#include "ref.hpp"

#include "tempiro/expr.hpp"
#include "tempiro/locales/pt_br.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace tempiro::python {

// tempiro::extract_all on UTF-8 text, with room for a short text's phrases
// made at once.
std::vector<HumanDateExpr> extract_from_utf8(
    std::string_view text, const locales::pt_br::HumanDateParserBrazillianPortugueseParser& grammar);

// Every phrase of the UTF-8 of `str`, which readable_str accepted: exactly the
// expressions a scan of its whole encoding finds, in order. Sets an exception
// and returns nothing when the str holds a lone surrogate (the error
// str.encode raises) or memory runs out.
std::optional<std::vector<HumanDateExpr>> extract_from_str(
    PyObject* str, const locales::pt_br::HumanDateParserBrazillianPortugueseParser& grammar);

}  // namespace tempiro::python
