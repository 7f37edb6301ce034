"""The program's default reading, every form: each form the line prints a
reading in (ISO 8601) and the JSON members, the options for the readings'
choices, agreement with --forms library, and the same output whatever the
threads, pieces, broken UTF-8 and -i."""

import json
import random
import re
import subprocess

import pytest
from hypothesis import given, settings, strategies as st

from helpers import NOW, PROGRAM

pytestmark = pytest.mark.skipif(PROGRAM is None, reason="the tempiro program is not installed")

TODAY = ["--today", NOW.isoformat()]  # Wednesday 2024-05-15


def run(data, *args):
    data = data.encode() if isinstance(data, str) else data
    return subprocess.run([PROGRAM, *TODAY, *map(str, args)], input=data, capture_output=True, timeout=120)


def objects(data, *args):
    out = run(data, "--json", *args)
    assert out.returncode in (0, 1), out.stderr
    return [json.loads(line) for line in out.stdout.decode().splitlines()]


def readings(data, *args):
    """Each phrase's text and the reading the line prints after it."""
    out = run(data, *args)
    assert out.returncode in (0, 1), out.stderr
    found = []
    for line in out.stdout.decode().splitlines():
        _, _, rest = line.split(":", 2)
        text, reading = rest[1:].rsplit(" ", 1)
        found.append((text, reading))
    return found


@pytest.mark.parametrize("text, phrase, reading", [
    # A day: the library's forms as the library reads them, and a date.
    ("Vejo você amanhã.", "amanhã", "2024-05-16"),
    ("Vejo você na próxima sexta.", "próxima sexta", "2024-05-24"),
    ("Depois do Natal, descanso.", "Natal", "2024-12-25"),
    # A day and a time; a time range, and a part of the day up to midnight.
    ("Reunião amanhã às 10h.", "amanhã às 10h", "2024-05-16T10:00"),
    ("Atendo das 9h às 18h.", "das 9h às 18h", "2024-05-15T09:00/2024-05-15T18:00"),
    ("Sexta à noite tem festa.", "Sexta à noite", "2024-05-17T18:00/2024-05-18T00:00"),
    # Days, the end exclusive; open bounds.
    ("A entrega fica para a semana que vem.", "semana que vem", "2024-05-20/2024-05-27"),
    ("Volto em maio de 2025.", "maio de 2025", "2025-05-01/2025-06-01"),
    ("Aberto até sexta.", "até sexta", "../2024-05-18"),
    ("Aberto a partir de segunda.", "a partir de segunda", "2024-05-20/.."),
    # A repetition: its first occurrence, and every week.
    ("Plantão todas as segundas.", "todas as segundas", "R/2024-05-20/P1W"),
    ("Fechado aos domingos.", "aos domingos", "R/2024-05-19/P1W"),
    ("Feira às sextas.", "às sextas", "R/2024-05-17/P1W"),
    # An occurrence of several days: the first one, and R/ with the period alone.
    ("Atendemos de segunda a sexta.", "de segunda a sexta", "2024-05-20/2024-05-25,R/P1W"),
    ("Aberto seg a sáb, até as 13h.", "seg a sáb", "2024-05-20/2024-05-26,R/P1W"),
    # Ranges of days that do not repeat.
    ("Férias de 10 a 15 de maio.", "de 10 a 15 de maio", "2024-05-10/2024-05-16"),
    ("Fico lá entre segunda e quarta.", "entre segunda e quarta", "2024-05-20/2024-05-23"),
    # An ordinal week or fortnight, days counted from a date, a two-digit year.
    ("Viajo na primeira semana de setembro.", "primeira semana de setembro", "2024-09-01/2024-09-08"),
    ("Pago na segunda quinzena do mês.", "segunda quinzena do mês", "2024-05-16/2024-06-01"),
    ("Volto dois dias antes do Natal.", "dois dias antes do Natal", "2024-12-23"),
    ("Fica até a primeira semana de setembro.", "até a primeira semana de setembro", "../2024-09-08"),
    ("Vence em 15-05-24.", "15-05-24", "2024-05-15"),
    ("Nasceu em 5-6-24.", "5-6-24", "2024-06-05"),
    # Counted from a weekday; the eve of a date, and of a day not written.
    ("Volto dois dias antes de sexta.", "dois dias antes de sexta", "2024-05-15"),
    ("Chego na véspera do Natal.", "véspera do Natal", "2024-12-24"),
    ("Chegamos na véspera.", "véspera", "none"),
    # A date its weekday contradicts (20 May 2023 was a Saturday): as written, marked.
    ("Chego na sexta-feira, 20 de maio de 2023.", "sexta-feira, 20 de maio de 2023", "2023-05-20?"),
    # No day that exists.
    ("Fica para a quinta sexta de fevereiro.", "quinta sexta de fevereiro", "none"),
])
def test_the_line_prints_the_reading_in_iso_8601(text, phrase, reading):
    assert (phrase, reading) in readings(text)


