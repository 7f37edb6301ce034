"""The program's grep-like options: paths or none, -l/-L, -Z, colour, the
walk under -r and -R, globs, --today's values, and writing --help."""

import json
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest
from hypothesis import given, settings, strategies as st

from helpers import PROGRAM, terminal_output

pytestmark = pytest.mark.skipif(PROGRAM is None, reason="the tempiro program is not installed")

TODAY = ["--today", "2024-05-15"]


def run(*args, stdin=b"", **kwargs):
    return subprocess.run([PROGRAM, *map(str, args)], input=stdin, capture_output=True,
                          timeout=120, **kwargs)


@pytest.fixture
def tree(tmp_path):
    """A folder with what -r must read and what it must leave out."""
    files = {
        "a.txt": "hoje", "notes.md": "amanhã", "sub/b.txt": "em 3 dias", "sub/deep/c.log": "hoje",
        ".hidden.txt": "hoje", ".cache/d.txt": "hoje", ".git/HEAD": "hoje", "build/e.txt": "hoje",
        "nada.txt": "sem datas",
    }
    for name, text in files.items():
        path = tmp_path / "t" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    return tmp_path / "t"


def listed(result):
    """The paths of -l's output."""
    assert result.returncode in (0, 1), result.stderr
    return result.stdout.decode().splitlines()


@pytest.mark.parametrize("args, names, expected", [
    ([], ["a.txt"], "1:1: hoje 2024-05-15\n"),                    # one file: no path
    (["-H"], ["a.txt"], "a.txt:1:1: hoje 2024-05-15\n"),
    ([], ["a.txt", "nada.txt"], "a.txt:1:1: hoje 2024-05-15\n"),  # more than one: paths
    (["-h"], ["a.txt", "notes.md"], "1:1: hoje 2024-05-15\n1:1: amanhã 2024-05-16\n"),
    (["--no-filename", "-c"], ["a.txt", "nada.txt"], "1\n0\n"),
    (["-c"], ["a.txt"], "1\n"),
    (["-c", "-H"], ["a.txt"], "a.txt:1\n"),
    (["-r"], ["a.txt"], "1:1: hoje 2024-05-15\n"),                # -r on one file: still no path
    (["-r", "-c"], ["sub"], "sub/b.txt:1\nsub/deep/c.log:1\n"),   # a directory: paths
    (["-Z"], ["a.txt", "nada.txt"], "a.txt\0" "1:1: hoje 2024-05-15\n"),
    (["-Z", "-c"], ["a.txt", "nada.txt"], "a.txt\0" "1\nnada.txt\0" "0\n"),
    (["-l"], ["nada.txt", "a.txt", "notes.md"], "a.txt\nnotes.md\n"),
    (["-L"], ["nada.txt", "a.txt", "notes.md"], "nada.txt\n"),
    (["-lZ"], ["a.txt", "notes.md"], "a.txt\0notes.md\0"),
    (["-on", "--line-buffered"], ["a.txt"], "1:1: hoje 2024-05-15\n"),  # accepted, nothing changes
])
def test_paths_shown_as_grep_shows_them(tree, args, names, expected):
    result = run(*TODAY, *args, *names, cwd=tree)
    assert result.stdout.decode() == expected
    assert result.stderr == b""


def test_standard_input_has_no_path_unless_asked():
    assert run(*TODAY, stdin=b"hoje").stdout == b"1:1: hoje 2024-05-15\n"
    assert run(*TODAY, "-H", stdin=b"hoje").stdout == b"-:1:1: hoje 2024-05-15\n"
    assert run(*TODAY, "-c", "-", "-", stdin=b"hoje").stdout == b"-:1\n-:0\n"


def test_dash_h_is_no_filename_not_the_usage(tree):
    result = run("-rh", *TODAY, ".", cwd=tree / "sub")
    assert result.returncode == 0 and b"Usage" not in result.stdout
    assert result.stdout.decode().splitlines() == ["1:1: em 3 dias 2024-05-18", "1:1: hoje 2024-05-15"]
    assert run("--help").stdout.startswith(b"Usage: tempiro")


