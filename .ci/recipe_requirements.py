"""Prints the requirements of the installed tempiro's extra named on the
command line (default `dask`), one a line."""
import importlib.metadata
import re
import sys

extra = sys.argv[1] if len(sys.argv) > 1 else "dask"

for requirement in importlib.metadata.requires("tempiro") or []:
    name, _, marker = requirement.partition(";")
    if re.search(r"""extra\s*==\s*["']%s["']""" % re.escape(extra), marker):
        print(name.strip())
