// The portable search for stops: the coarse test of PhraseStarts on eight
// positions at a time in one 64-bit word, a byte per position, for processors
// and compilers without a vector search. It reads the text byte by byte, so
// that neither alignment nor byte order matters.
#include "searches.hpp"

namespace tempiro::detail {
namespace {

constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Full;

// Bit L set when byte L of `lanes` is not zero.
constexpr std::uint64_t nonzero_bytes(std::uint64_t lanes) noexcept {
    // The top bit of each byte: set by the addition when the low seven bits
    // are not all zero, kept when it was set already; no carry crosses bytes.
    const std::uint64_t top = (((lanes & low_bits) + low_bits) | lanes) & ~low_bits;
    // Gathers the top bits, bit 8L + 7 to bit 56 + L, with no two products
    // landing on the same bit.
    return ((top >> 7) * 0x0102040810204080ull) >> 56;
}

static_assert(nonzero_bytes(0) == 0);
static_assert(nonzero_bytes(0x0100000000000080ull) == 0x81);
static_assert(nonzero_bytes(0xFF00FF00FF00FF00ull) == 0xAA);
static_assert(nonzero_bytes(~0ull) == 0xFF);

// The buckets that byte `value` lets pass at offset k.
std::uint8_t buckets(const PhraseStarts& starts, std::size_t k, unsigned char value) noexcept {
    return starts.by_low_nibble[k][value & 0x0F] & starts.by_high_nibble[k][value >> 4];
}

}  // namespace

std::uint64_t stops_at_edge(const PhraseStarts& starts, std::string_view text,
                            std::size_t base) noexcept {
    std::uint64_t mask = 0;
    const std::size_t end = text.size() - base < 64 ? text.size() : base + 64;
    for (std::size_t i = base; i < end; ++i) {
        unsigned bits = 0xFF;
        for (std::size_t k = 0; k < PhraseStarts::depth && i + k < text.size(); ++k) {
            bits &= buckets(starts, k, static_cast<unsigned char>(text[i + k]));
        }
        if (bits != 0) mask |= std::uint64_t{1} << (i - base);
    }
    return mask;
}

StopBatch find_stops_portable(const PhraseStarts& starts, std::string_view text, std::size_t from,
                              std::span<std::size_t> out) noexcept {
    constexpr std::size_t words = 64 / PhraseStarts::word_positions;
    const auto& by_byte = starts.by_word_byte;
    constexpr std::size_t block_bytes = 64 + PhraseStarts::depth - 1;
    return search_blocks<block_bytes>(starts, text, from, out, [&](std::size_t base) {
        std::uint64_t mask = 0;
        for (std::size_t w = 0; w < words; ++w) {
            const char* p = text.data() + base + w * PhraseStarts::word_positions;
            std::uint64_t lanes = ~std::uint64_t{0};
            for (std::size_t j = 0; j < PhraseStarts::word_bytes; ++j) {
                lanes &= by_byte[j][static_cast<unsigned char>(p[j])];
            }
            mask |= nonzero_bytes(lanes) << (w * PhraseStarts::word_positions);
        }
        return mask;
    });
}

}  // namespace tempiro::detail
