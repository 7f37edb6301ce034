"""The command-line program `tempiro`, driven as a user drives it."""

import datetime
import importlib.metadata
import json
import os
import pathlib
import random
import subprocess
import sys

import pytest

from helpers import (BROKEN, NOW, PIECES, PROGRAM, TODAY, expected_place, extract, json_lines, parse, random_text,
                     run, terminal_output, write)

pytestmark = pytest.mark.skipif(PROGRAM is None, reason="the tempiro program is not installed")


def test_phrases_are_those_of_extract_all_with_their_places(tmp_path):
    rng = random.Random(12)
    texts = [b"", "Vejo você amanhã às 10h.\nE em três dias, na próxima sexta.".encode()]
    texts += [random_text(rng, rng.randrange(1, 60)) for _ in range(150)]
    paths = [write(tmp_path, f"{i}.txt", raw) for i, raw in enumerate(texts)]
    result = run("--json", "--every-position", *TODAY, *paths)
    assert result.returncode == 0 and result.stderr == b""
    found = {}
    for obj in json_lines(result.stdout):
        found.setdefault(obj["path"], []).append(obj)
    for path, raw in zip(paths, texts):
        objects = found.get(str(path), [])
        expected = extract(raw.decode("utf-8", "replace"))
        assert [parse(o["text"]) for o in objects] == expected, raw
        for o in objects:
            assert raw[o["start"]:o["end"]].decode("utf-8") == o["text"]
            assert (o["line"], o["column"]) == expected_place(raw, o["start"])
        dates = [o["date"] if o["status"] == "date" else o["status"] for o in objects]
        wanted = []
        for e in expected:
            try:
                day = e.relative_to(NOW)
                wanted.append(day.isoformat() if day else "no_date")
            except OverflowError:
                wanted.append("out_of_range")
        assert dates == wanted, raw


def test_line_output(tmp_path):
    path = write(tmp_path, "notas.txt",
                 "Reunião amanhã.\n\tação: «em 3 dias»\n😀 quinta sexta de fevereiro, em 99999999999 dias\n")
    result = run("--every-position", *TODAY, path)
    assert result.returncode == 0
    lines = ["1:9: amanhã 2024-05-16", "2:9: em 3 dias 2024-05-18", "3:3: quinta sexta de fevereiro none",
             "3:30: em 99999999999 dias out-of-range"]
    # One input that is no directory: without its path, as grep prints it.
    assert result.stdout.decode("utf-8").splitlines() == lines
    assert run("--every-position", *TODAY, path, path).stdout.decode("utf-8").splitlines() == [
        f"{path}:{line}" for line in lines * 2]


@pytest.mark.parametrize("today, text, date", [
    ("2024-05-15", "amanhã", "2024-05-16"),
    ("2024-02-28", "amanhã", "2024-02-29"),
    ("9999-12-31", "amanhã", "+10000-01-01"),
    ("-0001-12-31", "amanhã", "0000-01-01"),
    ("+262142-12-31", "amanhã", "out-of-range"),
])
def test_today_and_date_forms(today, text, date):
    result = run("--today", today, stdin=text.encode())
    assert result.stdout.decode().split() == ["1:1:", text, date]


def test_default_today_is_the_local_date():
    result = run(stdin="hoje".encode())
    assert result.stdout.decode().split()[-1] in {
        datetime.date.today().isoformat(), (datetime.date.today() - datetime.timedelta(1)).isoformat()}


@pytest.mark.parametrize("text, expr", [
    ("depois de amanhã", {"kind": "RelativeDay", "day": "DayAfterTomorrow"}),
    ("em 18446744073709551615 dias", {"kind": "InNDays", "count": 18446744073709551615}),
    ("esta sexta", {"kind": "ThisWeekWeekday", "weekday": "Friday"}),
    ("próx. sáb", {"kind": "NextWeekWeekday", "weekday": "Saturday"}),
    ("quinta sexta de fevereiro",
     {"kind": "OrdinalWeekdayOfMonth", "ordinal": "Fifth", "weekday": "Friday", "month": "February"}),
])
def test_json_expression(text, expr):
    result = run("--json", *TODAY, stdin=f"é {text}".encode())
    [obj] = json_lines(result.stdout)
    assert obj["expr"] == expr
    assert (obj["path"], obj["line"], obj["column"], obj["start"], obj["text"]) == ("-", 1, 3, 3, text)
    assert obj["end"] == 3 + len(text.encode())


