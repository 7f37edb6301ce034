#!/usr/bin/env bash
# The core on processors other than this one, under user-mode emulation:
# 64-bit Arm with its NEON search and with the portable search alone, and
# s390x, which is big-endian, with the portable search. For each, cross-builds
# the C++ checks (the scan agreement, the fuzz harness replayed over its seeds,
# the UTF-8 encoder's blocks), the C++ example and the command-line program,
# and runs the checks through CTest and the rest under qemu; the program's
# output on a text with broken UTF-8 must be the same, byte for byte, as that
# of the program built for this machine.
#
#   CROSS_TEXTS   random texts for the scan agreement (default 4000)
#   TEMPIRO_CI_NATIVE  a build for this machine with the program (cli/tempiro)
#                 in it, taken rather than built here
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/checks.sh
texts="${CROSS_TEXTS:-4000}"
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 4 ]; then jobs=4; fi

tools=(aarch64-linux-gnu-g++ s390x-linux-gnu-g++ qemu-aarch64 qemu-s390x)
missing=0
for tool in "${tools[@]}"; do command -v "$tool" >/dev/null 2>&1 || missing=1; done
if [ "$missing" -eq 1 ]; then
    echo "cross: installing the cross compilers and qemu-user"
    # Another process may be installing packages too: wait for the lock.
    apt-get -o DPkg::Lock::Timeout=600 update >/dev/null
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
        g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-cross.XXXXXX")
trap 'rm -rf "$work"' EXIT

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

# What the program prints here, to hold the emulated runs against: in one
# thread, and in several over small pieces.
python3 .ci/cross_text.py "$work/text"
program_args=(--json --today 2024-05-15)
if [ -n "${TEMPIRO_CI_NATIVE:-}" ]; then
    native_program=$TEMPIRO_CI_NATIVE/cli/tempiro
else
    if ! { cmake -S . -B "$work/native" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
            -DTEMPIRO_PYTHON=OFF -DTEMPIRO_INSTALL=OFF &&
        cmake --build "$work/native" -j "$jobs" --target tempiro_cli; } >"$work/native.log" 2>&1; then
        cat "$work/native.log" >&2
        echo "cross: the native build of the program failed" >&2
        exit 1
    fi
    native_program=$work/native/cli/tempiro
fi
"$native_program" "${program_args[@]}" -j 1 "$work/text" >"$work/expected" ||
    { echo "cross: the program built for this machine found nothing or failed" >&2; exit 1; }

# <name> <triplet> <processor> <qemu> <vector search ON|OFF>
check() {
    local name=$1 triplet=$2 processor=$3 qemu=$4 vector=$5
    local build="$work/$name" log="$work/$name.log"
    # The target's C library, where the cross compiler's package put it.
    local run=("$qemu" -L "/usr/$triplet")
    local cross=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$processor"
        -DCMAKE_CXX_COMPILER="$triplet-g++" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$(IFS=";"; echo "${run[*]}")")
    # The example against the library just built and checked, installed.
    if ! { cmake -S . -B "$build" "${generator[@]}" "${cross[@]}" -DTEMPIRO_PYTHON=OFF \
            -DTEMPIRO_INSTALL=ON -DTEMPIRO_TESTS=ON -DTEMPIRO_VECTOR_SEARCH="$vector" \
            -DTEMPIRO_SCAN_TEXTS="$texts" &&
        cmake --build "$build" -j "$jobs" &&
        cmake --install "$build" --prefix "$build/prefix" &&
        cmake -S examples/cpp -B "$build/example" "${generator[@]}" "${cross[@]}" \
            -DCMAKE_PREFIX_PATH="$build/prefix" &&
        cmake --build "$build/example" -j "$jobs"; } >"$log" 2>&1; then
        cat "$log" >&2
        echo "cross: $name: the build failed" >&2
        return 1
    fi
    run_checks "cross: $name" "$build" -E too_many_start_literals
    if ! "${run[@]}" "$build/example/dates" | diff -u examples/cpp/expected_output.txt -; then
        echo "cross: $name: the example's output differs (above)" >&2
        return 1
    fi
    echo "cross: $name: example output as expected"
    local jobs_args
    for jobs_args in "-j 1" "-j 3 --block-size 4096"; do
        # shellcheck disable=SC2086  # the options are words
        "${run[@]}" "$build/cli/tempiro" "${program_args[@]}" $jobs_args "$work/text" \
            >"$work/$name.out" || true
        if ! cmp -s "$work/expected" "$work/$name.out"; then
            diff -u "$work/expected" "$work/$name.out" | head -n 20 >&2
            echo "cross: $name: the program's output ($jobs_args) differs from this machine's" >&2
            return 1
        fi
    done
    echo "cross: $name: program output as on this machine ($(wc -l <"$work/expected") phrases)"
}

check aarch64 aarch64-linux-gnu aarch64 qemu-aarch64 ON
check aarch64-portable aarch64-linux-gnu aarch64 qemu-aarch64 OFF
check s390x s390x-linux-gnu s390x qemu-s390x ON
