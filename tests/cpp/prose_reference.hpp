// The prose scan's word rule and case folding restated plainly, for the
// checks that hold the scans to them (tests/cpp/prose_agreement.cpp,
// tests/cpp/wide_agreement.cpp and fuzz/): written apart from the scan's
// own, on purpose.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/utf8.hpp"

namespace prose_reference {

// Letters and digits: ASCII ones, ª µ º, U+00C0 to U+024F but × and ÷, and
// the combining marks U+0300 to U+036F.
inline bool word_code(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
    return c >= 0x300 && c <= 0x36F;
}

// Whether the character at `i` (its sequence `s`) is a letter or digit; a
// broken sequence is none.
inline bool word_at(std::string_view text, std::size_t i, const tempiro::Utf8Sequence& s) {
    if (!s.valid) return false;
    static constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(text[i]) & lead_bits[s.length];
    for (std::size_t k = 1; k < s.length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return word_code(code);
}

// Per byte: whether a character begins there, and whether it is a letter or digit.
struct Characters {
    std::vector<bool> begins, word;
    explicit Characters(std::string_view text) : begins(text.size() + 1), word(text.size() + 1) {
        begins[text.size()] = true;
        for (std::size_t i = 0; i < text.size();) {
            const tempiro::Utf8Sequence s = tempiro::utf8_sequence(text, i);
            begins[i] = true;
            word[i] = word_at(text, i, s);
            i += s.length;
        }
    }
    bool word_before(std::size_t i) const {
        for (std::size_t k = i; k-- > 0;)
            if (begins[k]) return word[k];
        return false;
    }
};

// `text` with A to Z and U+00C0 to U+00DE (but ×) made small: every letter
// when `all`, else the first byte's only.
inline std::string folded(std::string_view text, bool all) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b >= 'A' && b <= 'Z') {
            out[i] = static_cast<char>(b + 0x20);
        } else if (b == 0xC3 && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
        if (!all) break;
    }
    return out;
}

}  // namespace prose_reference
