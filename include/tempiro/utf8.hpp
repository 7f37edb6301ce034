// UTF-8, the two ways the library reads it: stepping from character to
// character the way the scan does, trusting lead bytes, and checking that a
// character is well formed, the way the failure report counts columns.
#pragma once

#include <cstddef>
#include <string_view>

namespace tempiro {

constexpr bool is_continuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

// The byte length of the UTF-8 character that begins with `lead`. A stray
// continuation byte counts as one so that the scan always moves on.
constexpr std::size_t utf8_length(unsigned char lead) noexcept {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// The step from the character at byte `i` of `text` to the next one, by its
// lead byte; the last character of broken text may end early.
constexpr std::size_t utf8_step(std::string_view text, std::size_t i) noexcept {
    const std::size_t length = utf8_length(static_cast<unsigned char>(text[i]));
    return length < text.size() - i ? length : text.size() - i;
}

// What begins at a byte of a text: a well-formed character of `length` bytes,
// or, when `valid` is false, an ill-formed sequence of `length` bytes (its
// maximal subpart: the bytes that could still have begun a character, at
// least one).
struct Utf8Sequence {
    std::size_t length = 1;
    bool valid = false;
};

// Well formed means shortest form, no surrogate, nothing above U+10FFFF.
constexpr Utf8Sequence utf8_sequence(std::string_view text, std::size_t i) noexcept {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return {1, true};
    // The length, and the range of the second byte: the narrowed ranges are
    // what excludes overlong forms, surrogates and values above U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3, low = 0xA0;
    } else if (lead == 0xED) {
        length = 3, high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4, low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4, high = 0x8F;
    } else {
        return {1, false};
    }
    std::size_t k = 1;
    for (; k < length && i + k < text.size(); ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) break;
    }
    return {k, k == length};
}

}  // namespace tempiro
