"""How well the tempiro program reads every date reference of real prose, and
how fast, scored on labelled passages.

    python3 benchmarks/wide_score.py --passages FILE [--program PATH] [--corpus FILE]

FILE holds one JSON object a line with the passage's `text` and its labelled
`refs` (`start`, `end` in code points, `in_scope`, `form`, `meant`, and
`apposition` for a weekday glossed by a day number), the reference day being
Wednesday 2024-05-15. Each passage is written to a file of its own and the
program reads them all with --json, once for each reading: the default and
--forms library (a program without --forms has the library's reading alone,
and that one row is printed).

For each reading, a reported phrase is genuine when it overlaps any
reference. Printed:
- recall, the share of all references that a reported phrase overlaps, and
  the same for each `form`; precision, the share of reported phrases that are
  genuine; the library's forms found (the references the grammar reads,
  `in_scope`, and those it would read but for a capital, `capitalised`);
- the right day: for a reference with a `meant` day, whether a phrase
  overlapping it gives that day as its `date`; for the library's forms the
  day may instead be one of the phrase's `alternatives`. References of the
  form `next_week` and weekdays glossed by a day number are left out of the
  day counts (their `meant` reads the weekday in the reference week);
- the phrases most often reported wrongly and the references most often
  missed, and the references given a wrong day, with --show N of each.

With --corpus (a text file; the corpus of ../shared/bench by default when it
is there) it also prints a speed line for each reading: `tempiro -c -j 1` on
the corpus repeated to about --size-mb MB in the page cache, as ns per byte
and against `grep -c -F amanhã` on the same file, each the best of --rounds
runs taken in turn, since the machine may be busy; and the scan's own ns per
byte on the corpus, the wide scan's beside the prose scan's, from the
wide_speed benchmark (--scan-speed, build/wide_speed by default when it is
built: cmake -DTEMPIRO_BENCHMARKS=ON).
"""

import argparse
import collections
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from prose_score import code_points, load, overlaps, passage_files, reported_objects  # noqa: E402

LIBRARY = ("in_scope", "capitalised")
READINGS = [("default", []), ("--forms library", ["--forms", "library"])]
DEFAULT_SCAN_SPEED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "wide_speed")
DEFAULT_CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "bench",
                              "corpus_ptbr.txt")


def is_library(ref):
    return ref["in_scope"] or ref["form"] == "capitalised"


def counts_for_day(ref):
    return ref["meant"] is not None and ref["form"] != "next_week" and "apposition" not in ref


def days_of(phrase, with_alternatives):
    days = {phrase.get("date")}
    if with_alternatives:
        days.update(a.get("date") for a in phrase.get("alternatives", []))
    return days - {None}


class Share:
    def __init__(self):
        self.hit = self.total = 0

    def add(self, hit):
        self.total += 1
        self.hit += bool(hit)

    def __str__(self):
        if not self.total:
            return "- (0/0)"
        return f"{self.hit / self.total:.3f} ({self.hit}/{self.total})"


def score(passages, paths, found):
    s = {name: Share() for name in ("all", "precision", "in_scope", "capitalised", "library",
                                    "day_other", "day_library")}
    by_form = collections.defaultdict(Share)
    wrong, missed, wrong_day = collections.Counter(), collections.Counter(), collections.Counter()
    for passage, path in zip(passages, paths):
        data = passage["text"].encode("utf-8")
        phrases = [dict(o, span=(code_points(data, o["start"]), code_points(data, o["end"])))
                   for o in found.get(path, [])]
        refs = passage["refs"]
        for ref in refs:
            span = (ref["start"], ref["end"])
            over = [p for p in phrases if overlaps(span, p["span"])]
            s["all"].add(over)
            by_form[ref["form"]].add(over)
            if ref["in_scope"]:
                s["in_scope"].add(over)
            if ref["form"] == "capitalised":
                s["capitalised"].add(over)
            if is_library(ref):
                s["library"].add(over)
            if not over:
                missed[(ref["form"], ref["text"])] += 1
            if counts_for_day(ref):
                right = any(ref["meant"] in days_of(p, is_library(ref)) for p in over)
                s["day_library" if is_library(ref) else "day_other"].add(right)
                if over and not right:
                    given = "/".join(sorted({str(p.get("date")) for p in over}))
                    wrong_day[(ref["text"], ref["meant"], given)] += 1
        for p in phrases:
            genuine = any(overlaps((r["start"], r["end"]), p["span"]) for r in refs)
            s["precision"].add(genuine)
            if not genuine:
                wrong[p["text"]] += 1
    return s, by_form, wrong, missed, wrong_day


