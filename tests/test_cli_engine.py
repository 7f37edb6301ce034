"""The program's reading and running: pieces cut inside long lines, streams
read as data arrives, files that change under it, failed writes, the grep
conventions that the engine carries out."""

import bisect
import os
import random
import select
import signal
import subprocess
import sys
import threading

import pytest
import tempiro_prose as prose

from helpers import BROKEN, PROGRAM, TODAY, expected_place, extract, json_lines, parse, random_text, run, write

pytestmark = pytest.mark.skipif(PROGRAM is None, reason="the tempiro program is not installed")

MIN_PIECE = 4096


def long_line_text(rng, size):
    """One line of `size` bytes or so: phrases, words and blanks with no
    line feed, now and then a broken sequence, so that pieces begin inside
    phrases, inside characters and inside broken sequences."""
    words = ["hoje", "amanhã", "em  3\tdias", "próx. sáb", "primeira segunda de janeiro",
             "em 000000000000000000007 dias", "ação", "é", "😀", "quando", "xhoje", "   "]
    parts, length = [], 0
    while length < size:
        part = (rng.choice(BROKEN) if rng.random() < 0.05 else rng.choice(words).encode()) + b" "
        parts.append(part)
        length += len(part)
    return b"".join(parts)


def test_lines_longer_than_a_piece_give_the_one_thread_output(tmp_path):
    rng = random.Random(11)
    raw = (long_line_text(rng, 5 * MIN_PIECE + 123) + b"\n" + random_text(rng, 200) + b"\n"
           + long_line_text(rng, 3 * MIN_PIECE) + b",hoje," + long_line_text(rng, MIN_PIECE))
    path = write(tmp_path, "long.txt", raw)
    reference = run("--every-position", "--json", *TODAY, "-j1", path)
    objects = json_lines(reference.stdout)
    assert [parse(o["text"]) for o in objects] == extract(raw.decode("utf-8", "replace"))
    assert all((o["line"], o["column"]) == expected_place(raw, o["start"]) for o in objects)
    # The prose scan too, whose rules read the words around a phrase across cuts.
    for mode in (["--json"], [], ["-c"], ["-i", "--json"], ["--every-position", "--json"],
                 ["--every-position", "-c"], ["--every-position", "-c", "-w"]):
        one = run(*mode, *TODAY, "-j1", path)
        for jobs, piece in [(2, MIN_PIECE), (3, MIN_PIECE), (8, MIN_PIECE + 1), (16, 5000), (4, 3 * MIN_PIECE - 7)]:
            result = run(*mode, *TODAY, "-j", jobs, "--block-size", piece, path)
            assert (result.stdout, result.stderr, result.returncode) == (one.stdout, b"", 0), (mode, jobs, piece)


def test_columns_after_a_cut_inside_a_line_of_wide_characters(tmp_path):
    # Pieces begin inside a line whose characters before the next phrase
    # are two, three and four bytes long: the column counts characters from
    # the line's start in an earlier piece, however far back it began.
    line = ("ação, " * 900 + "😀; " * 700 + "hoje, " + "é, " * 1500 + "amanhã\n").encode()
    raw = b"sem data\n" + line + ("útil; " * 1200 + "em 3 dias\n").encode() + line
    path = write(tmp_path, "wide.txt", raw)
    one = run("--json", *TODAY, "-j1", path)
    objects = json_lines(one.stdout)
    assert len(objects) == 5
    assert all((o["line"], o["column"]) == expected_place(raw, o["start"]) for o in objects)
    # The wide reading cuts at line feeds only; the library's forms anywhere.
    for mode in (["--forms", "library", "--json"], ["--forms", "library"], ["--every-position"]):
        one = run(*mode, *TODAY, "-j1", path)
        for jobs, piece in [(2, MIN_PIECE), (8, MIN_PIECE), (8, MIN_PIECE + 3), (3, 2 * MIN_PIECE - 1)]:
            result = run(*mode, *TODAY, "-j", jobs, "--block-size", piece, path)
            assert (result.stdout, result.stderr, result.returncode) == (one.stdout, b"", 0), (mode, jobs, piece)


