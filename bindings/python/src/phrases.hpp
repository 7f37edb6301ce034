// The expressions one extract_all call has found, in order: the first few in
// the object itself, so that a short call allocates only its results.
#pragma once

#include "tempiro/expr.hpp"

#include <array>
#include <cstddef>
#include <vector>

namespace tempiro::python {

class Phrases {
public:
    void add(const HumanDateExpr& expr) {
        if (count_ < first_.size()) {
            first_[count_] = expr;
        } else {
            more_.push_back(expr);
        }
        ++count_;
    }

    void clear() noexcept {
        count_ = 0;
        more_.clear();
    }

    std::size_t size() const noexcept { return count_; }
    const HumanDateExpr& operator[](std::size_t i) const noexcept {
        return i < first_.size() ? first_[i] : more_[i - first_.size()];
    }

private:
    std::array<HumanDateExpr, 16> first_;
    std::size_t count_ = 0;
    std::vector<HumanDateExpr> more_;
};

}  // namespace tempiro::python
