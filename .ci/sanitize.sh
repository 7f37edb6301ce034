#!/usr/bin/env bash
# Builds the extension module with AddressSanitizer and UndefinedBehaviorSanitizer,
# installs it into a throwaway virtual environment and runs the whole test
# suite under it: any memory error, undefined behaviour or leak fails.
#
# Leaks: the interpreter is run with PYTHONMALLOC=malloc so that every object
# is a malloc block LeakSanitizer can see. The interpreter keeps a few one-time
# allocations until exit; .ci/lsan.supp names those, by the interpreter's own
# functions only, so that an allocation made through our module is never
# suppressed.
#
#   SANITIZE_KEEP=1   keep the virtual environment and build directory
#   SANITIZE_CXX      compiler (default g++)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

cxx="${SANITIZE_CXX:-g++}"
work="$(mktemp -d /tmp/tempiro-sanitize.XXXXXX)"
if [ -z "${SANITIZE_KEEP:-}" ]; then trap 'rm -rf "$work"' EXIT; fi
echo "sanitize: working in $work with $cxx"

python3 -m venv "$work/venv"
py="$work/venv/bin/python"
"$py" -m pip install -q --upgrade pip >/dev/null
"$py" -m pip install -q pytest hypothesis

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
CXX="$cxx" "$py" -m pip install -q --no-cache-dir . \
    -C build-dir="$work/build" \
    -C cmake.build-type=Debug \
    -C install.strip=false \
    -C cmake.define.CMAKE_CXX_FLAGS="$flags" \
    -C cmake.define.CMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"

module="$("$py" -c 'import importlib.util as u; print(u.find_spec("tempiro").origin)')"
# grep reads all of nm's output: with -q it could stop early and, under
# pipefail, nm's broken pipe would fail the test.
if ! nm -D --undefined-only "$module" | grep __asan_ >/dev/null; then
    echo "sanitize: $module is not instrumented" >&2
    exit 1
fi
runtime="$("$cxx" -print-file-name=libasan.so)"
case "$cxx" in
    *clang*) runtime="$("$cxx" -print-file-name=libclang_rt.asan-x86_64.so)" ;;
esac
[ -f "$runtime" ] || { echo "sanitize: no ASan runtime at $runtime" >&2; exit 1; }

export LD_PRELOAD="$runtime"
# The tests hold some answers against grep's: grep is not ours and runs
# without the runtime (with it, GNU grep aborts on some GREP_COLORS values).
real_grep=$(command -v grep)
mkdir -p "$work/bin"
printf '#!/bin/sh\nunset LD_PRELOAD\nexec "%s" "$@"\n' "$real_grep" >"$work/bin/grep"
chmod +x "$work/bin/grep"
export PATH="$work/bin:$PATH"
export PYTHONMALLOC=malloc
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export TEMPIRO_SANITIZED=1  # lets slow tests pick smaller sizes
# From outside the work tree, so that `import tempiro` finds the instrumented build.
cd "$work"
# LeakSanitizer's own tracer now and then crashes while it stops the threads
# at exit ("LeakSanitizer has encountered a fatal error"), after every test
# has passed and before it has looked for leaks. That run proves nothing
# either way, so it is run once more; a leak report, or any other failure,
# is never retried.
run_suite() {
    local log="$work/pytest.$1.log" status=0
    "$py" -m pytest -q -p no:cacheprovider "$root/tests" "${@:2}" 2>&1 | tee "$log" || status=$?
    if [ "$status" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
        ! grep -qE "ERROR: (LeakSanitizer|AddressSanitizer)|runtime error:" "$log"; then
        return 75
    fi
    return "$status"
}
status=0
run_suite 1 "$@" || status=$?
if [ "$status" -eq 75 ]; then
    echo "sanitize: LeakSanitizer's tracer crashed before checking for leaks; running again"
    status=0
    run_suite 2 "$@" || status=$?
fi
if [ "$status" -ne 0 ]; then
    echo "sanitize: failed" >&2
    exit 1
fi
echo "sanitize: clean"
