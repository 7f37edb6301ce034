#!/usr/bin/env bash
# Every supported interpreter: for each CPython 3.9 to 3.13 that this machine
# has, a fresh venv, `pip install '.[test]'` (the build must give no compiler
# warning), the test suite, and the typed usage examples of both modules,
# tempiro and tempiro_prose, run as programs.
# The command-line program is built and tested once, by the main test run: it
# does not depend on the interpreter, so its tests (tests/test_cli*.py) are
# left out here.
#
#   INTERPRETERS_COVERED  minor versions already tested by the caller, as
#                         "3.11 3.12", left out here (.ci/run names python3's)
# Interpreters come from pyenv (the newest patch release of each minor
# version) or else from python3.X on PATH; missing ones are skipped and named.
# Versions run side by side, as many at a time as the machine has pairs of
# cores (at least two).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

minors=(9 10 11 12 13)

work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-interpreters.XXXXXX")
trap 'rm -rf "$work"' EXIT

pyenv_root=""
if command -v pyenv >/dev/null 2>&1; then pyenv_root=$(pyenv root 2>/dev/null || true); fi

find_python() {  # <minor>: prints the interpreter's path, or nothing
    local minor=$1 found=""
    if [ -n "$pyenv_root" ] && [ -d "$pyenv_root/versions" ]; then
        found=$(cd "$pyenv_root/versions" && ls -d "3.$minor".* 2>/dev/null |
            grep -E "^3\.$minor\.[0-9]+$" | sort -t. -k3,3n | tail -n 1 || true)
        if [ -n "$found" ] && [ -x "$pyenv_root/versions/$found/bin/python" ]; then
            echo "$pyenv_root/versions/$found/bin/python"
            return
        fi
    fi
    command -v "python3.$minor" 2>/dev/null || true
}

cores=$(nproc 2>/dev/null || echo 2)
parallel=$((cores / 2))
if [ "$parallel" -lt 2 ]; then parallel=2; fi  # much of a run waits on pip, not the CPU
if [ "$parallel" -gt "${#minors[@]}" ]; then parallel=${#minors[@]}; fi
# Each build gets its share of the cores.
build_jobs=$((cores / parallel))
if [ "$build_jobs" -lt 1 ]; then build_jobs=1; fi

run_one() {  # <minor> <python>: builds, installs and tests in its own venv
    local minor=$1 python=$2 dir="$work/3.$minor"
    mkdir -p "$dir/run"
    local log="$dir/log"
    {
        "$python" -m venv "$dir/venv" &&
            CMAKE_BUILD_PARALLEL_LEVEL=$build_jobs SKBUILD_BUILD_VERBOSE=true "$dir/venv/bin/python" -m pip install \
                --disable-pip-version-check -v --config-settings=cmake.define.TEMPIRO_CLI=OFF "$repo[test]" >"$dir/build.log" 2>&1
    } >>"$log" 2>&1 || { echo "3.$minor: the build or install failed" >>"$log"; cat "$dir/build.log" >>"$log"; return 1; }
    if grep -E ': warning: |: warning #' "$dir/build.log" >>"$log"; then
        echo "3.$minor: the build gives compiler warnings (above)" >>"$log"
        return 1
    fi
    # From a directory of its own, so that the installed module is the one
    # tested and nothing is written into the tree.
    (cd "$dir/run" && "$dir/venv/bin/python" -m pytest -p no:cacheprovider -q \
        --rootdir "$repo" -c "$repo/pyproject.toml" --ignore-glob "$repo/tests/test_cli*.py" "$repo/tests") >>"$log" 2>&1 ||
        { echo "3.$minor: the test suite failed" >>"$log"; return 1; }
    local usage
    for usage in usage_ok.py prose_ok.py; do
        (cd "$dir/run" && "$dir/venv/bin/python" "$repo/tests/typing/$usage") >>"$log" 2>&1 ||
            { echo "3.$minor: tests/typing/$usage failed" >>"$log"; return 1; }
    done
}

tested=()
skipped=()
covered=()
for minor in "${minors[@]}"; do
    if [[ " ${INTERPRETERS_COVERED:-} " == *" 3.$minor "* ]]; then
        covered+=("3.$minor")
        continue
    fi
    python=$(find_python "$minor")
    if [ -z "$python" ]; then
        skipped+=("3.$minor")
        continue
    fi
    version=$("$python" -c 'import platform; print(platform.python_version())')
    echo "interpreters: 3.$minor: $python ($version)"
    tested+=("3.$minor")
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    mkdir -p "$work/3.$minor"
    (
        status=0
        run_one "$minor" "$python" || status=$?
        echo "$status" >"$work/3.$minor/status"
    ) &
done
wait

failed=()
for v in "${tested[@]}"; do
    if [ "$(cat "$work/$v/status" 2>/dev/null)" = 0 ]; then
        echo "interpreters: $v: ok ($(grep -E '^[0-9]+ passed' "$work/$v/log" | tail -n 1))"
    else
        failed+=("$v")
        echo "---- $v: failed; its log:"
        cat "$work/$v/log"
    fi
done
if [ "${#covered[@]}" -gt 0 ]; then
    echo "interpreters: tested by the caller: ${covered[*]}"
fi
if [ "${#skipped[@]}" -gt 0 ]; then
    echo "interpreters: skipped (not on this machine): ${skipped[*]}"
fi
if [ "${#tested[@]}" -eq 0 ]; then
    echo "interpreters: no supported interpreter found" >&2
    exit 1
fi
if [ "${#failed[@]}" -gt 0 ]; then
    echo "interpreters: failed: ${failed[*]}" >&2
    exit 1
fi
