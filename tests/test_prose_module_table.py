"""tempiro_prose.table: the phrases of many texts as Arrow columns, read by
pyarrow and polars (the `arrow` extra) through __arrow_c_stream__."""

import datetime
import gc

import pytest

import tempiro_prose as prose

from helpers import NOW

LIB = {"forms": "library"}
TEXTS = [
    "Chego amanhã \U0001F600 ou na próxima sexta.",
    "",
    "nada aqui, quando der",
    "HOJE não; quinta sexta de fevereiro, em 3 dias.",
    "\U0001F600" * 3 + "Depois de amanhã",
]


def rows_from_findall(texts, today, **options):
    rows = []
    for i, found in enumerate(prose.findall_many(texts, **options)):
        for m in found:
            r = m.reading(today)
            rows.append({"row": i, "start": m.start, "end": m.end, "byte_start": m.byte_start,
                         "byte_end": m.byte_end, "text": m.text, "kind": m.kind, "date": r.date,
                         "interval": {"start": r.start, "end": r.end} if r.start else None,
                         "grain": r.grain, "ambiguous": r.ambiguous})
    return rows


def test_the_table_holds_what_findall_gives():
    pa = pytest.importorskip("pyarrow")
    for ignore_case in (False, True):
        table = prose.table(TEXTS, today=NOW, ignore_case=ignore_case, **LIB)
        got = pa.table(table)
        assert got.column_names == list(table.column_names)
        assert got.to_pylist() == rows_from_findall(TEXTS, NOW, ignore_case=ignore_case, **LIB)
        assert len(table) == got.num_rows > 0
    assert str(got.schema.field("date").type) == "date32[day]"
    assert not got.schema.field("row").nullable and got.schema.field("date").nullable


def test_the_wide_reading_in_columns():
    pa = pytest.importorskip("pyarrow")
    texts = TEXTS + ["Saí ontem às 10h; de segunda a sexta, ou na semana que vem, no Natal.",
                     "No sábado, o time venceu; volto em 3 de maio, cedo."]
    for choices in ({}, {"weekday": "tense", "year": "next"}):
        got = pa.table(prose.table(texts, today=NOW, **choices)).to_pylist()
        expected = []
        for i, found in enumerate(prose.findall_many(texts)):
            for m in found:
                r = m.reading(NOW, **choices)
                expected.append({"row": i, "start": m.start, "end": m.end, "byte_start": m.byte_start,
                                 "byte_end": m.byte_end, "text": m.text, "kind": m.kind, "date": r.date,
                                 "interval": {"start": r.start, "end": r.end} if r.start else None,
                                 "grain": r.grain, "ambiguous": r.ambiguous})
        assert got == expected
    assert {row["kind"] for row in got} >= {"day_time", "range", "period", "holiday", "library", "date"}


def test_polars_reads_it_and_it_can_be_read_again():
    pl = pytest.importorskip("polars")
    table = prose.table(TEXTS, today=NOW, threads=2, **LIB)
    first = pl.DataFrame(table)
    assert first.equals(pl.DataFrame(table))  # each read takes a stream of its own
    assert first["text"].to_list() == ["amanhã", "próxima sexta", "quinta sexta de fevereiro",
                                       "em 3 dias", "Depois de amanhã"]
    assert first["date"].to_list()[2] is None and first["date"].to_list()[0] == datetime.date(2024, 5, 16)
    assert first.filter(pl.col("row") == 4)["start"].to_list() == [3]


def test_empty_and_columns_outliving_the_table():
    pa = pytest.importorskip("pyarrow")
    empty = pa.table(prose.table([], today=NOW, **LIB))
    assert empty.num_rows == 0 and empty.column_names == list(prose.table([], today=NOW, **LIB).column_names)
    got = pa.table(prose.table(["em 2 dias"] * 3, today=NOW, **LIB))
    gc.collect()  # the Table object is gone; the columns it made stay readable
    assert got.column("byte_end").to_pylist() == [9, 9, 9]


def test_stream_capsule_without_a_reader():
    table = prose.table(TEXTS, today=NOW, **LIB)
    capsule = table.__arrow_c_stream__()
    assert type(capsule).__name__ == "PyCapsule"
    del capsule  # released unread, with nothing left behind
    assert table.__arrow_c_stream__(None) is not None


@pytest.mark.parametrize("call, error", [
    (lambda: prose.table(TEXTS, **LIB), TypeError),
    (lambda: prose.table(TEXTS, today="2024-05-15", **LIB), TypeError),
    (lambda: prose.table(TEXTS, NOW, **LIB), TypeError),
    (lambda: prose.table(["hoje", None], today=NOW, **LIB), TypeError),
    (lambda: prose.table(["\ud800"], today=NOW, **LIB), UnicodeEncodeError),
    (lambda: prose.table(TEXTS, today=NOW, year="this"), ValueError),
    (lambda: prose.table(TEXTS, today=NOW, weekday_rule="forward"), TypeError),
    (lambda: prose.table(TEXTS, today=NOW, threads=-1, **LIB), ValueError),
    (lambda: prose.Table(), TypeError),
])
def test_errors(call, error):
    with pytest.raises(error):
        call()
