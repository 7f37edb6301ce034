"""Speed of the program's line output in each of its forms, against another
build of the program if one is given.

    python3 benchmarks/cli_output.py --corpus FILE [--size-mb 64] [--rounds 5] [--baseline PROGRAM]

Repeats FILE into a temporary file of about --size-mb MB (removed at the
end), then times `tempiro` printing every phrase into a pipe in these forms:
the default (one input: no path), -H, -Z -H, --color=always -H and --json;
with --baseline, also that program's default and --json (an older build
knows no newer options). Rounds are interleaved, so that a busy machine
slows every command alike; each figure is the best round, in MB/s, with its
ratio to the first command.
"""

import argparse
import os
import shutil
import sysconfig
import tempfile

from command_rounds import best_seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--size-mb", type=int, default=64)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--baseline")
    args = parser.parse_args()
    program = shutil.which("tempiro", path=sysconfig.get_path("scripts")) or shutil.which("tempiro")
    with open(args.corpus, "rb") as f:
        corpus = f.read()
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "text.txt")
        with open(path, "wb") as f:
            for _ in range(max(1, (args.size_mb << 20) // len(corpus))):
                f.write(corpus)
        size_mb = os.path.getsize(path) / 1e6
        today = ["--today", "2024-05-15", "-j", "4"]
        commands = {
            "default": [program, *today, path],
            "-H": [program, *today, "-H", path],
            "-Z -H": [program, *today, "-Z", "-H", path],
            "--color=always -H": [program, *today, "--color=always", "-H", path],
            "--json": [program, *today, "--json", path],
        }
        if args.baseline:
            commands["baseline default"] = [args.baseline, *today, path]
            commands["baseline --json"] = [args.baseline, *today, "--json", path]
        best = best_seconds(commands, args.rounds)
        first = next(iter(best.values()))
        print(f"{size_mb:.0f} MB, best of {args.rounds} interleaved rounds")
        for name, seconds in best.items():
            print(f"{name:22} {size_mb / seconds:8.1f} MB/s  {first / seconds:5.2f}x")


if __name__ == "__main__":
    main()
