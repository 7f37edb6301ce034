"""The README's examples, run as doctests so that they cannot go stale. Every
>>> line of README.md is an example, wherever it stands, and the examples form
one session, as they do for a reader. Its test command is the one CI runs."""

import doctest
import pathlib
import re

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


def test_ci_runs_the_readme_test_command():
    # .ci/run must run what the README tells a reader to run, so that a
    # change to one that breaks the other shows here first.
    readme = README.read_text(encoding="utf-8")
    quick_start = readme.split("## Quick start\n", 1)[1].split("\n## ", 1)[0]
    commands = re.findall(r"```sh\n(.*?)\n```", quick_start, re.S)
    test_command = next(command for command in commands if "pytest" in command)
    ci = (README.parent / ".ci" / "run").read_text(encoding="utf-8")
    assert test_command in [line.removesuffix("||").strip() for line in ci.splitlines()]
