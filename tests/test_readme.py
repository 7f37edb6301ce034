"""The README's examples, run as doctests so that they cannot go stale.

Every fenced block of README.md that holds an interactive session (a ```pycon
block, or a ```python block with >>> prompts) is one test, named after the
line it starts on. The blocks form one session, as they do for a reader: each
test first runs the blocks before its own, quietly, in a fresh namespace.
"""

import doctest
import pathlib
import re

import pytest

README = pathlib.Path(__file__).resolve().parent.parent / "README.md"

OPTIONS = doctest.ELLIPSIS

_OPENING = re.compile(r"^ {0,3}(?P<fence>`{3,}|~{3,})\s*(?P<info>[^`\n]*)$")
_PROMPT = re.compile(r"^\s*>>>( |$)", re.M)


def session_blocks(text):
    """(line, source) of each session block of a Markdown text, in order.

    `line` is the 1-based number of the block's first line inside its fence.
    A block is closed by a fence of the same character at least as long as
    the opening one, or by the end of the text.
    """
    lines = text.splitlines(keepends=True)
    blocks = []
    i = 0
    while i < len(lines):
        opening = _OPENING.match(lines[i].rstrip("\r\n"))
        i += 1
        if opening is None:
            continue
        fence = opening["fence"]
        closing = re.compile(r"^ {0,3}" + re.escape(fence[0]) + "{" + str(len(fence)) + r",}\s*$")
        start = i
        while i < len(lines) and not closing.match(lines[i].rstrip("\r\n")):
            i += 1
        body = "".join(lines[start:i])
        i += 1  # past the closing fence
        words = opening["info"].split()
        language = words[0].lower() if words else ""
        if language == "pycon" or (language in ("python", "py", "python3") and _PROMPT.search(body)):
            blocks.append((start + 1, body))
    return blocks


def _doctest(line, source, globs):
    # doctest numbers an example's line from the test's 0-based line.
    test = doctest.DocTestParser().get_doctest(
        source, globs, f"README.md:{line}", str(README), line - 1
    )
    test.globs = globs  # shared with the other blocks, not the copy doctest makes
    return test


BLOCKS = session_blocks(README.read_text(encoding="utf-8"))


def test_readme_has_examples():
    assert BLOCKS, "README.md has no ```pycon block (or ```python block with >>> prompts)"


@pytest.mark.parametrize(
    "index", range(len(BLOCKS)), ids=[f"README.md:{line}" for line, _ in BLOCKS]
)
def test_readme_example(index):
    globs = {"__name__": "README"}
    quiet = doctest.DocTestRunner(optionflags=OPTIONS)
    for line, source in BLOCKS[:index]:
        quiet.run(_doctest(line, source, globs), out=lambda _: None, clear_globs=False)

    line, source = BLOCKS[index]
    report = []
    runner = doctest.DocTestRunner(optionflags=OPTIONS)
    result = runner.run(_doctest(line, source, globs), out=report.append, clear_globs=False)
    if result.failed:
        pytest.fail(
            f"the README example starting at line {line} fails:\n" + "".join(report),
            pytrace=False,
        )


@pytest.mark.parametrize(
    "markdown, expected",
    [
        ("```pycon\n>>> 1\n1\n```\n", [(2, ">>> 1\n1\n")]),
        ("text\n\n~~~python\n>>> 2\n2\n~~~\n", [(4, ">>> 2\n2\n")]),
        ("```python\nx = 1\n```\n", []),  # code without prompts is not a session
        ("```sh\n>>> not python\n```\n", []),
        ("````pycon\n```\n>>> 3\n3\n````\n", [(2, "```\n>>> 3\n3\n")]),  # a longer fence
        ("```pycon\n>>> 4\n4\n", [(2, ">>> 4\n4\n")]),  # unclosed: runs to the end
        ("```pycon\n>>> 5\n```\n```PyCon\n>>> 6\n```\n", [(2, ">>> 5\n"), (5, ">>> 6\n")]),
    ],
)
def test_session_blocks(markdown, expected):
    assert session_blocks(markdown) == expected
