// Must not compile: one start literal more than the exact test has bits. The
// CTest check too_many_start_literals (CMakeLists.txt) expects the error to
// name the limit.
#include <array>
#include <string_view>

#include "tempiro/detail/phrase_starts.hpp"

namespace {

constexpr std::array<std::string_view, 65> words = [] {
    std::array<std::string_view, 65> w{};
    for (auto& word : w) word = "a";
    return w;
}();

constexpr auto starts = tempiro::detail::PhraseStarts::of({{words}});

}  // namespace

int main() { return starts.may_begin("a", 0) ? 0 : 1; }
