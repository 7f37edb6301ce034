#!/usr/bin/env bash
# The oldest C++ library the README promises for macOS, here: clang with LLVM's
# libc++ 14 (Xcode 14's generation). The C++ checks through CTest, the program
# against the program built with GCC and libstdc++, byte for byte, and the
# whole Python test suite on the module built with libc++. The GCC build is
# the oldest GCC that the README names, 11, where Debian has it (its checks
# run too), else the default one.
#
#   TEMPIRO_CI_NATIVE  that GCC build, made already by .ci/scan_agreement.sh
#                      (which ran its checks): its program is taken
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
source .ci/checks.sh
source .ci/program_outputs.sh
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 4 ]; then jobs=4; fi

# clang 14 finds the libc++ of its own version.
clang=clang++-14
if ! command -v "$clang" >/dev/null 2>&1 || [ ! -d /usr/lib/llvm-14/include/c++/v1 ]; then
    echo "libcxx: installing clang and libc++ 14"
    apt-get -o DPkg::Lock::Timeout=600 update >/dev/null
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
        clang-14 libc++-14-dev libc++abi-14-dev >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-libcxx.XXXXXX")
trap 'rm -rf "$work"' EXIT

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
libcxx=(-DCMAKE_CXX_COMPILER="$clang" -DCMAKE_CXX_FLAGS=-stdlib=libc++
    -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTEMPIRO_PYTHON=OFF -DTEMPIRO_INSTALL=OFF)

build() {  # <log> <command...>
    local log=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        cat "$log" >&2
        echo "libcxx: failed: $*" >&2
        exit 1
    fi
}

# The suite's environment is made while the C++ builds run.
(
    python3 -m venv "$work/venv" &&
        "$work/venv/bin/python" -m pip install -q --upgrade pip &&
        "$work/venv/bin/python" -m pip install -q "pytest>=7" "hypothesis>=6" scikit-build-core
) >"$work/venv.log" 2>&1 &
venv_ready=$!

# The GCC build: .ci/scan_agreement.sh's, kept by .ci/run, whose checks have
# run there; else one of its own here.
if [ -n "${TEMPIRO_CI_NATIVE:-}" ]; then
    gcc_program=$TEMPIRO_CI_NATIVE/cli/tempiro
    gcc=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$TEMPIRO_CI_NATIVE/CMakeCache.txt")
    gcc=${gcc##*/}
else
    gcc=g++
    if command -v g++-11 >/dev/null 2>&1 ||
        apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends g++-11 >/dev/null 2>&1; then
        gcc=g++-11
    fi
    build "$work/gcc.log" cmake -S . -B "$work/gcc" "${generator[@]}" -DCMAKE_CXX_COMPILER="$gcc" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTEMPIRO_PYTHON=OFF \
        -DTEMPIRO_INSTALL=OFF -DTEMPIRO_TESTS=ON -DTEMPIRO_SCAN_TEXTS=20000
    build "$work/gcc.log" cmake --build "$work/gcc" -j "$jobs"
    run_checks "libcxx: $gcc" "$work/gcc"
    gcc_program=$work/gcc/cli/tempiro
fi
build "$work/build.log" cmake -S . -B "$work/build" "${generator[@]}" "${libcxx[@]}" -DTEMPIRO_TESTS=ON \
    -DTEMPIRO_SCAN_TEXTS=20000
build "$work/build.log" cmake --build "$work/build" -j "$jobs"
if ! ldd "$work/build/cli/tempiro" | grep 'libc++\.so' >/dev/null; then
    echo "libcxx: the program is not built against libc++" >&2
    exit 1
fi
run_checks "libcxx: libc++" "$work/build"

make_program_inputs "$work/inputs"
program_outputs "$work/inputs" "$work/expected" "$gcc_program"
program_outputs "$work/inputs" "$work/got" "$work/build/cli/tempiro"
same_program_outputs "$work/expected" "$work/got" "libcxx: libc++ against $gcc"

if ! wait "$venv_ready"; then
    cat "$work/venv.log" >&2
    echo "libcxx: the suite's environment could not be made" >&2
    exit 1
fi
py="$work/venv/bin/python"
build "$work/module.log" env CXX="$clang" CXXFLAGS=-stdlib=libc++ LDFLAGS=-stdlib=libc++ \
    CMAKE_BUILD_PARALLEL_LEVEL="$jobs" "$py" -m pip install --no-build-isolation -q . \
    -C build-dir="$work/module" -C cmake.define.CMAKE_COMPILE_WARNING_AS_ERROR=ON
module=$("$py" -c 'import importlib.util as u; print(u.find_spec("tempiro").origin)')
if ! ldd "$module" | grep 'libc++\.so' >/dev/null; then
    echo "libcxx: $module is not linked against libc++" >&2
    exit 1
fi
"$py" -m pytest -q -p no:cacheprovider -x "$repo/tests" | tail -n 3
