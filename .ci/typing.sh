#!/usr/bin/env bash
# The type stubs: installs the package and mypy into a throwaway venv, then
#   - each module's stub (tempiro, tempiro_prose) passes `mypy --strict`, and
#     it and its usage files parse as Python 3.9;
#   - tests/typing/usage_ok.py and prose_ok.py pass `mypy --strict` against
#     the installed package, and run;
#   - tests/typing/usage_bad.py and prose_bad.py fail `mypy --strict` with
#     exactly the errors their comments announce.
# PYTHON names the interpreter (default python3).
#   TEMPIRO_CI_WHEELS  a folder with the wheel built for that interpreter
#                      (.ci/wheel.sh's), installed rather than building one
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-typing.XXXXXX")
trap 'rm -rf "$work"' EXIT

"${PYTHON:-python3}" -m venv "$work/venv"
py="$work/venv/bin/python"
# The wheel that .ci/wheel.sh has checked, else a build of the module alone.
package=("$repo" --config-settings=cmake.define.TEMPIRO_CLI=OFF)
wheels=("${TEMPIRO_CI_WHEELS:-/nonexistent}"/tempiro-*.whl)
if [ -f "${wheels[0]}" ]; then package=("${wheels[0]}"); fi
echo "typing: installing ${package[0]}"
if ! "$py" -m pip install --disable-pip-version-check -q mypy "${package[@]}" >"$work/pip.log" 2>&1; then
    cat "$work/pip.log" >&2
    exit 1
fi

# Run from elsewhere so that nothing in the tree shadows the installed package.
mypy=("$py" -m mypy --strict --no-error-summary --cache-dir "$work/cache")

# Each module's stub, the usage it must accept and the usage it must reject.
check() {
    local stub=$1 ok=$2 bad=$3
    "$py" "$repo/.ci/typing_syntax.py" "$stub" "$ok" "$bad"
    (cd "$work" && "${mypy[@]}" "$repo/$stub")
    (cd "$work" && "${mypy[@]}" "$repo/$ok")
    (cd "$work" && "$py" "$repo/$ok")
    echo "typing: $ok passes and runs"

    set +e
    (cd "$work" && "${mypy[@]}" "$repo/$bad") >"$work/bad.out" 2>&1
    local code=$?
    set -e
    if [ "$code" -ne 1 ]; then
        cat "$work/bad.out" >&2
        echo "typing: mypy should have rejected $bad (exit status $code, expected 1)" >&2
        exit 1
    fi
    "$py" "$repo/.ci/typing_errors.py" "$bad" "$work/bad.out"
}

check bindings/python/tempiro.pyi tests/typing/usage_ok.py tests/typing/usage_bad.py
check bindings/python/prose/tempiro_prose.pyi tests/typing/prose_ok.py tests/typing/prose_bad.py
