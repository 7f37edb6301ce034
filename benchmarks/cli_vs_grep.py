"""The tempiro program beside grep and ripgrep, on files and threads, in one interleaved run.

    python3 benchmarks/cli_vs_grep.py --corpus FILE [--program build/cli/tempiro] [--rounds 3]
        [--files 100000] [--wide-files 20000] [--big-mb 1024] [--count-mb 256] [--only NAME]
        [--forms all|library]

Makes its data in a temporary folder (removed at the end) from the text of
--corpus: --files files of about 2 KB each (consecutive stretches of the
corpus cut at line ends, 100 to a folder), a tree of --wide-files such files,
a file of --big-mb MB and one of --count-mb MB (the corpus repeated). Each
is read once before timing so that it is in the page cache. Then every
command of every workload runs once per round, the rounds interleaved, and
each command's best time is printed with the ratio that the workload asks
for:

  files-1   tempiro -r -c -j 1 on the small files, grep -r -c -F amanhã and
            rg -j 1 -c -F amanhã: each one's time over tempiro's
  files-4   tempiro -j 4 and rg -j 4 on the same: how many times faster than
            tempiro -j 1
  lines     tempiro printing every phrase of the big file with its line and
            column, and grep -n -F amanhã: time over tempiro's
  wide      tempiro -j 64 on the wide tree over tempiro with its default -j
  count-8   tempiro -c -j 8 on the --count-mb file: how many times faster
            than -j 1

Every tempiro command reads with the program's default forms (every form),
or with --forms when it is given (--forms library: the library's phrases,
the reading closest to what grep and ripgrep are asked for here).

Output goes into a pipe that is read and dropped (grep stops at the first
match when its output is /dev/null). The machine may be shared: the figures
are the best of --rounds, and rounds interleave the commands so that a change
of load touches them alike. A tool that is not installed is left out.
"""

import argparse
import os
import pathlib
import shlex
import shutil
import subprocess
import tempfile
import time

WORD = "amanhã"


def make_files(root, corpus, files, size=2048):
    """`files` files of about `size` bytes, each a stretch of whole lines of the corpus."""
    at = 0
    for i in range(files):
        folder = root / f"{i // 100:04d}"
        if i % 100 == 0:
            folder.mkdir(parents=True, exist_ok=True)
        if at + size > len(corpus):
            at = 0
        end = corpus.find(b"\n", at + size)
        end = len(corpus) if end < 0 else end + 1
        (folder / f"{i % 100:02d}.txt").write_bytes(corpus[at:end])
        at = end