def test_a_piece_that_owns_no_text_reads_no_further(tmp_path):
    # A long stretch where no cut can be made: every piece but the first
    # finds no cut before its end, and the first reads it all.
    raw = b"hoje" + b"a" * (40 * MIN_PIECE) + b" amanh\xc3\xa3"
    path = write(tmp_path, "one.txt", raw)
    start = len(raw) - len(" amanhã".encode()) + 1
    for jobs in (1, 8):
        assert run("-c", *TODAY, "-j", jobs, "--block-size", MIN_PIECE, path).stdout == b"1\n"
        objects = json_lines(run("--json", *TODAY, "-j", jobs, "--block-size", MIN_PIECE, path).stdout)
        assert [(o["text"], o["start"], o["line"], o["column"]) for o in objects] == [("amanhã", start, 1, start + 1)]
    assert run("--every-position", "-c", "-j8", "--block-size", MIN_PIECE, path).stdout == b"2\n"
    assert run("-c", "-j8", "--block-size", MIN_PIECE, path).stdout == b"1\n"  # «hoje» ends no word


def test_lines_thick_with_phrases_read_as_one_scan_of_the_text(tmp_path):
    # Where phrases are dense the stream is fed a read in parts, and a piece
    # that ends before the pieces ahead of it leaves its phrases to the
    # printer: phrases, fields, places and -m as one scan of the whole text.
    lines = ["chego amanhã às 9h", "foi no dia 2 de junho", "nada por aqui", "ontem à noite",
             "de segunda a sexta, das 8h às 17h", "volto em 3 dias", "até sexta-feira (21)", "ação", "😀 hoje"]
    rng = random.Random(5)
    text = "".join(rng.choice(lines) + "\n" for _ in range(7000))
    raw = text.encode()
    path = write(tmp_path, "dense.txt", raw)
    # (The module names a library phrase's fields, where the JSON has its expression.)
    expected = [(m.text, m.byte_start, m.byte_end, m.kind, dict(m.fields) if m.kind != "library" else {})
                for m in prose.findall(text)]
    assert len(expected) > 6000
    feeds = [i for i, byte in enumerate(raw) if byte == 10]

    def place(start):
        line = bisect.bisect_left(feeds, start)
        begin = feeds[line - 1] + 1 if line else 0
        return line + 1, len(raw[begin:start].decode()) + 1

    for jobs, piece in [(1, 1 << 30), (8, MIN_PIECE), (3, 5 * MIN_PIECE + 1)]:
        got = json_lines(run("--json", *TODAY, "-j", jobs, "--block-size", piece, path).stdout)
        assert [(o["text"], o["start"], o["end"], o["kind"], o["fields"]) for o in got] == expected, (jobs, piece)
        assert [(o["line"], o["column"]) for o in got] == [place(o["start"]) for o in got], (jobs, piece)
        assert run("-c", "-j", jobs, "--block-size", piece, path).stdout == f"{len(expected)}\n".encode()
        for n in (1, 900):
            first = json_lines(run("-m", n, "--json", *TODAY, "-j", jobs, "--block-size", piece, path).stdout)
            assert first == got[:n], (jobs, piece, n)


