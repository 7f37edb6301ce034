"""The test modules share their data and helpers through helpers.py, which
they import by name: this directory is put on the import path whatever
pytest's import mode."""

import pathlib
import sys

_here = str(pathlib.Path(__file__).resolve().parent)
if _here not in sys.path:
    sys.path.insert(0, _here)
