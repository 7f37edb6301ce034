"""tempiro_prose: the prose reading of pt-BR dates with spans, shaped like re."""

import datetime
import pickle
import re

import pytest

import tempiro
import tempiro_prose as prose

from helpers import NOW

LIB = {"forms": "library"}

# Sentences of our own: each phrase as (text, span, kind, fields, day from NOW).
SENTENCES = [
    ("Vamos ao cinema amanhã? Ou na próxima sexta.",
     [("amanhã", (16, 22), "RelativeDay", {"day": "Tomorrow"}, datetime.date(2024, 5, 16)),
      ("próxima sexta", (30, 43), "NextWeekWeekday", {"weekday": "Friday"}, datetime.date(2024, 5, 24))]),
    ("Chega em três dias, na primeira segunda de junho.",
     [("em três dias", (6, 18), "InNDays", {"count": 3}, datetime.date(2024, 5, 18)),
      ("primeira segunda de junho", (23, 48), "OrdinalWeekdayOfMonth",
       {"ordinal": "First", "weekday": "Monday", "month": "June"}, datetime.date(2024, 6, 3))]),
    # A fifth Friday that February 2024 lacks names no day.
    ("O prazo é quinta sexta de fevereiro.",
     [("quinta sexta de fevereiro", (10, 35), "OrdinalWeekdayOfMonth",
       {"ordinal": "Fifth", "weekday": "Friday", "month": "February"}, None)]),
    ("Ter. e qua", [("Ter.", (0, 4), "ThisWeekWeekday", {"weekday": "Tuesday"}, datetime.date(2024, 5, 21)),
                    ("qua", (7, 10), "ThisWeekWeekday", {"weekday": "Wednesday"}, datetime.date(2024, 5, 15))]),
    # Characters outside the Basic Multilingual Plane count once in the str, four bytes in UTF-8.
    ("\U0001F600Depois de amanhã \U0001F600 hoje",
     [("Depois de amanhã", (1, 17), "RelativeDay", {"day": "DayAfterTomorrow"}, datetime.date(2024, 5, 17)),
      ("hoje", (20, 24), "RelativeDay", {"day": "Today"}, NOW)]),
    # Not dates: fragments inside words, a quoted word, an ordinal, capitals only.
    ("quando terminar, a segunda vez, “amanhã”, HOJE", []),
    ("", []),
]


@pytest.mark.parametrize("text, expected", SENTENCES)
def test_findall_phrases_spans_and_days(text, expected):
    found = prose.findall(text, **LIB)
    assert [(m.text, m.span(), m.kind, dict(m.fields), m.date(NOW)) for m in found] == expected
    encoded = text.encode("utf-8")
    for m in found:
        assert (m.start, m.end) == m.span() and text[m.start:m.end] == m.text
        assert encoded[m.byte_start:m.byte_end].decode("utf-8") == m.text
        assert m.byte_start == len(text[:m.start].encode("utf-8"))
    assert list(prose.finditer(text, **LIB)) == found
    assert prose.search(text, **LIB) == (found[0] if found else None)


# search() on texts longer than one step of the scan reads no further than
# the step that holds the first phrase, and finds what findall() finds first:
# a phrase at the start, one across the first step's end, one only at the
# end, and none at all.
FILLER = "uma linha qualquer de texto sem nada\n" * 7500


@pytest.mark.parametrize("text", [
    "Hoje às 10h. " + FILLER + "amanhã",
    FILLER[:262140] + " sexta 15/05\n" + FILLER,
    FILLER + "ou então " + FILLER + "daqui a 3 dias",
    FILLER * 2,
])
@pytest.mark.parametrize("options", [{}, {"ignore_case": True}, LIB, {"forms": "library", "ignore_case": True}])
def test_search_of_long_texts_is_findalls_first(text, options):
    found = prose.findall(text, **options)
    assert prose.search(text, **options) == (found[0] if found else None)


