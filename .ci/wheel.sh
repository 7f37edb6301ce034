#!/usr/bin/env bash
# The wheel: builds it with `pip wheel .` and checks that
#   - it holds the extension modules, their stubs and the metadata, nothing else;
#   - each module, tempiro and tempiro_prose, exports its PyInit_ function
#     and no other symbol;
#   - the modules were compiled optimised and without debug information, and
#     were stripped;
#   - the metadata is complete;
#   - the modules in it import and work.
# PYTHON names the interpreter (default python3).
#   TEMPIRO_CI_WHEELS  a folder the wheel is copied to once it passes, for
#                      the steps after this one (.ci/typing.sh)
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

# Each module exports its initialisation function and no other symbol.
for module in tempiro tempiro_prose; do
    so=("$work"/unpacked/$module.cpython-*.so)
    if [ "${#so[@]}" -ne 1 ] || [ ! -f "${so[0]}" ]; then
        fail "expected the extension module $module at the top of the wheel"
        exit 1
    fi
    so=${so[0]}

    exported=$(nm -D --defined-only "$so" | awk 'NF >= 3 { print $3 }' | sort)
    if [ "$exported" != "PyInit_$module" ]; then
        fail "$module must export PyInit_$module only; it exports:"
        nm -D --defined-only "$so" | c++filt >&2
    fi
    echo "wheel: $module exports: $(tr '\n' ' ' <<<"$exported")"

    sections=$(readelf -S -W "$so")
    if grep -qE '\.(z?debug_|gdb_index)' <<<"$sections"; then
        fail "$module holds debug sections:"
        grep -E '\.(z?debug_|gdb_index)' <<<"$sections" >&2
    fi
    if grep -qE '\.symtab( |$)' <<<"$sections"; then
        fail "$module is not stripped (it has a .symtab section)"
    fi
done

"$python" "$repo/.ci/wheel_contents.py" "$repo" "$work/unpacked" "$(basename "$wheel")" || status=1

# The stripped module imports and works.
(cd "$work" && PYTHONPATH="$work/unpacked" "$python" -c '
import datetime, tempiro
assert tempiro.__file__.startswith('"'$work/unpacked'"'), tempiro.__file__
day = tempiro.parse("amanhã", "pt-BR").relative_to(datetime.date(2024, 5, 15))
assert day == datetime.date(2024, 5, 16), day
import tempiro_prose
assert tempiro_prose.__file__.startswith('"'$work/unpacked'"'), tempiro_prose.__file__
found = tempiro_prose.findall("Chego Amanhã cedo", forms="library")
assert [(m.span(), m.date(datetime.date(2024, 5, 15))) for m in found] == [((6, 12), day)], found
') || fail "the module in the wheel does not work"

if [ "$status" -eq 0 ]; then
    echo "wheel: ok"
    if [ -n "${TEMPIRO_CI_WHEELS:-}" ]; then mkdir -p "$TEMPIRO_CI_WHEELS" && cp "$wheel" "$TEMPIRO_CI_WHEELS/"; fi
fi
exit "$status"
