"""What each phrase reads as, and where a rejected phrase stops."""

import unicodedata

import pytest

from conftest import (extract, failure_offset, in_n_days, next_week, ordinal_of_month, parse,
                      relative_day, this_week)

MON, TUE, WED, THU, FRI, SAT, SUN = range(7)
JAN, FEB, MAR, APR, MAY, JUN, JUL, AUG, SEP, OCT, NOV, DEC = range(12)
FIRST, SECOND, THIRD, FOURTH, FIFTH = range(5)

# Every form of every vocabulary list, in the order tried, with its value.
WEEKDAY_FORMS = [
    (MON, ["segunda-feira", "segunda feira", "segunda", "seg.", "seg"]),
    (TUE, ["terça-feira", "terca-feira", "terça feira", "terca feira", "terça", "terca", "ter.", "ter"]),
    (WED, ["quarta-feira", "quarta feira", "quarta", "qua.", "qua"]),
    (THU, ["quinta-feira", "quinta feira", "quinta", "qui.", "qui"]),
    (FRI, ["sexta-feira", "sexta feira", "sexta", "sex.", "sex"]),
    (SAT, ["sábado", "sabado", "sáb.", "sab.", "sáb", "sab"]),
    (SUN, ["domingo", "dom.", "dom"]),
]
MONTH_FORMS = [
    (JAN, ["janeiro", "jan.", "jan"]), (FEB, ["fevereiro", "fev.", "fev"]),
    (MAR, ["março", "marco", "mar.", "mar"]), (APR, ["abril", "abr.", "abr"]),
    (MAY, ["maio", "mai.", "mai"]), (JUN, ["junho", "jun.", "jun"]),
    (JUL, ["julho", "jul.", "jul"]), (AUG, ["agosto", "ago.", "ago"]),
    (SEP, ["setembro", "set.", "set"]), (OCT, ["outubro", "out.", "out"]),
    (NOV, ["novembro", "nov.", "nov"]), (DEC, ["dezembro", "dez.", "dez"]),
]
ORDINAL_FORMS = [
    (FIRST, ["primeira", "primeiro"]), (SECOND, ["segunda", "segundo"]),
    (THIRD, ["terceira", "terceiro"]), (FOURTH, ["quarta", "quarto"]),
    (FIFTH, ["quinta", "quinto"]),
]
NUMBER_WORDS = [
    ("dezessete", 17), ("dezesseis", 16), ("dezenove", 19), ("quatorze", 14), ("catorze", 14),
    ("dezoito", 18), ("quinze", 15), ("vinte", 20), ("treze", 13), ("quatro", 4), ("três", 3),
    ("onze", 11), ("doze", 12), ("cinco", 5), ("sete", 7), ("seis", 6), ("oito", 8), ("nove", 9),
    ("dois", 2), ("dez", 10), ("um", 1),
]
DETERMINERS = ["esta", "essa", "esse", "este"]
NEXT_WORDS = ["próxima", "proxima", "próximo", "proximo", "próx.", "prox.", "próx", "prox"]


def flat(groups):
    return [(value, form) for value, forms in groups for form in forms]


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


WHOLE_PHRASES = [
    # text, expression
    ("hoje", relative_day(0)),
    ("amanhã", relative_day(1)),
    ("depois de amanhã", relative_day(2)),
    ("em 3 dias", in_n_days(3)),
    ("daqui 3 dias", in_n_days(3)),
    ("em 1 dia", in_n_days(1)),
    ("em um dia", in_n_days(1)),
    ("em 1 dias", in_n_days(1)),
    ("em 3 dia", in_n_days(3)),
    ("em 0 dias", in_n_days(0)),
    ("em 007 dias", in_n_days(7)),
    ("em 00000000000000000000000000042 dias", in_n_days(42)),
    ("em 18446744073709551615 dias", in_n_days(18446744073709551615)),
    ("em  3 \tdias", in_n_days(3)),
    ("sexta", this_week(FRI)),
    ("este sábado", this_week(SAT)),
    ("este sabado", this_week(SAT)),
    ("este sáb.", this_week(SAT)),
    ("este sab", this_week(SAT)),
    ("esta   sexta", this_week(FRI)),
    ("terca feira", this_week(TUE)),
    ("próxima sexta", next_week(FRI)),
    ("proxima sexta-feira", next_week(FRI)),
    ("próximo sábado", next_week(SAT)),
    ("proximo domingo", next_week(SUN)),
    ("próx. seg", next_week(MON)),
    ("prox. ter.", next_week(TUE)),
    ("próx qua", next_week(WED)),
    ("prox qui", next_week(THU)),
    ("primeira segunda de janeiro", ordinal_of_month(FIRST, MON, JAN)),
    ("primeiro segunda de janeiro", ordinal_of_month(FIRST, MON, JAN)),
    ("primeiro domingo de maio", ordinal_of_month(FIRST, SUN, MAY)),
    ("primeira sexta de mai.", ordinal_of_month(FIRST, FRI, MAY)),
    ("segunda quarta-feira de fev.", ordinal_of_month(SECOND, WED, FEB)),
    ("terceiro sáb de mar", ordinal_of_month(THIRD, SAT, MAR)),
    ("terceiro sábado de marco", ordinal_of_month(THIRD, SAT, MAR)),
    ("quinto sábado de dez", ordinal_of_month(FIFTH, SAT, DEC)),
    ("quinta sexta de dez.", ordinal_of_month(FIFTH, FRI, DEC)),
    ("primeira seg. de jan.", ordinal_of_month(FIRST, MON, JAN)),
    ("primeira  segunda\tde   janeiro", ordinal_of_month(FIRST, MON, JAN)),
    ("segunda sexta de março", ordinal_of_month(SECOND, FRI, MAR)),
    ("segunda segunda de maio", ordinal_of_month(SECOND, MON, MAY)),
    ("quinta quinta-feira de junho", ordinal_of_month(FIFTH, THU, JUN)),
]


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
