"""extract_all: every phrase of a text, leftmost first, never overlapping."""

from hypothesis import given, settings, strategies as st

import pytest

from helpers import (FRI, MON, SAT, THU, TUE, WED, WHOLE_PHRASES, extract, in_n_days, next_week,
                     ordinal_of_month, parse, relative_day, this_week)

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