def test_json_date_statuses_and_odd_paths(tmp_path):
    path = write(tmp_path, 'a "b"\\\tc.txt', "hoje quinta sexta de fevereiro em 99999999999 dias")
    objects = json_lines(run("--json", *TODAY, path).stdout)
    assert [(o["path"], o["date"], o["status"]) for o in objects] == [
        (str(path), "2024-05-15", "date"), (str(path), None, "no_date"), (str(path), None, "out_of_range")]


@pytest.mark.parametrize("text, kept", [
    ("hoje", ["hoje"]),
    ("(hoje), amanhã.", ["hoje", "amanhã"]),
    ("xhoje hojex 3hoje hoje3", []),
    ("quando arquivo", []),
    ("éhoje hojeé Çhoje hojeÿ ǅhoje", []),           # Latin-1 and Latin Extended letters
    ("hoje\u0301 ªhoje hojeº µhoje", []),             # combining mark, ordinal indicators, micro
    ("×hoje÷ «hoje» —hoje… 😀hoje 中hoje", ["hoje"] * 5),  # not letters
    ("seg. sexta-feira próx. sáb", ["seg.", "sexta-feira", "próx. sáb"]),
    ("em 3 diasx em 3 dias", ["em 3 dias"]),
])
def test_whole_words(text, kept):
    # The exact scan with the whole-word filter, as -w was before the prose scan.
    result = run("--json", "--every-position", "-w", *TODAY, stdin=text.encode())
    assert [o["text"] for o in json_lines(result.stdout)] == kept
    assert result.returncode == (0 if kept else 1)


def test_whole_words_beside_broken_utf8_and_line_breaks():
    data = b"\xffhoje\xc3 x\nhoje\r\n\xe2\x82amanh\xc3\xa3\xe2"
    result = run("--json", "--whole-words", *TODAY, stdin=data)
    assert [(o["line"], o["column"], o["text"]) for o in json_lines(result.stdout)] == [
        (1, 2, "hoje"), (2, 1, "hoje"), (3, 2, "amanhã")]


@pytest.mark.parametrize("data, places", [
    (b"\xc3hoje", [(1, 2)]),            # a lead whose continuation is missing
    (b"\xe2\x82hoje", [(1, 2)]),        # a cut three-byte sequence is one character
    (b"\xf0\x9f\x98amanh\xc3\xa3", [(1, 2)]),
    (b"\x80\x80hoje", [(1, 3)]),        # each stray continuation byte is one
    (b"\xed\xa0\x80hoje", [(1, 4)]),    # a surrogate: three characters
    (b"hoje\xc3", [(1, 1)]),            # cut at the end of the input
    (b"\xc3\nhoje", [(2, 1)]),
])
def test_broken_utf8_hides_no_phrase(data, places):
    result = run("--json", *TODAY, stdin=data)
    assert result.returncode == 0
    assert [(o["line"], o["column"]) for o in json_lines(result.stdout)] == places


def test_broken_utf8_at_every_alignment(tmp_path):
    # Well-formed text is checked many bytes at a time; a broken sequence, or
    # a two-byte character, may fall on any byte of a block.
    texts = []
    for broken in [*BROKEN, b"\xc3\xa3"]:
        for before in range(40):
            lead = ("aé" * 40).encode()[:before]
            texts.append(lead + broken + "hojeé".encode() * 5 + broken + b"amanh\xc3\xa3")
    paths = [write(tmp_path, f"{i}.txt", raw) for i, raw in enumerate(texts)]
    objects = json_lines(run("--json", "--every-position", *TODAY, *paths).stdout)
    got = {}
    for o in objects:
        got.setdefault(o["path"], []).append((o["start"], o["column"]))
    for path, raw in zip(paths, texts):
        decoded = raw.decode("utf-8", "replace")
        assert len(extract(decoded)) == len(got[str(path)]) == 6
        assert all(expected_place(raw, start)[1] == column for start, column in got[str(path)])


def test_count_and_quiet(tmp_path):
    a = write(tmp_path, "a.txt", "hoje e amanhã\nquando")
    b = write(tmp_path, "b.txt", "nada de datas")
    result = run("-c", "--every-position", a, b)
    assert (result.returncode, result.stdout.decode()) == (0, f"{a}:3\n{b}:0\n")
    assert run("--count", "-w", a).stdout.decode() == "2\n"
    assert json_lines(run("-c", "--json", b).stdout) == [{"path": str(b), "count": 0}]
    assert (run("-c", b).returncode, run(b).returncode, run(b).stdout) == (1, 1, b"")
    assert run("-c", b).stdout == b"0\n"
    for args in (["-q", a, b], ["-q", b, a], ["--quiet", "-c", a]):
        result = run(*args)
        assert (result.returncode, result.stdout, result.stderr) == (0, b"", b"")
    assert run("-q", b).returncode == 1


