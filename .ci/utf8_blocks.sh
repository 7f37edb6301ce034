#!/usr/bin/env bash
# The binding's UTF-8 encoder, every block kind against a plain encoder: built
# for this machine under ASan + UBSan (its vector blocks, then the portable
# ones), and under qemu for aarch64 (NEON) and big-endian s390x (portable) when
# the cross compilers and qemu are at hand (.ci/cross.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${UTF8_BLOCKS_DIR:-build/utf8_blocks}"
mkdir -p "$dir"
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Werror -Ibindings/python/src -Iinclude)
source_file=tests/conversion/utf8_blocks.cpp

c++ "${flags[@]}" -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all \
    "$source_file" -o "$dir/native"
"$dir/native"
c++ "${flags[@]}" -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all \
    -DTEMPIRO_PORTABLE_ASCII "$source_file" -o "$dir/native-portable"
"$dir/native-portable"
if command -v aarch64-linux-gnu-g++ >/dev/null && command -v qemu-aarch64 >/dev/null; then
    aarch64-linux-gnu-g++ "${flags[@]}" -O2 -static "$source_file" -o "$dir/aarch64"
    qemu-aarch64 "$dir/aarch64"
else
    echo "utf8 blocks: no aarch64 cross compiler or qemu; NEON not checked"
fi
if command -v s390x-linux-gnu-g++ >/dev/null && command -v qemu-s390x >/dev/null; then
    s390x-linux-gnu-g++ "${flags[@]}" -O2 -static "$source_file" -o "$dir/s390x"
    qemu-s390x "$dir/s390x"
else
    echo "utf8 blocks: no s390x cross compiler or qemu; big-endian not checked"
fi
