// The choice, once per process, of the search for stops that the processor
// runs fastest.
#include "tempiro/detail/stops.hpp"

#include "searches.hpp"

namespace tempiro::detail {
namespace {

// The list is built once, from the portable search up to the widest vector search the build and
// processor allow, and find_stops runs its last entry. Three slots are enough because the x86 and
// NEON entries exclude each other.
struct Searches {
    NamedStopSearch list[3];
    std::size_t count = 0;
};

Searches available() noexcept {
    Searches s;
    s.list[s.count++] = {"portable", find_stops_portable};
#if TEMPIRO_SCAN_X86
    // The checks below read processor data that may not be filled in yet when this runs during
    // static initialisation.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) s.list[s.count++] = {"ssse3", find_stops_ssse3};
    if (__builtin_cpu_supports("avx2")) s.list[s.count++] = {"avx2", find_stops_avx2};
#endif
#if TEMPIRO_SCAN_NEON
    s.list[s.count++] = {"neon", find_stops_neon};
#endif
    return s;
}

const Searches& searches() noexcept {
    static const Searches s = available();
    return s;
}

}  // namespace

std::span<const NamedStopSearch> stop_searches() noexcept {
    return {searches().list, searches().count};
}

StopBatch find_stops(const PhraseStarts& starts, std::string_view text, std::size_t from,
                     std::span<std::size_t> out) noexcept {
    // Relies on available() appending in rising order of preference; back() is valid because the
    // portable entry is there in every build.
    static const StopSearch fastest = stop_searches().back().search;
    return fastest(starts, text, from, out);
}

}  // namespace tempiro::detail