def make_big(path, corpus, megabytes):
    with open(path, "wb") as out:
        for _ in range(max(1, (megabytes << 20) // len(corpus))):
            out.write(corpus)


def warm(path):
    """Reads every file under `path` once, into the page cache."""
    for name in [path] if path.is_file() else sorted(path.rglob("*.txt")):
        with open(name, "rb") as f:
            while f.read(1 << 24):
                pass


def timed(argv):
    """Seconds of one run, its output read from a pipe and dropped."""
    start = time.perf_counter()
    with subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as process:
        while process.stdout.read(1 << 20):
            pass
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--program", default="build/cli/tempiro")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--files", type=int, default=100_000)
    parser.add_argument("--wide-files", type=int, default=20_000)
    parser.add_argument("--big-mb", type=int, default=1024)
    parser.add_argument("--count-mb", type=int, default=256)
    parser.add_argument("--only", action="append", default=[],
                        help="run only this workload (files-1, files-4, lines, wide, count-8; repeatable)")
    parser.add_argument("--forms", choices=["all", "library"],
                        help="the forms every tempiro command reads (default: the program's own)")
    args = parser.parse_args()

    program = os.path.abspath(args.program)
    forms = ["--forms", args.forms] if args.forms else []
    grep, rg = shutil.which("grep"), shutil.which("rg")
    corpus = pathlib.Path(args.corpus).read_bytes()
    wanted = set(args.only) or {"files-1", "files-4", "lines", "wide", "count-8"}
    root = pathlib.Path(tempfile.mkdtemp(prefix="tempiro-vs-grep-"))
    try:
        files, wide, big, counted = root / "files", root / "wide", root / "big.txt", root / "count.txt"
        start = time.perf_counter()
        if wanted & {"files-1", "files-4"}:
            make_files(files, corpus, args.files)
        if "wide" in wanted:
            make_files(wide, corpus, args.wide_files)
        if "lines" in wanted:
            make_big(big, corpus, args.big_mb)
        if "count-8" in wanted:
            make_big(counted, corpus, args.count_mb)
        for path in (files, wide, big, counted):
            if path.exists():
                warm(path)
        print(f"data made in {time.perf_counter() - start:.0f} s under {root}; {os.cpu_count()} cores; "
              f"best of {args.rounds} interleaved rounds")
        for tool in (program, grep, rg):
            if tool:
                version = subprocess.run([tool, "--version"], capture_output=True, check=False).stdout
                print(f"  {tool}: {version.decode(errors='replace').splitlines()[0] if version else '?'}")

        # (workload, label, argv, the label it is compared with, how: "time" or "speed")
        rows = []
        if "files-1" in wanted:
            rows.append(("files-1", "tempiro -j 1", [program, *forms, "-r", "-c", "-j", "1", str(files)], None, ""))
            rows.append(("files-1", "grep", [grep, "-r", "-c", "-F", WORD, str(files)], "tempiro -j 1", "time"))
            if rg:
                rows.append(("files-1", "rg -j 1", [rg, "-j", "1", "-c", "-F", WORD, str(files)],
                             "tempiro -j 1", "time"))
        if "files-4" in wanted:
            if "files-1" not in wanted:
                rows.append(("files-4", "tempiro -j 1", [program, *forms, "-r", "-c", "-j", "1", str(files)], None, ""))
            rows.append(("files-4", "tempiro -j 4", [program, *forms, "-r", "-c", "-j", "4", str(files)],
                         "tempiro -j 1", "speed"))
            if rg:
                rows.append(("files-4", "rg -j 4", [rg, "-j", "4", "-c", "-F", WORD, str(files)],
                             "tempiro -j 1", "speed"))
        if "lines" in wanted:
            rows.append(("lines", "tempiro (lines)", [program, *forms, str(big)], None, ""))
            rows.append(("lines", "tempiro -j 1 (lines)", [program, *forms, "-j", "1", str(big)], "tempiro (lines)", "time"))
            rows.append(("lines", "grep -n", [grep, "-n", "-F", WORD, str(big)], "tempiro (lines)", "time"))
        if "wide" in wanted:
            rows.append(("wide", "tempiro default -j", [program, *forms, "-r", "-c", str(wide)], None, ""))
            rows.append(("wide", "tempiro -j 64", [program, *forms, "-r", "-c", "-j", "64", str(wide)],
                         "tempiro default -j", "time"))
        if "count-8" in wanted:
            rows.append(("count-8", "tempiro -c -j 1", [program, *forms, "-c", "-j", "1", str(counted)], None, ""))
            rows.append(("count-8", "tempiro -c -j 8", [program, *forms, "-c", "-j", "8", str(counted)],
                         "tempiro -c -j 1", "speed"))

        best = {}
        for _ in range(args.rounds):
            for workload, label, argv, _, _ in rows:
                key = (workload, label)
                best[key] = min(best.get(key, float("inf")), timed(argv))

        print()
        print(f"{'workload':9} {'command':22} {'s':>8}  ratio")
        for workload, label, argv, against, how in rows:
            seconds = best[(workload, label)]
            base = best.get((workload, against)) or best.get(("files-1", against))
            if how == "time":
                ratio = f"{seconds / base:.2f} of {against}'s time"
            elif how == "speed":
                ratio = f"{base / seconds:.2f}x as fast as {against}"
            else:
                ratio = "1.00"
            print(f"{workload:9} {label:22} {seconds:8.3f}  {ratio}")
        print()
        print("commands:")
        for workload, label, argv, _, _ in rows:
            print(f"  {workload:9} {shlex.join(argv)}")
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    main()
