#!/usr/bin/env bash
# The whole suite once more for each search for stops that this processor
# has, forced through TEMPIRO_SEARCH, so that the module and the program are
# tested end to end on every path: on an AVX2 machine the AVX2, SSSE3 and
# portable ones, the last of which also takes the portable UTF-8 checks. The
# default's is among them (the module does not say which it is: the widest,
# except AVX-512 on the processors that keep AVX2).
#
#   SEARCHES_DEFAULT_TESTED=1  the caller has just run the suite without
#                      TEMPIRO_SEARCH (as .ci/run does first): the default is
#                      left out, named by a program built on the library of
#                      TEMPIRO_CI_NATIVE (a build folder of the core); without
#                      that build every search runs
set -euo pipefail
cd "$(dirname "$0")/.."

# A name that is no search makes the first scan list the choices on stderr.
choices=$(TEMPIRO_SEARCH=none-such python3 -c 'import tempiro; tempiro.extract_all("hoje", "pt-BR")' 2>&1 |
    sed -n 's/.*choices here: *//p' | head -n 1 | tr -d ',')
read -r -a searches <<<"$choices"
if [ "${#searches[@]}" -eq 0 ]; then
    echo "searches: the module named no searches" >&2
    exit 1
fi
echo "searches: this processor has ${searches[*]}"
if [ -n "${SEARCHES_DEFAULT_TESTED:-}" ] && [ -f "${TEMPIRO_CI_NATIVE:-}/libtempiro_core.a" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-searches.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$TEMPIRO_CI_NATIVE/CMakeCache.txt")
    "${compiler:-c++}" -std=c++20 -Iinclude .ci/default_search.cpp "$TEMPIRO_CI_NATIVE/libtempiro_core.a" \
        -o "$work/default_search"
    default=$(env -u TEMPIRO_SEARCH "$work/default_search")
    kept=()
    for search in "${searches[@]}"; do
        if [ "$search" != "$default" ]; then kept+=("$search"); fi
    done
    if [ "${#kept[@]}" -eq "${#searches[@]}" ]; then
        echo "searches: the default, $default, is none of them" >&2
        exit 1
    fi
    searches=("${kept[@]}")
    echo "searches: the default, $default, tested by the caller"
fi
for search in "${searches[@]}"; do
    echo "searches: the suite with TEMPIRO_SEARCH=$search"
    # The summary, and the name of each test that failed.
    TEMPIRO_SEARCH=$search python3 -m pytest -q -p no:cacheprovider -rfE |
        grep -E '^(FAILED|ERROR) |^[0-9]+ (passed|failed)|^=+ .*(passed|failed|error)'
done
