// The choice, once per process, of the search for stops: the one
// TEMPIRO_SEARCH names, else the processor's default (see
// tempiro/detail/isa.hpp).
#include "tempiro/detail/stops.hpp"

#include "searches.hpp"
#include "tempiro/detail/isa.hpp"
#include "tempiro/scan.hpp"

namespace tempiro::detail {
namespace {

// An entry left null in by_isa marks an instruction set that this build or this processor lacks;
// available() relies on the tables starting out null to tell which searches to list.
struct Searches {
    ByIsa<StopSearch> by_isa;
    ByIsa<EitherStopSearch> either_by_isa;
    // The same, those present in the order of Isa, for stop_searches().
    NamedStopSearch list[isa_count];
    NamedEitherStopSearch either_list[isa_count];
    // The length of both lists: the same index names the same instruction set in each.
    std::size_t count = 0;
};

// The portable pair is set unconditionally, so there is at least one search whatever the
// processor. Each vector pair is set together, which lets one null test further down stand for
// both kinds.
Searches available() noexcept {
    Searches s;
    s.by_isa[Isa::portable] = find_stops_portable;
    s.either_by_isa[Isa::portable] = find_either_stops_portable;
#if TEMPIRO_SCAN_X86
    if (processor_has(Isa::ssse3)) {
        s.by_isa[Isa::ssse3] = find_stops_ssse3;
        s.either_by_isa[Isa::ssse3] = find_either_stops_ssse3;
    }
    if (processor_has(Isa::avx2)) {
        s.by_isa[Isa::avx2] = find_stops_avx2;
        s.either_by_isa[Isa::avx2] = find_either_stops_avx2;
    }
    if (processor_has(Isa::avx512)) {
        s.by_isa[Isa::avx512] = find_stops_avx512;
        s.either_by_isa[Isa::avx512] = find_either_stops_avx512;
    }
#endif
#if TEMPIRO_SCAN_NEON
    s.by_isa[Isa::neon] = find_stops_neon;
    s.either_by_isa[Isa::neon] = find_either_stops_neon;
#endif
    for (const Isa isa : isas) {
        // isa_name gives literals: their data ends with a NUL.
        if (s.by_isa[isa] == nullptr) continue;
        s.either_list[s.count] = {isa_name(isa).data(), s.either_by_isa[isa]};
        // The increment belongs to this second write: both entries must land at the same index.
        // With only portable and ssse3 present, they take places 0 and 1 and count ends at 2.
        s.list[s.count++] = {isa_name(isa).data(), s.by_isa[isa]};
    }
    return s;
}

// Built on the first call, once even when threads race for it, and kept until the process ends, so
// the spans handed out below stay valid.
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
    // Settled on the first call and kept, so later calls cost a check of the static and an
    // indirect call.
    static const StopSearch chosen = searches().by_isa.allowed();
    return chosen(starts, text, from, out);
}

std::span<const NamedEitherStopSearch> either_stop_searches() noexcept {
    return {searches().either_list, searches().count};
}

StopBatch find_either_stops(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                            std::size_t from, std::span<std::size_t> out) noexcept {
    static const EitherStopSearch chosen = searches().either_by_isa.allowed();
    return chosen(a, b, text, from, out);
}

}  // namespace tempiro::detail

namespace tempiro {

std::string_view search_error() noexcept { return detail::isa_choice_error(); }

std::string_view search_name() noexcept { return detail::isa_name(detail::chosen_isa()); }

}  // namespace tempiro
