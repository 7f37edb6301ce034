# Typed use of tempiro_prose that `mypy --strict` must accept. It also runs:
# every statement is true of the module at run time.
from __future__ import annotations

import datetime
import pickle
from typing import TYPE_CHECKING, Mapping, Optional, Union

import tempiro_prose
from tempiro_prose import DateMatch, Reading

if TYPE_CHECKING:
    from typing_extensions import assert_type
else:
    def assert_type(value, _type):
        return value

today = datetime.date(2024, 5, 15)


def days(text: str) -> list[Optional[datetime.date]]:
    found = tempiro_prose.findall(text, forms="library")
    assert_type(found, "list[DateMatch]")
    return [m.date(today) for m in found]


def spans(text: str) -> list[tuple[int, int, str]]:
    return [(m.start, m.end, m.text) for m in tempiro_prose.finditer(text, forms="library", ignore_case=True)]


first = tempiro_prose.search("Chego amanhã.", forms="library")
assert first is not None and first.span() == (6, 12) and first.byte_end == 13
fields: Mapping[str, Union[str, int]] = first.fields
assert fields == {"day": "Tomorrow"} and first.kind == "RelativeDay"
reading: Reading = first.reading(today)
assert reading.date == reading.start == datetime.date(2024, 5, 16) and reading.grain == "day"
assert reading.end == datetime.date(2024, 5, 17) and not reading.ambiguous and reading.alternatives == ()
assert first.expr is not None and first.expr.relative_to(today) == reading.date
assert pickle.loads(pickle.dumps(first)) == first
assert days("hoje ou quinta sexta de fevereiro") == [today, None]
assert spans("HOJE") == [(0, 4, "HOJE")]
assert tempiro_prose.fullmatch("próxima sexta", forms="library") is not None
assert tempiro_prose.sub("{date}", "até amanhã", today=today, forms="library") == "até 2024-05-16"
assert tempiro_prose.sub(lambda m: m.text.upper(), "até amanhã", today=today, forms="library") == "até AMANHÃ"
many: list[list[DateMatch]] = tempiro_prose.findall_many(["hoje", "nada"], threads=2, forms="library")
assert [len(found) for found in many] == [1, 0]
columns = tempiro_prose.table(["hoje", "nada", "amanhã e em 3 dias"], today=today, forms="library")
assert len(columns) == 3 and columns.column_names[0] == "row"
import io

for line, column, match in tempiro_prose.scan_file(io.BytesIO("nada\nChego amanhã".encode()), forms="library"):
    assert (line, column, match.text) == (2, 7, "amanhã")
wide = tempiro_prose.search("No sábado, o time venceu.")
assert wide is not None and wide.kind == "library" and wide.fields["tense"] == "past"
assert wide.date(today, weekday="tense") == datetime.date(2024, 5, 11)
