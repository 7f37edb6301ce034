# Type information for the extension module tempiro.
#
# The module is a single shared object, so these declarations are installed
# twice: as tempiro.pyi beside it, and as the stub-only package
# tempiro-stubs/__init__.pyi, which is where mypy looks for a module that is
# not a package.
#
# Written for every supported interpreter (3.9 and later): annotations in a
# stub are never evaluated, and the future import makes that explicit.
from __future__ import annotations

import datetime
from typing import ClassVar, NoReturn, final

__all__ = ["parse", "extract_all"]

@final
class HumanDateExpr:
    """A date expression: a day named relative to a reference day.

    Only parse() and extract_all() make instances; the class cannot be
    called (TypeError "No constructor defined") nor subclassed. Instances are
    immutable, carry no attributes, and compare by value with == and !=;
    ordering comparisons raise TypeError and they are not hashable.

    The class is not an attribute of the module: at run time it is
    builtins.HumanDateExpr, reachable only as type(x) of an instance. Import
    it for type checkers only and use it in annotations that are not
    evaluated (quoted, or under `from __future__ import annotations`):

        if TYPE_CHECKING:
            from tempiro import HumanDateExpr
    """

    # No constructor: calling the class raises TypeError whatever the arguments.
    def __init__(self, *args: object, **kwargs: object) -> NoReturn: ...
    def relative_to(self, now: datetime.date) -> datetime.date | None:
        """The date this expression names, counted from `now`.

        `now` may be a datetime.datetime, whose time of day is ignored; the
        result is always a plain datetime.date. None when the expression
        names no day, such as the fifth Friday of a month that has four.
        """
    def __eq__(self, other: object) -> bool: ...
    def __ne__(self, other: object) -> bool: ...
    __hash__: ClassVar[None]  # type: ignore[assignment]

# Both parameters may be given by position or by keyword. The only locale is
# "pt-BR"; any other name raises ValueError.

def parse(input: str, locale_name: str) -> HumanDateExpr:
    """Reads the whole of `input` as exactly one date phrase.

    Raises RuntimeError, carrying a report that points at the place where
    matching stopped, when `input` is not one whole phrase.
    """

def extract_all(input: str, locale_name: str) -> list[HumanDateExpr]:
    """Every date phrase found in `input`, leftmost first, never overlapping.

    An empty list when there is none; the content of `input` never makes it
    raise.
    """
