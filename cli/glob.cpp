#include "glob.hpp"

#include <cstddef>
#include <vector>

#include "tempiro/utf8.hpp"

namespace tempiro::cli {
namespace {

// A text as code points; each byte of a broken sequence becomes a value
// above U+10FFFF, so that it equals only the same byte.
std::vector<char32_t> characters(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence sequence = utf8_sequence(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        if (!sequence.valid) {
            out.push_back(0x110000 + lead);
            i += 1;
            continue;
        }
        char32_t value = sequence.length == 1 ? lead : lead & (0x7F >> sequence.length);
        for (std::size_t k = 1; k < sequence.length; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(value);
        i += sequence.length;
    }
    return out;
}

// The set at p[at] (just after its '['): whether c is in it, and the
// index after its ']'; `end` is 0 when the set has no ']'.
struct SetMatch {
    bool matches = false;
    std::size_t end = 0;
};

SetMatch match_set(const std::vector<char32_t>& p, std::size_t at, char32_t c) {
    std::size_t i = at;
    const bool negated = i < p.size() && (p[i] == '!' || p[i] == '^');
    if (negated) ++i;
    bool found = false;
    for (bool first = true; i < p.size(); first = false) {
        if (p[i] == ']' && !first) return {found != negated, i + 1};
        char32_t low = p[i];
        if (low == '\\' && i + 1 < p.size()) low = p[++i];
        ++i;
        char32_t high = low;
        if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']') {
            high = p[i + 1];
            if (high == '\\' && i + 2 < p.size()) high = p[++i + 1];
            i += 2;
        }
        if (low <= c && c <= high) found = true;
    }
    return {};
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view name) {
    const std::vector<char32_t> p = characters(pattern);
    const std::vector<char32_t> s = characters(name);
    // The classic walk: on a mismatch go back to the last '*' and let it
    // take one more character. Nothing before that '*' needs trying again.
    std::size_t pi = 0, si = 0;
    std::size_t star = SIZE_MAX, star_si = 0;
    while (si < s.size()) {
        if (pi < p.size()) {
            if (p[pi] == '*') {
                star = ++pi;
                star_si = si;
                continue;
            }
            if (p[pi] == '?') {
                ++pi, ++si;
                continue;
            }
            if (p[pi] == '[') {
                const SetMatch set = match_set(p, pi + 1, s[si]);
                if (set.end != 0) {
                    if (set.matches) {
                        pi = set.end, ++si;
                        continue;
                    }
                } else if (s[si] == '[') {  // no ']': a plain '['
                    ++pi, ++si;
                    continue;
                }
            } else {
                const bool escaped = p[pi] == '\\' && pi + 1 < p.size();
                if (p[pi + escaped] == s[si]) {
                    pi += 1 + escaped, ++si;
                    continue;
                }
            }
        }
        if (star == SIZE_MAX) return false;
        pi = star;
        si = ++star_si;
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

}  // namespace tempiro::cli