def test_json_keeps_the_path_and_gives_the_bytes_of_one_that_is_not_utf8(tmp_path):
    if sys.platform == "darwin" or os.name == "nt":
        pytest.skip("the file system takes only UTF-8 names")
    raw = os.fsencode(tmp_path) + b"/d\xe9ja \xff.txt"
    with open(raw, "wb") as f:
        f.write("amanhã".encode())
    good = tmp_path / "ação.txt"
    good.write_text("hoje", encoding="utf-8")
    name = os.fsdecode(raw)
    objects = [json.loads(line) for line in run("--json", "-h", *TODAY, name, good).stdout.splitlines()]
    assert [o["path"].encode("utf-8", "surrogateescape") for o in objects] == [
        raw.decode("utf-8", "replace").encode(), str(good).encode()]
    assert bytes(objects[0]["path_bytes"]) == raw
    assert "path_bytes" not in objects[1]
    [count] = [json.loads(line) for line in run("--json", "-c", name).stdout.splitlines()]
    assert (bytes(count["path_bytes"]), count["count"]) == (raw, 1)


def paint(sgr, text):
    return f"\x1b[{sgr}m\x1b[K{text}\x1b[m\x1b[K"


def test_colour(tree, monkeypatch):
    monkeypatch.delenv("GREP_COLORS", raising=False)
    sep = paint("36", ":")
    place = paint("32", "1") + sep + paint("32", "1") + sep + " "
    coloured = paint("35", "a.txt") + sep + place + paint("01;31", "hoje") + " 2024-05-15\n"
    assert run(*TODAY, "--color=always", "-H", "a.txt", cwd=tree).stdout.decode() == coloured
    assert run(*TODAY, "--colour=always", "a.txt", cwd=tree).stdout.decode() == (
        place + paint("01;31", "hoje") + " 2024-05-15\n")
    assert run("--color=always", "-c", "a.txt", "nada.txt", cwd=tree).stdout.decode() == (
        paint("35", "a.txt") + sep + "1\n" + paint("35", "nada.txt") + sep + "0\n")
    monkeypatch.setenv("GREP_COLORS", "fn=1;33:ms=:se=:ne")
    assert run(*TODAY, "--color=always", "-H", "a.txt", cwd=tree).stdout.decode() == (
        "\x1b[1;33ma.txt\x1b[m:\x1b[32m1\x1b[m:\x1b[32m1\x1b[m: hoje 2024-05-15\n")
    # auto and never, and JSON, on a pipe: plain.
    for args in (["--color"], ["--color=auto"], ["--color=never"], ["--color=always", "--json"]):
        assert b"\x1b" not in run(*TODAY, *args, "a.txt", cwd=tree).stdout, args


@pytest.mark.skipif(os.name == "nt", reason="needs a pseudo-terminal")
@pytest.mark.parametrize("term, args, coloured", [
    ("xterm", [], True), ("dumb", [], False), (None, [], False), ("xterm", ["--color=never"], False),
])
def test_colour_on_a_terminal(tree, term, args, coloured):
    pty = pytest.importorskip("pty")
    env = {k: v for k, v in os.environ.items() if k != "TERM"}
    if term:
        env["TERM"] = term
    leader, follower = pty.openpty()
    try:
        subprocess.run([PROGRAM, *TODAY, *args, "a.txt"], cwd=tree, stdout=follower, env=env, timeout=60)
        shown = terminal_output(leader, follower)
    finally:
        os.close(leader)
        os.close(follower)
    assert (b"\x1b[01;31m\x1b[Khoje\x1b[m\x1b[K" in shown) == coloured and b"hoje" in shown


