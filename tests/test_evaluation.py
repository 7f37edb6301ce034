"""relative_to: the day each expression names from a reference day."""

import datetime

import pytest

from helpers import (DEC, FEB, FIFTH, FIRST, FOURTH, FRI, JAN, JUN, MAR, MAY, MON, NOW, SECOND, SUN,
                     THU, TUE, WED, in_n_days, next_week, ordinal_of_month, parse, relative_day,
                     this_week)

D = datetime.date

# Reference: Wednesday 15 May 2024.
CASES = [
    (relative_day(0), D(2024, 5, 15)),
    (relative_day(1), D(2024, 5, 16)),
    (relative_day(2), D(2024, 5, 17)),
    (in_n_days(0), D(2024, 5, 15)),
    (in_n_days(3), D(2024, 5, 18)),
    (in_n_days(365), D(2025, 5, 15)),
    (this_week(WED), D(2024, 5, 15)),
    (this_week(THU), D(2024, 5, 16)),
    (this_week(FRI), D(2024, 5, 17)),
    (this_week(SUN), D(2024, 5, 19)),
    (this_week(MON), D(2024, 5, 20)),
    (this_week(TUE), D(2024, 5, 21)),
    (next_week(WED), D(2024, 5, 22)),
    (next_week(FRI), D(2024, 5, 24)),
    (next_week(MON), D(2024, 5, 27)),
    (next_week(TUE), D(2024, 5, 28)),
    (ordinal_of_month(FIRST, MON, JAN), D(2024, 1, 1)),  # before now, same year
    (ordinal_of_month(FIFTH, WED, MAY), D(2024, 5, 29)),
    (ordinal_of_month(FIFTH, THU, FEB), D(2024, 2, 29)),
    (ordinal_of_month(FIFTH, FRI, FEB), None),
    (ordinal_of_month(FIFTH, SUN, DEC), D(2024, 12, 29)),
    (ordinal_of_month(FOURTH, TUE, DEC), D(2024, 12, 24)),
    (ordinal_of_month(SECOND, FRI, MAR), D(2024, 3, 8)),
    (ordinal_of_month(FIFTH, MON, JUN), None),
]


@pytest.mark.parametrize("expr, expected", CASES)
def test_reference_day(expr, expected):
    assert expr.relative_to(NOW) == expected
    assert expr.relative_to(now=NOW) == expected


def test_fifth_thursday_of_february_depends_on_the_year():
    expr = ordinal_of_month(FIFTH, THU, FEB)
    assert expr.relative_to(D(2023, 6, 1)) is None
    assert expr.relative_to(D(2024, 12, 31)) == D(2024, 2, 29)


# How many days ahead «esta» with the column's weekday is, said on the row's
# weekday (both Monday first); «próxima» is seven days more.
DAYS_AHEAD = [
    # seg ter qua qui sex sáb dom
    [0, 1, 2, 3, 4, 5, 6],  # said on a Monday
    [6, 0, 1, 2, 3, 4, 5],
    [5, 6, 0, 1, 2, 3, 4],
    [4, 5, 6, 0, 1, 2, 3],
    [3, 4, 5, 6, 0, 1, 2],
    [2, 3, 4, 5, 6, 0, 1],
    [1, 2, 3, 4, 5, 6, 0],  # said on a Sunday
]


@pytest.mark.parametrize("day", range(7))  # 13 May 2024 is a Monday
@pytest.mark.parametrize("target", range(7))
def test_days_ahead_table(day, target):
    now = D(2024, 5, 13 + day)
    ahead = DAYS_AHEAD[day][target]
    assert this_week(target).relative_to(now) == now + datetime.timedelta(days=ahead)
    assert next_week(target).relative_to(now) == now + datetime.timedelta(days=ahead + 7)


def test_this_friday_said_on_saturday_is_six_days_later():
    assert parse("esta sexta").relative_to(D(2024, 5, 18)) == D(2024, 5, 24)


class Shifted(D):
    """A date whose attributes lie: only the stored fields count."""

    year = property(lambda self: 1999)
    month = property(lambda self: 1)
    day = property(lambda self: 1)

    def weekday(self):
        return 6


def test_date_subclasses():
    result = relative_day(1).relative_to(datetime.datetime(2024, 5, 15, 23, 59,
                                                           tzinfo=datetime.timezone.utc))
    assert result == D(2024, 5, 16) and type(result) is D
    result = this_week(WED).relative_to(Shifted(2024, 5, 15))
    assert result == D(2024, 5, 15) and type(result) is D


@pytest.mark.parametrize("now", ["2024-05-15", 20240515, None, datetime.time(1, 2),
                                 datetime.timedelta(1)])
def test_non_dates(now):
    with pytest.raises(TypeError) as info:
        relative_day(0).relative_to(now)
    assert str(info.value) == (f"argument 'now': '{type(now).__qualname__}' object "
                               "cannot be converted to 'PyDate'")


@pytest.mark.parametrize("expr, now, expected", [
    (relative_day(0), D(9999, 12, 31), D(9999, 12, 31)),
    (relative_day(2), D(9999, 12, 29), D(9999, 12, 31)),
    (in_n_days(2914423), D(1, 1, 1), D(7980, 6, 3)),
    (in_n_days(3652058), D(1, 1, 1), D(9999, 12, 31)),
    (this_week(FRI), D(9999, 12, 31), D(9999, 12, 31)),
    (ordinal_of_month(FIFTH, FRI, DEC), D(9999, 1, 1), D(9999, 12, 31)),
    (ordinal_of_month(FIRST, MON, JAN), D(1, 12, 31), D(1, 1, 1)),
])
def test_edges_of_pythons_range(expr, now, expected):
    assert expr.relative_to(now) == expected


@pytest.mark.parametrize("expr, now", [
    (relative_day(1), D(9999, 12, 31)),
    (relative_day(2), D(9999, 12, 30)),
    (in_n_days(2147483647), D(1, 1, 1)),  # the calendar has it; Python does not
    (in_n_days(2147483648), D(2024, 5, 15)),
    (in_n_days(18446744073709551615), D(1, 1, 1)),
    (this_week(MON), D(9999, 12, 31)),
    (next_week(FRI), D(9999, 12, 25)),
])
def test_beyond_pythons_range(expr, now):
    with pytest.raises(OverflowError) as info:
        expr.relative_to(now)
    assert str(info.value) == "date value out of range"


def test_evaluation_does_not_change_the_expression():
    expr = parse("próxima sexta")
    assert [expr.relative_to(NOW) for _ in range(3)] == [D(2024, 5, 24)] * 3
    assert expr == parse("próxima sexta")
