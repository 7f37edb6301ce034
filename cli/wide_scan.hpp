// The wide reading as a scan of the library's stream scanner, and where a
// text it reads may be cut into pieces.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "reader.hpp"
#include "tempiro/phrase_bytes.hpp"
#include "tempiro/wide.hpp"

namespace tempiro::cli {

// extract_wide on the stream's windows (see tempiro/stream.hpp).
struct WideScan {
    using Phrase = WidePhrase;
    static constexpr std::size_t lookbehind = wide_lookbehind;
    static constexpr std::size_t lookahead = wide_lookahead;
    bool ignore_case = false;
    bool typed_spellings = true;

    void find(std::string_view window, std::size_t start, std::vector<Phrase>& out) const {
        WideOptions options;
        options.ignore_case = ignore_case;
        options.start = start;
        options.typed_spellings = typed_spellings;
        std::vector<Phrase> found = extract_wide(window, options);
        out.insert(out.end(), found.begin(), found.end());
    }
};

// Whether a text the wide reading reads may be cut into pieces after this
// byte. Its phrases hold the library's bytes (phrase_bytes.hpp) and also '('
// ')' ',' '/' ':' («sexta-feira (21)», «quarta-feira, 20», «15/05», «às
// 10:30») and the carriage return, which it reads as a blank; every other
// ASCII byte ends them, a line feed among them. A phrase that crossed a cut
// between two pieces would be found whole by the first and in part by the
// second.
constexpr bool wide_cuts_after(char c) noexcept {
    switch (c) {
        case '(':
        case ')':
        case ',':
        case '/':
        case ':':
        case '\r': return false;
        default: return cuts_after(c);
    }
}

inline constexpr CutBytes wide_cut_bytes = make_cut_bytes<wide_cuts_after>();

}  // namespace tempiro::cli
