// Counting one byte value over a range (the line feeds before a place, say),
// by the widest vector instructions the process may use (see isa.hpp).
#pragma once

#include <cstddef>
#include <string_view>

#include "tempiro/detail/isa.hpp"

namespace tempiro::detail {

// The number of bytes of `text` equal to `byte`.
std::size_t count_byte(std::string_view text, char byte) noexcept;

// The version of count_byte for each instruction set this processor has;
// for checking them against each other and timing them.
using CountByte = std::size_t (*)(std::string_view text, char byte) noexcept;
const ByIsa<CountByte>& count_byte_versions() noexcept;

}  // namespace tempiro::detail