# Long runs of characters of each UTF-8 length before and between phrases:
# the str indices are counted from the bytes, so runs across every length
# of the counting's steps (8 and 32 bytes, and 2016 before its sums are
# taken).
@pytest.mark.parametrize("run", ["é" * 1007 + "ab", "é" * 1008, "é" * 1009, "é" * 13 + "a", "–" * 700,
                                 "\U0001F600" * 600, "aé–\U0001F600" * 251, "x" * 3000 + "é", "é" * 5000])
def test_indices_after_long_runs_of_wide_characters(run):
    text = run + " amanhã " + run[:7] + " hoje," + run + " em 3 dias"
    found = prose.findall(text, **LIB)
    assert [m.text for m in found] == ["amanhã", "hoje", "em 3 dias"]
    for m in found:
        assert text[m.start:m.end] == m.text and m.byte_start == len(text[:m.start].encode("utf-8"))
    assert prose.findall_many([text, text[1:]], threads=2, **LIB) == [found, prose.findall(text[1:], **LIB)]

def test_functions_accept_keywords_and_str_subclasses():
    class Text(str):
        def encode(self, *args, **kwargs):
            raise AssertionError("the str's own characters are read, not its methods")

    found = prose.findall(text=Text("até amanhã, então"), forms="library", ignore_case=False)
    assert [m.text for m in found] == ["amanhã"] and type(found[0].text) is str


@pytest.mark.parametrize("text, plain, folded", [
    ("HOJE e Próxima SEXTA", [], ["HOJE", "Próxima SEXTA"]),
    ("Amanhã ÀS vezes", ["Amanhã"], ["Amanhã"]),
    ("EM TRÊS DIAS", [], ["EM TRÊS DIAS"]),
])
def test_ignore_case(text, plain, folded):
    assert [m.text for m in prose.findall(text, **LIB)] == plain
    assert [m.text for m in prose.findall(text, forms="library", ignore_case=True)] == folded


@pytest.mark.parametrize("text, expected", [
    ("próxima sexta", "próxima sexta"),
    ("Amanhã", "Amanhã"),
    (" amanhã", None),
    ("amanhã.", None),
    ("hoje e amanhã", None),
    ("quando", None),
    ("", None),
])
def test_fullmatch(text, expected):
    m = prose.fullmatch(text, **LIB)
    assert (m.text if m else None) == expected


def test_sub_template_and_function():
    text = "Entrego amanhã, ou na próxima sexta; nunca na quinta sexta de fevereiro."
    assert prose.sub("{date}", text, today=NOW, **LIB) == \
        "Entrego 2024-05-16, ou na 2024-05-24; nunca na None."
    assert prose.sub("{date:%d/%m}", "Entrego amanhã ou hoje", today=NOW, **LIB) == "Entrego 16/05 ou 15/05"
    assert prose.sub("[{text}|{kind}|{start}-{end}]", "Vejo hoje", today=NOW, **LIB) == \
        "Vejo [hoje|RelativeDay|5-9]"
    seen = []

    def upper(m):
        seen.append(m)
        return m.text.upper()

    assert prose.sub(upper, text, today=NOW, **LIB) == \
        "Entrego AMANHÃ, ou na PRÓXIMA SEXTA; nunca na QUINTA SEXTA DE FEVEREIRO."
    assert seen == prose.findall(text, **LIB)
    assert prose.sub("x", "nada aqui", today=NOW, **LIB) == "nada aqui"


def test_sub_errors_leave_nothing_half_done():
    with pytest.raises(TypeError, match="repl must give a str"):
        prose.sub(lambda m: 1, "hoje", today=NOW, **LIB)
    with pytest.raises(ZeroDivisionError):
        prose.sub(lambda m: 1 / 0, "hoje", today=NOW, **LIB)
    with pytest.raises(TypeError, match="repl must be a str or callable"):
        prose.sub(3, "hoje", today=NOW, **LIB)
    with pytest.raises(KeyError):
        prose.sub("{nope}", "hoje", today=NOW, **LIB)
    with pytest.raises(TypeError, match="missing required argument 'today'"):
        prose.sub("x", "hoje", **LIB)


