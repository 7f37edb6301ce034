// The wide scan inside the library, for its checks.
#pragma once

#include <string_view>
#include <vector>

#include "tempiro/wide.hpp"
#include "tempiro/wide_rules.hpp"

namespace tempiro::wide {

// wide_candidates with the grammar read at every place the scan finds, also
// those it passes over as holding no phrase (places.hpp): the two agree
// while that test is right.
std::vector<WideCandidate> candidates_at_every_place(std::string_view text, WideOptions options = {});

}  // namespace tempiro::wide
