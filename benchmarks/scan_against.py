"""Two builds of benchmarks/scan.cpp against each other, run in turn.

    python3 benchmarks/scan_against.py --base BASE_SCAN_BENCH --new NEW_SCAN_BENCH FILE [--runs 9] [--cpu N]

Runs the two programs one after the other --runs times (each run the best of
3 rounds), pinned to one processor with --cpu, so that a change of machine
load touches both alike, and prints for each search the median and the best
ns/B of the whole scan in each and the ratios of the new one to the base's
AVX2 (or its fastest search), by median and by best. A build from before
the rows of scan.cpp had labels prints a table with an extract_all column,
which is read instead: its list holds expressions where the new one holds
matches, a difference of one allocation per call.
"""

import argparse
import os
import re
import statistics
import subprocess


def scan_rows(output):
    """{search: ns/B of the whole scan} from one run's output."""
    rows = {}
    for line in output.splitlines():
        labelled = re.match(r"extract_matches, search (\w+)\s+([\d.]+)", line)
        if labelled:
            rows[labelled.group(1)] = float(labelled.group(2))
            continue
        old = re.match(r"(\w+)\s+([\d.]+)\s+(\d+)\s+([\d.]+)\s+(\d+)$", line)
        if old and old.group(1) != "search":
            rows[old.group(1)] = float(old.group(4))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--base", required=True)
    parser.add_argument("--new", required=True)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--cpu", type=int, help="the processor to run both on")
    parser.add_argument("file")
    args = parser.parse_args()

    figures = {"base": {}, "new": {}}
    for _ in range(args.runs):
        for name, program in (("base", args.base), ("new", args.new)):
            pin = (lambda: os.sched_setaffinity(0, {args.cpu})) if args.cpu is not None else None
            out = subprocess.run([program, args.file, "3"], capture_output=True, text=True, check=True,
                                 preexec_fn=pin).stdout
            for search, value in scan_rows(out).items():
                figures[name].setdefault(search, []).append(value)
    medians = {name: {s: statistics.median(v) for s, v in rows.items()} for name, rows in figures.items()}
    bests = {name: {s: min(v) for s, v in rows.items()} for name, rows in figures.items()}
    reference = medians["base"].get("avx2") or min(medians["base"].values())
    best_reference = bests["base"].get("avx2") or min(bests["base"].values())
    pinned = f", on processor {args.cpu}" if args.cpu is not None else ""
    print(f"{args.base} against {args.new} on {args.file}, {args.runs} runs each in turn{pinned}; "
          f"ratios to the base's avx2 scan ({reference:.3f} ns/B median, {best_reference:.3f} best)")
    print(f"{'search':10} {'base med':>9} {'new med':>9} {'base best':>10} {'new best':>9} "
          f"{'new/base avx2 med':>18} {'best':>6} {'GB/s new best':>14}")
    order = list(medians["new"]) + [s for s in medians["base"] if s not in medians["new"]]
    dash = "-"
    for search in order:
        base, new = medians["base"].get(search), medians["new"].get(search)
        base_best, new_best = bests["base"].get(search), bests["new"].get(search)
        print(f"{search:10} {f'{base:.3f}' if base else dash:>9} {f'{new:.3f}' if new else dash:>9} "
              f"{f'{base_best:.3f}' if base_best else dash:>10} {f'{new_best:.3f}' if new_best else dash:>9} "
              f"{f'{new / reference:.2f}' if new else dash:>18} "
              f"{f'{new_best / best_reference:.2f}' if new_best else dash:>6} "
              f"{f'{1 / new_best:.2f}' if new_best else dash:>14}")
    if "avx512" not in medians["new"]:
        print("avx512: this processor has no AVX-512BW; no figure")


if __name__ == "__main__":
    main()