def test_a_library_phrase_past_the_calendar_is_out_of_range():
    out = subprocess.run([PROGRAM, "--today", "262142-12-31", "--json"], input="amanhã\n".encode(),
                         capture_output=True)
    (o,) = [json.loads(line) for line in out.stdout.decode().splitlines()]
    assert (o["date"], o["status"], o["interval"]) == (None, "out_of_range", None)
    assert subprocess.run([PROGRAM, "--today", "262142-12-31"], input="amanhã\n".encode(),
                          capture_output=True).stdout == "1:1: amanhã out-of-range\n".encode()


MEMBERS = ["path", "line", "column", "start", "end", "text", "kind", "fields", "expr", "date", "interval", "grain",
           "time", "time_end", "status", "repeats", "open_start", "open_end", "inconsistent", "ambiguous",
           "alternatives"]


def test_json_keeps_date_and_adds_the_reading():
    friday, week, hours = objects("Vejo você na sexta, na semana que vem, das 9h às 18h.")[:3]
    for o in (friday, week, hours):
        assert list(o) == MEMBERS
    # A bare weekday: the library's day, the last one before as an alternative.
    assert friday["kind"] == "library" and friday["expr"] == {"kind": "ThisWeekWeekday", "weekday": "Friday"}
    assert (friday["date"], friday["status"], friday["grain"], friday["ambiguous"]) == (
        "2024-05-17", "date", "day", True)
    assert friday["interval"] == {"start": "2024-05-17", "end": "2024-05-18"}
    assert [a["date"] for a in friday["alternatives"]] == ["2024-05-10"]
    assert list(friday["alternatives"][0]) == ["date", "interval", "grain", "time"]
    # A week: days but not one.
    assert (week["kind"], week["expr"], week["date"], week["status"], week["grain"]) == (
        "period", None, None, "interval", "week")
    assert week["interval"] == {"start": "2024-05-20", "end": "2024-05-27"} and week["alternatives"] == []
    # A time range.
    assert (hours["kind"], hours["time"], hours["time_end"], hours["grain"]) == ("time_range", "09:00", "18:00", "hour")
    assert hours["fields"]["hour"] == 9 and hours["fields"]["end_hour"] == 18


def test_flags_of_bounds_repetition_and_inconsistency():
    until, since, every = objects("Aberto até sexta, a partir de segunda e todas as segundas.")
    assert (until["open_start"], until["open_end"], until["repeats"]) == (True, False, False)
    assert (since["open_start"], since["open_end"]) == (False, True)
    assert (every["repeats"], every["date"]) == (True, None)
    (wrong,) = [o for o in objects("Chego na sexta-feira, 20 de maio de 2023.") if "2023" in o["text"]]
    assert (wrong["inconsistent"], wrong["date"]) == (True, "2023-05-20")


def test_an_ordinal_week_and_a_list_of_weekdays_give_their_alternatives():
    (week,) = objects("Viajo na primeira semana de setembro.")
    assert (week["kind"], week["date"], week["grain"], week["ambiguous"]) == ("period", None, "week", True)
    assert week["fields"] == {"month": 9, "within": "month", "period": "week", "number": 1}
    # The week of the first Monday, and last year's for a sentence in the past.
    assert [a["interval"] for a in week["alternatives"]] == [
        {"start": "2024-09-02", "end": "2024-09-09"}, {"start": "2023-09-01", "end": "2023-09-08"}]
    # «quinta» after «terça»: the library's day, and the Thursday after that Tuesday.
    tuesday, thursday = objects("Plantão na terça e na quinta.")
    assert (tuesday["date"], "list_first" in tuesday["fields"]) == ("2024-05-21", False)
    assert thursday["fields"] == {"weekday": "thursday", "list_first": "tuesday", "list_days": 2}
    assert thursday["date"] == "2024-05-16"
    assert [a["date"] for a in thursday["alternatives"]] == ["2024-05-09", "2024-05-23"]


