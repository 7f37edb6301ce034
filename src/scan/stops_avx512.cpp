// The vector search for stops with AVX-512BW: sixty-four positions a
// register, one register a block.
#include "searches.hpp"

#if TEMPIRO_SCAN_X86

#include <array>
#include <immintrin.h>

#include "target.hpp"

TEMPIRO_TARGET_BEGIN("avx512f,avx512bw")

#include "vector_kernel.hpp"
#include "avx512_layer.hpp"

namespace tempiro::detail {

StopBatch find_stops_avx512(const PhraseStarts& starts, std::string_view text, std::size_t from,
                            std::span<std::size_t> out) noexcept {
    return vector::find_stops<Avx512>(starts, text, from, out);
}

}  // namespace tempiro::detail

TEMPIRO_TARGET_END

#endif
