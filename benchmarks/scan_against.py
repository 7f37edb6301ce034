"""Two builds of benchmarks/scan.cpp against each other, run in turn.

    python3 benchmarks/scan_against.py --base BASE_SCAN_BENCH --new NEW_SCAN_BENCH FILE [--runs 9]

Runs the two programs one after the other --runs times (each run the best of
3 rounds), so that a change of machine load touches both alike, and prints
for each search the median ns/B of the whole scan in each and the ratio of
the new one to the base's AVX2 (or its fastest search). A build from before
the rows of scan.cpp had labels prints a table with an extract_all column,
which is read instead: its list holds expressions where the new one holds
matches, a difference of one allocation per call.
"""

import argparse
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
    parser.add_argument("file")
    args = parser.parse_args()

    figures = {"base": {}, "new": {}}
    for _ in range(args.runs):
        for name, program in (("base", args.base), ("new", args.new)):
            out = subprocess.run([program, args.file, "3"], capture_output=True, text=True, check=True).stdout
            for search, value in scan_rows(out).items():
                figures[name].setdefault(search, []).append(value)
    medians = {name: {s: statistics.median(v) for s, v in rows.items()} for name, rows in figures.items()}
    reference = medians["base"].get("avx2") or min(medians["base"].values())
    print(f"{args.base} against {args.new} on {args.file}, {args.runs} runs each in turn, "
          f"medians; ratios to the base's avx2 scan ({reference:.3f} ns/B)")
    print(f"{'search':10} {'base ns/B':>10} {'new ns/B':>10} {'new/base avx2':>14} {'GB/s new':>9}")
    order = list(medians["new"]) + [s for s in medians["base"] if s not in medians["new"]]
    for search in order:
        base = medians["base"].get(search)
        new = medians["new"].get(search)
        base_text = f"{base:10.3f}" if base else f"{'-':>10}"
        new_text = f"{new:10.3f}" if new else f"{'-':>10}"
        ratio = f"{new / reference:14.2f}" if new else f"{'-':>14}"
        speed = f"{1 / new:9.2f}" if new else f"{'-':>9}"
        print(f"{search:10} {base_text} {new_text} {ratio} {speed}")
    if "avx512" not in medians["new"]:
        print("avx512: this processor has no AVX-512BW; no figure")


if __name__ == "__main__":
    main()