@pytest.mark.parametrize("args, expected", [
    (["-r"], ["a.txt", "nada.txt", "notes.md", "sub/b.txt", "sub/deep/c.log", "build/e.txt"]),
    (["-r", "--hidden"], [".cache/d.txt", ".hidden.txt", "a.txt", "nada.txt", "notes.md",
                          "sub/b.txt", "sub/deep/c.log", "build/e.txt"]),
    (["-r", "--include", "*.txt"], ["a.txt", "nada.txt", "sub/b.txt", "build/e.txt"]),
    (["-r", "--include=*.md", "--include=*.log"], ["notes.md", "sub/deep/c.log"]),
    (["-r", "--exclude", "[ab].txt", "--exclude=*.md"], ["nada.txt", "sub/deep/c.log", "build/e.txt"]),
    (["-r", "--exclude-dir", "build", "--exclude-dir=d??p"], ["a.txt", "nada.txt", "notes.md", "sub/b.txt"]),
    (["-r", "--exclude-dir=*"], ["a.txt", "nada.txt", "notes.md"]),
])
def test_recursion_rules(tree, args, expected):
    """With no path, -r reads the current directory and prints no "./"."""
    result = run("-c", *args, cwd=tree)
    assert sorted(line.rsplit(":", 1)[0] for line in listed(result)) == sorted(expected)
    # Naming the directory gives the same files under its name.
    named = run("-c", *args, tree)
    assert sorted(listed(named)) == sorted(f"{tree}/{line}" for line in listed(result))


@pytest.mark.parametrize("jobs", ["1", "3", "16"])
def test_recursion_reports_in_name_order_whatever_the_threads(tmp_path, jobs):
    """A folder's files and folders come by name, each folder's own in its
    place, however many threads list the folders."""
    names = [f"{a}/{b}/{c}/{d}.txt" for a in "ac" for b in "xyz" for c in "pq" for d in "mn"]
    names += ["b.txt", "a/w.txt", "a/x.txt", "c/y/p0.txt", "c/z/r/s/t.txt", "d.txt", "e/f/g.txt"]
    for name in names:
        path = tmp_path / "t" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("hoje", encoding="utf-8")
    result = run("-c", "-r", "-j", jobs, "t", cwd=tmp_path)
    assert listed(result) == [f"t/{name}:1" for name in sorted(names, key=lambda name: name.split("/"))]


@pytest.fixture(scope="module")
def large_tree(tmp_path_factory):
    """5000 files in 50 folders: more than one thread's batch of inputs, and
    than the first few batches of several threads; every seventh holds no
    phrase, the others two."""
    top = tmp_path_factory.mktemp("large")
    for a in range(50):
        folder = top / "t" / f"{a:02d}"
        folder.mkdir(parents=True)
        for b in range(100):
            text = "nada\n" if (a * 100 + b) % 7 == 0 else "hoje e amanhã\n"
            (folder / f"{b:02d}.txt").write_text(text, encoding="utf-8")
    return top


@pytest.mark.parametrize("args", [["-c"], ["-n", "--json"], ["-L"], ["-c", "-m", "1"], ["-q"]])
def test_a_tree_read_in_batches_gives_the_same_answer_at_any_threads(large_tree, args):
    """A large tree's files are read a batch at a time, each folder listed as
    one thread comes to it, or by several threads ahead of the reading (four,
    and more than most machines have processors): across the batches' ends
    the output, its order and the status are the same; standard input named
    on both sides of the tree is read once, and a missing name after it is
    reported in its place."""
    command = [*TODAY, *args, "-r", "-", "t", "missing.txt", "-"]
    one, four, many = (run(*command, jobs, stdin="em 3 dias".encode(), cwd=large_tree)
                       for jobs in ["-j1", "-j4", "-j64"])
    assert (four.returncode, four.stderr, four.stdout) == (one.returncode, one.stderr, one.stdout)
    assert (many.returncode, many.stderr, many.stdout) == (one.returncode, one.stderr, one.stdout)
    assert one.stderr == (b"" if "-q" in args else b"tempiro: missing.txt: No such file or directory\n")
    # 4285 files hold two phrases, 715 none; the second "-" finds standard input read.
    assert len(one.stdout.splitlines()) == {"-c": 5002, "-n": 2 * 4285 + 1, "-L": 715 + 1, "-q": 0}[args[0]]


def test_without_r_no_path_still_means_standard_input(tree):
    assert run("-c", stdin=b"hoje hoje", cwd=tree).stdout == b"2\n"


def test_exclude_and_include_apply_to_files_named_too(tree):
    assert listed(run("-l", "--exclude=*.md", "a.txt", "notes.md", cwd=tree)) == ["a.txt"]
    assert listed(run("-l", "--include=*.md", "a.txt", "notes.md", cwd=tree)) == ["notes.md"]
    # Standard input is never left out.
    assert run("-c", "--exclude=*", stdin=b"hoje").stdout == b"1\n"


