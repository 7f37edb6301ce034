// Whether two wide scans gave the same candidates: each kept or dropped by
// the same rule, over the same bytes, of the same kind, with the same
// library expression and the same fields in the same order.
#pragma once

#include <cstddef>
#include <vector>

#include "tempiro/wide_rules.hpp"

inline bool same_candidates(const std::vector<tempiro::WideCandidate>& a,
                            const std::vector<tempiro::WideCandidate>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const tempiro::WidePhrase &x = a[k].phrase, &y = b[k].phrase;
        if (a[k].dropped_by != b[k].dropped_by || x.begin != y.begin || x.end != y.end || x.kind != y.kind ||
            x.expr.has_value() != y.expr.has_value() || (x.expr && !(*x.expr == *y.expr)) ||
            x.fields().size() != y.fields().size())
            return false;
        for (std::size_t f = 0; f < x.fields().size(); ++f)
            if (x.fields()[f].name != y.fields()[f].name || x.fields()[f].number != y.fields()[f].number ||
                x.fields()[f].word != y.fields()[f].word)
                return false;
    }
    return true;
}
