#!/usr/bin/env bash
# The C++ checks of the core, through CTest: the skipping scan against the
# plain scan on random texts with every stop search this processor has, the
# fuzz harness replayed over its seeds, the binding's UTF-8 encoder block by
# block, and a grammar with more start literals than the start tables hold,
# which must not compile and whose error must name the limit. Arguments, all
# optional: number of texts for the scan agreement, random seed.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/checks.sh

build_dir="$(mktemp -d)"
trap 'rm -rf "$build_dir"' EXIT

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTEMPIRO_PYTHON=OFF \
  -DTEMPIRO_INSTALL=OFF -DTEMPIRO_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DTEMPIRO_SCAN_TEXTS="${1:-}" -DTEMPIRO_SCAN_SEED="${2:-}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" >/dev/null
run_checks scan_agreement "$build_dir"