def test_standard_input(tmp_path):
    a = write(tmp_path, "a.txt", "hoje")
    result = run("-c", a, "-", stdin="amanhã e hoje".encode())
    assert result.stdout.decode() == f"{a}:1\n-:2\n"
    assert run("-c", stdin=b"hoje").stdout == b"1\n"


def test_errors_name_the_input_and_the_rest_is_scanned(tmp_path):
    a = write(tmp_path, "a.txt", "hoje")
    missing, not_dir = tmp_path / "missing.txt", a / "x"
    result = run("-c", missing, a, tmp_path, not_dir)
    assert result.returncode == 2
    assert result.stdout.decode() == f"{a}:1\n"
    assert result.stderr.decode().splitlines() == [
        f"tempiro: {missing}: No such file or directory",
        f"tempiro: {tmp_path}: is a directory (use -r to read it)",
        f"tempiro: {not_dir}: Not a directory",
    ]
    # Only a phrase found makes -q succeed despite the errors.
    assert run("-q", missing, a).returncode == 0
    assert run("-q", missing).returncode == 2


@pytest.mark.skipif(not hasattr(os, "geteuid") or os.geteuid() == 0, reason="root reads any file")
def test_unreadable_file(tmp_path):
    a = write(tmp_path, "a.txt", "hoje")
    a.chmod(0)
    result = run(a)
    assert (result.returncode, result.stderr.decode()) == (2, f"tempiro: {a}: Permission denied\n")


@pytest.mark.skipif(sys.platform == "win32", reason="no descriptor limit to set")
@pytest.mark.parametrize("jobs", ["1", "4"])
def test_recursive_holds_few_descriptors_open(tmp_path, jobs):
    # A file in each of many folders, under a limit of descriptors far below
    # their number: each folder is closed once its files are read.
    import resource
    for i in range(300):
        write(tmp_path, f"d/{i:03d}/a.txt", "hoje")
    write(tmp_path, "d/000/b.txt", "amanhã")

    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (48, 48))
    result = subprocess.run([PROGRAM, "-r", "-c", "-j", jobs, tmp_path / "d"], capture_output=True, timeout=60,
                            preexec_fn=limit)
    assert (result.returncode, result.stderr) == (0, b"")
    assert result.stdout.decode().splitlines() == [f"{tmp_path / 'd' / '000' / 'a.txt'}:1",
                                                   f"{tmp_path / 'd' / '000' / 'b.txt'}:1"] + [
        f"{tmp_path / 'd' / f'{i:03d}' / 'a.txt'}:1" for i in range(1, 300)]


@pytest.mark.parametrize("files", [12, 4200])  # sized as each folder is listed, and by all threads after
def test_recursive_reads_each_file_to_its_size(tmp_path, files):
    # Files of different sizes in one folder, one of them cut into pieces:
    # a size read wrong or taken from another file shows in the counts.
    counts = {f"{i:04d}.txt": i % 7 for i in range(files)}
    for name, count in counts.items():
        write(tmp_path, f"d/{name}", "hoje, " * count)
    counts["big.txt"] = 3000
    write(tmp_path, "d/big.txt", "amanhã\n" * 3000)
    for jobs in ["1", "4"]:
        result = run("-r", "-c", "-j", jobs, "--block-size", "4096", tmp_path / "d")
        assert (result.returncode, result.stderr) == (0, b"")
        assert result.stdout.decode().splitlines() == [f"{tmp_path / 'd' / name}:{count}"
                                                       for name, count in sorted(counts.items())]


def test_recursive_skips_binary_files(tmp_path):
    write(tmp_path, "d/b.txt", "amanhã")
    write(tmp_path, "d/a.txt", "hoje")
    write(tmp_path, "d/sub/c.txt", "em 3 dias")
    write(tmp_path, "d/image.bin", b"\x89PNG\x00hoje")
    write(tmp_path, "d/late.bin", b"hoje" * 3000 + b"\x00")  # the NUL lies past 8 KiB
    result = run("-r", "-c", "--every-position", tmp_path / "d")
    d = tmp_path / "d"
    assert result.returncode == 0, result.stderr
    assert result.stdout.decode().splitlines() == [
        f"{d / 'a.txt'}:1", f"{d / 'b.txt'}:1", f"{d / 'late.bin'}:3000", f"{d / 'sub' / 'c.txt'}:1"]
    # A file named on the command line is read whatever it holds.
    assert run("-c", d / "image.bin").stdout.decode() == "1\n"
    # A binary file is left out whole, in pieces on threads too, and -L does not name it.
    write(tmp_path, "d/many.bin", b"\x00" + b"hoje\n" * 5000)
    pieces = run("-r", "-c", "--every-position", "-j4", "--block-size", "4096", d)
    assert (pieces.stdout, pieces.returncode) == (result.stdout, 0)
    assert run("-r", "-L", "--every-position", d).stdout == b""


