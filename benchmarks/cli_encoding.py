"""Speed of the program on text in each encoding it reads, against the same
text in UTF-8.

    python3 benchmarks/cli_encoding.py --corpus FILE [--size-mb 64] [--rounds 5] [--jobs 1]

Repeats FILE into a temporary text of about --size-mb MB of UTF-8, writes
it again as Latin-1, Windows-1252 and UTF-16 (little-endian with its byte
order mark; characters a single-byte encoding lacks become '?'), then times
`tempiro -c` and `tempiro --json` on each, with --encoding where one is
needed. The files are removed at the end. Rounds are interleaved, so that a
busy machine slows every command alike; each figure is the best round, in
MB of the file's own bytes per second, with its time against UTF-8's.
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
    parser.add_argument("--jobs", type=int, default=1)
    args = parser.parse_args()
    program = shutil.which("tempiro", path=sysconfig.get_path("scripts")) or shutil.which("tempiro")
    with open(args.corpus, encoding="utf-8", errors="replace") as f:
        corpus = f.read()
    text = corpus * max(1, (args.size_mb << 20) // len(corpus.encode()))
    encodings = {"utf-8": ("utf-8", []), "latin1": ("latin-1", ["--encoding", "latin1"]),
                 "windows-1252": ("cp1252", ["--encoding", "windows-1252"]), "utf-16 (mark)": ("utf-16", [])}
    with tempfile.TemporaryDirectory() as folder:
        commands, sizes = {}, {}
        for name, (codec, option) in encodings.items():
            path = os.path.join(folder, codec + ".txt")
            with open(path, "wb") as f:
                f.write(text.encode(codec, errors="replace"))
            size = os.path.getsize(path) / 1e6
            for mode in ("-c", "--json"):
                key = f"{name} {mode}"
                commands[key] = [program, "--today", "2024-05-15", "-j", str(args.jobs), mode, *option, path]
                sizes[key] = size
        best = best_seconds(commands, args.rounds)
        print(f"{len(text.encode()) / 1e6:.0f} MB of UTF-8, -j {args.jobs}, best of {args.rounds} interleaved rounds")
        for key, seconds in best.items():
            utf8 = best["utf-8 " + key.rsplit(" ", 1)[1]]
            print(f"{key:24} {sizes[key]:7.0f} MB  {sizes[key] / seconds:8.1f} MB/s  {seconds / utf8:5.2f}x the time")


if __name__ == "__main__":
    main()
