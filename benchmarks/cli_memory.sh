#!/usr/bin/env bash
# The program's peak resident memory (GNU time's maximum resident set size)
# in a few modes, on the files named, each run `rounds` times, the runs of
# the modes interleaved. Run by hand; the figures come from whatever else
# the machine runs at the time.
#
#   benchmarks/cli_memory.sh PROGRAM FILE... (ROUNDS=3 by default)
set -euo pipefail
program=$1
shift
rounds=${ROUNDS:-3}
modes=("-c -j 1" "-c -j 8" "--json -j 1" "--json -j 8" "--json -j 8 --block-size 65536" "-n -j 8")
declare -A peaks
for ((r = 0; r < rounds; ++r)); do
    for file in "$@"; do
        for mode in "${modes[@]}"; do
            # shellcheck disable=SC2086
            kb=$({ /usr/bin/time -f '%M' "$program" $mode --today 2024-05-15 "$file" >/dev/null; } 2>&1 | tail -n 1)
            peaks["$file|$mode"]+="$kb "
        done
    done
done
for file in "$@"; do
    printf '%s (%s bytes)\n' "$file" "$(wc -c <"$file")"
    for mode in "${modes[@]}"; do
        printf '  %-34s peak RSS, KB: %s\n' "$mode" "${peaks["$file|$mode"]}"
    done
done