@pytest.mark.parametrize("text, options, day", [
    # «próxima sexta»: the library's day by default, the coming Friday as an option and an alternative.
    ("Vejo você na próxima sexta.", [], "2024-05-24"),
    ("Vejo você na próxima sexta.", ["--next-weekday", "library"], "2024-05-24"),
    ("Vejo você na próxima sexta.", ["--next-weekday", "coming"], "2024-05-17"),
    # A bare weekday: forward by default; the last one in a past-tense sentence with --weekday tense.
    ("No sábado, o time venceu.", [], "2024-05-18"),
    ("No sábado, o time venceu.", ["--weekday", "tense"], "2024-05-11"),
    ("No sábado, o time joga.", ["--weekday", "tense"], "2024-05-18"),
    # A list's weekdays share its tense, the first one too, though the verb be far from it.
    ("Na segunda, na terça, na quarta, na quinta e na sexta, choveu muito.", ["--weekday", "tense"], "2024-05-13"),
    ("Na segunda, na terça, na quarta, na quinta e na sexta, vou correr.", ["--weekday", "tense"], "2024-05-20"),
    # A date without a year: by tense (the next, or the last in the past tense), this year's,
    # the next or the last such day.
    ("Volto em 15 de março", [], "2025-03-15"),
    ("Voltei em 15 de março", [], "2024-03-15"),
    ("Volto em 15 de março", ["--year", "tense"], "2025-03-15"),
    ("Volto em 15 de março", ["--year", "current"], "2024-03-15"),
    ("Volto em 15 de março", ["--year", "next"], "2025-03-15"),
    ("Volto em 15 de março", ["--year", "last"], "2024-03-15"),
    ("Volto em 15 de junho", ["--year", "last"], "2023-06-15"),
])
def test_options_for_the_readings_choices(text, options, day):
    o = objects(text, *options)[0]
    assert o["date"] == day
    others = {o["date"], *(a["date"] for a in o["alternatives"])}
    if "próxima" in text:
        assert others == {"2024-05-17", "2024-05-24"}


def test_time_gives_a_clock_time_already_past_the_next_day_as_an_alternative():
    early, late = objects("às 10h e às 23h", "--time", "11:00")
    assert [a["date"] for a in early["alternatives"]] == ["2024-05-16"]
    assert late["alternatives"] == []
    assert objects("às 10h")[0]["alternatives"] == []


@pytest.mark.parametrize("args, message", [
    (["--forms", "some"], "invalid argument 'some' for --forms (expected all or library)"),
    (["--weekday", "back"], "invalid argument 'back' for --weekday (expected forward or tense)"),
    (["--next-weekday", "near"], "invalid argument 'near' for --next-weekday (expected library or coming)"),
    (["--year", "this"], "invalid argument 'this' for --year (expected tense, current, next or last)"),
    (["--time", "24:00"], "invalid time '24:00' for --time (expected HH:MM, 00:00 to 23:59)"),
    (["--time", "9:30"], "invalid time '9:30' for --time (expected HH:MM, 00:00 to 23:59)"),
])
def test_bad_choices_are_usage_errors(args, message):
    out = run("hoje", *args)
    assert out.returncode == 2 and out.stdout == b""
    assert out.stderr.decode().splitlines()[0] == f"tempiro: {message}"


def test_forms_library_and_every_position_keep_their_output():
    text = "Reunião amanhã às 10h; quando? na próxima sexta, das 9h às 18h."
    library = objects(text, "--forms", "library")
    assert [(o["text"], o["date"]) for o in library] == [("amanhã", "2024-05-16"), ("próxima sexta", "2024-05-24")]
    assert all("kind" not in o and o["expr"]["kind"] for o in library)
    assert [o["text"] for o in objects(text, "--every-position")] == ["amanhã", "qua", "próxima sexta"]
    # The choices are the wide reading's: the library's own reading does not move.
    assert objects(text, "--forms", "library", "--next-weekday", "coming") == library


