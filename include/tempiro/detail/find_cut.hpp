// The first place where a text may be cut (see tempiro/phrase_bytes.hpp),
// by the widest vector instructions the process may use (see isa.hpp).
#pragma once

#include <cstddef>
#include <string_view>

#include "tempiro/detail/isa.hpp"

namespace tempiro::detail {

// The position of the first byte of `text` that no phrase holds, or
// text.size() when there is none.
std::size_t find_cut(std::string_view text) noexcept;

// The version of find_cut for each instruction set this processor has; for
// checking them against each other.
using FindCut = std::size_t (*)(std::string_view text) noexcept;
const ByIsa<FindCut>& find_cut_versions() noexcept;

}  // namespace tempiro::detail
