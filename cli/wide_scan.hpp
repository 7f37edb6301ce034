// Where a file that the wide reading reads may be cut into pieces.
#pragma once

#include "reader.hpp"
#include "tempiro/wide_stream.hpp"

namespace tempiro::cli {

// Where its stream scan cuts a text (WideScan::cuts_after): after a line
// feed only, as its phrases hold bytes that cut the library's («sexta-feira,
// dia 17, às 10:30 (ou 18/05)»). A phrase that crossed a cut between two
// pieces would be found whole by the first and in part by the second.
inline constexpr CutBytes wide_cut_bytes = make_cut_bytes<cuts_after_line_feed>();

}  // namespace tempiro::cli
