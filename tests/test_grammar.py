"""What each phrase reads as, and where a rejected phrase stops."""

import unicodedata

import pytest

from helpers import (DETERMINERS, FEB, FIFTH, FIRST, FRI, JAN, MAY, MON, MONTH_FORMS, NEXT_WORDS,
                     NUMBER_WORDS, ORDINAL_FORMS, SAT, SECOND, SUN, THIRD, THU, TUE, WEEKDAY_FORMS,
                     WHOLE_PHRASES, extract, failure_offset, flat, in_n_days, next_week,
                     ordinal_of_month, parse, relative_day, this_week)


def test_forms_are_precomposed():
    every = [f for _, f in flat(WEEKDAY_FORMS) + flat(MONTH_FORMS) + flat(ORDINAL_FORMS)]
    every += [w for w, _ in NUMBER_WORDS] + DETERMINERS + NEXT_WORDS
    assert len(flat(WEEKDAY_FORMS)) == 37 and len(flat(MONTH_FORMS)) == 37
    assert all(unicodedata.normalize("NFC", f) == f for f in every)


@pytest.mark.parametrize("value, form", flat(WEEKDAY_FORMS))
def test_every_weekday_form(value, form):
    assert parse(form) == this_week(value)
    assert parse(f"esta {form}") == this_week(value)
    assert parse(f"próx. {form}") == next_week(value)
    assert parse(f"terceiro {form} de maio") == ordinal_of_month(THIRD, value, MAY)
    assert extract(f"x{form}x") == [this_week(value)]


@pytest.mark.parametrize("value, form", flat(MONTH_FORMS))
def test_every_month_form(value, form):
    assert parse(f"primeira segunda de {form}") == ordinal_of_month(FIRST, MON, value)
    assert parse(f"quinto sáb. de {form}") == ordinal_of_month(FIFTH, SAT, value)


@pytest.mark.parametrize("value, form", flat(ORDINAL_FORMS))
def test_every_ordinal_form(value, form):
    assert parse(f"{form} sexta de maio") == ordinal_of_month(value, FRI, MAY)
    assert parse(f"{form} segunda de maio") == ordinal_of_month(value, MON, MAY)


@pytest.mark.parametrize("word, value", NUMBER_WORDS)
def test_every_number_word(word, value):
    assert parse(f"em {word} dias") == in_n_days(value)
    assert parse(f"daqui {word} dia") == in_n_days(value)


@pytest.mark.parametrize("word", DETERMINERS)
def test_every_determiner(word):
    assert parse(f"{word} sexta") == this_week(FRI)
    assert parse(f"{word}\t \tsáb") == this_week(SAT)


@pytest.mark.parametrize("word", NEXT_WORDS)
def test_every_next_word(word):
    assert parse(f"{word} sexta") == next_week(FRI)
    assert parse(f"{word}  \tdomingo") == next_week(SUN)


def test_kinds_are_told_apart():
    # Values of different variants never compare equal, whatever day they give.
    distinct = [relative_day(0), relative_day(1), relative_day(2), in_n_days(0), in_n_days(1),
                this_week(MON), this_week(TUE), next_week(MON), next_week(TUE),
                ordinal_of_month(FIRST, MON, JAN), ordinal_of_month(SECOND, MON, JAN),
                ordinal_of_month(FIRST, TUE, JAN), ordinal_of_month(FIRST, MON, FEB)]
    for i, a in enumerate(distinct):
        for j, b in enumerate(distinct):
            assert (a == b) is (i == j)
            assert (a != b) is (i != j)


@pytest.mark.parametrize("text, expected", WHOLE_PHRASES)
def test_whole_phrases(text, expected):
    assert parse(text) == expected


# text, failure offset of parse, and what a scan reads there (the first
# expression found, or None).
REJECTED = [
    ("", 0, None),
    ("ontem", 0, None),
    ("amanhã cedo", 7, relative_day(1)),
    ("hoje ", 4, relative_day(0)),
    ("hojex", 4, relative_day(0)),
    (" hoje", 0, relative_day(0)),
    ("Hoje", 0, None),
    ("AMANHÃ", 0, None),
    ("amanha", 0, None),
    ("amanha\u0303", 0, None),
    ("depois  de amanhã", 0, relative_day(1)),
    ("depois de\tamanhã", 0, relative_day(1)),
    ("daqui 3 semanas", 0, this_week(THU)),  # "qui" inside "daqui"
    ("daqui a 3 dias", 0, this_week(THU)),
    ("em3 dias", 0, None),
    ("em 3dias", 0, None),
    ("em 3\ndias", 0, None),
    ("Em 3 dias", 0, None),
    ("em 3 Dias", 0, None),
    ("em tres dias", 0, None),
    ("em vinte e um dias", 0, None),
    ("em uma semana", 0, None),
    ("em 3 semanas", 0, None),
    ("em +3 dias", 0, None),
    ("em -3 dias", 0, None),
    ("em 18446744073709551616 dias", 0, None),
    ("em 99999999999999999999999 dias", 0, None),
    ("em 3 diasx", 9, in_n_days(3)),
    ("em 3 diaz", 8, in_n_days(3)),
    ("próxima xyz", 9, None),
    ("próxima", 8, None),
    ("próximasexta", 8, this_week(FRI)),
    ("próximas sextas", 8, this_week(FRI)),
    ("prox", 4, None),
    ("próx.sexta", 6, this_week(FRI)),
    ("próxima semana", 9, None),
    ("esta xyz", 0, None),
    ("estasexta", 0, this_week(FRI)),
    ("esta\u00a0sexta", 0, this_week(FRI)),
    ("esta próxima sexta", 0, next_week(FRI)),
    ("Esta sexta", 0, this_week(FRI)),
    ("Sexta", 0, None),
    ("SEXTA", 0, None),
    ("segunda  feira", 7, this_week(MON)),
    ("segunda sexta", 7, this_week(MON)),
    ("terceiro", 3, this_week(TUE)),
    ("segundo", 3, this_week(MON)),
    ("sextas", 5, this_week(FRI)),
    ("quinta de maio", 6, this_week(THU)),
    ("segunda-feira de janeiro", 13, this_week(MON)),
    ("segunda segunda", 7, this_week(MON)),
    ("sa\u0301bado", 0, None),
    ("terc\u0327a", 3, this_week(TUE)),
    ("primeira segunda de janeiro de 2025", 27, ordinal_of_month(FIRST, MON, JAN)),
    ("primeira segunda de", 0, this_week(MON)),
    ("primeira segunda de xyz", 0, this_week(MON)),
    ("primeira segunda", 0, this_week(MON)),
    ("primeira segunda do janeiro", 0, this_week(MON)),
    ("primeira segunda de Janeiro", 0, this_week(MON)),
    ("primeira segunda dejaneiro", 0, this_week(MON)),
    ("última sexta de maio", 0, this_week(FRI)),
]


@pytest.mark.parametrize("text, offset, first_found", REJECTED)
def test_rejected_phrases(text, offset, first_found):
    if "\n" not in text:
        assert failure_offset(text) == offset
    else:
        with pytest.raises(RuntimeError):
            parse(text)
    found = extract(text)
    assert (found[0] if found else None) == first_found