@pytest.mark.skipif(not hasattr(os, "symlink") or os.name == "nt", reason="needs symbolic links")
def test_symbolic_links_under_r_and_dereference_recursive(tree):
    (tree / "sub" / "link.txt").symlink_to(tree / "a.txt")
    (tree / "sub" / "linkdir").symlink_to(tree / "sub" / "deep")
    (tree / "sub" / "loop").symlink_to(tree / "sub")
    (tree / "sub" / "dangling.txt").symlink_to(tree / "missing")
    # -r leaves out the links it meets, dangling ones too.
    result = run("-r", "-c", "sub", cwd=tree)
    assert (result.returncode, listed(result), result.stderr) == (0, ["sub/b.txt:1", "sub/deep/c.log:1"], b"")
    # -R follows them: the linked file and folder are read, the loop once.
    result = run("-R", "-c", "sub", cwd=tree)
    assert result.returncode == 2
    assert result.stdout.decode().splitlines() == ["sub/b.txt:1", "sub/deep/c.log:1", "sub/link.txt:1", "sub/linkdir/c.log:1"]
    assert result.stderr.decode() == "tempiro: sub/dangling.txt: No such file or directory\n"
    # A link named on the command line is followed under -r.
    assert listed(run("-r", "-c", "sub/linkdir", "sub/link.txt", cwd=tree)) == [
        "sub/linkdir/c.log:1", "sub/link.txt:1"]


@pytest.mark.skipif(not hasattr(os, "symlink") or os.name == "nt", reason="needs symbolic links")
@pytest.mark.parametrize("jobs", ["1", "4"])
def test_dereference_recursive_reads_through_link_loops_once_whatever_the_threads(tmp_path, jobs):
    """Links back to a folder being read are left out, at any depth, while
    a link to a folder elsewhere in the tree is read again under its name;
    the folders listed side by side by several threads give the same list."""
    root = tmp_path / "t"
    for name in ["a/x.txt", "a/b/c/y.txt", "a/side/z.txt", "d/w.txt", "e/v.txt", "f/g/h/u.txt"]:
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text("hoje", encoding="utf-8")
    (root / "a" / "b" / "c" / "up").symlink_to("../..")  # to t/a
    (root / "d" / "back").symlink_to("..")  # to t itself
    (root / "f" / "g" / "h" / "again").symlink_to(root / "f")
    (root / "e" / "to_side").symlink_to("../a/side")
    result = run("-R", "-c", "-j", jobs, "t", cwd=tmp_path)
    assert (result.returncode, result.stderr) == (0, b"")
    assert listed(result) == [f"t/{name}:1" for name in [
        "a/b/c/y.txt", "a/side/z.txt", "a/x.txt", "d/w.txt", "e/to_side/z.txt", "e/v.txt", "f/g/h/u.txt"]]


def make_deep_folders(top, names):
    """Folders one in another under `top`, by descriptor, as their path may
    grow past what the system takes in one name; the deepest one's path."""
    descriptor = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for name in names:
            os.mkdir(name, dir_fd=descriptor)
            inner = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=descriptor)
            os.close(descriptor)
            descriptor = inner
            yield descriptor
    finally:
        os.close(descriptor)


def write_at(descriptor, name, text):
    file = os.open(name, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=descriptor)
    os.write(file, text.encode())
    os.close(file)


