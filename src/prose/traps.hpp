// The rules that tell a reading of running text that names no date: each
// small, looking at the phrase and the words just around it.
#pragma once

#include <cstddef>
#include <string_view>

#include "tempiro/expr.hpp"
#include "tempiro/prose.hpp"

namespace tempiro::prose {

// The phrase [begin, end) of `text`, read as `expr`: the first rule that
// drops it, or None. The rules look at most prose_lookbehind bytes before it
// and prose_lookahead after it, and never past a line feed.
ProseRule judge(std::string_view text, std::size_t begin, std::size_t end,
                const HumanDateExpr& expr) noexcept;

}  // namespace tempiro::prose
