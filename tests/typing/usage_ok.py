# Typed use of tempiro that `mypy --strict` must accept. It also runs: every
# statement is true of the module at run time.
from __future__ import annotations

import datetime
from typing import TYPE_CHECKING, List, Optional

import tempiro

if TYPE_CHECKING:
    from typing_extensions import assert_type

    # The class exists for type checkers only; at run time it is reached as
    # type(x) of an instance.
    from tempiro import HumanDateExpr
else:
    # A no-op when the file runs, which evaluates its type argument: hence the
    # strings below.
    def assert_type(value, _type):
        return value


def next_day(phrase: str, now: datetime.date) -> datetime.date:
    expr = tempiro.parse(phrase, "pt-BR")
    assert_type(expr, "HumanDateExpr")
    day = expr.relative_to(now)
    assert_type(day, "Optional[datetime.date]")
    if day is None:
        raise LookupError(phrase)
    return day


def dates_in(text: str, now: datetime.date) -> list[datetime.date | None]:
    found = tempiro.extract_all(input=text, locale_name="pt-BR")
    assert_type(found, "List[HumanDateExpr]")
    return [expr.relative_to(now=now) for expr in found]


def same_day(a: HumanDateExpr, b: HumanDateExpr) -> bool:
    return a == b and not (a != b)


wednesday = datetime.date(2024, 5, 15)
assert next_day("próxima sexta", wednesday) == datetime.date(2024, 5, 24)
assert next_day("amanhã", datetime.datetime(2024, 5, 15, 23, 59)) == datetime.date(2024, 5, 16)
assert dates_in("hoje ou quinta sexta de fevereiro", wednesday) == [wednesday, None]
assert same_day(tempiro.parse("hoje", "pt-BR"), tempiro.extract_all("hoje", "pt-BR")[0])
assert tempiro.__all__ == ["parse", "extract_all"]
assert not hasattr(tempiro, "HumanDateExpr")
try:
    tempiro.parse("depois de amanhã cedo", "pt-BR")
except RuntimeError as error:
    report: str = str(error)
    assert report.endswith("^\n")
else:
    raise AssertionError("a rejected phrase must raise")
