#!/usr/bin/env bash
# The optional extras' tests, skipped by the README's test command without
# them: the many-files recipe on a Dask cluster of worker processes (the
# `dask` extra), and tempiro_prose.table() read by pyarrow and polars (the
# `arrow` extra). The README's test command has just installed tempiro; this
# adds the extras' requirements, read from the installed metadata, without
# building it again.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t requirements < <(python3 .ci/recipe_requirements.py)
if [ "${#requirements[@]}" -eq 0 ]; then
    echo "recipe: the installed tempiro has no dask extra" >&2
    exit 1
fi
mapfile -t -O "${#requirements[@]}" requirements < <(python3 .ci/recipe_requirements.py arrow)
python3 -m pip install -q "${requirements[@]}"
python3 -c 'import distributed' || { echo "recipe: Dask did not install" >&2; exit 1; }
python3 -c 'import pyarrow, polars' || { echo "recipe: pyarrow or polars did not install" >&2; exit 1; }
python3 -m pytest -q -p no:cacheprovider tests/test_recipe.py tests/test_prose_module_table.py