def has_forms_option(program):
    out = subprocess.run([program, "--forms", "library", "-c", "-"], input=b"", capture_output=True, check=False)
    return out.returncode in (0, 1)


def run_time(command):
    start = time.perf_counter()
    # Into a pipe: grep stops at the first match when its output is /dev/null.
    subprocess.run(command, stdout=subprocess.PIPE, check=False)
    return time.perf_counter() - start


def speed(program, corpus_path, readings, size_mb, rounds):
    corpus = open(corpus_path, "rb").read()
    handle, big = tempfile.mkstemp(prefix="tempiro-wide-score-", suffix=".txt")
    try:
        with os.fdopen(handle, "wb") as out:
            for _ in range(max(1, (size_mb << 20) // len(corpus))):
                out.write(corpus)
        size = os.path.getsize(big)
        with open(big, "rb") as f:  # into the page cache
            while f.read(1 << 24):
                pass
        rows = [(f"tempiro -c -j 1 {' '.join(flags)}".rstrip(), [program, "-c", "-j", "1", *flags, big])
                for _, flags in readings]
        rows.append(("grep -c -F amanhã", ["grep", "-c", "-F", "amanhã", big]))
        best = [float("inf")] * len(rows)
        for _ in range(rounds):
            for i, (_, command) in enumerate(rows):
                best[i] = min(best[i], run_time(command))
        print(f"\nspeed: {corpus_path} repeated to {size / 1e6:.0f} MB, best of {rounds} "
              f"(a shared machine: the ratios carry over, the times less)")
        print("| command | s | ns/B | grep's time / this |")
        print("|---|---|---|---|")
        for (label, _), seconds in zip(rows, best):
            print(f"| `{label}` | {seconds:.3f} | {seconds * 1e9 / size:.3f} | {best[-1] / seconds:.2f} |")
    finally:
        os.unlink(big)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--passages", required=True)
    parser.add_argument("--program", default=shutil.which("tempiro") or "build/cli/tempiro")
    parser.add_argument("--show", type=int, default=8, help="how many wrong phrases, misses and wrong days to show")
    parser.add_argument("--corpus", default=DEFAULT_CORPUS if os.path.exists(DEFAULT_CORPUS) else None,
                        help="the text for the speed line ('' for none)")
    parser.add_argument("--scan-speed", default=DEFAULT_SCAN_SPEED if os.path.exists(DEFAULT_SCAN_SPEED) else None,
                        help="the wide_speed benchmark program ('' for none)")
    parser.add_argument("--size-mb", type=int, default=256)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    readings = READINGS if has_forms_option(args.program) else [("library (no --forms)", [])]
    passages = load(args.passages)
    results = {}
    with tempfile.TemporaryDirectory(prefix="wide-score-") as directory:
        paths = passage_files(passages, directory)
        for name, flags in readings:
            results[name] = score(passages, paths, reported_objects(args.program, paths, flags))

    print(f"{len(passages)} passages; {args.program}; reference day 2024-05-15")
    names = list(results)
    print("| measure | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(names))
    rows = [("all references found", "all"), ("precision", "precision"),
            ("the library's forms found (in_scope and capitalised)", "library"),
            ("  in_scope", "in_scope"), ("  capitalised", "capitalised"),
            ("right day, forms outside the library's", "day_other"),
            ("right day, the library's forms (date or an alternative's)", "day_library")]
    for label, key in rows:
        print(f"| {label} | " + " | ".join(str(results[n][0][key]) for n in names) + " |")
    forms = sorted({f for n in names for f in results[n][1]})
    for form in forms:
        print(f"| found, form {form} | " + " | ".join(str(results[n][1][form]) for n in names) + " |")
    for name in names:
        _, _, wrong, missed, wrong_day = results[name]
        show = args.show
        print(f"\n{name}: wrongly reported: "
              + (", ".join(f"{w!r} {n}" for w, n in wrong.most_common(show)) or "none"))
        print(f"{name}: missed: "
              + (", ".join(f"{t!r} ({f}) {n}" for (f, t), n in missed.most_common(show)) or "none"))
        print(f"{name}: wrong day: "
              + (", ".join(f"{t!r} meant {m}, given {g}" + (f" ×{n}" if n > 1 else "")
                           for (t, m, g), n in wrong_day.most_common(show)) or "none"))
    if args.corpus:
        speed(args.program, args.corpus, [flags for flags in readings], args.size_mb, args.rounds)
        if args.scan_speed:
            out = subprocess.run([args.scan_speed, args.corpus, str(args.rounds)], capture_output=True, text=True,
                                 check=False)
            print(f"\nthe scans on {args.corpus} ({args.scan_speed}):\n{out.stdout.rstrip()}")


if __name__ == "__main__":
    main()
