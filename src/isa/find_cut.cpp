// find_cut, portable and with SSE2.
#include "tempiro/detail/find_cut.hpp"

#include <bit>

#include "tempiro/phrase_bytes.hpp"

#if TEMPIRO_X86_DISPATCH
#include <immintrin.h>

#include "target.hpp"
#endif

namespace tempiro::detail {
namespace {

// Finds the index of the first byte that cannot belong to a phrase, or the text's size when every
// byte can. The byte loop works on any processor; the SSE2 version tests sixteen bytes at a time
// and leaves a shorter tail to that loop. Both must give the same index for the same text, since
// find_cut settles on one version at its first call and keeps it.
std::size_t find_portable(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size() && in_phrase(text[i])) ++i;
    return i;
}

// The 16-byte test below, one lane of it as plain arithmetic: it must keep
// exactly the bytes of phrase_bytes.
constexpr bool lane_in_phrase(unsigned char b) noexcept {
    // One comparison checks both ends: a value under `from` wraps to a large byte, as '/' less '0'
    // gives 255, not under 10.
    const auto below = [](unsigned v, unsigned from, unsigned count) {
        return static_cast<unsigned char>(v - from) < count;
    };
    const bool letter = below(b | 0x20u, 'a', 26);
    // Tested without the 0x20 bit, which would turn the control byte 0x10 into '0'.
    const bool digit = below(b, '0', 10);
    return letter || digit || b == ' ' || b == '\t' || b == '.' || b == '-' || b >= 0x80;
}
constexpr bool lanes_agree() noexcept {
    for (int b = 0; b < 256; ++b)
        if (lane_in_phrase(static_cast<unsigned char>(b)) != phrase_bytes.inside[b]) return false;
    return true;
}
// This proves only the scalar copy, so a change to the intrinsics in find_sse2 must be made in
// lane_in_phrase too.
static_assert(lanes_agree(), "the vector test must cut where phrase_bytes says");

}  // namespace
}  // namespace tempiro::detail

#if TEMPIRO_X86_DISPATCH

TEMPIRO_TARGET_BEGIN("sse2")
namespace tempiro::detail {
namespace {

std::size_t find_sse2(std::string_view text) noexcept {
    const __m128i bit5 = _mm_set1_epi8(0x20), zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; text.size() - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        // Letters and digits moved to the bottom of the signed range.
        const __m128i letter =
            _mm_cmplt_epi8(_mm_add_epi8(_mm_or_si128(v, bit5), _mm_set1_epi8(0x80 - 'a')),
                           _mm_set1_epi8(static_cast<char>(-128 + 26)));
        // '0' to '9' become -128 to -119, under the limit of -118; '/' wraps to 127 and ':' gives
        // -118, so both fail.
        const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(0x80 - '0')),
                                             _mm_set1_epi8(static_cast<char>(-128 + 10)));
        const __m128i other = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8('-'))));
        const __m128i in_phrase = _mm_or_si128(_mm_or_si128(letter, digit),
                                               _mm_or_si128(other, _mm_cmplt_epi8(v, zero)));
        // Without the mask, the inverted upper sixteen bits would report a cut in a block that has
        // none.
        const unsigned cuts = ~static_cast<unsigned>(_mm_movemask_epi8(in_phrase)) & 0xFFFFu;
        if (cuts != 0) return i + static_cast<std::size_t>(std::countr_zero(cuts));
    }
    return i + find_portable(text.substr(i));
}

}  // namespace
}  // namespace tempiro::detail
TEMPIRO_TARGET_END

#endif  // TEMPIRO_X86_DISPATCH

namespace tempiro::detail {

const ByIsa<FindCut>& find_cut_versions() noexcept {
    static const ByIsa<FindCut> versions = [] {
        ByIsa<FindCut> v;
        v[Isa::portable] = find_portable;
#if TEMPIRO_X86_DISPATCH
        // SSE2 is all the SSSE3 level asks of this.
        if (processor_has(Isa::ssse3)) v[Isa::ssse3] = find_sse2;
#endif
        return v;
    }();
    return versions;
}

std::size_t find_cut(std::string_view text) noexcept {
    static const FindCut chosen = find_cut_versions().allowed();
    return chosen(text);
}

}  // namespace tempiro::detail
