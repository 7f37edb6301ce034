// Matches: a grammar's match operation, and a phrase that the scan found.
#pragma once

#include <concepts>
#include <cstddef>

#include "tempiro/cursor.hpp"
#include "tempiro/expr.hpp"

namespace tempiro {

// A locale's grammar: one match operation that reads a phrase at the cursor.
// On success the cursor stands after the phrase; on failure it stands where the
// grammar's last alternative stopped.
template <class G>
concept Grammar = requires(const G& grammar, Cursor& cursor) {
    { grammar.match(cursor) } -> std::same_as<Result<HumanDateExpr>>;
};

// A phrase found by the scan, with its byte span [begin, end) in the text.
struct Match {
    HumanDateExpr expr;
    std::size_t begin = 0;
    std::size_t end = 0;

    friend constexpr bool operator==(const Match&, const Match&) noexcept = default;
};

}  // namespace tempiro
