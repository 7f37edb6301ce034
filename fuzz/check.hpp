// How the fuzz harnesses fail: the invariant, and the input as escaped bytes
// on standard error, then abort() for libFuzzer to keep the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tempiro_fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "invariant violated: %s\ntext (%zu bytes): ", what, text.size());
    for (const char c : text) std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace tempiro_fuzz

#define CHECK(condition, text)                                  \
    do {                                                        \
        if (!(condition)) tempiro_fuzz::fail(#condition, text); \
    } while (false)
