// Shell-style patterns for file names: --include, --exclude, --exclude-dir.
#pragma once

#include <string_view>

namespace tempiro::cli {

// Whether a base name matches a pattern: `*` any run of characters, `?` one
// character, `[abc]`, `[a-z]` and `[!a-z]` (or `[^a-z]`) one character of a
// set, `\` takes the next character as it is; anything else matches itself.
// Characters are UTF-8 sequences (a broken byte is a character of its own);
// a `[` without its `]` matches itself. No character is special to `/`: the
// names matched hold none.
bool glob_match(std::string_view pattern, std::string_view name);

}  // namespace tempiro::cli
