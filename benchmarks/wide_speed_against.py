"""Two builds of benchmarks/wide_speed.cpp timed in turns on one text: the
figures of a change beside those of the build before it. The machine may be
busy, so the runs alternate and each figure is the median of its runs.

    python3 benchmarks/wide_speed_against.py OLD_WIDE_SPEED NEW_WIDE_SPEED FILE [--runs 5] [--rounds 7]
"""

import argparse
import re
import statistics
import subprocess

ROW = re.compile(r"^(.*?)\s+([0-9.]+) ns/byte")


def rows(tool, path, rounds):
    out = subprocess.run([tool, path, str(rounds)], capture_output=True, text=True, check=True).stdout
    return {m.group(1).strip(): float(m.group(2)) for m in map(ROW.match, out.splitlines()) if m}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("file")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    times = {"old": {}, "new": {}}
    for _ in range(args.runs):
        for build, tool in (("old", args.old), ("new", args.new)):
            for name, ns in rows(tool, args.file, args.rounds).items():
                times[build].setdefault(name, []).append(ns)
    print(f"median of {args.runs} alternating runs of {args.rounds} rounds each (ns/byte; a shared machine)")
    print(f"{'row':30} {'old':>8} {'new':>8} {'new/old':>8}")
    for name in times["old"]:
        old, new = statistics.median(times["old"][name]), statistics.median(times["new"][name])
        print(f"{name:30} {old:8.3f} {new:8.3f} {new / old:8.2f}")
    prose = [statistics.median(times[b]["prose scan (extract_prose)"]) for b in ("old", "new")]
    wide = [statistics.median(times[b]["wide scan (extract_wide)"]) for b in ("old", "new")]
    print(f"extract_wide against the prose scan: old {wide[0] / prose[0]:.2f}x, new {wide[1] / prose[1]:.2f}x")


if __name__ == "__main__":
    main()
