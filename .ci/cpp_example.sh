#!/usr/bin/env bash
# The C++ library as a CMake package: configure, build and install it into a
# temporary prefix, build examples/cpp against the installed package with
# find_package(), and build the same example again with the library's sources
# through add_subdirectory(). Both programs must print the expected output.
#
#   TEMPIRO_CI_NATIVE  a top-level build of the library and the program with
#                      installing on (.ci/scan_agreement.sh's), installed
#                      rather than built here
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

jobs=$(nproc 2>/dev/null || echo 2)
work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-cpp-example.XXXXXX")
trap 'rm -rf "$work"' EXIT

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# The public headers must compile cleanly in a user's build as well.
strict_flags="-Wall -Wextra -Wpedantic -Werror"
expected="$repo/examples/cpp/expected_output.txt"

check_output() {  # <label> <program>
    if ! "$2" >"$work/$1.out"; then
        echo "cpp_example: $1: the example program failed" >&2
        return 1
    fi
    if ! diff -u "$expected" "$work/$1.out"; then
        echo "cpp_example: $1: unexpected output (above: diff against $expected)" >&2
        return 1
    fi
    echo "cpp_example: $1: ok"
}

# The second build uses the other compiler when there is one, so that both
# g++ and clang++ see the headers.
other_cxx=()
if command -v clang++ >/dev/null 2>&1; then other_cxx=(-DCMAKE_CXX_COMPILER=clang++); fi

# add_subdirectory(), in the background while the installed route runs.
(
    cmake -S examples/cpp -B "$work/subdir" "${generator[@]}" "${other_cxx[@]}" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$strict_flags" \
        -DTEMPIRO_SOURCE_DIR="$repo" >"$work/subdir.log" 2>&1 &&
        cmake --build "$work/subdir" -j "$jobs" >>"$work/subdir.log" 2>&1
) &
subdir_pid=$!

# The installed package, from the build that .ci/run names, else from one made here.
prefix="$work/prefix"
lib=${TEMPIRO_CI_NATIVE:-$work/lib}
if [ -z "${TEMPIRO_CI_NATIVE:-}" ]; then
    cmake -S . -B "$lib" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >"$work/lib.log" 2>&1 ||
        { cat "$work/lib.log" >&2; exit 1; }
    cmake --build "$lib" -j "$jobs" >>"$work/lib.log" 2>&1 || { cat "$work/lib.log" >&2; exit 1; }
fi
cmake --install "$lib" --prefix "$prefix" >>"$work/lib.log" 2>&1 || { cat "$work/lib.log" >&2; exit 1; }

status=0
libdir=$(cd "$prefix" && ls -d lib*/cmake/tempiro | head -n 1)
for file in include/tempiro/parse.hpp include/tempiro/report.hpp \
    include/tempiro/locales/pt_br.hpp "$libdir/tempiroConfig.cmake" \
    "$libdir/tempiroConfigVersion.cmake" "$libdir/tempiroTargets.cmake"; do
    if [ ! -f "$prefix/$file" ]; then
        echo "cpp_example: not installed: $file" >&2
        status=1
    fi
done
if ! ls "$prefix"/lib*/libtempiro_core.a >/dev/null 2>&1; then
    echo "cpp_example: not installed: the static library" >&2
    status=1
fi
# The program beside the library, running on a small text.
if [ ! -x "$prefix/bin/tempiro" ]; then
    echo "cpp_example: not installed: bin/tempiro" >&2
    status=1
elif ! found=$(printf 'Reunião amanhã.\n' | "$prefix/bin/tempiro" --today 2024-05-15) ||
    [ "$found" != "1:9: amanhã 2024-05-16" ]; then
    echo "cpp_example: bin/tempiro: unexpected output: $found" >&2
    status=1
else
    echo "cpp_example: bin/tempiro: ok"
fi
# Only the public headers and the library; no Python module.
stray=$(cd "$prefix" && find . -type f \( -name '*.so' -o -name '*.pyi' -o -path './include/*' ! -name '*.hpp' \))
if [ -n "$stray" ]; then
    echo "cpp_example: unexpected installed files:" >&2
    echo "$stray" >&2
    status=1
fi

if cmake -S examples/cpp -B "$work/installed" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$strict_flags" -DCMAKE_PREFIX_PATH="$prefix" >"$work/installed.log" 2>&1 &&
    cmake --build "$work/installed" -j "$jobs" >>"$work/installed.log" 2>&1; then
    check_output find_package "$work/installed/dates" || status=1
else
    cat "$work/installed.log" >&2
    echo "cpp_example: find_package: the example did not build" >&2
    status=1
fi

if wait "$subdir_pid"; then
    check_output add_subdirectory "$work/subdir/dates" || status=1
else
    cat "$work/subdir.log" >&2
    echo "cpp_example: add_subdirectory: the example did not build" >&2
    status=1
fi
exit "$status"
