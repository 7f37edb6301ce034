"""tempiro_prose's speed against its targets, every pair measured side by side
in one run, run by hand:

    python3 benchmarks/prose_module.py --corpus ../shared/bench/corpus_ptbr.txt
        [--rounds 7] [--file-mb 1024] [--program PATH] [--skip-file] [--forms all]

1. findall on 1 MiB of the corpus as a 2-byte str (characters past U+00FF
   in it), against str.encode("utf-8") of the same str, each on a fresh
   copy (no UTF-8 cached on it): target at most 1.3x.
   Beside it, fullmatch on the same strs, which converts and scans the
   whole text as findall does but makes no match: findall's time less
   fullmatch's is what making the matches costs (their str indices, texts
   and objects), the rest being the conversion and the core's scan.
2. findall on a 1 KiB str: its time less 1 KiB at the per-byte rate of (1)
   is the fixed cost of a call: target at most 300 ns.
3. findall_many on 100,000 texts of about 200 characters: 4 threads against
   1: target at least 3x. Beside it, findall_many with 4 threads on 100,000
   texts of one letter: the lists made and dropped under the lock, which no
   number of threads shortens, and the core's fixed cost of a scan.
4. table on the same texts against findall_many with one thread: target at
   most 1.0x.
5. scan_file on a file of about --file-mb MB (the corpus repeated, outside
   the repository, removed after), against the program's -c -j 1 on the
   same file, in the page cache: target at most 1.5x; and the peak memory
   of a process that runs scan_file over it keeping no match: target at
   most 64 MiB more than the interpreter with the module imported.

Every call reads the library's forms (forms="library"), or with --forms all
the wide reading; the program in (5) reads the same forms (--forms).

Each figure is the best of --rounds, the rounds taking every pair in turn, so
that a change of load touches both sides alike. The machine may be shared
and noisy: the ratios say more than the times.
"""

import argparse
import datetime
import os
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import time

import tempiro_prose as prose

LIB = {"forms": "library"}
TODAY = datetime.date(2024, 5, 15)


def fresh(text, count):
    """`count` equal strs that are each a new object, with no UTF-8 cached."""
    return [text[:1] + text[1:] for _ in range(count)]


def best_of(rounds, *timers):
    """Each timer's best time over the rounds, the timers taken in turn."""
    best = [float("inf")] * len(timers)
    for _ in range(rounds):
        for i, timer in enumerate(timers):
            best[i] = min(best[i], timer())
    return best


def timed(function, inputs):
    """The time per input of function over the inputs."""
    start = time.perf_counter()
    for item in inputs:
        function(item)
    return (time.perf_counter() - start) / len(inputs)


def two_byte_text(corpus, characters):
    text = corpus[:characters]
    if max(map(ord, text)) < 0x100:
        text = text[:-1] + "\u2014"
    return text


