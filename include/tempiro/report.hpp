// The text that explains a rejected input.
#pragma once

#include <string>

#include "tempiro/parse.hpp"

namespace tempiro {

// The input repeated with a caret under the failure offset; with line and
// column numbers when the input holds a line feed. Always ends with a line feed.
std::string render_report(const ParseFailure& failure);

// The same, appended to `out`.
void render_report(const ParseFailure& failure, std::string& out);

}  // namespace tempiro