class TestDateMatch:
    def match(self, text="Volto na próxima sexta."):
        return prose.search(text, **LIB)

    def test_repr_shows_text_span_and_kind(self):
        assert repr(self.match()) == "<DateMatch 'próxima sexta' span=(9, 22) kind='NextWeekWeekday'>"

    def test_immutable(self):
        m = self.match()
        for name in ("text", "start", "end", "byte_start", "byte_end", "kind", "fields", "expr"):
            with pytest.raises(AttributeError):
                setattr(m, name, None)
        with pytest.raises(TypeError):
            m.fields["weekday"] = "Monday"
        with pytest.raises(AttributeError):
            m.extra = 1

    def test_equality_and_hash(self):
        a, b = self.match(), self.match()
        assert a == b and hash(a) == hash(b) and len({a, b}) == 1
        # The same phrase at another place, or another phrase at the same place, differs.
        assert self.match("Volto, na próxima sexta.") != a
        assert self.match("Volto na próxima terça.") != a
        assert a != "próxima sexta" and a != (9, 22)
        with pytest.raises(TypeError):
            a < b

    def test_pickles_with_plain_values(self):
        found = prose.findall("\U0001F600 Em 12 dias, ou na quinta sexta de maio.", **LIB)
        for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
            again = pickle.loads(pickle.dumps(found, protocol))
            assert again == found
            assert [m.date(NOW) for m in again] == [m.date(NOW) for m in found]
        cls, args = found[0].__reduce__()
        assert cls is prose.DateMatch
        assert args == ("Em 12 dias", 2, 12, 5, 15, "InNDays", {"count": 12})

    @pytest.mark.parametrize("args", [
        ("hoje", 0, 5, 0, 4, "RelativeDay", {"day": "Today"}),    # span longer than the text
        ("hoje", 0, 4, 0, 5, "RelativeDay", {"day": "Today"}),    # bytes longer than its UTF-8
        ("hoje", -1, 3, 0, 4, "RelativeDay", {"day": "Today"}),
        ("hoje", 0, 4, 0, 4, "RelativeDay", {"day": "Someday"}),
        ("hoje", 0, 4, 0, 4, "Holiday", {"day": "Today"}),
        ("hoje", 0, 4, 0, 4, "RelativeDay", {"day": "Today", "count": 1}),
        ("em 2 dias", 0, 9, 0, 9, "InNDays", {"count": -2}),
        ("em 2 dias", 0, 9, 0, 9, "InNDays", {"count": "2"}),
    ])
    def test_constructor_checks_what_a_pickle_holds(self, args):
        with pytest.raises(ValueError):
            prose.DateMatch(*args)

    def test_expr_is_the_tempiro_modules_own(self):
        for text, phrase in [("Vejo PRÓXIMA SEXTA", "próxima sexta"), ("Dia 3: Em Três Dias", "em três dias"),
                             ("Primeira Segunda de Junho", "primeira segunda de junho")]:
            m = prose.search(text, forms="library", ignore_case=True)
            assert m.expr == tempiro.parse(phrase, "pt-BR")
            assert m.expr.relative_to(NOW) == m.date(NOW)