def test_the_smaller_pieces_at_the_end_of_a_run_read_as_one_thread(tmp_path):
    # With several threads the pieces of a run's last bytes shrink, to 1 MiB
    # at least, across the files still to read: a file of some MiB, then a
    # smaller one that is cut too, then one left whole.
    rng = random.Random(23)
    lines = ["chego amanhã às 9h, ", "foi no dia 2 de junho\n", "em 3 dias (talvez)\n"]
    lines += ["nada por aqui; ", "ação\n"] * 20
    big = "".join(rng.choice(lines) for _ in range(550_000)).encode()
    paths = [write(tmp_path, "big.txt", big), write(tmp_path, "mid.txt", big[: 3 << 20]),
             write(tmp_path, "small.txt", big[:5000])]
    assert len(big) > 5 << 20
    for mode in (["--json"], ["--forms", "library", "-c"]):
        one = run(*mode, *TODAY, "-j1", *paths)
        for jobs, piece in [(2, 3 << 20), (4, 2 << 20), (8, (1 << 20) + 1), (3, 8 << 20)]:
            result = run(*mode, *TODAY, "-j", jobs, "--block-size", piece, *paths)
            assert (result.stdout, result.stderr, result.returncode) == (one.stdout, b"", 0), (mode, jobs, piece)


