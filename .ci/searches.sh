#!/usr/bin/env bash
# The whole suite once more for each search for stops that this processor
# has, forced through TEMPIRO_SEARCH, so that the module and the program are
# tested end to end on every path: on an AVX2 machine the AVX2, SSSE3 and
# portable ones, the last of which also takes the portable UTF-8 checks. The
# default's is among them (the module does not say which it is: the widest,
# except AVX-512 on the processors that keep AVX2), run twice for that.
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
for search in "${searches[@]}"; do
    echo "searches: the suite with TEMPIRO_SEARCH=$search"
    # The summary, and the name of each test that failed.
    TEMPIRO_SEARCH=$search python3 -m pytest -q -p no:cacheprovider -rfE |
        grep -E '^(FAILED|ERROR) |^[0-9]+ (passed|failed)|^=+ .*(passed|failed|error)'
done
