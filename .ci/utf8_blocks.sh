#!/usr/bin/env bash
# The binding's UTF-8 encoder, every block kind against a plain encoder: built
# for this machine under ASan + UBSan, and for aarch64 (NEON) under qemu when
# a cross compiler and qemu are at hand.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${UTF8_BLOCKS_DIR:-build/utf8_blocks}"
mkdir -p "$dir"
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Werror -Ibindings/python/src)
source_file=tests/conversion/utf8_blocks.cpp

c++ "${flags[@]}" -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all \
    "$source_file" -o "$dir/native"
"$dir/native"
if command -v aarch64-linux-gnu-g++ >/dev/null && command -v qemu-aarch64 >/dev/null; then
    aarch64-linux-gnu-g++ "${flags[@]}" -O2 -static "$source_file" -o "$dir/aarch64"
    qemu-aarch64 "$dir/aarch64"
else
    echo "utf8 blocks: no aarch64 cross compiler or qemu; NEON not checked"
fi
