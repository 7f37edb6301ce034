#include "chars.hpp"

#include "tempiro/detail/count_chars.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/utf8.hpp"

namespace tempiro::cli {
namespace {

// The code point of the well-formed sequence of `length` bytes at `i`.
char32_t code_point(std::string_view text, std::size_t i, std::size_t length) noexcept {
    static constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(text[i]) & lead_bits[length];
    for (std::size_t k = 1; k < length; ++k)
        value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    return value;
}

}  // namespace

std::uint64_t count_chars(std::string_view text) noexcept { return detail::count_chars(text); }

bool is_whole_word(std::string_view text, std::size_t begin, std::size_t end) noexcept {
    if (begin > 0) {
        // The character before ends at `begin` only if it is well formed and
        // begins at the last byte before that is no continuation byte: a
        // broken sequence holds at most one byte that is not.
        std::size_t start = begin - 1;
        while (start > 0 && begin - start < 4 && is_continuation(static_cast<unsigned char>(text[start])))
            --start;
        const Utf8Sequence before = utf8_sequence(text, start);
        if (before.valid && start + before.length == begin &&
            is_word_char(code_point(text, start, before.length)))
            return false;
    }
    if (end < text.size()) {
        const Utf8Sequence after = utf8_sequence(text, end);
        if (after.valid && is_word_char(code_point(text, end, after.length))) return false;
    }
    return true;
}

}  // namespace tempiro::cli