@pytest.mark.skipif(os.name == "nt", reason="POSIX paths and modes")
@pytest.mark.parametrize("jobs", ["1", "4"])
@pytest.mark.parametrize("how", ["locked", "too long"])
def test_a_folder_that_cannot_be_listed_mid_walk_is_reported_and_the_rest_read(tmp_path, jobs, how):
    """A folder whose listing fails is reported in its place, once; its
    siblings, the folders around it and their files are read all the same,
    in the same order, at one thread or several."""
    if how == "locked" and os.geteuid() == 0:
        pytest.skip("root lists a folder of mode 000 all the same")
    root = tmp_path / "t"
    for name in ["a.txt", "m/b.txt", "m/n/c.txt", "z/d.txt", "z/y/e.txt"]:
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text("hoje", encoding="utf-8")
    if how == "locked":
        (root / "m" / "locked").mkdir()
        (root / "m" / "locked" / "x.txt").write_text("hoje", encoding="utf-8")
        (root / "m" / "locked").chmod(0)
        failed, reason, inner = "t/m/locked", "Permission denied", []
    else:
        # "t/m/" and 16 names of 250 bytes stay under 4096 bytes; the 17th
        # does not.
        names = [f"{k:02d}" + "x" * 248 for k in range(17)]
        for depth, descriptor in enumerate(make_deep_folders(root / "m", names), 1):
            if depth == 16:
                write_at(descriptor, "f.txt", "hoje")
            if depth == 17:
                write_at(descriptor, "g.txt", "hoje")
        failed, reason = "t/m/" + "/".join(names), "File name too long"
        inner = ["m/" + "/".join(names[:16]) + "/f.txt"]
    try:
        result = run("-r", "-c", "-j", jobs, "t", cwd=tmp_path)
    finally:
        if how == "locked":
            (root / "m" / "locked").chmod(0o755)
    assert result.returncode == 2
    assert result.stderr.decode() == f"tempiro: {failed}: {reason}\n"
    expected = ["a.txt", *inner, "m/b.txt", "m/n/c.txt", "z/d.txt", "z/y/e.txt"]
    assert result.stdout.decode().splitlines() == [f"t/{name}:1" for name in expected]


@pytest.mark.skipif(not hasattr(os, "mkfifo"), reason="needs FIFOs")
def test_fifos_met_under_r_are_skipped(tree):
    os.mkfifo(tree / "sub" / "pipe")
    result = run("-r", "-c", "sub", cwd=tree)  # would wait for a writer if it opened the FIFO
    assert listed(result) == ["sub/b.txt:1", "sub/deep/c.log:1"]


@pytest.mark.parametrize("value, shown", [
    ("2024-05-15", "2024-05-16"), ("+2024-05-15", "2024-05-16"), ("-0001-12-31", "0000-01-01"),
    ("0000-02-28", "0000-02-29"), ("262142-12-30", "+262142-12-31"), ("-262143-01-01", "-262143-01-02"),
    ("02024-05-15", "2024-05-16"), ("12024-05-15", "+12024-05-16"),
])
def test_today_values_accepted(value, shown):
    assert run("--today", value, stdin="amanhã".encode()).stdout.decode() == f"1:1: amanhã {shown}\n"


@pytest.mark.parametrize("value", [
    "--2024-01-01", "+-2024-01-01", "-+2024-01-01", "++2024-01-01", "2147483648-01-01",
    "--2147483648-01-01", "-2147483648-01-01", "262143-01-01", "-262144-12-31", "024-05-15",
    "2024-5-15", "2024-05-15x", "2024-02-30", " 2024-05-15", "",
])
def test_today_values_refused(value):
    result = run(f"--today={value}", stdin=b"hoje")
    assert (result.returncode, result.stdout) == (2, b"")
    assert result.stderr.decode() == (
        f"tempiro: invalid date '{value}' for --today (expected YYYY-MM-DD, years -262143 to 262142)\n"
        "Try 'tempiro --help' for more information.\n")


@pytest.mark.parametrize("args, message", [
    (["--block-size", "4095"], "invalid block size '4095' (expected at least 4096 bytes)"),
    (["--block-size=0"], "invalid block size '0' (expected at least 4096 bytes)"),
    (["-m", "1.5"], "invalid count '1.5' for --max-count (expected a whole number)"),
    (["--block-size", "99999999999999999999"],
     f"invalid block size '99999999999999999999' (too large: at most {2**64 - 1} bytes)"),
    (["--max-count=x"], "invalid count 'x' for --max-count (expected a whole number)"),
    (["-m"], "option '-m' needs a value"),
    (["--exclude-dir"], "option '--exclude-dir' needs a value"),
    (["--color=yes"], "invalid argument 'yes' for --color (expected auto, always or never)"),
    (["--null=1"], "option '--null' takes no value"),
    (["-rY"], "unknown option '-Y'"),
    (["--files-with-match"], "unknown option '--files-with-match'"),
])
def test_usage_errors_of_the_new_options(args, message):
    result = run(*args, stdin=b"hoje")
    assert (result.returncode, result.stdout) == (2, b"")
    assert result.stderr.decode() == f"tempiro: {message}\nTry 'tempiro --help' for more information.\n"


