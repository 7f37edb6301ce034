#!/usr/bin/env bash
# The wheel: builds it with `pip wheel .` and checks that
#   - it holds the extension module, its stubs and the metadata, nothing else;
#   - the extension exports PyInit_tempiro and no other symbol;
#   - the extension was compiled optimised and without debug information, and
#     was stripped;
#   - the metadata is complete;
#   - the module in it imports and works.
# PYTHON names the interpreter (default python3).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
python=${PYTHON:-python3}

work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-wheel.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Verbose, so that the compiler command lines can be checked.
if ! SKBUILD_BUILD_VERBOSE=true "$python" -m pip wheel --disable-pip-version-check --no-deps -v -w "$work/dist" \
    "$repo" >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    exit 1
fi

status=0
fail() {
    echo "wheel: $*" >&2
    status=1
}

wheels=("$work"/dist/tempiro-*.whl)
if [ "${#wheels[@]}" -ne 1 ] || [ ! -f "${wheels[0]}" ]; then
    fail "expected one wheel, found: ${wheels[*]}"
    exit 1
fi
wheel=${wheels[0]}
echo "wheel: built $(basename "$wheel")"
mkdir "$work/unpacked"
"$python" -m zipfile -e "$wheel" "$work/unpacked"

# Every compile and link command of the extension and the core: optimised, no -g.
compiles=$(grep -E '(c\+\+|g\+\+|clang\+\+)[^ ]* .*-c [^ ]*(src|bindings)/' "$work/build.log" || true)
if [ -z "$compiles" ]; then
    fail "no compiler command found in the build log"
else
    while IFS= read -r line; do
        source=$(grep -oE '[^ ]+\.cpp' <<<"$line" | tail -n 1)
        grep -qE -- ' -O[23s]( |$)' <<<"$line" || fail "not optimised: $source"
        ! grep -qE -- ' -g[^ ]*( |$)' <<<"$line" || fail "compiled with debug information: $source"
    done <<<"$compiles"
fi

so=("$work"/unpacked/tempiro.cpython-*.so)
if [ "${#so[@]}" -ne 1 ] || [ ! -f "${so[0]}" ]; then
    fail "expected one extension module at the top of the wheel"
    exit 1
fi
so=${so[0]}

exported=$(nm -D --defined-only "$so" | awk 'NF >= 3 { print $3 }' | sort)
if [ "$exported" != "PyInit_tempiro" ]; then
    fail "the extension must export PyInit_tempiro only; it exports:"
    nm -D --defined-only "$so" | c++filt >&2
fi
echo "wheel: exported symbols: $(tr '\n' ' ' <<<"$exported")"

sections=$(readelf -S -W "$so")
if grep -qE '\.(z?debug_|gdb_index)' <<<"$sections"; then
    fail "the extension holds debug sections:"
    grep -E '\.(z?debug_|gdb_index)' <<<"$sections" >&2
fi
if grep -qE '\.symtab( |$)' <<<"$sections"; then
    fail "the extension is not stripped (it has a .symtab section)"
fi

"$python" - "$repo" "$work/unpacked" "$(basename "$wheel")" <<'EOF' || status=1
import email.parser, pathlib, re, sys

repo, unpacked, wheel_name = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
problems = []

project = (repo / "pyproject.toml").read_text(encoding="utf-8")
version = re.search(r'^version\s*=\s*"([^"]+)"', project, re.M).group(1)
dist_info = f"tempiro-{version}.dist-info"

# Contents: the module, the stub beside it, the stub-only package, the metadata.
files = sorted(p.relative_to(unpacked).as_posix() for p in unpacked.rglob("*") if p.is_file())
expected = {"tempiro.pyi", "tempiro-stubs/__init__.pyi", f"{dist_info}/METADATA",
            f"{dist_info}/WHEEL", f"{dist_info}/RECORD", f"{dist_info}/licenses/LICENSE",
            f"tempiro-{version}.data/scripts/tempiro"}
modules = [f for f in files if re.fullmatch(r"tempiro\.cpython-[^/]+\.so", f)]
extra = sorted(set(files) - expected - set(modules))
missing = sorted(expected - set(files))
if extra:
    problems.append(f"unexpected files in the wheel: {extra}")
if missing:
    problems.append(f"missing from the wheel: {missing}")
stub = (repo / "bindings/python/tempiro.pyi").read_bytes()
for name in ("tempiro.pyi", "tempiro-stubs/__init__.pyi"):
    if name in files and (unpacked / name).read_bytes() != stub:
        problems.append(f"{name} differs from bindings/python/tempiro.pyi")
licence = unpacked / dist_info / "licenses/LICENSE"
if licence.is_file() and licence.read_bytes() != (repo / "LICENSE").read_bytes():
    problems.append("the wheel's LICENSE differs from the repository's")

meta = email.parser.Parser().parsestr((unpacked / dist_info / "METADATA").read_text(encoding="utf-8"))
def field(name):
    return meta.get(name) or ""
checks = {
    "Name": field("Name") == "tempiro",
    "Version": field("Version") == version,
    "Summary": len(field("Summary")) > 10,
    "License": "MIT" in field("License") or field("License-Expression") == "MIT",
    "Requires-Python": field("Requires-Python").replace(" ", "") == ">=3.9",
    "Author": "tempiro developers" in field("Author") + field("Author-email"),
    "Description-Content-Type": field("Description-Content-Type") == "text/markdown",
    "description (the README)": meta.get_payload().strip() != ""
        and meta.get_payload().strip() == (repo / "README.md").read_text(encoding="utf-8").strip(),
}
problems += [f"metadata field {name} is missing or wrong" for name, ok in checks.items() if not ok]
classifiers = meta.get_all("Classifier") or []
wanted = [f"Programming Language :: Python :: 3.{minor}" for minor in range(9, 14)]
wanted += ["Programming Language :: C++", "License :: OSI Approved :: MIT License"]
problems += [f"classifier missing: {c}" for c in wanted if c not in classifiers]
for prefix in ("Operating System :: ", "Topic :: "):
    if not any(c.startswith(prefix) for c in classifiers):
        problems.append(f"no classifier {prefix}...")

wheel_meta = email.parser.Parser().parsestr((unpacked / dist_info / "WHEEL").read_text(encoding="utf-8"))
if wheel_meta.get("Root-Is-Purelib", "").lower() != "false":
    problems.append("the wheel must be platform-specific (Root-Is-Purelib: false)")
if re.search(r"-py3-none-any\.whl$", wheel_name):
    problems.append(f"the wheel is tagged as pure Python: {wheel_name}")

for p in problems:
    print(f"wheel: {p}", file=sys.stderr)
sys.exit(1 if problems else 0)
EOF

# The stripped module imports and works.
(cd "$work" && PYTHONPATH="$work/unpacked" "$python" -c '
import datetime, tempiro
assert tempiro.__file__.startswith('"'$work/unpacked'"'), tempiro.__file__
day = tempiro.parse("amanhã", "pt-BR").relative_to(datetime.date(2024, 5, 15))
assert day == datetime.date(2024, 5, 16), day
') || fail "the module in the wheel does not work"

if [ "$status" -eq 0 ]; then echo "wheel: ok"; fi
exit "$status"
