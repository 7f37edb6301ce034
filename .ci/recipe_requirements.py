"""Prints the requirements of the installed tempiro's `dask` extra, one a line."""
import importlib.metadata
import re

for requirement in importlib.metadata.requires("tempiro") or []:
    name, _, marker = requirement.partition(";")
    if re.search(r"""extra\s*==\s*["']dask["']""", marker):
        print(name.strip())