def test_smallest_block_size_is_accepted(tmp_path):
    path = tmp_path / "a.txt"
    path.write_text("hoje e amanhã\n" * 2000, encoding="utf-8")
    assert run("-c", "--block-size", 4096, "-j4", path).stdout == b"4000\n"


@pytest.mark.skipif(not pathlib.Path("/dev/full").exists(), reason="needs /dev/full")
@pytest.mark.parametrize("option", ["--help", "--version", "-V"])
def test_help_and_version_report_a_write_error(option):
    with open("/dev/full", "wb") as full:
        result = subprocess.run([PROGRAM, option], stdout=full, stderr=subprocess.PIPE, timeout=60)
    assert (result.returncode, result.stderr) == (2, b"tempiro: write error: No space left on device\n")


def test_help_and_readme_list_the_same_options():
    help_ = run("--help").stdout.decode()
    options = set()
    for line in help_.split("Options:\n", 1)[1].split("\n\n", 1)[0].splitlines():
        options.update(re.findall(r"(?<![\w-])(-[A-Za-z]|--[a-z][a-z-]+)", line))
    assert {"-l", "--files-without-match", "-H", "-h", "-Z", "--color", "--exclude-dir", "-R"} <= options
    readme = (pathlib.Path(__file__).parent.parent / "README.md").read_text(encoding="utf-8")
    table = readme.split("| option | effect |", 1)[1].split("\n\n", 1)[0]
    in_table = {cell.split()[0].split("[", 1)[0].split("=", 1)[0]
                for row in table.splitlines()[2:] for cell in row.split("|")[1].split("`")[1::2]}
    assert options <= in_table, options - in_table


@pytest.mark.skipif(os.name == "nt", reason="needs a pseudo-terminal")
def test_no_progress_line_on_the_terminal_the_results_go_to(tmp_path):
    pty = pytest.importorskip("pty")
    big = tmp_path / "big.txt"
    with open(big, "wb") as f:
        f.write("hoje\n".encode())
        f.truncate((65 << 20) + 10)  # past the progress threshold, sparse
    empty = tmp_path / "empty.txt"
    empty.write_bytes(b"")
    leader, follower = pty.openpty()
    try:
        env = dict(os.environ, TERM="dumb")  # no colour
        result = subprocess.run([PROGRAM, "-c", big, empty], stdout=follower, stderr=follower, env=env,
                                timeout=120)
        shown = terminal_output(leader, follower)
    finally:
        os.close(leader)
        os.close(follower)
    assert result.returncode == 0
    assert shown.replace(b"\r\n", b"\n") == f"{big}:1\n{empty}:0\n".encode()


@given(day=st.dates(), plus=st.booleans(), zeros=st.integers(0, 3))
@settings(max_examples=40, deadline=None)
def test_today_reads_any_day_back(day, plus, zeros):
    # One optional '+', a year of four or more digits: "hoje" is that very day.
    value = ("+" if plus else "") + "0" * zeros + day.isoformat()
    assert run("--today", value, stdin=b"hoje").stdout.decode() == f"1:1: hoje {day.isoformat()}\n"


@pytest.mark.parametrize("args, expected", [
    (["-r"], ["a.txt:1", "nada.txt:0"]),                      # left out when met under -r
    (["-r", "-a"], ["a.txt:1", "bin.dat:1", "nada.txt:0"]),
    (["-r", "--binary-files=text"], ["a.txt:1", "bin.dat:1", "nada.txt:0"]),
    (["-r", "-I"], ["a.txt:1", "nada.txt:0"]),
    ([], ["a.txt:1", "bin.dat:1"]),                            # read when named
    (["-I"], ["a.txt:1"]),
    (["--binary-files=without-match", "-a", "-H"], ["a.txt:1", "bin.dat:1"]),  # the last wins
])
def test_binary_files(tmp_path, args, expected):
    (tmp_path / "a.txt").write_text("hoje")
    (tmp_path / "bin.dat").write_bytes(b"\x7fELF\0\0\0amanh\xc3\xa3\0")
    names = [] if "-r" in args else ["a.txt", "bin.dat"]
    if "-r" in args:
        (tmp_path / "nada.txt").write_text("nada")
    result = run("-c", *args, *names, cwd=tmp_path)
    assert (result.returncode, result.stdout.decode().splitlines(), result.stderr) == (0, expected, b"")


