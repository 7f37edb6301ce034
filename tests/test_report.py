"""The text of a rejected input's RuntimeError."""

import pytest

from helpers import failure_report

SINGLE_LINE = [
    # input, report
    ("amanhã cedo", "amanhã cedo\n" + " " * 7 + "^\n"),
    ("próxima", "próxima\n" + " " * 8 + "^\n"),
    ("", "\n^\n"),
    ("hoje ", "hoje \n    ^\n"),
    ("ontem", "ontem\n^\n"),
    # a carriage return alone keeps the single-line layout
    ("hoje\r", "hoje\r\n    ^\n"),
    # the caret counts bytes: "ã" and "ó" take two each, "😀" four
    ("😀", "😀\n^\n"),
    ("hoje😀", "hoje😀\n    ^\n"),
    ("próxima 😀", "próxima 😀\n" + " " * 9 + "^\n"),
]

MULTI_LINE = [
    ("hoje\ncedo", ["parse error at line 1, column 5", "  |", "1 | hoje", "  |     ^"]),
    ("\nhoje", ["parse error at line 1, column 1", "  |", "1 | ", "  | ^"]),
    ("amanhã\n", ["parse error at line 1, column 7", "  |", "1 | amanhã", "  | " + " " * 6 + "^"]),
    # on a two-byte character the column counts bytes
    ("amanhãé\n", ["parse error at line 1, column 8", "  |", "1 | amanhãé", "  | " + " " * 7 + "^"]),
    # the carriage return stays in the shown line
    ("amanhã\r\nx", ["parse error at line 1, column 7", "  |", "1 | amanhã\r", "  | " + " " * 6 + "^"]),
    ("ontem\nhoje\n", ["parse error at line 1, column 1", "  |", "1 | ontem", "  | ^"]),
    # failing after "próxima " (9 bytes, 8 characters) on the two-byte "ç": bytes
    ("próxima ção\n", ["parse error at line 1, column 10", "  |", "1 | próxima ção", "  | " + " " * 9 + "^"]),
    # failing on an ASCII character after multi-byte ones: characters
    ("próxima xyz\n", ["parse error at line 1, column 9", "  |", "1 | próxima xyz", "  | " + " " * 8 + "^"]),
]


@pytest.mark.parametrize("text, report", SINGLE_LINE)
def test_single_line_report(text, report):
    assert failure_report(text) == report


@pytest.mark.parametrize("text, lines", MULTI_LINE)
def test_multi_line_report(text, lines):
    assert failure_report(text) == "\n".join(lines) + "\n"