def covered_with_the_same_day(library, wide):
    """Whether a default phrase holds the library's phrase and, naming one day
    of its own reading of the library's words, names the library's day: not
    so for a range or a repetition, a weekday with the date written beside
    it, or days counted from a weekday, which name other days."""
    for o in wide:
        if o["start"] <= library["start"] and library["end"] <= o["end"]:
            fields = o["fields"]
            own_days = o["date"] is None or any(
                k in fields for k in ("day", "end_day", "end_weekday", "repeats", "from_weekday"))
            return own_days or o["date"] == library["date"]
    return False


# Pieces of text of the library's forms, the other forms around them, the
# traps, and punctuation.
PIECES = ["hoje", "amanhã", "Amanhã", "depois de amanhã", "em 3 dias", "em dois dias", "sexta", "sexta-feira",
          "próxima sexta", "próx. sáb", "nesta quarta", "segunda", "a segunda vez", "primeira segunda de março",
          "às 10h", "10:30", "de manhã", "à noite", "dia 17", "15 de maio", "15/05", "de 2024", "semana que vem",
          "até", "desde", "a partir de", "de", "a", "e", "todas as", "ontem", "Natal", "ter", "quando", "o", "na",
          "segunda quinzena de", "primeira semana do mês", "dois dias antes do", "15-05-24", "seg, ter e qua",
          "um dia depois de", "na véspera de", "em 5-6-24",
          ",", ", dia", "(", ")", ".", "-", "/", " ", " ", "\t", "\n"]


def random_texts(seed, count):
    rng = random.Random(seed)
    for _ in range(count):
        yield "".join(rng.choice(PIECES) + rng.choice(["", " ", " ", " "]) for _ in range(rng.randrange(1, 30)))


SENTENCES = [
    "A reunião foi marcada para amanhã às 10h, na sala 3.",
    "Chego sexta-feira, dia 17, às 10:30 (ou no sábado de manhã).",
    "De segunda a sexta, das 8h às 17h; aos sábados até meio-dia.",
    "Hoje em dia ninguém lê; hoje à noite, porém, tem sarau.",
    "Na próxima sexta, ou em três dias, entrego o relatório de 15/05.",
    "Foi a segunda vez que o prazo venceu na primeira segunda de junho.",
]


def test_every_phrase_of_the_library_reading_is_in_the_default_one(tmp_path):
    texts = list(random_texts(5, 300)) + SENTENCES
    paths = []
    for k, text in enumerate(texts):
        path = tmp_path / f"{k:04}.txt"
        path.write_text(text, encoding="utf-8")
        paths.append(path)

    def by_path(*args):
        out = subprocess.run([PROGRAM, "--json", *TODAY, "-H", *args, *map(str, paths)], capture_output=True)
        found = {str(p): [] for p in paths}
        for line in out.stdout.decode().splitlines():
            o = json.loads(line)
            found[o["path"]].append(o)
        return found

    library, wide = by_path("--forms", "library"), by_path()
    assert sum(map(len, library.values())) > 300
    for path, phrases in library.items():
        for o in phrases:
            assert covered_with_the_same_day(o, wide[path]), (o, wide[path])


def test_threads_and_pieces_give_the_same_output(tmp_path):
    # Phrases that hold commas, brackets, slashes and colons, which cut a
    # text for the library's scans and may not for this one.
    line = "Chego sexta-feira, dia 17, às 10:30 (ou 18/05); de segunda a sexta, das 9h às 18h! Amanhã, ontem."
    for joint in ("\n", " "):
        path = tmp_path / "big.txt"
        path.write_text(joint.join([line] * 3000) + "\n", encoding="utf-8")
        one = subprocess.run([PROGRAM, "--json", *TODAY, "-j", "1", path], capture_output=True).stdout
        assert one.count(b"\n") == 3000 * len(objects(line))
        for jobs, piece in [(4, 4096), (8, 4099), (3, 5003)]:
            many = subprocess.run([PROGRAM, "--json", *TODAY, "-j", str(jobs), "--block-size", str(piece), path],
                                  capture_output=True).stdout
            assert one == many, (joint, jobs, piece)


