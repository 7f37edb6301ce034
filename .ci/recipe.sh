#!/usr/bin/env bash
# The many-files recipe on a Dask cluster of worker processes. The README's
# test command has just installed tempiro; this adds the requirements of its
# `dask` extra, read from the installed metadata, without building it again.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t requirements < <(python3 .ci/recipe_requirements.py)
if [ "${#requirements[@]}" -eq 0 ]; then
    echo "recipe: the installed tempiro has no dask extra" >&2
    exit 1
fi
python3 -m pip install -q "${requirements[@]}"
python3 -c 'import distributed' || { echo "recipe: Dask did not install" >&2; exit 1; }
python3 -m pytest -q -p no:cacheprovider tests/test_recipe.py
