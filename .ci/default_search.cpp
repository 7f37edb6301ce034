// Prints the search for stops that the library takes on this processor when
// TEMPIRO_SEARCH is unset, for .ci/searches.sh.
#include <cstdio>
#include <string_view>

#include "tempiro/scan.hpp"

int main() {
    const std::string_view name = tempiro::search_name();
    std::printf("%.*s\n", static_cast<int>(name.size()), name.data());
}
