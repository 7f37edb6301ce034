"""The many-files recipe of examples/python: a process pool and Dask give
what a plain loop gives, and the loop agrees with the tempiro program."""

import datetime
import importlib
import json
import pathlib
import subprocess
import sys

import pytest

from helpers import NOW, PROGRAM

EXAMPLE = pathlib.Path(__file__).resolve().parent.parent / "examples" / "python" / "many_files.py"


@pytest.fixture(scope="module")
def recipe():
    # Imported by name, as a user's script imports it: the process pool's
    # workers find scan_file by its module.
    sys.path.insert(0, str(EXAMPLE.parent))
    try:
        yield importlib.import_module("many_files")
    finally:
        sys.path.remove(str(EXAMPLE.parent))


@pytest.fixture
def files(tmp_path):
    texts = [
        "Entrego amanhã.\nReviso na próxima sexta\r\ne fecho em 10 dias.\n",
        "nada aqui",
        b"\xff hoje \xc3\n\n quinta sexta de fevereiro, em 99999999999 dias",
        "",
        "quando " * 50 + "\n" + "depois de amanhã\n" * 20,
        "Quando der, aviso.\nHoje não; ter tempo, só amanhã.",
    ]
    paths = []
    for i, text in enumerate(texts * 3):
        path = tmp_path / f"f{i}.txt"
        path.write_bytes(text if isinstance(text, bytes) else text.encode("utf-8"))
        paths.append(str(path))
    return paths


def test_serial_loop(recipe, files):
    results = recipe.scan_serially(files, NOW)
    assert results[files[0]] == [(1, datetime.date(2024, 5, 16)), (2, datetime.date(2024, 5, 24)),
                                 (3, datetime.date(2024, 5, 25))]
    assert results[files[1]] == []  # no «qui» in «aqui»
    assert results[files[2]] == [(1, NOW), (3, None), (3, None)]
    assert results[files[4]] == [(n, datetime.date(2024, 5, 17)) for n in range(2, 22)]
    # «Hoje» read, «Quando» and «ter» the verb not.
    assert results[files[5]] == [(2, NOW), (2, datetime.date(2024, 5, 16))]
    if PROGRAM:
        # The recipe reads as the program does by default.
        out = subprocess.run([PROGRAM, "--json", "--today", NOW.isoformat(), *files],
                             capture_output=True, check=False).stdout.decode()
        lines = {path: [] for path in files}
        for obj in map(json.loads, out.splitlines()):
            day = datetime.date.fromisoformat(obj["date"]) if obj["date"] else None
            lines[obj["path"]].append((obj["line"], day))
        assert lines == results


def test_process_pool(recipe, files):
    assert recipe.scan_with_processes(files, NOW, workers=2) == recipe.scan_serially(files, NOW)


def test_dask_local_cluster(recipe, files):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            results = recipe.scan_with_dask(client, files, NOW)
    assert results == recipe.scan_serially(files, NOW)
