"""What the tests share: the vocabulary as a user writes it, the day that the
dates are counted from, canonical phrases for each kind of expression, the
whole phrases every reader must read, and the failure report of a rejected
input and its offset."""

import datetime
import json
import importlib.util
import os
import pathlib
import select
import shutil
import subprocess
import sysconfig

import pytest

import tempiro

# The command-line program: the one TEMPIRO_PROGRAM names when it is set (a
# build of our own to run the tests against, such as .ci/tsan.sh's; it must
# exist, the tests are not skipped for it; a relative path is taken from the
# current directory), else the one installed beside the module, or the one on
# PATH; None when there is none.
PROGRAM = (os.path.abspath(os.environ["TEMPIRO_PROGRAM"]) if os.environ.get("TEMPIRO_PROGRAM")
           else shutil.which("tempiro", path=sysconfig.get_path("scripts")) or shutil.which("tempiro"))


def terminal_output(leader, follower, timeout=30):
    """What the programs run so far wrote to the pseudo-terminal `follower`,
    read from its `leader`. The terminal hands what is written on to the
    leader a little later, so a mark is written after it and read up to."""
    mark = b"\0end of output\0"
    os.write(follower, mark)
    shown = b""
    while not shown.endswith(mark):
        ready, _, _ = select.select([leader], [], [], timeout)
        assert ready, shown
        shown += os.read(leader, 1 << 16)
    return shown[:-len(mark)]


# Wednesday 15 May 2024.
NOW = datetime.date(2024, 5, 15)

# Monday is 0, as in date.weekday(); months and ordinals count from 0 as well.
MON, TUE, WED, THU, FRI, SAT, SUN = range(7)
JAN, FEB, MAR, APR, MAY, JUN, JUL, AUG, SEP, OCT, NOV, DEC = range(12)
FIRST, SECOND, THIRD, FOURTH, FIFTH = range(5)

# One form of each weekday, ordinal and month.
WEEKDAY_NAMES = ["segunda-feira", "terça", "quarta", "quinta", "sexta", "sábado", "domingo"]
ORDINAL_NAMES = ["primeira", "segunda", "terceira", "quarta", "quinta"]
MONTH_NAMES = [
    "janeiro", "fevereiro", "março", "abril", "maio", "junho",
    "julho", "agosto", "setembro", "outubro", "novembro", "dezembro",
]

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
    """(value, form) for every form of a list of (value, forms)."""
    return [(value, form) for value, forms in groups for form in forms]


def parse(text):
    return tempiro.parse(text, "pt-BR")


def extract(text):
    return tempiro.extract_all(text, "pt-BR")


def relative_day(kind):
    return parse(["hoje", "amanhã", "depois de amanhã"][kind])


def in_n_days(count):
    return parse(f"em {count} dias")


def this_week(weekday):
    return parse(f"esta {WEEKDAY_NAMES[weekday]}")


def next_week(weekday):
    return parse(f"próxima {WEEKDAY_NAMES[weekday]}")


def ordinal_of_month(ordinal, weekday, month):
    return parse(f"{ORDINAL_NAMES[ordinal]} {WEEKDAY_NAMES[weekday]} de {MONTH_NAMES[month]}")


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


def failure_report(text):
    """The message of the RuntimeError that parse raises for `text`."""
    with pytest.raises(RuntimeError) as info:
        parse(text)
    return str(info.value)


def failure_offset(text):
    """The byte offset where parse stopped on a single-line text, read from the
    report's caret after checking the report's layout; None when it parses."""
    assert "\n" not in text
    try:
        parse(text)
    except RuntimeError as error:
        report = str(error)
    else:
        return None
    first, caret, rest = report.split("\n")
    offset = len(caret) - 1
    assert first == text and rest == "" and caret == " " * offset + "^"
    return offset


def benchmark(name):
    """The module benchmarks/<name>.py, whose checks some tests run with small sizes."""
    path = pathlib.Path(__file__).resolve().parent.parent / "benchmarks" / f"{name}.py"
    spec = importlib.util.spec_from_file_location(f"tempiro_{name}_benchmark", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# The program as the tests run it, and what they make and read around it.

TODAY = ["--today", NOW.isoformat()]


def run(*args, stdin=b"", **kwargs):
    return subprocess.run([PROGRAM, *map(str, args)], input=stdin, capture_output=True,
                          timeout=120, **kwargs)


def write(tmp_path, name, data):
    path = tmp_path / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))
    return path


def json_lines(stdout):
    return [json.loads(line) for line in stdout.decode("utf-8").splitlines()]


def expected_place(raw, start):
    """Line and column (characters, a broken sequence counting as one) of a byte offset."""
    before = raw[:start].decode("utf-8", "replace")
    return before.count("\n") + 1, len(before) - (before.rfind("\n") + 1) + 1


# Texts that mix phrases, fragments inside words, accents, emoji, blanks and
# line breaks, and broken UTF-8: lone continuation bytes, cut sequences,
# overlong forms, surrogates, bytes that never occur.
PIECES = ["hoje", "amanhã", "depois de amanhã", "em 3 dias", "daqui\t10 dias", "em três dias",
          "próxima sexta", "próx. sáb", "esta qua.", "primeira segunda de janeiro",
          "quinta sexta de fevereiro", "em 99999999999 dias", "quando", "arquivo", "xhoje",
          "ação", "😀", "é", " ", " ", "\t", "\n", "\r\n", ".", "-", "2ª", "×"]
BROKEN = [b"\x80", b"\xbf", b"\xc3", b"\xe2\x82", b"\xf0\x9f\x98", b"\xc0\xaf", b"\xed\xa0\x80",
          b"\xf5", b"\xff", b"\x00"]


def random_text(rng, length):
    parts = []
    for _ in range(length):
        if rng.random() < 0.1:
            parts.append(rng.choice(BROKEN))
        else:
            parts.append(rng.choice(PIECES).encode("utf-8"))
    return b"".join(parts)
