#!/usr/bin/env bash
# Builds the command-line program alone with ThreadSanitizer (Debian's clang)
# and runs the program's tests (tests/test_cli*.py) against that build, named
# to them by TEMPIRO_PROGRAM. Any report fails the run: a data race, a lock
# taken in two orders, a thread left running, and so on.
#
# The reports go to files of their own (log_path), not to the program's
# standard error, where a test that looks only at the output would never see
# them; the run fails when any such file appears, whatever the tests said.
# halt_on_error stops the program at its first report, with exit status 66.
#
#   TSAN_DIR      build directory (default build/tsan); kept, so that the next
#                 run builds only what changed
#   TSAN_PYTHON   interpreter with the tempiro module (which the tests compare
#                 the program with), pytest and hypothesis; by default python3
#                 when it has them, else a throwaway virtual environment with
#                 '.[test]' installed
#   TSAN_KEEP=1   keep the reports' folder (and that environment)
# Further arguments go to pytest, e.g. -k threads.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

dir="${TSAN_DIR:-build/tsan}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
work="$(mktemp -d /tmp/tempiro-tsan.XXXXXX)"
if [ -z "${TSAN_KEEP:-}" ]; then trap 'rm -rf "$work"' EXIT; fi

# clang with the ThreadSanitizer runtime. Another process may be installing
# packages already, so wait for the package lock rather than fail.
probe() {
    printf '#include <thread>\nint main() { std::thread([] {}).join(); }\n' |
        clang++ -std=c++20 -x c++ -fsanitize=thread -o "$work/probe" - >/dev/null 2>&1
}
if ! command -v clang++ >/dev/null 2>&1 || ! probe; then
    apt_install() { apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends clang libclang-rt-14-dev; }
    if ! apt_install; then
        apt-get -o DPkg::Lock::Timeout=600 update
        apt_install
    fi
    probe || { echo "tsan: clang++ cannot build with -fsanitize=thread" >&2; exit 1; }
fi
# ThreadSanitizer's shadow memory wants a fixed layout, which some kernels'
# address randomisation breaks ("unexpected memory mapping"); then the tests
# are run with randomisation off, which their children inherit.
launch=()
if ! "$work/probe" >/dev/null 2>&1; then
    launch=(setarch "$(uname -m)" -R)
    "${launch[@]}" "$work/probe" >/dev/null 2>&1 ||
        { echo "tsan: a ThreadSanitizer program cannot run here" >&2; exit 1; }
fi

echo "tsan: building the program in $dir"
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$dir/Makefile" ]; then generator=(-G Ninja); fi
flags="-fsanitize=thread -fno-omit-frame-pointer -g -O1"
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DTEMPIRO_PYTHON=OFF -DTEMPIRO_INSTALL=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$dir" --target tempiro_cli -j 4
program="$dir/cli/tempiro"
# grep reads all of nm's output: with -q it could stop early and, under
# pipefail, nm's broken pipe would fail the check.
if ! nm "$program" | grep __tsan_init >/dev/null; then
    echo "tsan: $program is not instrumented" >&2
    exit 1
fi

py="${TSAN_PYTHON:-python3}"
if [ -z "${TSAN_PYTHON:-}" ] && ! (cd "$work" && "$py" -c 'import tempiro, pytest, hypothesis') 2>/dev/null; then
    echo "tsan: installing tempiro and the test requirements into $work/venv"
    python3 -m venv "$work/venv"
    py="$work/venv/bin/python"
    "$py" -m pip install -q --upgrade pip >/dev/null
    CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-4}" "$py" -m pip install -q "$root[test]"
fi

logs="$work/reports"
mkdir -p "$logs"
export TEMPIRO_PROGRAM="$program"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 log_path=$logs/report"
status=0
"${launch[@]}" "$py" -m pytest -q -p no:cacheprovider "$root"/tests/test_cli*.py "$@" || status=$?
reports=("$logs"/*)
if [ -e "${reports[0]}" ]; then
    # The first in full; of the others, which race each is.
    head -n 100 "${reports[0]}" >&2
    for report in "${reports[@]:1}"; do grep -h '^SUMMARY' "$report" >&2 || true; done
    echo "tsan: FAILED: ThreadSanitizer made ${#reports[@]} report(s)" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "tsan: FAILED: the tests failed (pytest exit $status)" >&2
    exit 1
fi
echo "tsan: clean"
