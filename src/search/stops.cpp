// The choice, once per process, of the search for stops: the one
// TEMPIRO_SEARCH names, else the fastest the processor runs (see
// tempiro/detail/isa.hpp).
#include "tempiro/detail/stops.hpp"

#include "searches.hpp"
#include "tempiro/detail/isa.hpp"
#include "tempiro/scan.hpp"

namespace tempiro::detail {
namespace {

struct Searches {
    NamedStopSearch list[4];
    std::size_t count = 0;
    StopSearch chosen = find_stops_portable;
};

Searches available() noexcept {
    Searches s;
    s.list[s.count++] = {"portable", find_stops_portable};
#if TEMPIRO_SCAN_X86
    if (processor_has(Isa::ssse3)) s.list[s.count++] = {"ssse3", find_stops_ssse3};
    if (processor_has(Isa::avx2)) s.list[s.count++] = {"avx2", find_stops_avx2};
    if (processor_has(Isa::avx512)) s.list[s.count++] = {"avx512", find_stops_avx512};
#endif
#if TEMPIRO_SCAN_NEON
    s.list[s.count++] = {"neon", find_stops_neon};
#endif
    const std::string_view chosen = isa_name(chosen_isa());
    for (std::size_t i = 0; i < s.count; ++i) {
        if (s.list[i].name == chosen) s.chosen = s.list[i].search;
    }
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
    static const StopSearch chosen = searches().chosen;
    return chosen(starts, text, from, out);
}

}  // namespace tempiro::detail

namespace tempiro {

std::string_view search_error() noexcept { return detail::isa_choice_error(); }

std::string_view search_name() noexcept { return detail::isa_name(detail::chosen_isa()); }

}  // namespace tempiro
