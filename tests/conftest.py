"""Shared helpers: canonical phrases for each kind of expression, and the
failure offset read back from a parse report."""

import datetime

import pytest

import tempiro

# Monday is 0, as in date.weekday().
WEEKDAY_NAMES = ["segunda-feira", "terça", "quarta", "quinta", "sexta", "sábado", "domingo"]
ORDINAL_NAMES = ["primeira", "segunda", "terceira", "quarta", "quinta"]
MONTH_NAMES = [
    "janeiro", "fevereiro", "março", "abril", "maio", "junho",
    "julho", "agosto", "setembro", "outubro", "novembro", "dezembro",
]

# Wednesday 15 May 2024.
NOW = datetime.date(2024, 5, 15)


def parse(text):
    return tempiro.parse(text, "pt-BR")


def extract(text):
    return tempiro.extract_all(text, "pt-BR")


def relative_day(kind):
    return parse(["hoje", "amanhã", "depois de amanhã"][kind])


def in_n_days(count):
    return parse(f"em {count} dias")


def this_week(weekday):
    return parse(f"esta {WEEKDAY_NAMES[weekday]}")


def next_week(weekday):
    return parse(f"próxima {WEEKDAY_NAMES[weekday]}")


def ordinal_of_month(ordinal, weekday, month):
    return parse(f"{ORDINAL_NAMES[ordinal]} {WEEKDAY_NAMES[weekday]} de {MONTH_NAMES[month]}")


def failure_report(text):
    with pytest.raises(RuntimeError) as info:
        parse(text)
    return str(info.value)


def failure_offset(text):
    """The byte offset of a single-line failure, from its caret."""
    assert "\n" not in text
    first, caret, rest = failure_report(text).split("\n")
    assert first == text and rest == "" and caret.endswith("^") and caret.strip() == "^"
    return len(caret) - 1
