// The portable search for stops, and the choice, once per process, of the
// search that the processor runs fastest.
#include "tempiro/detail/stops.hpp"

#include "stops_x86.hpp"

namespace tempiro::detail {
namespace {

std::uint64_t scalar_block(const PhraseStarts& starts, std::string_view text,
                           std::size_t base) noexcept {
    std::uint64_t mask = 0;
    const std::size_t end = text.size() - base < 64 ? text.size() : base + 64;
    for (std::size_t i = base; i < end; ++i) {
        if (starts.may_begin(text, i)) {
            mask |= std::uint64_t{1} << (i - base);
        }
    }
    return mask;
}

StopBatch find_stops_scalar(const PhraseStarts& starts, std::string_view text, std::size_t from,
                            std::span<std::size_t> out) noexcept {
    std::size_t count = 0;
    std::size_t base = from;
    for (; base < text.size() && out.size() - count >= 64; base += 64) {
        count += write_stops(scalar_block(starts, text, base), base, out.data() + count);
    }
    return {count, base < text.size() ? base : text.size()};
}

struct Searches {
    NamedStopSearch list[3];
    std::size_t count = 0;
};

Searches available() noexcept {
    Searches s;
    s.list[s.count++] = {"scalar", find_stops_scalar};
#if TEMPIRO_SCAN_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) s.list[s.count++] = {"ssse3", find_stops_ssse3};
    if (__builtin_cpu_supports("avx2")) s.list[s.count++] = {"avx2", find_stops_avx2};
#endif
    return s;
}

const Searches& searches() noexcept {
    static const Searches s = available();
    return s;
}

}  // namespace

// The vector searches hand the blocks they cannot load whole (the last ones,
// which lack the bytes after them) to this one.
std::uint64_t stops_at_edge(const PhraseStarts& starts, std::string_view text,
                            std::size_t base) noexcept {
    return scalar_block(starts, text, base);
}

std::span<const NamedStopSearch> stop_searches() noexcept {
    return {searches().list, searches().count};
}

StopBatch find_stops(const PhraseStarts& starts, std::string_view text, std::size_t from,
                     std::span<std::size_t> out) noexcept {
    static const StopSearch fastest = stop_searches().back().search;
    return fastest(starts, text, from, out);
}

}  // namespace tempiro::detail