def test_grep_spellings_and_overrides(tree):
    """The last of -l and -L counts, either beats -c, and grep's other names
    and values are read as grep reads them."""
    names = ["nada.txt", "a.txt"]
    for args, out in [(["-lL"], "nada.txt\n"), (["-Ll"], "a.txt\n"), (["-c", "-l"], "a.txt\n"),
                      (["-L", "-c"], "nada.txt\n"), (["--silent"], ""), (["--word-regexp", "-c", "-h"], "0\n1\n")]:
        result = run(*args, *names, cwd=tree)
        assert (result.returncode, result.stdout.decode()) == (0, out), args
    text = b"hoje amanh\xc3\xa3 hoje\n" * 3
    for value in ("-1", "-99999999999999999999", "18446744073709551616", "99999999999999999999"):
        assert run("-c", "-m", value, stdin=text).stdout == b"9\n", value
    assert run("-c", "-m", "+2", stdin=text).stdout == b"2\n"


LATIN1 = "Reunião amanhã, às 10h.\nEntrego na terça «sem falta».\n"


@pytest.mark.parametrize("args, codec", [
    (["--encoding", "latin1"], "latin-1"), (["--encoding=ISO-8859-1"], "latin-1"),
    (["--encoding", "windows-1252"], "cp1252"), (["--encoding=cp1252"], "cp1252"),
    (["--encoding", "utf-16le"], "utf-16-le"), (["--encoding", "utf-16be"], "utf-16-be"),
    (["--encoding", "UTF-16"], "utf-16-le"),
    (["--encoding", "latin1"], "utf-16"),            # the byte order mark wins
    ([], "utf-16"), (["--encoding", "utf-8"], "utf-8"),
])
def test_encodings(tmp_path, args, codec):
    text = LATIN1.replace("«", "“").replace("»", "”") if codec == "cp1252" else LATIN1
    data = text.encode(codec)
    path = tmp_path / "notas.txt"
    path.write_bytes(data)
    result = run(*TODAY, "--json", *args, path)
    assert (result.returncode, result.stderr) == (0, b"")
    objects = [json.loads(line) for line in result.stdout.splitlines()]
    assert [(o["line"], o["column"], o["text"]) for o in objects] == [(1, 9, "amanhã, às 10h"), (2, 12, "terça")]
    # The offsets name the file's own bytes.
    assert [data[o["start"]:o["end"]].decode(codec.replace("utf-16", "utf-16-le") if data[:2] == b"\xff\xfe"
                                               else codec) for o in objects] == ["amanhã, às 10h", "terça"]
    # Under -r too: UTF-16's NUL bytes do not make it look binary.
    assert run("-r", "-c", *args, tmp_path).stdout == f"{path}:2\n".encode()


def test_latin1_read_as_utf8_is_named_once(tmp_path):
    path = tmp_path / "velho.txt"
    path.write_bytes(LATIN1.encode("latin-1") * 2)
    hint = f"tempiro: {path}: not UTF-8, perhaps Latin-1 (--encoding=latin1 reads it)\n".encode()
    result = run("-c", "--forms", "library", path)
    assert (result.returncode, result.stdout, result.stderr) == (1, b"0\n", hint)
    assert run("-c", "-s", path).stderr == b""
    assert run("-c", "--encoding=utf-8", path).stderr == b""  # asked for: no guess
    assert run("-c", stdin=LATIN1.encode("latin-1")).stderr == hint.replace(str(path).encode(), b"-")
    # Neither UTF-8 nor ASCII nor another broken byte beside UTF-8 looks like Latin-1.
    for data in (LATIN1.encode(), b"hoje\n", "não\xff".encode("utf-8", "surrogateescape") + b"\xff"):
        assert run("-c", stdin=data).stderr == b"", data


