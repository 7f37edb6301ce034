// count_chars, portable and with SSE2: a block of bytes that begins a
// character and holds only ASCII bytes and whole two-byte sequences is
// counted at once, any other character one at a time.
#include "tempiro/detail/count_chars.hpp"

#include <cstring>

#include "tempiro/utf8.hpp"

#if TEMPIRO_X86_DISPATCH
#include <immintrin.h>

#include "target.hpp"
#endif

namespace tempiro::detail {
namespace {

constexpr std::uint64_t highs = 0x8080808080808080u;

std::uint64_t load8(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Eight bytes that begin a character and hold only ASCII bytes and whole
// two-byte sequences (C2 to DF, then 80 to BF), as most of Portuguese text
// does: the number of those sequences, the bytes less the characters. -1
// for any other eight bytes, which are then read a character at a time.
int two_byte_pairs(std::uint64_t word) noexcept {
    const std::uint64_t high = word & highs;  // each byte's top bit
    if (high == 0) return 0;
    const std::uint64_t bit6 = (word << 1) & highs;  // each byte's bit 6, in its top bit
    const std::uint64_t bit5 = (word << 2) & highs;
    // Bits 4 to 1 not all clear: not C0 or C1, which would be overlong.
    const std::uint64_t above_c1 = ((word & 0x1E1E1E1E1E1E1E1Eu) + 0x7F7F7F7F7F7F7F7Fu) & highs;
    const std::uint64_t continuation = high & ~bit6;
    const std::uint64_t lead = high & bit6 & ~bit5 & above_c1;
    if ((continuation | lead) != high) return -1;  // longer sequences, C0, C1
    // Each lead followed by a continuation byte in the next byte of the
    // text, and each continuation byte after a lead, all within the eight.
    constexpr std::uint64_t last = detail::little_endian ? std::uint64_t{0x80} << 56 : 0x80;
    if (lead & last) return -1;
    const std::uint64_t after_lead = detail::little_endian ? lead << 8 : lead >> 8;
    if (after_lead != continuation) return -1;
    // The continuation bytes counted by adding up their top bits, a byte
    // each, into the top byte: a multiply rather than a population count,
    // which is a library call where the processor's instruction is not
    // assumed.
    return static_cast<int>(((continuation >> 7) * 0x0101010101010101u) >> 56);
}

// The characters of `text`, with `block(p)` the number of two-byte sequences
// in the `width` bytes at p, or -1 for any other bytes.
template <std::size_t width, class Block>
std::uint64_t count_by(std::string_view text, Block block) noexcept {
    std::uint64_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= width) {
            if (const int pairs = block(text.data() + i); pairs >= 0) {
                i += width, count += width - static_cast<unsigned>(pairs);
                continue;
            }
        }
        if (text.size() - i >= 8) {
            if (const int pairs = two_byte_pairs(load8(text.data() + i)); pairs >= 0) {
                i += 8, count += 8 - static_cast<unsigned>(pairs);
                continue;
            }
        }
        i += utf8_sequence(text, i).length;
        ++count;
    }
    return count;
}

std::uint64_t count_portable(std::string_view text) noexcept {
    return count_by<8>(text, [](const char* p) { return two_byte_pairs(load8(p)); });
}

}  // namespace
}  // namespace tempiro::detail

#if TEMPIRO_X86_DISPATCH

TEMPIRO_TARGET_BEGIN("sse2")
namespace tempiro::detail {
namespace {

// two_byte_pairs for sixteen bytes, a register at a time.
int two_byte_pairs16(const char* p) noexcept {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (high == 0) return 0;
    // As signed bytes, 80 to BF are -128 to -65 and C2 to DF are -62 to -33.
    const __m128i continuations = _mm_cmplt_epi8(v, _mm_set1_epi8(-64));
    const auto continuation = static_cast<unsigned>(_mm_movemask_epi8(continuations));
    const auto lead = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)))));
    if ((continuation | lead) != high || (lead & 0x8000u) != 0 || lead << 1 != continuation)
        return -1;
    // The continuation bytes' count, their 0x01 bytes summed.
    const __m128i sums =
        _mm_sad_epu8(_mm_and_si128(continuations, _mm_set1_epi8(1)), _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}
std::uint64_t count_sse2(std::string_view text) noexcept {
    return count_by<16>(text, two_byte_pairs16);
}

}  // namespace
}  // namespace tempiro::detail
TEMPIRO_TARGET_END

#endif  // TEMPIRO_X86_DISPATCH

namespace tempiro::detail {

const ByIsa<CountChars>& count_chars_versions() noexcept {
    static const ByIsa<CountChars> versions = [] {
        ByIsa<CountChars> v;
        v[Isa::portable] = count_portable;
#if TEMPIRO_X86_DISPATCH
        // SSE2 is all the SSSE3 level asks of this.
        if (processor_has(Isa::ssse3)) v[Isa::ssse3] = count_sse2;
#endif
        return v;
    }();
    return versions;
}

std::uint64_t count_chars(std::string_view text) noexcept {
    static const CountChars chosen = count_chars_versions().allowed();
    return chosen(text);
}

}  // namespace tempiro::detail
