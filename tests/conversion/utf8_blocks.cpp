// Every block kind of the UTF-8 encoder, and the SSSE3, AVX-512 and NEON
// encoders where the processor has them, against a plain one-unit-at-a-time encoder, on random
// mixes of ASCII runs and wider characters, at every alignment of input and
// output, into output buffers of exactly the required size and the slack (so
// that a sanitizer sees any write beyond it).
//
//   c++ -std=c++20 -Iinclude -Ibindings/python/src tests/conversion/utf8_blocks.cpp && ./a.out
#include "utf8_avx512.hpp"
#include "utf8_encode.hpp"
#include "utf8_neon.hpp"
#include "utf8_ssse3.hpp"

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tempiro::python;

// Treats a unit as a whole code point, so 16-bit surrogate pairs are never joined: the first
// surrogate ends the encoding, its index goes into `surrogate`, and the bytes before it are
// returned.
template <class Unit>
std::string reference(const std::vector<Unit>& units, std::size_t& surrogate) {
    std::string out;
    surrogate = utf8::no_surrogate;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t c = units[i];
        // Must come before the width cases, since a surrogate would otherwise pass as a three-byte
        // character below 0x10000.
        if (c >= 0xD800 && c <= 0xDFFF) {
            surrogate = i;
            return out;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC gives E2 82 AC: the top four bits are 2, the middle six 2, the low six 0x2C.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // U+1F600 gives F0 9F 98 80: its bit groups, from the top, are 0, 0x1F, 0x18 and 0.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// ASCII runs of every length around block sizes, then one wider character.
template <class Unit>
std::vector<Unit> random_units(std::mt19937& random, bool surrogates) {
    std::uniform_int_distribution<int> run(0, 40), pick(0, 9);
    const std::uint32_t largest = sizeof(Unit) == 1 ? 0xFF : sizeof(Unit) == 2 ? 0xFFFF : 0x10FFFF;
    std::vector<Unit> units;
    // Zero pieces are possible, so the encoders also get empty input.
    const int pieces = std::uniform_int_distribution<int>(0, 12)(random);
    for (int k = 0; k < pieces; ++k) {
        // Printable ASCII, and now and then U+0000, whose byte is zero.
        for (int n = run(random); n > 0; --n) {
            // The sum stays in 0x20 to 0x7E; 0x7F comes from the switch below.
            units.push_back(static_cast<Unit>(random() % 16 == 0 ? 0 : 0x20 + random() % 0x5F));
        }
        std::uint32_t c = 0;
        switch (pick(random)) {
            // The first three cases are edges: the last one-byte character, the first two-byte one
            // and the largest 8-bit unit.
            case 0: c = 0x7F; break;
            case 1: c = 0x80; break;
            case 2: c = 0xFF; break;
            case 3: c = 0x100 + random() % 0x700; break;
            // At most 0xD7FF, just below the surrogates, so that none slips in when `surrogates`
            // is false.
            case 4: c = 0x800 + random() % 0xD000; break;
            case 5: c = surrogates ? 0xD800 + random() % 0x800 : 0xE3; break;
            case 6: c = 0xE000 + random() % 0x2000; break;
            case 7: c = 0x10000 + random() % 0x100000; break;
            default: c = 0xE7; break;
        }
        // Without this the cast would cut the value: 0x1D800 would become the surrogate 0xD800 in
        // a 16-bit unit.
        if (c > largest) c = 0xE9;
        units.push_back(static_cast<Unit>(c));
    }
    return units;
}

int failures = 0;

#if defined(TEMPIRO_UTF8_SSSE3)
// Set before main runs; the encoder is called only when this is true, as its instructions would
// fault on a processor without them.
const bool has_ssse3 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}();
#endif
#if defined(TEMPIRO_UTF8_AVX512)
const bool has_avx512 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           utf8::avx512::processor_has_vbmi2();
}();
#endif

template <class Unit>
using Encoder = utf8::Encoded (*)(const Unit*, std::size_t, char*) noexcept;

