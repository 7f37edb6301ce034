// The run-time choice of instruction set, once per process (see
// tempiro/detail/isa.hpp).
#include "tempiro/detail/isa.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tempiro::detail {
namespace {

#if TEMPIRO_X86_DISPATCH
bool bit_instructions() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
}
#endif

bool has(Isa isa) noexcept {
    switch (isa) {
        case Isa::portable: return true;
#if TEMPIRO_X86_DISPATCH
        case Isa::ssse3:
            __builtin_cpu_init();
            return __builtin_cpu_supports("ssse3");
        // With the bit instructions their code is compiled for (see
        // src/isa/target.hpp).
        case Isa::avx2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") && bit_instructions();
        case Isa::avx512:
            // The checks include the operating system's saving of the
            // registers, which a processor's flags alone do not tell.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   bit_instructions();
#endif
#if TEMPIRO_NEON
        case Isa::neon: return true;
#endif
        default: return false;
    }
}

const char* search_variable() noexcept {
#if defined(_MSC_VER)
#pragma warning(suppress : 4996)  // getenv: read once, before any thread asks
#endif
    return std::getenv("TEMPIRO_SEARCH");
}

struct Choice {
    Isa isa = Isa::portable;
    std::string error;
};

// Whether the AVX-512 versions are the default where the processor has
// them. Measured faster than the AVX2 ones on AMD Zen 5 (the stop search
// alone 0.064 against 0.080 ns/B), whose 512-bit units run at full clock;
// AMD's processors with AVX-512 are Zen 4 and later, which all are. On
// Intel's, AVX-512VBMI2 marks Ice Lake and later, whose clock drops little
// under 512-bit work; the earlier ones (Skylake-SP to Cooper Lake) slow
// down under it and keep AVX2.
bool avx512_by_default() noexcept {
#if TEMPIRO_X86_DISPATCH
    __builtin_cpu_init();
    return __builtin_cpu_is("amd") || __builtin_cpu_supports("avx512vbmi2");
#else
    return false;
#endif
}

// The best instruction set the processor has, as ranked above.
Isa default_isa() noexcept {
    if (has(Isa::neon)) return Isa::neon;
    if (has(Isa::avx512) && avx512_by_default()) return Isa::avx512;
    for (const Isa isa : {Isa::avx2, Isa::ssse3}) {
        if (has(isa)) return isa;
    }
    return Isa::portable;
}

Choice choose() {
    Choice choice;
    choice.isa = default_isa();
    const char* const forced = search_variable();
    if (forced == nullptr || *forced == '\0') return choice;
    const std::string_view name = forced;
    bool known = false;
    for (const Isa isa : isas) {
        if (isa_name(isa) != name) continue;
        known = true;
        if (has(isa)) {
            choice.isa = isa;
            return choice;
        }
    }
    choice.error = "tempiro: TEMPIRO_SEARCH=";
    choice.error += name;
    choice.error += known ? ": this processor has no such search" : ": no such search";
    choice.error += "; choices here:";
    const char* separator = " ";
    for (const Isa isa : isas) {
        if (!has(isa)) continue;
        choice.error += separator;
        choice.error += isa_name(isa);
        separator = ", ";
    }
    return choice;
}

const Choice& choice() {
    static const Choice c = choose();
    return c;
}

}  // namespace

bool processor_has(Isa isa) noexcept { return has(isa); }

Isa chosen_isa() noexcept {
    static const bool reported = [] {
        if (!choice().error.empty()) std::fprintf(stderr, "%s\n", choice().error.c_str());
        return true;
    }();
    (void)reported;
    return choice().isa;
}

bool isa_allowed(Isa isa) noexcept {
    if (!has(isa)) return false;
    const Isa chosen = chosen_isa();
    if (isa == Isa::portable || isa == chosen) return true;
    return isa != Isa::neon && chosen != Isa::neon && isa < chosen;
}

std::string_view isa_choice_error() noexcept { return choice().error; }

}  // namespace tempiro::detail
