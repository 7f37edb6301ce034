// The encoder that every conversion of the module runs: the SSSE3 one where
// the processor has it and TEMPIRO_SEARCH allows it, else the blocks of
// ascii::Fast (SSE2 or NEON, or the portable ones). All of them write the
// same bytes; the choice is made once per process.
#pragma once

#include "utf8_encode.hpp"
#include "utf8_ssse3.hpp"

#include "tempiro/detail/isa.hpp"

#include <cstddef>

namespace tempiro::python::utf8 {

inline bool ssse3_chosen() noexcept {
#if defined(TEMPIRO_UTF8_SSSE3)
    static const bool chosen = tempiro::detail::isa_allowed(tempiro::detail::Isa::ssse3);
    return chosen;
#else
    return false;
#endif
}

template <class Unit>
Encoded encode_fastest(const Unit* units, std::size_t count, char* out) noexcept {
#if defined(TEMPIRO_UTF8_SSSE3)
    if (ssse3_chosen()) return ssse3::encode(units, count, out);
#endif
    return encode<ascii::Fast>(units, count, out);
}

}  // namespace tempiro::python::utf8
