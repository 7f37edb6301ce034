"""The README's examples, run as doctests so that they cannot go stale. Every
>>> line of README.md is an example, wherever it stands, and the examples form
one session, as they do for a reader."""

import doctest
import pathlib

import pytest

README = pathlib.Path(__file__).resolve().parent.parent / "README.md"


def test_readme_examples():
    test = doctest.DocTestParser().get_doctest(
        README.read_text(encoding="utf-8"), {"__name__": "README"}, "README.md", str(README), 0
    )
    assert test.examples, "README.md has no >>> example"
    report = []
    result = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS).run(test, out=report.append)
    if result.failed:
        pytest.fail("".join(report), pytrace=False)
