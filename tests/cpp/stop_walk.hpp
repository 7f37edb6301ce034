// Every stop of one search, from left to right, for the checks that hold a
// search against the coarse test or against another search.
#pragma once

#include <span>
#include <string_view>

#include "tempiro/detail/stops.hpp"

namespace tempiro::detail {

class Stops : public BatchCursor<Stops> {
public:
    Stops(const PhraseStarts& starts, std::string_view text, StopSearch search) noexcept
        : BatchCursor(text), starts_(starts), search_(search) {}

private:
    friend class BatchCursor<Stops>;

    StopBatch refill(std::size_t from) noexcept {
        return search_(starts_, text_, from, std::span(at_));
    }

    const PhraseStarts& starts_;
    StopSearch search_;
};

// The same for a search of two sets of tables at once.
class EitherStops : public BatchCursor<EitherStops> {
public:
    EitherStops(const PhraseStarts& a, const PhraseStarts& b, std::string_view text,
                EitherStopSearch search) noexcept
        : BatchCursor(text), a_(a), b_(b), search_(search) {}

private:
    friend class BatchCursor<EitherStops>;

    StopBatch refill(std::size_t from) noexcept { return search_(a_, b_, text_, from, std::span(at_)); }

    const PhraseStarts& a_;
    const PhraseStarts& b_;
    EitherStopSearch search_;
};

}  // namespace tempiro::detail
