// The encoder that every conversion of the module runs, chosen once per
// process: on x86-64 the AVX-512 one where the processor has AVX-512 with
// VBMI2, else the SSSE3 one; on 64-bit Arm the NEON one; each where
// TEMPIRO_SEARCH allows its instruction set, else the blocks of ascii::Fast
// (SSE2 or NEON, or the portable ones). All of them write the same bytes.
#pragma once

#include "utf8_avx512.hpp"
#include "utf8_encode.hpp"
#include "utf8_neon.hpp"
#include "utf8_ssse3.hpp"

#include "tempiro/detail/isa.hpp"

#include <cstddef>

namespace tempiro::python::utf8 {

enum class Encoder { blocks, ssse3, avx512, neon };

inline Encoder choose_encoder() noexcept {
    using tempiro::detail::Isa;
    using tempiro::detail::isa_allowed;
#if defined(TEMPIRO_UTF8_AVX512)
    if (isa_allowed(Isa::avx512) && avx512::processor_has_vbmi2()) return Encoder::avx512;
#endif
#if defined(TEMPIRO_UTF8_SSSE3)
    if (isa_allowed(Isa::ssse3)) return Encoder::ssse3;
#endif
#if defined(TEMPIRO_UTF8_NEON)
    if (isa_allowed(Isa::neon)) return Encoder::neon;
#endif
    return Encoder::blocks;
}

inline Encoder chosen_encoder() noexcept {
    static const Encoder chosen = choose_encoder();
    return chosen;
}

template <class Unit>
Encoded encode_fastest(const Unit* units, std::size_t count, char* out) noexcept {
    switch (chosen_encoder()) {
#if defined(TEMPIRO_UTF8_AVX512)
        case Encoder::avx512: return avx512::encode(units, count, out);
#endif
#if defined(TEMPIRO_UTF8_SSSE3)
        case Encoder::ssse3: return ssse3::encode(units, count, out);
#endif
#if defined(TEMPIRO_UTF8_NEON)
        case Encoder::neon: return neon::encode(units, count, out);
#endif
        default: return encode<ascii::Fast>(units, count, out);
    }
}

}  // namespace tempiro::python::utf8
