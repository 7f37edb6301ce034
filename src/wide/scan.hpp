// The wide scan inside the library, for its checks.
#pragma once

#include <string_view>
#include <vector>

#include "tempiro/wide.hpp"
#include "tempiro/wide_rules.hpp"

namespace tempiro::wide {

// wide_candidates with the grammar read at every place the scan finds, also
// those it passes over as holding no phrase (anchor_skips.hpp): the two agree
// while that test is right.
std::vector<WideCandidate> candidates_at_every_place(std::string_view text, WideOptions options = {});

// wide_candidates with every rule tried at every token the scan reads, not
// only where the first word may begin it (first_words.hpp): the two agree
// while the rules test all that the first-word gate does.
std::vector<WideCandidate> candidates_with_open_gates(std::string_view text, WideOptions options = {});

}  // namespace tempiro::wide