def scan_file_peak(path):
    """The peak RSS, in KiB, of a process that scans the file and keeps
    nothing, and of the same process with the module imported only."""
    # VmHWM, the peak of this process's own memory: ru_maxrss would also hold
    # the peak of the process it was forked from.
    code = ("import sys, tempiro_prose as p\n"
            "def peak():\n"
            "    with open('/proc/self/status') as f:\n"
            "        return next(int(l.split()[1]) for l in f if l.startswith('VmHWM:'))\n"
            "base = peak()\n"
            "n = sum(1 for _ in p.scan_file(sys.argv[1], forms=sys.argv[2]))\n"
            "print(base, peak(), n)\n")
    out = subprocess.run([sys.executable, "-c", code, path, LIB["forms"]], capture_output=True, check=True,
                         text=True)
    base, peak, found = map(int, out.stdout.split())
    return base, peak, found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--file-mb", type=int, default=1024)
    parser.add_argument("--program", default=shutil.which("tempiro", path=sysconfig.get_path("scripts"))
                        or shutil.which("tempiro"))
    parser.add_argument("--skip-file", action="store_true", help="leave out (5)")
    parser.add_argument("--forms", choices=["library", "all"], default="library")
    args = parser.parse_args()
    LIB["forms"] = args.forms
    with open(args.corpus, encoding="utf-8", errors="replace") as f:
        corpus = f.read()
    rows = []

    # 1 and 2.
    big = two_byte_text(corpus, 1 << 20)
    small = two_byte_text(corpus[len(corpus) // 2:], 1024)
    encode_big, findall_big, fullmatch_big, findall_small = best_of(
        args.rounds,
        lambda: timed(lambda s: s.encode("utf-8"), fresh(big, 20)),
        lambda: timed(lambda s: prose.findall(s, **LIB), fresh(big, 20)),
        lambda: timed(lambda s: prose.fullmatch(s, **LIB), fresh(big, 20)),
        lambda: timed(lambda s: prose.findall(s, **LIB), fresh(small, 20000)),
    )
    per_character = findall_big / len(big)
    fixed = findall_small - per_character * len(small)
    rows.append(("findall, 1 MiB 2-byte str / str.encode", f"{findall_big * 1e3:.3f} ms / "
                 f"{encode_big * 1e3:.3f} ms", findall_big / encode_big, "<= 1.3"))
    rows.append((f"findall less fullmatch, 1 MiB: {len(prose.findall(big, **LIB))} matches made (ms)",
                 f"{findall_big * 1e3:.3f} ms / {fullmatch_big * 1e3:.3f} ms", (findall_big - fullmatch_big) * 1e3,
                 None))
    rows.append(("findall, 1 KiB str: fixed cost (ns)", f"{findall_small * 1e9:.0f} ns a call, "
                 f"{per_character * 1e9:.3f} ns a character", fixed * 1e9, "<= 300"))

    # 3 and 4.
    texts, at = [], 0
    while len(texts) < 100_000:
        piece = corpus[at:at + 200]
        at = (at + 200) % (len(corpus) - 200)
        texts.append(piece[:1] + piece[1:])
    # Texts of a single letter, no phrase in them: 100,000 empty lists made,
    # and dropped, under the lock, and the core's fixed cost of each scan.
    letters = [chr(97 + i % 26) for i in range(len(texts))]
    one, four, table, floor = best_of(
        args.rounds,
        lambda: timed(lambda t: prose.findall_many(t, threads=1, **LIB), [texts]),
        lambda: timed(lambda t: prose.findall_many(t, threads=4, **LIB), [texts]),
        lambda: timed(lambda t: prose.table(t, today=TODAY, threads=1, **LIB), [texts]),
        lambda: timed(lambda t: prose.findall_many(t, threads=4, **LIB), [letters]),
    )
    rows.append(("findall_many, 100,000 texts: 1 thread / 4 threads", f"{one * 1e3:.1f} ms / {four * 1e3:.1f} ms "
                 f"(of which {floor * 1e3:.1f} ms for 100,000 texts of one letter)", one / four, ">= 3"))
    rows.append(("table / findall_many with 1 thread", f"{table * 1e3:.1f} ms / {one * 1e3:.1f} ms",
                 table / one, "<= 1.0"))

    # 5.
    if not args.skip_file:
        if args.program is None:
            sys.exit("no tempiro program found: name one with --program, or --skip-file")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "big.txt")
            data = corpus.encode("utf-8")
            with open(path, "wb") as f:
                for _ in range(max(1, args.file_mb * 1_000_000 // len(data))):
                    f.write(data)
            size = os.path.getsize(path)
            with open(path, "rb") as f:
                while f.read(1 << 24):
                    pass  # into the page cache
            program, module = best_of(
                max(1, args.rounds // 2),
                lambda: timed(lambda p: subprocess.run([args.program, "-c", "-j", "1", "--forms", LIB["forms"], p],
                                                       stdout=subprocess.PIPE, check=True), [path]),
                lambda: timed(lambda p: sum(1 for _ in prose.scan_file(p, **LIB)), [path]),
            )
            base, peak, found = scan_file_peak(path)
            counted = int(subprocess.run([args.program, "-c", "--forms", LIB["forms"], path], capture_output=True,
                                         check=True).stdout)
        rows.append((f"scan_file / tempiro -c -j 1, {size / 1e9:.2f} GB ({found} phrases, "
                     f"the program {counted})", f"{module:.2f} s / {program:.2f} s", module / program, "<= 1.5"))
        rows.append(("scan_file peak memory over the interpreter's (MiB)",
                     f"{peak / 1024:.1f} MiB / {base / 1024:.1f} MiB", (peak - base) / 1024, "<= 64"))

    width = max(len(r[0]) for r in rows)
    for name, times, figure, target in rows:
        aim = "(no target)" if target is None else f"(target {target})"
        print(f"{name:<{width}}  {figure:8.2f}  {aim}  {times}")


if __name__ == "__main__":
    main()