@pytest.mark.parametrize("args, message", [
    (["--frobnicate"], "unknown option '--frobnicate'"),
    (["-x"], "unknown option '-x'"),
    (["--today", "2024-02-30"],
     "invalid date '2024-02-30' for --today (expected YYYY-MM-DD, years -262143 to 262142)"),
    (["--today=15/05/2024"],
     "invalid date '15/05/2024' for --today (expected YYYY-MM-DD, years -262143 to 262142)"),
    (["--today"], "option '--today' needs a value"),
    (["-j", "0"], "invalid number of jobs '0' (expected 1 to 1024)"),
    (["-jx"], "invalid number of jobs 'x' (expected 1 to 1024)"),
    (["--count=yes"], "option '--count' takes no value"),
    (["--block-size", "-1"], "invalid block size '-1' (expected at least 4096 bytes)"),
])
def test_usage_errors(args, message):
    result = run(*args, stdin=b"hoje")
    assert (result.returncode, result.stdout) == (2, b"")
    assert result.stderr.decode() == f"tempiro: {message}\nTry 'tempiro --help' for more information.\n"


def test_option_forms(tmp_path):
    path = write(tmp_path, "-hoje.txt", "hoje amanhã xhoje")
    expected = "2\n"
    for args in (["-cwj2", path], ["-c", "-w", "--jobs=2", "--", path], ["--whole-words", "-cj", "2", path]):
        assert run(*args).stdout.decode() == expected
    with_dash = run("-c", "--every-position", "--", "-hoje.txt", cwd=tmp_path)
    assert with_dash.stdout.decode() == "3\n"


def test_help_and_version():
    help_ = run("--help")
    assert help_.returncode == 0 and help_.stdout.startswith(b"Usage: tempiro [OPTIONS] [FILE...]")
    for option in ("--today", "--json", "--whole-words", "--count", "--quiet", "--recursive",
                   "--jobs", "--block-size", "--help", "--version"):
        assert option.encode() in help_.stdout
    version = run("-V")
    assert (version.returncode, version.stdout.decode()) == (
        0, f"tempiro {importlib.metadata.version('tempiro')}\n")


@pytest.mark.skipif(not pathlib.Path("/dev/full").exists(), reason="needs /dev/full")
def test_write_error_is_an_error():
    with open("/dev/full", "wb") as full:
        result = subprocess.run([PROGRAM], input=b"hoje\n" * 100000, stdout=full, stderr=subprocess.PIPE)
    assert (result.returncode, result.stderr) == (2, b"tempiro: write error: No space left on device\n")


def test_long_text_with_broken_utf8_in_some_stretches(tmp_path):
    # Long well-formed stretches, one stretch where leads cut short hide the
    # phrase after them from a scan that trusts lead bytes, and lines longer
    # than 64 KiB: the same phrases and places as for short texts.
    rng = random.Random(7)
    clean = "Até amanhã, em três dias e na próxima sexta.\n".encode() * 1500
    broken = b"".join(rng.choice([b"\xe2hoje ", b"\xf0\x9famanh\xc3\xa3 ", b"\xc3\n", b"x "])
                      for _ in range(1500))
    no_feed = ("hoje é " * 10000).encode()
    raw = clean + broken + clean + no_feed + b"\n" + broken + no_feed
    path = write(tmp_path, "long.txt", raw)
    objects = json_lines(run("--json", *TODAY, "--forms", "library", "--block-size", 1 << 30, path).stdout)
    assert [parse(o["text"]) for o in objects] == extract(raw.decode("utf-8", "replace"))
    assert all((o["line"], o["column"]) == expected_place(raw, o["start"])
               for o in objects[::97] + objects[-3:])