class TestReading:
    def test_a_day_is_a_one_day_interval(self):
        r = prose.search("fica para amanhã", **LIB).reading(NOW)
        day = datetime.date(2024, 5, 16)
        assert (r.date, r.start, r.end, r.grain, r.time, r.ambiguous, r.alternatives) == \
            (day, day, day + datetime.timedelta(days=1), "day", None, False, ())
        assert r == prose.Reading(day, day, day + datetime.timedelta(days=1), "day", None, False, ())
        assert hash(r) == hash(pickle.loads(pickle.dumps(r))) and pickle.loads(pickle.dumps(r)) == r
        assert repr(r).startswith("Reading(date=datetime.date(2024, 5, 16), start=")

    def test_no_day(self):
        r = prose.search("na quinta sexta de fevereiro", **LIB).reading(today=NOW)
        assert (r.date, r.start, r.end, r.grain, r.alternatives) == (None, None, None, None, ())

    def test_today_may_be_a_datetime_and_the_day_a_plain_date(self):
        m = prose.search("hoje", **LIB)
        assert type(m.date(datetime.datetime(2024, 5, 15, 23, 59))) is datetime.date

    def test_past_what_a_date_holds(self):
        m = prose.search("em 3 dias", **LIB)
        with pytest.raises(OverflowError):
            m.date(datetime.date(9999, 12, 30))
        with pytest.raises(OverflowError):  # the interval's end, the day after 9999-12-31
            prose.search("hoje", **LIB).reading(datetime.date(9999, 12, 31))

    @pytest.mark.parametrize("call, error, text", [
        (lambda m: m.reading("2024-05-15"), TypeError, "argument 'today': 'str' object cannot be converted"),
        (lambda m: m.reading(), TypeError, "missing required argument 'today'"),
        (lambda m: m.reading(NOW, weekday="past"), ValueError, "weekday must be 'forward' or 'tense'"),
        (lambda m: m.reading(NOW, year=1), ValueError, "year must be 'current', 'next', 'last' or 'tense'"),
        (lambda m: m.reading(NOW, tense="past"), TypeError, "unexpected keyword argument 'tense'"),
        (lambda m: m.date(NOW, NOW), TypeError, "takes 1 positional argument but 2 were given"),
    ])
    def test_errors(self, call, error, text):
        with pytest.raises(error, match=text):
            call(prose.search("hoje", **LIB))

    def test_constructor_checks_types(self):
        with pytest.raises(TypeError):
            prose.Reading("2024-05-15", None, None, None, None, False, ())
        with pytest.raises(TypeError):
            prose.Reading(None, None, None, None, None, False, (1,))


@pytest.mark.parametrize("call, error, text", [
    (lambda: prose.findall(b"hoje", **LIB), TypeError, "argument 'text': 'bytes' object cannot be converted"),
    (lambda: prose.findall(None, **LIB), TypeError, "argument 'text'"),
    (lambda: prose.findall("hoje \ud800", **LIB), UnicodeEncodeError, "surrogate"),
    (lambda: prose.findall("hoje", forms="wide"), ValueError, "forms must be 'all' or 'library'"),
    (lambda: prose.findall("hoje", forms=1), TypeError, "forms must be a str"),
    (lambda: prose.findall("hoje", forms="library", ignore_case=1), TypeError, "ignore_case must be a bool"),
    (lambda: prose.findall("hoje", "library"), TypeError, "takes 1 positional argument but 2 were given"),
    (lambda: prose.findall("hoje", form="library"), TypeError, "unexpected keyword argument 'form'"),
    (lambda: prose.findall(), TypeError, "missing required argument 'text'"),
    (lambda: prose.findall("hoje", text="hoje"), TypeError, "multiple values for argument 'text'"),
    (lambda: prose.findall_many("hoje", **LIB), TypeError, "iterable of str"),
    (lambda: prose.findall_many(["hoje", 3], **LIB), TypeError, r"texts\[1\] must be a str"),
    (lambda: prose.findall_many(["hoje", "\udfff"], **LIB), UnicodeEncodeError, "surrogate"),
    (lambda: prose.findall_many(["hoje"], threads=0, **LIB), ValueError, "threads must be from 1"),
    (lambda: prose.findall_many(["hoje"], threads=2.0, **LIB), TypeError, "threads must be an int"),
    (lambda: prose.findall_many(5, **LIB), TypeError, "iterable of str"),
])
def test_errors(call, error, text):
    with pytest.raises(error, match=text):
        call()


