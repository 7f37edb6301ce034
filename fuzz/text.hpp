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

// Whether a sequence of `length` bytes whose first two give the code point
// bits `prefix` can still end in a scalar value of that length: not overlong,
// not a surrogate, at most U+10FFFF. Told by the values it could reach, where
// the library's own check narrows the range of the second byte.
constexpr bool possible(std::size_t length, std::uint32_t prefix) {
    const unsigned rest_bits = 6 * static_cast<unsigned>(length - 2);
    const std::uint32_t low = prefix << rest_bits;
    const std::uint32_t high = low + ((std::uint32_t{1} << rest_bits) - 1);
    const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    const std::uint32_t most = length == 2 ? 0x7FF : length == 3 ? 0xFFFF : 0x10FFFF;
    const bool surrogates = length == 3 && low >= 0xD800 && high <= 0xDFFF;
    return high >= least && low <= most && !surrogates;
}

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
        const std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        if (length == 0) {
            out += replacement;
            ++i;
            continue;
        }
        std::uint32_t code = lead & (0xFFu >> (length + 1));
        std::size_t k = 1;
        for (; k < length && i + k < bytes.size(); ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) break;
            code = (code << 6) | (next & 0x3Fu);
            if (k == 1 && !possible(length, code)) break;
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
