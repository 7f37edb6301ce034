#!/usr/bin/env bash
# Windows, from here: the core's checks, the C++ example and the program
# cross-built with mingw-w64 (posix threads, -Werror) and run under wine in a
# fresh prefix. The checks run through CTest with wine as the emulator (the
# scan agreement with every stop search this processor has, SSSE3 and AVX2
# among them); the program must print what the program built here prints,
# byte for byte, in each mode, on a text with broken UTF-8, on the corpus when
# it is at hand, and on names that are not ASCII, found by -r and named on the
# command line; standard error must end its lines with a bare line feed.
# Last, the Python extension's sources are compiled for Windows with the
# warnings as errors. No Windows CPython, nor its headers, can be had here:
# they are this machine's CPython headers with a pyconfig.h that states what
# a Windows x64 build does (MS_WINDOWS, 4-byte long, 2-byte wchar_t, the
# DLL's imports), so the Windows branches of the headers and of our code are
# compiled; the module is not linked (no python3X.lib) and not run.
#
#   WINDOWS_TEXTS   random texts for the scan agreement (default 20000)
#   TEMPIRO_CI_NATIVE  a build for this machine with the program (cli/tempiro)
#                   in it, taken rather than built here
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/checks.sh
source .ci/program_outputs.sh
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 4 ]; then jobs=4; fi
texts="${WINDOWS_TEXTS:-20000}"

cxx=x86_64-w64-mingw32-g++-posix
if ! command -v "$cxx" >/dev/null 2>&1 || ! command -v wine >/dev/null 2>&1; then
    echo "windows: installing mingw-w64 and wine"
    apt-get -o DPkg::Lock::Timeout=600 update >/dev/null
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
        g++-mingw-w64-x86-64-posix wine wine64 >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-windows.XXXXXX")
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
# The prefix is made while the builds run.
(wineboot --init >/dev/null 2>&1; wineserver --wait) &
prefix_ready=$!

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# Statically linked, so that wine needs none of mingw's DLLs.
windows=(-DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64 -DCMAKE_CXX_COMPILER="$cxx"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    -DCMAKE_EXE_LINKER_FLAGS="-static" -DCMAKE_CROSSCOMPILING_EMULATOR=wine)

build() {  # <log> <command...>
    local log=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        cat "$log" >&2
        echo "windows: failed: $*" >&2
        exit 1
    fi
}
# The program built for this machine, to hold the Windows one against:
# .ci/scan_agreement.sh's when .ci/run names it, else built here.
if [ -n "${TEMPIRO_CI_NATIVE:-}" ]; then
    native_program=$TEMPIRO_CI_NATIVE/cli/tempiro
else
    build "$work/native.log" cmake -S . -B "$work/native" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DTEMPIRO_PYTHON=OFF -DTEMPIRO_INSTALL=OFF
    build "$work/native.log" cmake --build "$work/native" -j "$jobs" --target tempiro_cli
    native_program=$work/native/cli/tempiro
fi
build "$work/build.log" cmake -S . -B "$work/build" "${generator[@]}" "${windows[@]}" \
    -DTEMPIRO_PYTHON=OFF -DTEMPIRO_INSTALL=ON -DTEMPIRO_TESTS=ON -DTEMPIRO_SCAN_TEXTS="$texts"
build "$work/build.log" cmake --build "$work/build" -j "$jobs"
# The example against the library just built and checked, installed.
build "$work/build.log" cmake --install "$work/build" --prefix "$work/installed"
build "$work/build.log" cmake -S examples/cpp -B "$work/example" "${generator[@]}" "${windows[@]}" \
    -DCMAKE_PREFIX_PATH="$work/installed"
build "$work/build.log" cmake --build "$work/example" -j "$jobs"
wait "$prefix_ready" || true
# One server for every wine process from here on, so that the checks CTest
# starts side by side do not race to start one each.
wineserver -p >/dev/null 2>&1
# Wine's own services start with the first program run and then live as long
# as that server: started here, they hold none of CTest's pipes open.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

# A check that wine could not start is tried once more; one that fails twice fails.
run_checks windows "$work/build" --repeat until-pass:2
# The example writes through a text stream, whose lines end in CR LF there.
if ! wine "$work/example/dates.exe" | tr -d '\r' | diff -u examples/cpp/expected_output.txt -; then
    echo "windows: the example's output differs (above)" >&2
    exit 1
fi
echo "windows: example output as expected"

make_program_inputs "$work/inputs"
program_outputs "$work/inputs" "$work/expected" "$native_program"
program_outputs "$work/inputs" "$work/got" wine "$work/build/cli/tempiro.exe"
same_program_outputs "$work/expected" "$work/got" windows

# The extension's sources, as for a Windows CPython.
headers=$(python3 -c 'import sysconfig; print(sysconfig.get_path("include"))')
cp -r "$headers" "$work/python-include"
cat >"$work/python-include/pyconfig.h" <<'PYCONFIG'
#ifndef Py_CONFIG_H
#define Py_CONFIG_H
#define MS_WIN32
#define MS_WIN64
#define MS_WINDOWS
#define NT_THREADS
#define WITH_THREAD
#define Py_WINVER 0x0602
#define Py_ENABLE_SHARED 1
#define HAVE_DECLSPEC_DLL
#define PLATFORM "win32"
#define SIZEOF_SHORT 2
#define SIZEOF_INT 4
#define SIZEOF_LONG 4
#define SIZEOF_LONG_LONG 8
#define SIZEOF_FLOAT 4
#define SIZEOF_DOUBLE 8
#define SIZEOF_VOID_P 8
#define SIZEOF_SIZE_T 8
#define SIZEOF_TIME_T 8
#define SIZEOF_WCHAR_T 2
#define SIZEOF__BOOL 1
#define SIZEOF_OFF_T 4
#define SIZEOF_FPOS_T 8
#define SIZEOF_PID_T SIZEOF_INT
#define SIZEOF_HKEY 8
#define ALIGNOF_SIZE_T 8
#define ALIGNOF_LONG 4
#define ALIGNOF_MAX_ALIGN_T 8
#define DOUBLE_IS_LITTLE_ENDIAN_IEEE754 1
#define HAVE_WCHAR_H 1
#define HAVE_FCNTL_H 1
#define HAVE_IO_H 1
#define HAVE_PROCESS_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_STDDEF_H 1
#endif
PYCONFIG
for source in bindings/python/src/*.cpp; do
    build "$work/python.log" "$cxx" -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -Iinclude \
        -I"$work/python-include" -c "$source" -o "$work/$(basename "$source" .cpp).obj"
done
# tempiro_prose's own sources, beside the layer of ../src they build on.
for source in bindings/python/prose/src/*.cpp; do
    build "$work/python.log" "$cxx" -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -Iinclude \
        -Ibindings/python/src -I"$work/python-include" -c "$source" -o "$work/prose_$(basename "$source" .cpp).obj"
done
echo "windows: the Python extensions' sources compile for Windows ($(python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])') headers, not linked)"
