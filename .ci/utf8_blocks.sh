#!/usr/bin/env bash
# The binding's UTF-8 encoder, every block kind against a plain encoder, built
# for this machine under ASan + UBSan (its vector blocks, then the portable
# ones) and run through CTest. The same checks run under qemu for aarch64
# (NEON) and big-endian s390x (portable) in .ci/cross.sh, and under wine in
# .ci/windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/checks.sh

dir="${UTF8_BLOCKS_DIR:-build/utf8_blocks}"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
flags="-O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTEMPIRO_PYTHON=OFF -DTEMPIRO_INSTALL=OFF \
    -DTEMPIRO_CLI=OFF -DTEMPIRO_TESTS=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target utf8_blocks_vector utf8_blocks_portable >/dev/null
run_checks "utf8 blocks" "$dir" -R '^utf8_blocks_'
