#!/usr/bin/env bash
# The C++ checks of the core, through CTest: the skipping scan against the
# plain scan on random texts with every stop search this processor has, the
# fuzz harness replayed over its seeds, the binding's UTF-8 encoder block by
# block, and a grammar with more start literals than the start tables hold,
# which must not compile and whose error must name the limit. Arguments, all
# optional: number of texts for the scan agreement, random seed.
# Built with the oldest GCC that the README names, 11, where Debian has it,
# else the default one (GCC 12 builds the checks in .ci/cross.sh and
# .ci/windows.sh).
#
#   TEMPIRO_CI_NATIVE  build folder to keep, for the steps after this one
#                      (the program, the library to install); by default a
#                      temporary one
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/checks.sh

if [ -n "${TEMPIRO_CI_NATIVE:-}" ]; then
    build_dir=$TEMPIRO_CI_NATIVE
    mkdir -p "$build_dir"
else
    build_dir="$(mktemp -d)"
    trap 'rm -rf "$build_dir"' EXIT
fi
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 4 ]; then jobs=4; fi

gcc=g++
if command -v g++-11 >/dev/null 2>&1 ||
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends g++-11 >/dev/null 2>&1; then
    gcc=g++-11
fi
echo "scan_agreement: built with $gcc"

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if ! { cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_CXX_COMPILER="$gcc" \
        -DCMAKE_BUILD_TYPE=Release -DTEMPIRO_PYTHON=OFF -DTEMPIRO_TESTS=ON \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTEMPIRO_SCAN_TEXTS="${1:-}" -DTEMPIRO_SCAN_SEED="${2:-}" &&
    cmake --build "$build_dir" -j "$jobs"; } >"$build_dir/build.log" 2>&1; then
    cat "$build_dir/build.log" >&2
    echo "scan_agreement: the build failed" >&2
    exit 1
fi
run_checks scan_agreement "$build_dir"