# The wide reading, forms="all" (the default): sentences of our own, each
# phrase as (text, kind, fields, day, grain, time, ambiguous) from NOW.
WIDE = [
    ("Saí ontem às 10h e volto em 15 de maio, cedo.",
     [("ontem às 10h", "day_time", {"days": -1, "hour": 10}, datetime.date(2024, 5, 14), "hour",
       datetime.time(10), False),
      ("15 de maio", "date", {"day": 15, "month": 5}, NOW, "day", None, False)]),
    ("A loja abre de segunda a sexta; no Natal, não.",
     [("de segunda a sexta", "range", {"weekday": "monday", "end_weekday": "friday", "repeats": 1}, None,
       "day", None, False),
      # This year's, and last year's as the alternative.
      ("Natal", "holiday", {"holiday": "christmas"}, datetime.date(2024, 12, 25), "day", None, True)]),
    ("Amanhã de manhã, ou na semana que vem.",
     [("Amanhã de manhã", "day_time", {"part": "morning"}, datetime.date(2024, 5, 16),
       "part_of_day", datetime.time(6), False),
      ("semana que vem", "period", {"period": "week", "relation": "next"}, None, "week", None, False)]),
    # The library's forms keep the library's day; a bare weekday also has the one before.
    ("Chego na sexta, ou hoje.",
     [("sexta", "library", {"weekday": "Friday"}, datetime.date(2024, 5, 17), "day", None, True),
      ("hoje", "library", {"day": "Today"}, NOW, "day", None, False)]),
    ("Não é data: café da manhã, boa noite, 2 a 1.", []),
]


@pytest.mark.parametrize("text, expected", WIDE)
def test_the_wide_reading(text, expected):
    found = prose.findall(text)
    got = []
    for m in found:
        r = m.reading(NOW)
        got.append((m.text, m.kind, dict(m.fields), r.date, r.grain, r.time, r.ambiguous))
        assert text[m.start:m.end] == m.text
        assert text.encode()[m.byte_start:m.byte_end].decode() == m.text
        assert r.date is None or r.start <= r.date < r.end
        assert (m.expr is not None) == (m.kind == "library")
    assert got == expected
    assert pickle.loads(pickle.dumps(found)) == found
    assert all(pickle.loads(pickle.dumps(m.reading(NOW))) == m.reading(NOW) for m in found)
    assert prose.findall_many([text], threads=2) == [found]


def test_an_interval_without_one_day():
    r = prose.search("Fica para a semana que vem.").reading(NOW)
    assert (r.date, r.start, r.end, r.grain) == (None, datetime.date(2024, 5, 20), datetime.date(2024, 5, 27), "week")


def test_the_readings_choices():
    past = prose.search("No sábado, o time venceu.")
    assert past.fields["tense"] == "past"
    assert past.date(NOW) == datetime.date(2024, 5, 18)  # forward, as the library reads it
    assert past.date(NOW, weekday="tense") == datetime.date(2024, 5, 11)
    assert past.reading(NOW).alternatives[0].date == datetime.date(2024, 5, 11)
    nxt = prose.search("Volto na próxima sexta.")
    assert nxt.date(NOW) == datetime.date(2024, 5, 24)
    assert nxt.date(NOW, next_weekday="coming") == datetime.date(2024, 5, 17)
    natal = prose.search("Lembra do 3 de maio?")
    assert [natal.date(NOW, year=y) for y in ("current", "next", "last", "tense")] == [
        datetime.date(2024, 5, 3), datetime.date(2025, 5, 3), datetime.date(2024, 5, 3), datetime.date(2025, 5, 3)]
    said = prose.search("Em 20 de maio, o time venceu.")
    assert said.date(NOW, year="tense") == datetime.date(2023, 5, 20)
    assert prose.sub("{date}", "Volto na próxima sexta.", today=NOW, next_weekday="coming") == \
        "Volto na 2024-05-17."
    with pytest.raises(TypeError, match="unexpected keyword argument 'weekdays'"):
        prose.sub("{date}", "sexta", today=NOW, weekdays="forward")


