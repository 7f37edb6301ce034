// The instruction sets the tree builds vector code for, and the run-time
// choice among them: one place for the compile-time tests (which compiler
// features, which processor, which byte order) and for the one choice that
// every vectorised path of the library and the program follows: the search
// for stops, count_byte, the character count and the prose scan's copy end.
// The Python module's UTF-8 encoder follows it for its SSSE3 and AVX-512
// versions only: the blocks it falls back on (ascii::Fast) use the baseline's instructions
// (SSE2, NEON), chosen when compiling, and a build that defines
// TEMPIRO_PORTABLE_ASCII has the portable blocks alone.
//
// Compile time:
//   TEMPIRO_GNU_TARGETS   GCC or Clang (both define __GNUC__; MSVC and
//                         clang-cl do not): functions can be compiled for an
//                         instruction set the build does not assume, and the
//                         processor asked at run time (__builtin_cpu_supports)
//   TEMPIRO_X86           an x86 processor (32 or 64 bits, any compiler)
//   TEMPIRO_X86_SSE2      SSE2 is the baseline (x86-64, or 32-bit x86 built for it)
//   TEMPIRO_X86_DISPATCH  the SSSE3, AVX2 and AVX-512 versions are built and
//                         chosen at run time (TEMPIRO_X86 with TEMPIRO_GNU_TARGETS)
//   TEMPIRO_NEON          64-bit Arm, little-endian: NEON is the baseline and
//                         lane order is memory order
// A build that defines TEMPIRO_SCAN_PORTABLE_ONLY has no vector search for
// stops (TEMPIRO_X86_DISPATCH and TEMPIRO_NEON are 0 in it) and no other
// vector path of the library either.
//
// Run time: the default is the best instruction set the processor has, but
// for AVX-512 on the processors whose clock drops under it (see isa.cpp),
// which keep AVX2. The environment variable TEMPIRO_SEARCH (portable, ssse3,
// avx2, avx512 or neon), read once, replaces the default and so caps the
// instruction set every path above may use: TEMPIRO_SEARCH=portable runs the
// portable form of each. A name that is unknown or that this processor lacks
// is reported once on standard error, and the default is used.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__GNUC__)
#define TEMPIRO_GNU_TARGETS 1
#else
#define TEMPIRO_GNU_TARGETS 0
#endif

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define TEMPIRO_X86 1
#else
#define TEMPIRO_X86 0
#endif

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define TEMPIRO_X86_SSE2 1
#else
#define TEMPIRO_X86_SSE2 0
#endif

#if TEMPIRO_X86 && TEMPIRO_GNU_TARGETS && !defined(TEMPIRO_SCAN_PORTABLE_ONLY)
#define TEMPIRO_X86_DISPATCH 1
#else
#define TEMPIRO_X86_DISPATCH 0
#endif

#if (defined(__aarch64__) || defined(_M_ARM64)) && !defined(__AARCH64EB__) && \
    !defined(TEMPIRO_SCAN_PORTABLE_ONLY)
#define TEMPIRO_NEON 1
#else
#define TEMPIRO_NEON 0
#endif

namespace tempiro::detail {

inline constexpr bool little_endian = std::endian::native == std::endian::little;

// In increasing order of what they need, on x86; neon stands apart.
enum class Isa { portable, ssse3, avx2, avx512, neon };

inline constexpr Isa isas[] = {Isa::portable, Isa::ssse3, Isa::avx2, Isa::avx512, Isa::neon};
inline constexpr std::size_t isa_count = sizeof isas / sizeof isas[0];

// The name TEMPIRO_SEARCH uses for it.
constexpr std::string_view isa_name(Isa isa) noexcept {
    switch (isa) {
        case Isa::portable: return "portable";
        case Isa::ssse3: return "ssse3";
        case Isa::avx2: return "avx2";
        case Isa::avx512: return "avx512";
        case Isa::neon: return "neon";
    }
    return "portable";
}

// Whether the processor runs `isa` (and this build has code for it),
// whatever TEMPIRO_SEARCH says.
bool processor_has(Isa isa) noexcept;

// The instruction set chosen for this process: TEMPIRO_SEARCH's when the
// processor has it, else the default (above). The first call reads the variable
// and reports a bad one on standard error.
Isa chosen_isa() noexcept;

// Whether a path may use `isa`: the processor has it, and it is the chosen
// one or below it (SSSE3 code under avx2, say, but no vector code at all
// under portable).
bool isa_allowed(Isa isa) noexcept;

// The versions of one function, one per instruction set, each under its Isa;
// null where this build or this processor has none. The portable one is
// always there.
template <class F>
class ByIsa {
public:
    constexpr F& operator[](Isa isa) noexcept { return entries_[static_cast<std::size_t>(isa)]; }
    constexpr F operator[](Isa isa) const noexcept {
        return entries_[static_cast<std::size_t>(isa)];
    }

    // The version for the chosen instruction set, else for the best one
    // below it that has a version.
    F allowed() const noexcept {
        // Made first, so that a bad TEMPIRO_SEARCH is reported even where
        // the portable version is the only one (as on s390x).
        (void)chosen_isa();
        // Upwards in the enumeration is upwards in what is needed, and
        // isa_allowed keeps neon and the x86 sets apart.
        for (std::size_t i = isa_count; i-- > 1;) {
            if (entries_[i] != nullptr && isa_allowed(isas[i])) return entries_[i];
        }
        return entries_[0];
    }

private:
    std::array<F, isa_count> entries_{};
};

// The report of a bad TEMPIRO_SEARCH, one line without its line feed, or
// empty; reading it prints nothing.
std::string_view isa_choice_error() noexcept;

}  // namespace tempiro::detail