def test_utf16_cut_anywhere_reads_as_whole(tmp_path):
    """A pipe hands UTF-16 over in reads that may end inside a code unit or a
    surrogate pair; what is printed does not depend on where."""
    text = "ontem 😀, amanhã; hoje\n" * 50
    data = b"\xff\xfe" + text.encode("utf-16-le")  # little-endian with its mark, on any host
    reader, writer = os.pipe()
    process = subprocess.Popen([PROGRAM, *TODAY, "--json", "--forms", "library"], stdin=reader,
                               stdout=subprocess.PIPE)
    os.close(reader)
    for at in range(0, len(data), 7):
        os.write(writer, data[at:at + 7])
    os.close(writer)
    out = process.communicate(timeout=60)[0]
    objects = [json.loads(line) for line in out.splitlines()]
    assert [(o["text"], data[o["start"]:o["end"]].decode("utf-16-le")) for o in objects] == [
        ("amanhã", "amanhã"), ("hoje", "hoje")] * 50


def grep_at_least(major, minor):
    """Whether GNU grep of at least this version is on PATH, to compare with."""
    grep = shutil.which("grep")
    if not grep:
        return False
    found = re.search(rb"GNU grep\)? (\d+)\.(\d+)", subprocess.run([grep, "--version"], capture_output=True).stdout)
    return bool(found) and (int(found[1]), int(found[2])) >= (major, minor)


@pytest.mark.skipif(not grep_at_least(3, 5), reason="needs GNU grep 3.5 or later to compare with")
@pytest.mark.parametrize("args, grep_colors", [
    *[(args, None) for args in (
        ["-l"], ["-L"], ["-c"], ["-q"], ["-lL"], ["-Ll"], ["-c", "-l"], ["-L", "-c"], ["-cZ"], ["-lZ"],
        ["-c", "-m", "1"], ["-c", "-m", "-1"], ["-c", "-m", "99999999999999999999"], ["-s", "-c"],
        ["-q", "-l"], ["-l", "-q"], ["-L", "-q"], ["-c", "-q"],
        ["--color=always", "-c"], ["--color=always", "-l"], ["--color=always", "-cZ"])],
    (["--color=always", "-c"], "fn=1;32:se=:ne"), (["--color=always", "-c"], "fn=4x:se=33"),
    (["--color=always", "-l"], "ms=:fn=:ne"),
])
@pytest.mark.parametrize("names", [["a.txt", "b.txt", "c.txt"], ["b.txt"], ["a.txt", "missing.txt"]])
def test_answers_beside_grep(tmp_path, monkeypatch, args, grep_colors, names):
    """Where a phrase is a line of its own, tempiro's paths, counts, colours
    and exit status are grep's."""
    if grep_colors is None:
        monkeypatch.delenv("GREP_COLORS", raising=False)
    else:
        monkeypatch.setenv("GREP_COLORS", grep_colors)
    (tmp_path / "a.txt").write_text("hoje\n")
    (tmp_path / "b.txt").write_text("nada\n")
    (tmp_path / "c.txt").write_text("hoje\nnada\nhoje\n")
    ours = run(*args, *names, cwd=tmp_path)
    grep = subprocess.run(["grep", "-F", *args, "hoje", *names], cwd=tmp_path, capture_output=True, timeout=60)
    assert (ours.returncode, ours.stdout) == (grep.returncode, grep.stdout)
    assert bool(ours.stderr) == bool(grep.stderr)


@pytest.mark.parametrize("args, bom", [([], "\ufeff"), (["--encoding", "latin1"], "")])
def test_decoded_stream_without_cuts_stops_at_the_first_phrase(args, bom):
    """Letters and blanks without end, as `yes 'hoje ' | tr -d '\\n'` gives
    them, in UTF-16 or Latin-1: -q exits at the first phrase however long
    the text without a cut."""
    codec = "utf-16-le" if bom else "latin-1"
    chunk = ("hoje " * 13000).encode(codec)
    process = subprocess.Popen([PROGRAM, "-q", *args], stdin=subprocess.PIPE)
    written = 0
    try:
        process.stdin.write(bom.encode(codec))
        while written < 256 << 20 and process.poll() is None:
            process.stdin.write(chunk)
            written += len(chunk)
        process.stdin.close()
    except BrokenPipeError:
        pass
    assert process.wait(timeout=60) == 0
    assert written < 256 << 20
