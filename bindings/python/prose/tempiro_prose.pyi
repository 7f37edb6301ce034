# Type information for the extension module tempiro_prose, installed as
# tempiro_prose.pyi beside it and as the stub-only package
# tempiro_prose-stubs/__init__.pyi, as tempiro's stubs are.
#
# Written for every supported interpreter (3.9 and later).
from __future__ import annotations

import datetime
import os
from typing import (
    BinaryIO,
    Callable,
    Iterable,
    Iterator,
    Literal,
    Mapping,
    Optional,
    Tuple,
    Union,
    final,
)

import tempiro

__all__ = [
    "DateMatch",
    "Reading",
    "Table",
    "finditer",
    "findall",
    "search",
    "fullmatch",
    "sub",
    "findall_many",
    "scan_file",
    "table",
]

_Forms = Literal["all", "library"]
# The readings' choices, as keywords of reading(), date(), sub() and table().
_Weekday = Literal["forward", "tense"]
_NextWeekday = Literal["library", "coming"]
_Year = Literal["tense", "current", "next", "last"]

@final
class Reading:
    """What a phrase names against a reference day."""

    def __init__(
        self,
        date: Optional[datetime.date],
        start: Optional[datetime.date],
        end: Optional[datetime.date],
        grain: Optional[str],
        time: Optional[datetime.time],
        ambiguous: bool,
        alternatives: Tuple[Reading, ...],
    ) -> None: ...
    @property
    def date(self) -> Optional[datetime.date]:
        """The one day named, or None."""
    @property
    def start(self) -> Optional[datetime.date]:
        """The first day of the interval named, or None."""
    @property
    def end(self) -> Optional[datetime.date]:
        """The day after the interval (its end is exclusive), or None."""
    @property
    def grain(self) -> Optional[str]:
        """The interval's grain, such as "day"; None when nothing is named."""
    @property
    def time(self) -> Optional[datetime.time]: ...
    @property
    def ambiguous(self) -> bool: ...
    @property
    def alternatives(self) -> Tuple[Reading, ...]: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

@final
class DateMatch:
    """A date phrase found in a text: immutable, hashable, picklable."""

    def __init__(
        self,
        text: str,
        start: int,
        end: int,
        byte_start: int,
        byte_end: int,
        kind: str,
        fields: dict[str, Union[str, int]],
        expr: Optional[Tuple[str, dict[str, Union[str, int]]]] = None,
    ) -> None:
        """What __reduce__ gives, checked: ValueError unless it is a phrase
        findall could have found (the spans as long as the text, the fields
        those of its kind, each name and word one of the wide reading's)."""
    @property
    def text(self) -> str:
        """The phrase as written: text[m.start:m.end] of the text read."""
    @property
    def start(self) -> int: ...
    @property
    def end(self) -> int: ...
    @property
    def byte_start(self) -> int:
        """Offset of the phrase in the text's UTF-8, as the program's --json."""
    @property
    def byte_end(self) -> int: ...
    @property
    def kind(self) -> str:
        """With forms="library", the library expression's variant
        ("RelativeDay", "InNDays", ...); with forms="all", the wide
        reading's kind ("library", "clock_time", "date", "period", ...)."""
    @property
    def fields(self) -> Mapping[str, Union[str, int]]:
        """The library expression's fields for its forms ({"weekday":
        "Friday"}), with what the wide reading adds ({"tense": "past"});
        the wide reading's fields otherwise ({"day": 15, "month": 5})."""
    @property
    def expr(self) -> Optional[tempiro.HumanDateExpr]:
        """tempiro.parse(m.text.lower(), "pt-BR"), for a phrase of the
        library's forms; None for other forms."""
    def span(self) -> Tuple[int, int]: ...
    def reading(
        self,
        today: datetime.date,
        *,
        weekday: _Weekday = "forward",
        next_weekday: _NextWeekday = "library",
        year: _Year = "tense",
    ) -> Reading:
        """What the phrase names counted from `today`.

        OverflowError for a day past what datetime.date holds.
        """
    def date(
        self,
        today: datetime.date,
        *,
        weekday: _Weekday = "forward",
        next_weekday: _NextWeekday = "library",
        year: _Year = "tense",
    ) -> Optional[datetime.date]:
        """reading(today).date."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

def finditer(text: str, *, forms: _Forms = "all", ignore_case: bool = False) -> Iterator[DateMatch]: ...
def findall(text: str, *, forms: _Forms = "all", ignore_case: bool = False) -> list[DateMatch]:
    """The date phrases of `text`, leftmost first, never overlapping.

    forms="all" is the wide reading of every date form (times, dates,
    weeks, holidays...); forms="library" reads only the library's forms, as
    the program's prose scan does.
    """
def search(text: str, *, forms: _Forms = "all", ignore_case: bool = False) -> Optional[DateMatch]: ...
def fullmatch(text: str, *, forms: _Forms = "all", ignore_case: bool = False) -> Optional[DateMatch]: ...
def sub(
    repl: Union[str, Callable[[DateMatch], str]],
    text: str,
    *,
    today: datetime.date,
    forms: _Forms = "all",
    ignore_case: bool = False,
    weekday: _Weekday = "forward",
    next_weekday: _NextWeekday = "library",
    year: _Year = "tense",
) -> str:
    """`text` with each phrase replaced: `repl` is a str.format template of
    {text}, {date} (a datetime.date or None), {kind}, {start} and {end}, or
    a function of the DateMatch."""
def findall_many(
    texts: Iterable[str],
    *,
    threads: Optional[int] = None,
    forms: _Forms = "all",
    ignore_case: bool = False,
) -> list[list[DateMatch]]:
    """findall of each text, scanned on `threads` threads (None: one per
    processor) without the interpreter lock."""
def scan_file(
    file: Union[str, bytes, os.PathLike[str], os.PathLike[bytes], BinaryIO],
    *,
    forms: _Forms = "all",
    ignore_case: bool = False,
) -> Iterator[Tuple[int, int, DateMatch]]:
    """(line, column, match) for each phrase of a file, read a stretch at a
    time in bounded memory, as the program reads it: lines end at line
    feeds, columns count characters from 1, broken UTF-8 is read as
    errors="replace" reads it. A match's start and end index its line; its
    byte_start and byte_end count in the file. A path is opened and closed
    here; a file object given stays open."""

@final
class Table:
    """The phrases of many texts, one row each, for Arrow readers:
    pyarrow.table(t), polars.DataFrame(t), DuckDB. Made by table() only."""

    @property
    def column_names(self) -> Tuple[str, ...]:
        """row (the text's index), start, end, byte_start, byte_end, text,
        kind, date, interval (a struct of start and end, end exclusive),
        grain, ambiguous."""
    def __arrow_c_stream__(self, requested_schema: object = None) -> object:
        """A PyCapsule "arrow_array_stream"; a requested schema is not looked at."""
    def __len__(self) -> int: ...

def table(
    texts: Iterable[str],
    *,
    today: datetime.date,
    threads: Optional[int] = None,
    forms: _Forms = "all",
    ignore_case: bool = False,
    weekday: _Weekday = "forward",
    next_weekday: _NextWeekday = "library",
    year: _Year = "tense",
) -> Table:
    """The phrases of all texts as columns, with no Python object made per
    phrase. A day past what the calendar holds, or none, is null."""
