"""extract_all: every phrase of a text, leftmost first, never overlapping."""

import datetime
import os
import re
import subprocess
import sys

from hypothesis import given, settings, strategies as st

import pytest

import tempiro

from helpers import (FRI, MON, PROGRAM, SAT, SUN, THU, TUE, WED, WHOLE_PHRASES, extract, in_n_days,
                     next_week, ordinal_of_month, parse, relative_day, this_week)

CASES = [
    ("", []),
    ("bom dia", []),
    ("vejo você amanhã", [relative_day(1)]),
    ("hoje e amanhã", [relative_day(0), relative_day(1)]),
    ("hojeamanhã", [relative_day(0), relative_day(1)]),
    ("depois de amanhã", [relative_day(2)]),
    ("xhoje", [relative_day(0)]),
    ("quando", [this_week(WED)]),
    ("em 3 dias", [in_n_days(3)]),
    ("arquivo", [this_week(THU)]),
    ("segunda sexta", [this_week(MON), this_week(FRI)]),
    ("segunda sexta de março", [ordinal_of_month(1, FRI, 2)]),
    ("terceiro", [this_week(TUE)]),
    ("próximas sextas", [this_week(FRI)]),
    ("ação amanhã 😀 próx. sáb", [relative_day(1), next_week(SAT)]),
    ("😀\x00hoje\r\n\thoje", [relative_day(0), relative_day(0)]),
    ("a reunião é na próxima segunda-feira, ou em dez dias",
     [next_week(MON), in_n_days(10)]),
]


@pytest.mark.parametrize("text, expected", CASES)
def test_scan(text, expected):
    assert extract(text) == expected


def test_scan_of_parse_inputs_matches_parse():
    for text, expected in WHOLE_PHRASES:
        assert extract(text) == [expected]


def test_results_are_new_equal_objects():
    first, second = extract("hoje hoje")
    assert first == second and first is not second
    assert extract("hoje e amanhã") == [parse("hoje"), parse("amanhã")]


# Separators begin no phrase and cannot extend one: no letters, and never a
# blank, tab, period or hyphen right after a phrase.
SEPARATOR_START = st.sampled_from(list(",;:!?()/\n\r0123456789\x00😀"))
SEPARATOR_REST = st.text(alphabet=st.sampled_from(list(",;:!?()/ \t\n\r0123456789\x00😀-.")),
                         max_size=4)
SEPARATOR = st.builds(lambda a, b: a + b, SEPARATOR_START, SEPARATOR_REST)
PHRASE = st.sampled_from([text for text, _ in WHOLE_PHRASES])


@settings(max_examples=300, deadline=None)
@given(st.lists(st.tuples(SEPARATOR, PHRASE), max_size=8), SEPARATOR)
def test_scan_of_joined_phrases(pieces, tail):
    text = "".join(separator + phrase for separator, phrase in pieces) + tail
    assert extract(text) == [parse(phrase) for _, phrase in pieces]


# The weekday forms that the scan can read from its first test alone, next to
# longer forms and ordinals that begin the same way, each far from the end of
# the text and within the last few bytes of it.
SHORT_WEEKDAY_CASES = [
    ("seg.", [this_week(MON)]),
    ("seg", [this_week(MON)]),
    ("ter.", [this_week(TUE)]),
    ("terça", [this_week(TUE)]),
    ("terca.", [this_week(TUE)]),
    ("qua.", [this_week(WED)]),
    ("quarta", [this_week(WED)]),
    ("quinto", [this_week(THU)]),
    ("sex", [this_week(FRI)]),
    ("sexta-", [this_week(FRI)]),
    ("sáb.", [this_week(SAT)]),
    ("sab", [this_week(SAT)]),
    ("sabado", [this_week(SAT)]),
    ("dom.", [this_week(SUN)]),
    ("domingo", [this_week(SUN)]),
    ("sá", []),
    ("do", []),
]


@pytest.mark.parametrize("tail", ["", "!", " ", ". x", "!!!!!!!", "-feir"])
@pytest.mark.parametrize("text, expected", SHORT_WEEKDAY_CASES)
def test_short_weekday_forms_near_and_far_from_the_end(text, expected, tail):
    assert extract("x" + text + tail) == expected


# The phrases as the days they give from two days of the week: expressions
# have no text form of their own.
FORCED_SCRIPT = """import datetime, tempiro
days = [datetime.date(2024, 5, 15), datetime.date(2024, 5, 18)]
print([str(e.relative_to(d)) for e in tempiro.extract_all({!r}, 'pt-BR') for d in days])"""
FORCED_TEXT = "em 3 dias, \xc3 sáb. quando? próx. sex " * 40 + "hoje"
SEARCH_REPORT = r"tempiro: TEMPIRO_SEARCH={}: (this processor has )?no such search; choices here: portable(, \w+)*\n"


@pytest.mark.parametrize("name", ["portable", "ssse3", "avx2", "avx512", "neon", "sse9", ""])
def test_forced_search_finds_the_same_phrases(name):
    days = [datetime.date(2024, 5, 15), datetime.date(2024, 5, 18)]
    expected = [str(e.relative_to(d)) for e in tempiro.extract_all(FORCED_TEXT, "pt-BR") for d in days]
    result = subprocess.run([sys.executable, "-c", FORCED_SCRIPT.format(FORCED_TEXT)],
                            env=dict(os.environ, TEMPIRO_SEARCH=name), capture_output=True,
                            text=True, check=True)
    assert result.stdout == f"{expected}\n"
    # A name this processor lacks is reported once, and the default is used.
    if name == "sse9":
        assert re.fullmatch(SEARCH_REPORT.format(name), result.stderr)
        assert "no such search" in result.stderr and "has no" not in result.stderr
    elif result.stderr:
        assert re.fullmatch(SEARCH_REPORT.format(name), result.stderr)
        assert name not in result.stderr.split("choices here:")[1]


def test_program_refuses_a_search_the_processor_lacks():
    # The program is run to measure or test a path: running another is no answer.
    result = subprocess.run([PROGRAM, "--today", "2024-05-15"], input=b"hoje\n",
                            env=dict(os.environ, TEMPIRO_SEARCH="sse9"), capture_output=True)
    assert result.returncode == 2 and result.stdout == b""
    assert re.fullmatch(SEARCH_REPORT.format("sse9"), result.stderr.decode())
