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
if ! "$py" -m pip install --disable-pip-version-check -q mypy "$repo" >"$work/pip.log" 2>&1; then
    cat "$work/pip.log" >&2
    exit 1
fi

stub=bindings/python/tempiro.pyi
ok=tests/typing/usage_ok.py
bad=tests/typing/usage_bad.py

"$py" - "$stub" "$ok" "$bad" <<'EOF'
import ast, sys
for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        ast.parse(f.read(), path, feature_version=(3, 9))
EOF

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
"$py" - "$bad" "$work/bad.out" <<'EOF'
import re, sys
source, output = sys.argv[1], sys.argv[2]
expected = set()
with open(source, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        m = re.search(r"#\s*error:\s*([\w-]+)\s*$", line)
        if m:
            expected.add((number, m.group(1)))
got = set()
with open(output, encoding="utf-8") as f:
    text = f.read()
for m in re.finditer(r"^[^\n]*?:(\d+): error: .*\[([\w-]+)\]$", text, re.M):
    got.add((int(m.group(1)), m.group(2)))
if not expected:
    sys.exit(f"typing: {source} announces no error")
if got != expected:
    print(text, file=sys.stderr)
    for number, code in sorted(expected - got):
        print(f"typing: {source}:{number}: expected error [{code}] not reported", file=sys.stderr)
    for number, code in sorted(got - expected):
        print(f"typing: {source}:{number}: unexpected error [{code}]", file=sys.stderr)
    sys.exit(1)
if not re.search(r'Argument 1 to "parse" has incompatible type "bytes"; expected "str"', text):
    print(text, file=sys.stderr)
    sys.exit("typing: the error for bytes passed to parse() is not the expected one")
print(f"typing: {source} is rejected with its {len(expected)} announced errors")
EOF