def test_wide_matches_rebuilt_from_their_pickle_are_checked():
    m = prose.search("no sábado, o time venceu")
    cls, args = m.__reduce__()
    assert args[5:] == ("library", {"weekday": "Saturday", "tense": "past"}, ("ThisWeekWeekday", {"weekday": "Saturday"}))
    assert cls(*args) == m and hash(cls(*args)) == hash(m)
    for bad in [args[:5] + ("library", {"weekday": "Friday"}, args[7]),   # not the expr's
                args[:5] + ("library", args[6], None),                    # no expr
                args[:5] + ("holiday", {"holiday": 2.5}, None),
                args[:5] + ("feriado", {}, None)]:
        with pytest.raises(ValueError):
            cls(*bad)


WIDE_ARGS = ("às 10h", 0, 6, 0, 7, "clock_time")


@pytest.mark.parametrize("fields, message", [
    ({"hour": 10, "colour": 3}, "'colour' is not the name of a phrase's field"),
    ({"Hour": 10}, "'Hour' is not the name of a phrase's field"),
    ({"hour ": 10}, "'hour ' is not the name of a phrase's field"),
    ({"": 10}, "'' is not the name of a phrase's field"),
    ({"hour\udc80": 10}, "'hour\\udc80' is not the name of a phrase's field"),
    ({"hour": 10, "part": "brunch"}, "the field 'part' holds 'brunch', not a word of a phrase"),
    ({"hour": 10, "part": "Morning"}, "the field 'part' holds 'Morning', not a word of a phrase"),
    ({"hour": 10, "part": "morning\udc80"}, "the field 'part' holds 'morning\\udc80'"),
    ({"hour": 10, "part": ""}, "not the fields of a phrase"),
    ({"hour": 10, 7: 1}, "not the fields of a phrase"),
    ({"hour": True}, "not the fields of a phrase"),
    ({name: 1 for name in ["day", "month", "year", "weekday", "hour", "minute", "end_hour", "end_minute",
                           "end_day", "end_month", "end_weekday", "part", "days", "months", "count"]},
     "not the fields of a phrase"),
])
def test_wide_fields_are_the_grammars(fields, message):
    # Only a phrase the wide reading could have found is made: its names and
    # words are the grammar's, and no more of them than a phrase holds.
    with pytest.raises(ValueError, match=re.escape(message)):
        prose.DateMatch(*WIDE_ARGS, fields)


def test_unknown_field_names_keep_nothing():
    # However many names a caller makes up, each is refused on its own and
    # leaves nothing behind: a phrase of the grammar's fields is still made.
    for i in range(70_000):
        with pytest.raises(ValueError, match=f"'x{i}' is not the name"):
            prose.DateMatch(*WIDE_ARGS, {"hour": 10, f"x{i}": 1})
    m = prose.DateMatch(*WIDE_ARGS, {"hour": 10, "minute": 0, "part": "morning", "tense": "past"})
    assert dict(m.fields) == {"hour": 10, "minute": 0, "part": "morning", "tense": "past"}
    assert pickle.loads(pickle.dumps(m)) == m


def test_module_surface():
    assert sorted(prose.__all__) == sorted(
        ["DateMatch", "Reading", "Table", "finditer", "findall", "search", "fullmatch", "sub",
         "findall_many", "scan_file", "table"])
    assert all(hasattr(prose, name) for name in prose.__all__)
    assert prose.DateMatch.__module__ == "tempiro_prose" and prose.Reading.__module__ == "tempiro_prose"
    import inspect

    assert str(inspect.signature(prose.sub)) == "(repl, text, *, today, forms='all', ignore_case=False, **choices)"
    assert str(inspect.signature(prose.DateMatch.reading)) == "(self, /, today, **choices)"
    assert all(inspect.signature(getattr(prose, name)) for name in prose.__all__ if name[0].islower())
    # The tempiro module is untouched by the new one.
    assert tempiro.__all__ == ["parse", "extract_all"] and not hasattr(tempiro, "findall")
