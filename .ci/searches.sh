#!/usr/bin/env bash
# The whole suite once more for each search for stops that this processor has
# besides the one chosen by default (the last of the choices), forced through
# TEMPIRO_SEARCH, so that the module and the program are tested end to end on
# every path: on an AVX2 machine the SSSE3 one and the portable one, which
# also takes the portable UTF-8 checks.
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
echo "searches: this processor has ${searches[*]}; ${searches[-1]} is the default and has been tested"
for search in "${searches[@]:0:${#searches[@]}-1}"; do
    echo "searches: the suite with TEMPIRO_SEARCH=$search"
    # The summary, and the name of each test that failed.
    TEMPIRO_SEARCH=$search python3 -m pytest -q -p no:cacheprovider -rfE |
        grep -E '^(FAILED|ERROR) |^[0-9]+ (passed|failed)|^=+ .*(passed|failed|error)'
done
