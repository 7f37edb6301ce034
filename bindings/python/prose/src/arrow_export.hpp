// Columns handed to Arrow readers through the C stream interface, without a
// copy: every array of the stream shares the columns it points into.
#pragma once

#include "arrow_c.hpp"
#include "columns.hpp"

#include <memory>

namespace tempiro::python::prose {

// A new stream of one batch, the columns as a struct array; the caller owns
// it and calls its release. Throws std::bad_alloc.
ArrowArrayStream* new_stream(std::shared_ptr<const Columns> columns);

// The names of the columns, in their order.
inline constexpr const char* column_names[] = {
    "row", "start", "end", "byte_start", "byte_end", "text", "kind",
    "date", "interval", "grain", "ambiguous"};

}  // namespace tempiro::python::prose
