// The tally of the program's checks that print what failed on standard
// output and make the run exit 1: check() for each, failures_status() last.
#pragma once

#include <cstdio>
#include <string>

namespace failed_checks {

inline int failures = 0;

inline void check(bool ok, const std::string& what) {
    if (ok) return;
    ++failures;
    std::printf("FAILED: %s\n", what.c_str());
}

// The count of failures printed when there are any; the exit status.
inline int failures_status() {
    if (failures) std::printf("%d failed\n", failures);
    return failures ? 1 : 0;
}

}  // namespace failed_checks