def started_past_listing(inputs, cwd=None):
    """The program at one thread on standard input, then `inputs`, once it
    has printed standard input's phrase: by then the inputs after it are
    listed, and a test may change them before they are read. Gives the
    process and a list holding that first line."""
    process = subprocess.Popen([PROGRAM, "--line-buffered", "-j1", *TODAY, "-", *inputs], cwd=cwd,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    process.stdin.write(b"hoje\n")
    process.stdin.flush()
    first = []
    reader = threading.Thread(target=lambda: first.append(process.stdout.readline()), daemon=True)
    reader.start()
    reader.join(60)
    return process, first


def test_a_file_that_shrank_before_it_was_read_is_an_error(tmp_path):
    path = write(tmp_path, "shrinks.txt", "hoje\n" * 1000)
    process, first = started_past_listing([path])
    path.write_bytes(b"hoje\n")
    out, err = process.communicate(timeout=60)
    assert first == [b"-:1:1: hoje 2024-05-15\n"]
    assert process.returncode == 2
    assert err.decode() == f"tempiro: {path}: the file shrank while it was read\n"
    assert out == b""


@pytest.mark.skipif(not hasattr(os, "mkfifo"), reason="needs FIFOs")
@pytest.mark.parametrize("becomes, reason", [("folder", "Is a directory"), ("fifo", "Operation not supported")])
def test_a_file_found_under_r_that_is_no_file_once_opened_is_an_error(tmp_path, becomes, reason):
    """With one thread a file found under -r is sized once it is open: one
    that became a folder or a FIFO since it was listed is an error of its
    own, and the files after it are read."""
    root = tmp_path / "t"
    root.mkdir()
    (root / "x.txt").write_text("hoje\n", encoding="utf-8")
    (root / "y.txt").write_text("amanhã\n", encoding="utf-8")
    process, first = started_past_listing(["-r", "t"], cwd=tmp_path)
    (root / "x.txt").unlink()
    if becomes == "folder":
        (root / "x.txt").mkdir()
    else:
        os.mkfifo(root / "x.txt")
        # The program's open waits for a writer; this one writes nothing.
        threading.Thread(target=lambda: os.close(os.open(root / "x.txt", os.O_WRONLY)), daemon=True).start()
    out, err = process.communicate(timeout=60)
    assert first == [b"-:1:1: hoje 2024-05-15\n"]
    assert (process.returncode, err.decode()) == (2, f"tempiro: t/x.txt: {reason}\n")
    assert out.decode() == "t/y.txt:1:1: amanhã 2024-05-16\n"


READ = 256 * 1024  # the size of the first read of a file


@pytest.mark.parametrize("size", [0, 1, READ - 1, READ, READ + 1, 5 << 20])
def test_a_file_found_under_r_reads_to_its_end_at_any_size(tmp_path, size):
    """At one thread a file found under -r is read with no call for its size
    where a short read tells its end: one that fills the first read, or is
    large enough to be mapped, is read on to its last phrase, as when named."""
    body = b"amanh\xc3\xa3 ou " + b"x" * 50 + b"\n"
    tail = b"\nhoje\n"
    text = (body * (size // len(body) + 1))[:max(size - len(tail), 0)]
    text = (text + tail)[:size]
    write(tmp_path, "t/f.txt", text)
    found = run(*TODAY, "-r", "-n", "-j1", "t", cwd=tmp_path)
    named = run(*TODAY, "-H", "-n", "-j1", "t/f.txt", cwd=tmp_path)
    assert (found.returncode, found.stderr) == (named.returncode, b"")
    assert found.stdout == named.stdout
    assert found.stdout.endswith(b":1: hoje 2024-05-15\n") == (size >= len(tail))  # the file's last line

def test_a_large_file_cut_short_while_it_is_read_is_an_error(tmp_path):
    # Large enough to be mapped rather than read; its output waits on a
    # full pipe while the file is cut, and the reading then finds it short.
    path = write(tmp_path, "big.txt", b"hoje\n" * (2 << 20))
    process = subprocess.Popen([PROGRAM, "-j1", *TODAY, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert process.stdout.read(4096)
    os.truncate(path, 0)
    out, err = process.communicate(timeout=60)
    assert process.returncode == 2
    assert err.decode() == f"tempiro: {path}: the file shrank while it was read\n"
    assert len(out) < (2 << 20) * len(b"1:1: hoje 2024-05-15\n")  # not the whole file's


@pytest.mark.skipif(sys.platform == "win32", reason="a directory cannot be standard input")
@pytest.mark.parametrize("args", [["-c"], [], ["-q"], ["-l"], ["-L"], ["-c", "-j4"]])
def test_standard_input_that_is_a_directory_is_a_read_error(tmp_path, args):
    directory = os.open(tmp_path, os.O_RDONLY)
    try:
        result = subprocess.run([PROGRAM, *args, "-"], stdin=directory, capture_output=True, timeout=60)
    finally:
        os.close(directory)
    # As grep says it, with "-" for standard input; nothing is counted or listed.
    assert (result.stdout, result.stderr, result.returncode) == (b"", b"tempiro: -: Is a directory\n", 2)


@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="needs /dev/full")
def test_a_failed_write_stops_an_endless_input():
    with open("/dev/full", "wb") as full:
        producer = subprocess.Popen(["yes", "hoje"], stdout=subprocess.PIPE)
        try:
            result = subprocess.run([PROGRAM], stdin=producer.stdout, stdout=full,
                                    stderr=subprocess.PIPE, timeout=60)
        finally:
            producer.kill()
            producer.wait()
    assert (result.returncode, result.stderr) == (2, b"tempiro: write error: No space left on device\n")


def test_a_closed_pipe_stops_the_run_when_sigpipe_is_ignored():
    producer = subprocess.Popen(["yes", "hoje"], stdout=subprocess.PIPE)
    reader_end, writer_end = os.pipe()
    os.close(reader_end)
    try:
        result = subprocess.run([PROGRAM], stdin=producer.stdout, stdout=writer_end, stderr=subprocess.PIPE,
                                timeout=60, restore_signals=False,
                                preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
    finally:
        os.close(writer_end)
        producer.kill()
        producer.wait()
    assert (result.returncode, result.stderr) == (2, b"tempiro: write error: Broken pipe\n")


def test_quiet_exits_at_the_first_phrase_of_a_live_pipe():
    process = subprocess.Popen([PROGRAM, "-q"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    try:
        process.stdin.write(b"nada\nhoje\n")
        process.stdin.flush()
        assert process.wait(timeout=30) == 0  # the pipe is still open
    finally:
        process.kill()
        process.wait()
        for stream in (process.stdin, process.stdout, process.stderr):
            stream.close()


def test_a_terminal_sees_each_line_as_it_comes():
    pty = pytest.importorskip("pty")
    leader, follower = pty.openpty()
    process = subprocess.Popen([PROGRAM, "--color=never", *TODAY], stdin=subprocess.PIPE, stdout=follower,
                               stderr=subprocess.PIPE)
    try:
        process.stdin.write("chego amanhã\n".encode())
        process.stdin.flush()
        shown = b""  # the program still runs: its line, in as many reads as the terminal makes of it
        while not shown.endswith(b"\n"):
            ready, _, _ = select.select([leader], [], [], 30)
            assert ready, shown
            shown += os.read(leader, 1024)
        assert shown.replace(b"\r\n", b"\n") == "1:7: amanhã 2024-05-16\n".encode()
    finally:
        process.kill()
        process.communicate()
        os.close(leader)
        os.close(follower)


@pytest.mark.parametrize("codec", ["utf-16-le", "utf-16-be"])
def test_utf16_text_is_read_from_its_byte_order_mark(tmp_path, codec):
    text = "nada\n" * 3000 + "Até amanhã, e 😀 hoje\n"
    data = "\ufeff".encode(codec) + text.encode(codec)
    utf16 = write(tmp_path, "u16.txt", data)
    plain = write(tmp_path, "plain.txt", "hoje")
    result = run("-c", "--forms", "library", utf16, plain)
    assert (result.returncode, result.stdout, result.stderr) == (0, f"{utf16}:2\n{plain}:1\n".encode(), b"")
    # Split in pieces, read whole all the same; the offsets are the file's own.
    for jobs in (1, 4):
        objects = json_lines(run("--json", *TODAY, "--forms", "library", "-j", jobs, "--block-size", MIN_PIECE,
                                 utf16).stdout)
        assert [(o["line"], o["column"], o["text"]) for o in objects] == [(3001, 5, "amanhã"), (3001, 17, "hoje")]
        assert [data[o["start"]:o["end"]].decode(codec) for o in objects] == ["amanhã", "hoje"]
    from_stdin = run("-c", "--forms", "library", stdin=data)
    assert (from_stdin.stdout, from_stdin.stderr) == (b"2\n", b"")


def sanitized(program):
    """Whether the program was built with a sanitizer, which reserves more
    address space than any small limit allows."""
    data = open(program, "rb").read()
    return any(name in data for name in (b"__tsan_init", b"__asan_init", b"__msan_init"))


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="limits memory with RLIMIT_AS")
def test_running_out_of_memory_is_an_error(tmp_path):
    if sanitized(PROGRAM):
        pytest.skip("a sanitized build cannot run under a small address-space limit")
    with open(PROGRAM, "rb") as program:
        if program.read(2) == b"#!":
            pytest.skip("the program is started by a script (an emulator), whose memory the limit counts too")
    import resource

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (256 << 20, 256 << 20))

    # The program's reading is bounded whatever the text holds, but its plan
    # of pieces is not: a sparse file of 64 GiB in the smallest pieces is
    # sixteen million of them, whose places alone are far more than the limit.
    path = tmp_path / "sparse"
    try:
        with open(path, "wb") as sparse:
            sparse.truncate(64 << 30)
    except OSError as error:
        pytest.skip(f"no sparse file of 64 GiB here: {error}")
    result = subprocess.run([PROGRAM, "-c", "-j1", "--block-size", str(MIN_PIECE), str(path)],
                            capture_output=True, timeout=120, preexec_fn=limit)
    assert (result.returncode, result.stderr) == (2, b"tempiro: out of memory\n")


def limited_memory(megabytes):
    """A preexec_fn that caps the program's address space."""
    import resource

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20, megabytes << 20))
    return limit


def can_limit_memory():
    if not sys.platform.startswith("linux") or sanitized(PROGRAM):
        return False
    with open(PROGRAM, "rb") as program:
        return program.read(2) != b"#!"


@pytest.mark.skipif(not can_limit_memory(), reason="limits memory with RLIMIT_AS on a plain build")
@pytest.mark.parametrize("args, stdout", [
    (["-q"], b""),
    (["--every-position", "-q"], b""),
    (["-m", "1"], b"1:1: hoje 2024-05-15\n"),
    (["-m", "2", "--every-position", "--json"], None),
    (["-l"], b"-\n"),
])
@pytest.mark.parametrize("forms", [["--forms", "library"], []], ids=["library", "all"])
def test_an_endless_stream_with_no_cut_stops_at_the_phrases_it_needs(args, stdout, forms):
    # «hoje hoje hoje ...» with no line feed nor any byte a phrase cannot
    # hold, for as long as the program reads, in each reading.
    args = [*forms, *args]
    producer = subprocess.Popen([sys.executable, "-c",
                                 "import sys\nwhile True: sys.stdout.buffer.write(b'hoje ' * 4096)"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        result = subprocess.run([PROGRAM, *TODAY, *args], stdin=producer.stdout, capture_output=True,
                                timeout=30, preexec_fn=limited_memory(256))
    finally:
        producer.kill()
        producer.wait()
    assert (result.returncode, result.stderr) == (0, b"")
    if stdout is None:
        assert [(o["start"], o["end"]) for o in json_lines(result.stdout)] == [(0, 4), (5, 9)]
    else:
        assert result.stdout == stdout


@pytest.mark.skipif(not can_limit_memory(), reason="limits memory with RLIMIT_AS on a plain build")
def test_a_long_stretch_packed_with_phrases_and_no_cut_stays_within_bounded_memory(tmp_path):
    # 48 MB with no cut anywhere: a phrase in every few bytes, which a scan
    # of the whole stretch at once would hold several times over. The wide
    # reading, slower, is asked only for what stops early.
    unit = "ligo hoje ou amanhã e volto em 2 dias "
    small = write(tmp_path, "small.txt", unit * 8)
    per_unit = {flag: int(run(*flag, "-c", small).stdout) // 8
                for flag in (("--forms", "library"), ("--every-position",))}
    repeats = (48 << 20) // len(unit.encode())
    big = write(tmp_path, "big.txt", unit * repeats)
    for args, stdout in [
        (["-c", "-j1", "--forms", "library"], f"{per_unit[('--forms', 'library')] * repeats}\n"),
        (["-c", "-j8", "--forms", "library"], f"{per_unit[('--forms', 'library')] * repeats}\n"),
        (["-c", "--every-position", "-j8"], f"{per_unit[('--every-position',)] * repeats}\n"),
        (["--every-position", "-q", "-j8"], ""),
        (["-l", "-j1", "--forms", "library"], f"{big}\n"),
        (["-m", "2", "-j1", "--forms", "library"], "1:6: hoje 2024-05-15\n1:14: amanhã 2024-05-16\n"),
        (["-l", "-j8"], f"{big}\n"),
        (["-m", "2", "-j1"], "1:6: hoje 2024-05-15\n1:14: amanhã 2024-05-16\n"),
    ]:
        result = subprocess.run([PROGRAM, *TODAY, *map(str, args), big], capture_output=True, timeout=120,
                                preexec_fn=limited_memory(256))
        assert (result.returncode, result.stdout.decode(), result.stderr) == (0, stdout, b""), args


def test_standard_input_named_twice_is_read_by_the_first(tmp_path):
    a = write(tmp_path, "a.txt", "hoje")
    for _ in range(5):
        result = run("-c", "-j4", "-", a, "-", stdin=b"hoje amanh\xc3\xa3\n" * 20000)
        assert result.stdout.decode() == f"-:40000\n{a}:1\n-:0\n"


def test_piece_sizes_below_the_minimum_are_refused(tmp_path):
    path = write(tmp_path, "t.txt", "hoje e amanhã\n" * 2000)
    result = run("-j4", "--block-size", MIN_PIECE - 1, *TODAY, path)
    assert (result.returncode, result.stdout) == (2, b"") and str(MIN_PIECE).encode() in result.stderr
    assert run("-j4", "--block-size", MIN_PIECE, *TODAY, path).stdout == run("-j1", *TODAY, path).stdout


# The grep conventions.
def test_max_count_stops_each_input_after_n_phrases(tmp_path):
    rng = random.Random(2)
    big = write(tmp_path, "big.txt", long_line_text(rng, 6 * MIN_PIECE) + b"\n" + b"hoje\n" * 3000)
    small = write(tmp_path, "small.txt", "hoje amanhã hoje")
    whole = json_lines(run("--json", *TODAY, big, small).stdout)
    for n in (1, 2, 5, 4000):
        for jobs, piece in [(1, 1 << 20), (8, MIN_PIECE)]:
            got = json_lines(run("-m", n, "--json", *TODAY, "-j", jobs, "--block-size", piece,
                                         big, small).stdout)
            expected = [o for o in whole if o["path"] == str(big)][:n] + [o for o in whole if o["path"] == str(small)][:n]
            assert got == expected, (n, jobs, piece)
        counts = run("-m", n, "-c", big, small).stdout.decode()
        assert counts == f"{big}:{min(n, 3000 + sum(o['path'] == str(big) for o in whole) - 3000)}\n{small}:{min(n, 3)}\n"


def test_files_with_and_without_phrases(tmp_path):
    a = write(tmp_path, "a.txt", "nada\n" * 5000 + "hoje")
    b = write(tmp_path, "b.txt", "nada")
    c = write(tmp_path, "c.txt", "amanhã")
    listed = run("-l", "-j4", "--block-size", MIN_PIECE, a, b, c)
    assert (listed.returncode, listed.stdout) == (0, f"{a}\n{c}\n".encode())
    unlisted = run("-L", a, b, c)
    assert (unlisted.returncode, unlisted.stdout) == (0, f"{b}\n".encode())
    # As grep's: the status tells whether a phrase was found, whatever -L listed.
    nothing_listed = run("-L", a, c)
    assert (nothing_listed.returncode, nothing_listed.stdout) == (0, b"")
    assert run("-L", b).returncode == 1
    assert run("-l", "-Z", a, b).stdout == f"{a}\0".encode()


def test_no_messages_keeps_the_status(tmp_path):
    a = write(tmp_path, "a.txt", "hoje")
    result = run("-s", "-c", tmp_path / "missing", a)
    assert (result.returncode, result.stdout, result.stderr) == (2, f"{a}:1\n".encode(), b"")


@pytest.mark.parametrize("text, found", [
    ("HOJE", "HOJE"), ("Amanhã", "Amanhã"), ("AMANHÃ", "AMANHÃ"), ("PRÓXIMA SEXTA", "PRÓXIMA SEXTA"),
    ("Em TRÊS Dias", "Em TRÊS Dias"), ("EM 3 DIAS", "EM 3 DIAS"),
])
def test_ignore_case_reports_the_text_as_written(text, found):
    raw = f"é {text}!".encode()
    objects = json_lines(run("-i", "--json", *TODAY, stdin=raw).stdout)
    assert [(o["text"], o["start"], o["column"]) for o in objects] == [(found, 3, 3)]
    # Without -i only a capital first letter is read.
    without = json_lines(run("--json", *TODAY, stdin=raw).stdout)
    assert [o["text"] for o in without] == ([found] if text[1:] == text[1:].lower() else [])


def test_line_buffered_output_reaches_a_pipe_line_by_line():
    run("--line-buffered")
    process = subprocess.Popen([PROGRAM, "--line-buffered", *TODAY], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        process.stdin.write(b"hoje\n")
        process.stdin.flush()
        ready, _, _ = select.select([process.stdout], [], [], 30)
        assert ready
        assert os.read(process.stdout.fileno(), 1024) == b"1:1: hoje 2024-05-15\n"
    finally:
        process.kill()
        process.wait()
        for stream in (process.stdin, process.stdout, process.stderr):
            stream.close()
