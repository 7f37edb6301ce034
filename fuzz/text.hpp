// Turning arbitrary bytes into the text that reaches the core from Python: a
// Python `str` always encodes to valid UTF-8, so every ill-formed sequence is
// replaced by U+FFFD, one replacement per maximal ill-formed subpart (the
// policy of Python's "replace" error handler). NUL and every other code point
// pass through; encoded surrogates (ED A0..BF ..) count as ill-formed, because a
// `str` that holds one cannot be encoded at all.
//
// Written apart from the library's own check of well-formed UTF-8 on purpose:
// the harness decides with it which texts are valid, and the failure report's
// column rule, which depends on that same check, is compared against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tempiro_fuzz {

inline constexpr std::string_view replacement = "\xEF\xBF\xBD";

inline std::string valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte;
        // the narrowed ranges exclude overlong forms, surrogates and values
        // above U+10FFFF.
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
        }
        if (length == 0) {
            out += replacement;
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < length && i + k < bytes.size(); ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (next < lo || next > hi) break;
        }
        if (k == length) {
            out.append(bytes.substr(i, length));
        } else {
            out += replacement;  // the valid prefix read so far is one subpart
        }
        i += k;
    }
    return out;
}

inline bool on_boundary(std::string_view text, std::size_t offset) {
    return offset == text.size() ||
           (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80);
}

// Characters in valid UTF-8 text: every byte that is not a continuation byte.
inline std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace tempiro_fuzz