// Compares one encoder with `reference` on the same units. When there is a surrogate, its index
// alone is compared, not the bytes written before it.
template <class Unit>
void check(const char* name, Encoder<Unit> encode, const std::vector<Unit>& units,
           std::size_t shift) {
    std::size_t expected_surrogate = 0;
    const std::string expected = reference(units, expected_surrogate);
    // Input moved by `shift` units off its allocation's alignment.
    std::vector<Unit> input(units.size() + shift);
    std::copy(units.begin(), units.end(), input.begin() + static_cast<std::ptrdiff_t>(shift));
    // The encoding, up to a surrogate, and no more than the slack beyond it.
    const std::size_t room = expected.size() + utf8::slack;
    // The `shift` extra bytes lie before `start`, so exactly `room` bytes follow it and the
    // allocation ends where the slack does.
    const auto out = std::make_unique<char[]>(room + shift);
    char* start = out.get() + shift;
    const utf8::Encoded got = encode(input.data() + shift, units.size(), start);
    const bool same =
        got.surrogate == expected_surrogate &&
        (expected_surrogate != utf8::no_surrogate ||
         std::string(start, static_cast<std::size_t>(got.end - start)) == expected);
    // The count rises only on a mismatch, and goes on past the ten that are printed, so main still
    // sees the failure.
    if (!same && failures++ < 10) {
        std::printf("%s, %zu-byte units, %zu units, shift %zu: wrong\n", name, sizeof(Unit),
                    units.size(), shift);
    }
}

template <class Unit>
void check_all(std::mt19937& random, int rounds) {
    for (int r = 0; r < rounds; ++r) {
        // Byte units cannot hold a surrogate; for wider ones a quarter of the rounds may contain
        // them, the rest test whole encodings.
        const auto units = random_units<Unit>(random, sizeof(Unit) > 1 && r % 4 == 0);
        // The shift counts units for the input but bytes for the output: at 3, four-byte units
        // move by 12 bytes and the output by 3.
        for (std::size_t shift = 0; shift < 4; ++shift) {
            check<Unit>("portable", utf8::encode<ascii::Portable, Unit>, units, shift);
            check<Unit>("fast", utf8::encode<ascii::Fast, Unit>, units, shift);
#if defined(TEMPIRO_UTF8_SSSE3)
            if (has_ssse3) check<Unit>("ssse3", utf8::ssse3::encode<Unit>, units, shift);
#endif
#if defined(TEMPIRO_UTF8_AVX512)
            if (has_avx512) check<Unit>("avx512", utf8::avx512::encode<Unit>, units, shift);
#endif
#if defined(TEMPIRO_UTF8_NEON)
            check<Unit>("neon", utf8::neon::encode<Unit>, units, shift);
#endif
        }
    }
}

}  // namespace

int main() {
    // The fixed seed makes a failure repeatable. The three calls share the generator, so changing
    // the rounds of one changes the inputs of those after it.
    std::mt19937 random(20261218);
    check_all<std::uint8_t>(random, 20000);
    check_all<std::uint16_t>(random, 20000);
    check_all<std::uint32_t>(random, 5000);
#if defined(TEMPIRO_ASCII_SSE2)
    const char* fast = "SSE2";
#elif defined(TEMPIRO_ASCII_NEON)
    const char* fast = "NEON";
#else
    const char* fast = "portable";
#endif
#if defined(TEMPIRO_UTF8_SSSE3)
    // Tells an encoder that was skipped from one that ran, as both can end in "ok".
    const char* ssse3 = has_ssse3 ? ", ssse3" : ", no ssse3 on this processor";
#else
    const char* ssse3 = "";
#endif
#if defined(TEMPIRO_UTF8_AVX512)
    const char* avx512 = has_avx512 ? ", avx512" : ", no avx512 with vbmi2 on this processor";
#else
    const char* avx512 = "";
#endif
#if defined(TEMPIRO_UTF8_NEON)
    const char* neon = ", neon encoder";
#else
    const char* neon = "";
#endif
    std::printf("utf8 blocks (fast: %s%s%s%s): %s\n", fast, ssse3, avx512, neon,
                failures == 0 ? "ok" : "FAILED");
    return failures == 0 ? 0 : 1;
}
