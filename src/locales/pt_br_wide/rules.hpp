// The rules that drop a wide reading, and the one that marks the past tense.
#pragma once

#include <cstddef>
#include <vector>

#include "forms.hpp"
#include "tempiro/wide_rules.hpp"
#include "tokens.hpp"

namespace tempiro::wide {

// The first rule that drops the phrase read at tokens [found.first,
// found.end), or None.
WideRule judge(const Tokens& tokens, const Found& found) noexcept;

// PastTense: whether the clause of the phrase (its line, up to the
// sentence's ends, a dozen words either way) has a verb in a past tense.
bool past_tense(const Tokens& tokens, const Found& found) noexcept;
// The same for a phrase inside a list of weekdays, the list's tokens
// [list.first, list.end): the dozen words are counted from the list's ends,
// but no word is read farther than the look-behind before the phrase's own
// first token `own` or the look-ahead after its last, `own_end` - 1.
bool past_tense(const Tokens& tokens, const Found& list, std::size_t own, std::size_t own_end) noexcept;

}  // namespace tempiro::wide
