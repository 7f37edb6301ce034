#!/usr/bin/env bash
# Builds the C++ check that the skipping scan finds exactly what the plain
# scan finds, and runs it on random texts with every stop search this
# processor has. Arguments, all optional: number of texts, random seed.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="$(mktemp -d)"
trap 'rm -rf "$build_dir"' EXIT

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTEMPIRO_PYTHON=OFF \
  -DTEMPIRO_INSTALL=OFF -DTEMPIRO_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build_dir" --target scan_agreement -j "$(nproc)" >/dev/null
"$build_dir/scan_agreement" "$@"