def test_counts_paths_quiet_and_max_count(tmp_path):
    text = "Amanhã às 10h, na semana que vem, até sexta.\n"
    (tmp_path / "a.txt").write_text(text, encoding="utf-8")
    (tmp_path / "b.txt").write_text("nada aqui\n", encoding="utf-8")
    n = len(objects(text))
    assert n == 3
    assert run(b"", "-c", tmp_path / "a.txt").stdout == f"{n}\n".encode()
    assert run(b"", "-l", tmp_path / "a.txt", tmp_path / "b.txt").stdout == f"{tmp_path / 'a.txt'}\n".encode()
    assert run(text, "-q").returncode == 0 and run("nada", "-q").returncode == 1
    assert len(run(text, "-m", "2").stdout.splitlines()) == 2


def test_paths_nul_bytes_and_colours_frame_the_reading(tmp_path):
    path = tmp_path / "a.txt"
    path.write_text("Reunião amanhã às 10h.\n", encoding="utf-8")
    plain = run(b"", "-H", path).stdout
    assert plain == f"{path}:1:9: amanhã às 10h 2024-05-16T10:00\n".encode()
    assert run(b"", "-H", "-Z", path).stdout == plain.replace(b":", b"\0", 1)
    coloured = run(b"", "-H", "--color=always", path).stdout
    assert re.sub(rb"\x1b\[[0-9;]*[mK]", b"", coloured) == plain
    assert re.search(rb"\x1b\[[0-9;]*[mK] 2024-05-16T10:00\n$", coloured)  # the reading itself plain


def test_ignore_case_folds_every_capital():
    assert readings("AMANHÃ ÀS 10H e HOJE À NOITE", "-i") == [
        ("AMANHÃ ÀS 10H", "2024-05-16T10:00"), ("HOJE À NOITE", "2024-05-15T18:00/2024-05-16T00:00")]
    assert "AMANHÃ ÀS 10H" not in [t for t, _ in readings("AMANHÃ ÀS 10H e HOJE À NOITE")]


BROKEN = [b"\x80", b"\xc3", b"\xe2\x82", b"\xf0\x9f\x98", b"\xc0\xaf", b"\xed\xa0\x80", b"\xff"]


@settings(max_examples=150, deadline=None)
@given(st.lists(st.one_of(st.sampled_from(PIECES).map(str.encode), st.sampled_from(BROKEN)), max_size=40))
def test_broken_utf8_reads_as_the_replaced_text(parts):
    raw = b"".join(parts)
    replaced = raw.decode("utf-8", "replace").encode()
    keep = ("text", "line", "column", "kind", "fields", "date", "interval", "time", "alternatives")
    from_raw = objects(raw)
    assert [[o[k] for k in keep] for o in from_raw] == [[o[k] for k in keep] for o in objects(replaced)]
    for o in from_raw:
        assert raw[o["start"]:o["end"]].decode() == o["text"]


# A word that leads a number («às», «em») may follow a mark with no blank
# between: an opening quote, a dash, the character that replaces a broken
# one, or the broken byte itself. The number is read as after a blank.
GLUED = ["“".encode(), "—".encode(), "\ufffd".encode(), b"\x80", "«".encode()]


@pytest.mark.parametrize("words, phrase, reading", [
    ("às 10", "às 10", "2024-05-15T10:00"), ("em 5-6-24", "5-6-24", "2024-06-05")])
def test_a_lead_word_glued_to_a_mark_before_it(words, phrase, reading):
    lines = [b"Ele disse " + mark + words.encode() + b", e saiu." for mark in GLUED]
    assert readings(b"\n".join(lines)) == [(phrase, reading)] * len(GLUED)


# A byte that continues no character, at a line's start or before a word
# further on, is a character of its own, read as the one that replaces it:
# a year alone at a line's start is a date, after a mark it is not.
@pytest.mark.parametrize("line", [b"2024 foi bom", b"No ano 2024 foi bom", b"em 2024 foi bom"])
def test_a_broken_byte_reads_as_its_replacement(line):
    for before in (b"", b"xx " * 20):
        for broken in (b"\x80 ", b"\x80\xbf ", b"\xa9"):
            replaced = broken.decode("utf-8", "replace").encode()
            assert readings(before + broken + line) == readings(before + replaced + line), (before, broken)
