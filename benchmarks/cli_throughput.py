"""Throughput of the tempiro program on about 1 GB of text in the page cache.

    python3 benchmarks/cli_throughput.py --corpus FILE [--size-mb 1024] [--rounds 3]

Repeats FILE into a temporary file of about --size-mb MB (outside the
repository; removed at the end unless --keep), reads it once so that it is
in the page cache, then prints MB/s of `tempiro --count` with -j 1, 2, 4 and
8 and of `grep -c -F amanhã` on the same file, each the best of --rounds
runs, with the speed-up over one thread. Also prints how many phrases the
corpus holds, and how many remain with --whole-words.
"""

import argparse
import os
import shutil
import subprocess
import sysconfig
import tempfile
import time


def best_time(command, rounds):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        # Into a pipe: grep stops at the first match when its output is /dev/null.
        subprocess.run(command, stdout=subprocess.PIPE, check=False)
        best = min(best, time.perf_counter() - start)
    return best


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
        print(f"{'command':36} {'s':>7} {'MB/s':>8} {'speed-up':>9}")
        one = None
        for jobs in (1, 2, 4, 8):
            seconds = best_time([args.program, "--count", "-j", str(jobs), big], args.rounds)
            one = one or seconds
            print(f"{'tempiro --count -j ' + str(jobs):36} {seconds:7.3f} {size / 1e6 / seconds:8.0f} "
                  f"{one / seconds:9.2f}")
        seconds = best_time(["grep", "-c", "-F", "amanhã", big], args.rounds)
        print(f"{'grep -c -F amanhã':36} {seconds:7.3f} {size / 1e6 / seconds:8.0f}")
    finally:
        if args.keep:
            print(f"kept {big}")
        else:
            os.unlink(big)


if __name__ == "__main__":
    main()
