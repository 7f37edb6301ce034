#!/usr/bin/env bash
# Builds the C++ check that the skipping scan finds exactly what the plain
# scan finds, and runs it on random texts with every stop search this
# processor has. Arguments, all optional: number of texts, random seed. Then
# checks that a grammar with more start literals than the start tables hold
# does not compile, and that the error names the limit.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="$(mktemp -d)"
trap 'rm -rf "$build_dir"' EXIT

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTEMPIRO_PYTHON=OFF \
  -DTEMPIRO_INSTALL=OFF -DTEMPIRO_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build_dir" --target scan_agreement -j "$(nproc)" >/dev/null
"$build_dir/scan_agreement" "$@"

limit=more_than_64_start_literals_make_PhraseStarts_Literals_wider
if "${CXX:-c++}" -std=c++20 -Iinclude -fsyntax-only tests/cpp/too_many_start_literals.cpp \
    >"$build_dir/limit.log" 2>&1; then
    echo "scan_agreement: 65 start literals compiled; the limit is not checked" >&2
    exit 1
fi
if ! grep -q "$limit" "$build_dir/limit.log"; then
    cat "$build_dir/limit.log" >&2
    echo "scan_agreement: the error for 65 start literals does not name $limit" >&2
    exit 1
fi
echo "scan_agreement: 65 start literals stop the compile at $limit"
