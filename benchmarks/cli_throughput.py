"""Throughput of the tempiro program on about 1 GB of text in the page cache.

    python3 benchmarks/cli_throughput.py --corpus FILE [--size-mb 1024] [--rounds 3]

    python3 benchmarks/cli_throughput.py --corpus FILE --program build/cli/tempiro --search portable

Repeats FILE into a temporary file of about --size-mb MB (outside the
repository; removed at the end unless --keep), reads it once so that it is
in the page cache, then prints MB/s of `tempiro --count` with -j 1, 2, 4 and
8 and of `grep -c -F amanhã` on the same file, each the best of --rounds
runs taken in turn (every round runs every command once, so that a change of
machine load touches all alike), with each row's command, its ratio to grep
and, for the threads, the speed-up over one thread and that speed-up per
thread. --search NAME (repeatable) adds the -j 1 row with TEMPIRO_SEARCH=NAME.
Also prints how many phrases the corpus holds, and how many remain with
--whole-words.
"""

import argparse
import os
import shutil
import subprocess
import sysconfig
import tempfile
import time


def run_time(command, env=None):
    start = time.perf_counter()
    # Into a pipe: grep stops at the first match when its output is /dev/null.
    subprocess.run(command, stdout=subprocess.PIPE, check=False, env=env)
    return time.perf_counter() - start


def count(program, *args):
    out = subprocess.run([program, "-c", *args], capture_output=True, check=False).stdout.decode()
    return int(out.rsplit(":", 1)[-1])  # N alone for one input, PATH:N otherwise


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--size-mb", type=int, default=1024)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--program", default=shutil.which("tempiro", path=sysconfig.get_path("scripts"))
                        or shutil.which("tempiro"))
    parser.add_argument("--keep", action="store_true", help="keep the big file, named on the output")
    parser.add_argument("--search", action="append", default=[],
                        help="also the -j 1 row with TEMPIRO_SEARCH=NAME (repeatable)")
    args = parser.parse_args()

    corpus = open(args.corpus, "rb").read()
    print(f"corpus {args.corpus}: {len(corpus)} bytes, {count(args.program, args.corpus)} phrases, "
          f"{count(args.program, '--whole-words', args.corpus)} with --whole-words")

    handle, big = tempfile.mkstemp(prefix="tempiro-throughput-", suffix=".txt")
    try:
        with os.fdopen(handle, "wb") as out:
            for _ in range(max(1, (args.size_mb << 20) // len(corpus))):
                out.write(corpus)
        size = os.path.getsize(big)
        with open(big, "rb") as f:  # into the page cache
            while f.read(1 << 24):
                pass
        print(f"file: {size / 1e6:.0f} MB ({size} bytes), {os.cpu_count()} cores; best of {args.rounds}")
        rows = [(f"tempiro --count -j {jobs}", [args.program, "--count", "-j", str(jobs), big], None, jobs)
                for jobs in (1, 2, 4, 8)]
        for search in args.search:
            env = dict(os.environ, TEMPIRO_SEARCH=search)
            rows.append((f"TEMPIRO_SEARCH={search} tempiro --count -j 1",
                         [args.program, "--count", "-j", "1", big], env, None))
        rows.append(("grep -c -F amanhã", ["grep", "-c", "-F", "amanhã", big], None, None))
        best = [float("inf")] * len(rows)
        for _ in range(args.rounds):
            for i, (_, command, env, _) in enumerate(rows):
                best[i] = min(best[i], run_time(command, env))
        grep = best[-1]
        one = best[0]
        print(f"{'command':44} {'s':>7} {'MB/s':>8} {'vs grep':>8} {'speed-up':>9} {'per thread':>10}")
        for (label, command, env, jobs), seconds in zip(rows, best):
            threads = f"{one / seconds:9.2f} {one / seconds / jobs:10.2f}" if jobs else ""
            print(f"{label:44} {seconds:7.3f} {size / 1e6 / seconds:8.0f} {grep / seconds:8.2f} {threads}")
        print(f"program: {args.program}")
    finally:
        if args.keep:
            print(f"kept {big}")
        else:
            os.unlink(big)


if __name__ == "__main__":
    main()
