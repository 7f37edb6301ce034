#!/usr/bin/env bash
# The type stubs: installs the package and mypy into a throwaway venv, then
#   - the stub itself passes `mypy --strict`, and it and the usage files parse
#     as Python 3.9;
#   - tests/typing/usage_ok.py passes `mypy --strict` against the installed
#     package, and runs;
#   - tests/typing/usage_bad.py fails `mypy --strict` with exactly the errors
#     its comments announce.
# PYTHON names the interpreter (default python3).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-typing.XXXXXX")
trap 'rm -rf "$work"' EXIT

"${PYTHON:-python3}" -m venv "$work/venv"
py="$work/venv/bin/python"
if ! "$py" -m pip install --disable-pip-version-check -q mypy \
        --config-settings=cmake.define.TEMPIRO_CLI=OFF "$repo" >"$work/pip.log" 2>&1; then
    cat "$work/pip.log" >&2
    exit 1
fi

stub=bindings/python/tempiro.pyi
ok=tests/typing/usage_ok.py
bad=tests/typing/usage_bad.py

"$py" "$repo/.ci/typing_syntax.py" "$stub" "$ok" "$bad"

# Run from elsewhere so that nothing in the tree shadows the installed package.
mypy=("$py" -m mypy --strict --no-error-summary --cache-dir "$work/cache")
(cd "$work" && "${mypy[@]}" "$repo/$stub")
(cd "$work" && "${mypy[@]}" "$repo/$ok")
(cd "$work" && "$py" "$repo/$ok")
echo "typing: $ok passes and runs"

set +e
(cd "$work" && "${mypy[@]}" "$repo/$bad") >"$work/bad.out" 2>&1
code=$?
set -e
if [ "$code" -ne 1 ]; then
    cat "$work/bad.out" >&2
    echo "typing: mypy should have rejected $bad (exit status $code, expected 1)" >&2
    exit 1
fi
"$py" "$repo/.ci/typing_errors.py" "$bad" "$work/bad.out"
