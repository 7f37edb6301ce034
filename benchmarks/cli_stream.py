"""Time and peak memory of the tempiro program where the stream scanner
matters, against another build of it, in one interleaved run.

    python3 benchmarks/cli_stream.py --corpus FILE --program NEW --against OLD [--size-mb 1024] [--rounds 3]

Makes, in a temporary folder outside the repository (removed at the end), a
file of about --size-mb MB of FILE repeated, and a file of 200 MB packed with
phrases and with no byte a phrase cannot hold («... em 3 dias ...» with no
punctuation and no line feed), and a file of --dense-mb MB of short lines
thick with phrases (one every line or two). Runs each command with each program once a
round, in turn, so that a change of the machine's load touches them alike,
and prints the best time and the largest peak resident memory of each. The
commands: on the corpus, printing every phrase with its line and column and
counting at one thread; on the packed file, counting at one and eight
threads, -q, -l, -m 2, and --every-position -q at eight threads; on the
dense lines, counting and printing at eight threads and printing at one.
"""

import argparse
import os
import shutil
import subprocess
import tempfile
import time

PACKED_UNIT = "ligo hoje ou amanhã e volto em 2 dias sem falta "
DENSE_LINES = "chego amanhã às 9h\nfoi no dia 2 de junho\nsem data aqui\nontem\n"


def run(command):
    """Seconds and peak resident kilobytes of one run, its output to a pipe."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    while process.stdout.read(1 << 20):
        pass
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    seconds = time.perf_counter() - start
    if process.returncode not in (0, 1):
        raise SystemExit(f"{command}: status {process.returncode}")
    return seconds, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--against", required=True)
    parser.add_argument("--size-mb", type=int, default=1024)
    parser.add_argument("--dense-mb", type=int, default=52)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="tempiro-stream-")
    try:
        corpus = open(args.corpus, "rb").read()
        big = os.path.join(folder, "corpus.txt")
        with open(big, "wb") as out:
            for _ in range(args.size_mb * (1 << 20) // len(corpus) + 1):
                out.write(corpus)
        packed = os.path.join(folder, "packed.txt")
        # Written a few MB at a time: the programs' peak memory is measured
        # from this process, whose own must stay small.
        chunk = PACKED_UNIT.encode() * ((4 << 20) // len(PACKED_UNIT.encode()))
        with open(packed, "wb") as out:
            for _ in range(50):
                out.write(chunk)
        dense = os.path.join(folder, "dense.txt")
        chunk = DENSE_LINES.encode() * ((1 << 20) // len(DENSE_LINES.encode()))
        with open(dense, "wb") as out:
            for _ in range(args.dense_mb):
                out.write(chunk)
        del corpus, chunk
        for path in (big, packed, dense):
            with open(path, "rb") as f:
                while f.read(1 << 24):
                    pass
        workloads = [
            ("corpus: every phrase, line and column, -j 1", ["-j1", big]),
            ("corpus: -c -j 1", ["-c", "-j1", big]),
            ("packed: -c -j 1", ["-c", "-j1", packed]),
            ("packed: -c -j 8", ["-c", "-j8", packed]),
            ("packed: -q", ["-q", packed]),
            ("packed: -l", ["-l", packed]),
            ("packed: -m 2", ["-m", "2", packed]),
            ("packed: --every-position -q -j 8", ["--every-position", "-q", "-j8", packed]),
            ("dense lines: -c -j 8", ["-c", "-j8", dense]),
            ("dense lines: every phrase, -j 8", ["-j8", dense]),
            ("dense lines: every phrase, -j 1", ["-j1", dense]),
        ]
        programs = {"new": args.program, "old": args.against}
        best = {}
        for _ in range(args.rounds):
            for name, options in workloads:
                for which, program in programs.items():
                    seconds, kilobytes = run([program, *options])
                    key = (name, which)
                    old_seconds, old_kilobytes = best.get(key, (float("inf"), 0))
                    best[key] = (min(seconds, old_seconds), max(kilobytes, old_kilobytes))
        print(f"{'workload':48} {'new s':>8} {'old s':>8} {'new/old':>8} {'new MB':>8} {'old MB':>8}")
        for name, _ in workloads:
            new_s, new_kb = best[(name, "new")]
            old_s, old_kb = best[(name, "old")]
            print(f"{name:48} {new_s:8.3f} {old_s:8.3f} {new_s / old_s:8.2f} {new_kb / 1024:8.1f} {old_kb / 1024:8.1f}")
        print("(best time and largest peak memory of", args.rounds, "interleaved rounds; a shared machine is noisy)")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
