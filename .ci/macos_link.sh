#!/usr/bin/env bash
# macOS, from here: the core, the program and the C++ checks compiled and
# linked for Apple silicon (macOS 11.0) and Intel (macOS 10.15) with the
# warnings as errors, by the clang that PyPI's ziglang carries with the Darwin
# headers. Nothing runs. Zig links its own libc++, not Apple's, so this checks
# the code against the Darwin C library and headers, not the availability of
# Apple's C++ library (.ci/libcxx.sh holds the oldest libc++ there is).
# Cold, zig builds its libc++ first (about 3 minutes); it caches that in
# ~/.cache/zig. Not part of .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 4 ]; then jobs=4; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-macos.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 -m venv "$work/venv"
"$work/venv/bin/python" -m pip install -q --disable-pip-version-check ziglang >"$work/pip.log" 2>&1 ||
    { cat "$work/pip.log" >&2; exit 1; }
zig="$work/venv/bin/python -m ziglang"

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

# <processor as CMake names it> <zig's target>
check() {
    local processor=$1 target=$2 dir="$work/$1"
    mkdir -p "$dir"
    printf '#!/bin/sh\nexec %s c++ -target %s "$@"\n' "$zig" "$target" >"$dir/c++"
    printf '#!/bin/sh\nexec %s ar "$@"\n' "$zig" >"$dir/ar"
    printf '#!/bin/sh\nexec %s ranlib "$@"\n' "$zig" >"$dir/ranlib"
    chmod +x "$dir/c++" "$dir/ar" "$dir/ranlib"
    if ! { cmake -S "$repo" -B "$dir/build" "${generator[@]}" -DCMAKE_SYSTEM_NAME=Darwin \
            -DCMAKE_SYSTEM_PROCESSOR="$processor" -DCMAKE_OSX_SYSROOT=/ \
            -DCMAKE_CXX_COMPILER="$dir/c++" -DCMAKE_AR="$dir/ar" -DCMAKE_RANLIB="$dir/ranlib" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTEMPIRO_PYTHON=OFF \
            -DTEMPIRO_INSTALL=OFF -DTEMPIRO_TESTS=ON &&
        cmake --build "$dir/build" -j "$jobs"; } >"$dir/log" 2>&1; then
        cat "$dir/log" >&2
        echo "macos: $target: the build failed" >&2
        return 1
    fi
    # The processor and the oldest macOS each program is linked for.
    python3 - "$dir/build" "$target" <<'MACHO'
import pathlib, struct, sys
build, target = pathlib.Path(sys.argv[1]), sys.argv[2]
names = ["cli/tempiro", "scan_agreement", "fuzz_replay", "make_seeds", "utf8_blocks_vector"]
cpus = {0x0100000C: "arm64", 0x01000007: "x86_64"}
seen = set()
for name in names:
    data = (build / name).read_bytes()
    magic, cpu, _, _, ncmds = struct.unpack_from("<IiiII", data)
    assert magic == 0xFEEDFACF, f"{name} is no 64-bit Mach-O"
    offset, minos = 32, None
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<II", data, offset)
        if cmd == 0x32:  # LC_BUILD_VERSION
            _, version = struct.unpack_from("<II", data, offset + 8)
            minos = f"{version >> 16}.{(version >> 8) & 0xFF}"
        offset += size
    seen.add((cpus.get(cpu & 0xFFFFFFFF, hex(cpu)), minos))
print(f"macos: {target}: {len(names)} programs linked, for", ", ".join(f"{c} macOS {m}" for c, m in sorted(seen)))
MACHO
}

check arm64 aarch64-macos.11.0
check x86_64 x86_64-macos.10.15
