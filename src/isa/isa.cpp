// The run-time choice of instruction set, once per process (see
// tempiro/detail/isa.hpp).
#include "tempiro/detail/isa.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tempiro::detail {
namespace {

bool has(Isa isa) noexcept {
    switch (isa) {
        case Isa::portable: return true;
#if TEMPIRO_X86_DISPATCH
        case Isa::ssse3:
            __builtin_cpu_init();
            return __builtin_cpu_supports("ssse3");
        case Isa::avx2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
        case Isa::avx512:
            // The checks include the operating system's saving of the
            // registers, which a processor's flags alone do not tell.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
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

Choice choose() {
    Choice choice;
    for (const Isa isa : isas) {
        if (isa != Isa::neon && has(isa)) choice.isa = isa;
    }
    if (has(Isa::neon)) choice.isa = Isa::neon;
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

bool baseline_vectors_allowed() noexcept { return chosen_isa() != Isa::portable; }

std::string_view isa_choice_error() noexcept { return choice().error; }

}  // namespace tempiro::detail