# Texts built to stress the splits: lines of every length around the block
# sizes used, lines longer than a block, phrases and multi-byte characters
# and broken sequences just before and after line feeds, CRLF, empty lines,
# no final line feed.
def split_stress_text(rng):
    lines = []
    for i in range(400):
        kind = i % 8
        if kind == 0:
            lines.append(b"")
        elif kind == 1:
            lines.append(random_text(rng, rng.randrange(40, 120)))
        elif kind == 5 and i % 40 == 5:
            lines.append(random_text(rng, rng.randrange(1500, 3000)))  # longer than a block
        elif kind == 2:
            lines.append(rng.choice(BROKEN) + "amanhã".encode() + rng.choice(BROKEN))
        elif kind == 3:
            lines.append("é hoje\r".encode())
        else:
            lines.append(random_text(rng, rng.randrange(0, 6)))
    return b"\n".join(lines) + b"hoje"


@pytest.mark.parametrize("mode", [["--json"], [], ["-c", "-w"], ["--json", "-w"]])
def test_threads_and_splits_give_the_one_thread_output(tmp_path, mode):
    rng = random.Random(3)
    big = [write(tmp_path, f"big{i}.txt", split_stress_text(rng)) for i in range(2)]
    small = [write(tmp_path, f"s{i}.txt", random_text(rng, 30)) for i in range(20)]
    # Lines longer than a piece: the stress text twice over with its line
    # feeds made blanks, and once with every other one a comma.
    one_line = write(tmp_path, "line.txt", (split_stress_text(rng) * 2).replace(b"\n", b" "))
    commas = write(tmp_path, "commas.txt", split_stress_text(rng).replace(b"\n", b",", 150))
    paths = [big[0], *small[:10], one_line, big[1], *small[10:], commas]
    reference = run(*mode, *TODAY, "-j1", *paths)
    assert reference.returncode == 0 and reference.stdout
    for jobs, block in [(1, 4096), (3, 4097), (8, 5000), (16, 9999), (4, 65536), (3, 5003), (16, 9000)]:
        result = run(*mode, *TODAY, "-j", jobs, "--block-size", block, *paths)
        assert result.stdout == reference.stdout, (jobs, block)
        assert result.returncode == 0 and result.stderr == b""


def test_progress_only_on_a_terminal_and_for_large_inputs(tmp_path):
    pty = pytest.importorskip("pty")
    line = "Vejo você amanhã, ou em três dias.\n".encode()
    big = write(tmp_path, "big.txt", line * ((65 << 20) // len(line) + 1))
    small = write(tmp_path, "small.txt", line)
    plain = run("-c", big)
    assert plain.stderr == b""
    leader, follower = pty.openpty()
    try:
        for path, shown in ((big, True), (small, False)):
            result = subprocess.run([PROGRAM, "-c", path], stdout=subprocess.PIPE, stderr=follower, timeout=120)
            assert result.stdout == f"{2 * (big.stat().st_size // len(line)) if shown else 2}\n".encode()
            shown_text = terminal_output(leader, follower)
            assert (b"% of 65 MiB" in shown_text) == shown
            if shown:
                assert shown_text.endswith(b"\r\x1b[K")
        # Found under -r by one thread too, which otherwise sizes a file only when it opens it.
        subprocess.run([PROGRAM, "-r", "-c", "-j", "1", tmp_path], stdout=subprocess.PIPE, stderr=follower, timeout=120)
        assert b"% of 65 MiB" in terminal_output(leader, follower)
    finally:
        os.close(leader)
        os.close(follower)


@pytest.mark.parametrize("block", [4096, 4097, 10000, 1 << 20, (1 << 64) - 1])  # the last: no split at all
def test_streams_are_read_in_chunks_with_the_same_result(tmp_path, block):
    data = split_stress_text(random.Random(5))
    path = write(tmp_path, "s.txt", data)
    from_file = run("--json", *TODAY, path).stdout.decode().replace(json.dumps(str(path)), '"-"')
    result = run("--json", *TODAY, "--block-size", block, stdin=data)
    assert result.stdout.decode() == from_file and result.returncode == 0


def test_the_readme_session_prints_what_it_shows(tmp_path):
    readme = (pathlib.Path(__file__).parent.parent / "README.md").read_text(encoding="utf-8")
    section = readme.split("## Command-line tool", 1)[1]
    session = section.split("```sh\n", 1)[1].split("```", 1)[0]
    commands = []  # each "$ " line with the lines it shows
    for line in session.splitlines():
        if line.startswith("$ "):
            commands.append((line[2:], []))
        else:
            commands[-1][1].append(line)
    assert len(commands) >= 4
    env = dict(os.environ, PATH=f"{pathlib.Path(PROGRAM).parent}{os.pathsep}{os.environ['PATH']}")
    for command, shown in commands:
        result = subprocess.run(["bash", "-c", command], cwd=tmp_path, env=env,
                                capture_output=True, timeout=60)
        assert result.stdout.decode().splitlines() == shown, command
