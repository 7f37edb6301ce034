// Counting the characters of UTF-8 text (columns), a broken subpart counting
// as one (see tempiro/utf8.hpp), by the widest vector instructions the
// process may use (see isa.hpp) where the text is ASCII and whole two-byte
// sequences, as most Portuguese text is.
#pragma once

#include <cstdint>
#include <string_view>

#include "tempiro/detail/isa.hpp"

namespace tempiro::detail {

std::uint64_t count_chars(std::string_view text) noexcept;

// The version of count_chars for each instruction set this processor has;
// for checking them against each other and timing them.
using CountChars = std::uint64_t (*)(std::string_view text) noexcept;
const ByIsa<CountChars>& count_chars_versions() noexcept;

}  // namespace tempiro::detail
