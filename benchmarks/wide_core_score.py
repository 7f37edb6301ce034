"""How well the C++ wide reading (extract_wide and read, without the
program) finds and reads the date references of labelled
passages, scored as ../shared/prose/README.md describes.

    python3 benchmarks/wide_core_score.py --passages FILE --tool build/wide_phrases [--misses] [-- TOOL ARGS]

The tool (benchmarks/wide_phrases.cpp, built with -DTEMPIRO_BENCHMARKS=ON)
prints each passage's phrases and their readings against 2024-05-15. Printed:
recall of all references (and by form), precision, the library's forms found,
the right day for the other forms and for the library's (its date or one of
its alternatives; next_week and weekdays glossed by a day number left out).
"""

import argparse
import collections
import json
import subprocess
import sys


def code_points(data, byte_offset):
    return len(data[:byte_offset].decode("utf-8", errors="replace"))


def overlaps(a, b):
    return a[0] < b[1] and b[0] < a[1]


LIBRARY_FORMS = {"fixed_day", "days_ahead", "this_week", "next_week", "nth_weekday", "capitalised"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--passages", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--misses", action="store_true", help="print what was missed and what was wrong")
    parser.add_argument("tool_args", nargs="*", help="passed to the tool (after --): --no-typed, --yearless=next, ...")
    args = parser.parse_args()
    passages = [json.loads(line) for line in open(args.passages, encoding="utf-8") if line.strip()]
    feed = b"".join(str(len(p["text"].encode())).encode() + b"\n" + p["text"].encode() for p in passages)
    out = subprocess.run([args.tool, *args.tool_args], input=feed, capture_output=True, check=True).stdout.decode()
    results = [json.loads(line) for line in out.splitlines()]
    assert len(results) == len(passages)

    refs = hit = reported = genuine = 0
    by_form = collections.Counter()
    by_form_hit = collections.Counter()
    lib = lib_hit = 0
    day_other = day_other_right = day_lib = day_lib_right = 0
    misses, wrong, bad_days = [], [], []
    for passage, phrases in zip(passages, results):
        data = passage["text"].encode("utf-8")
        spans = [(code_points(data, p["begin"]), code_points(data, p["end"]), p) for p in phrases]
        for s, e, p in spans:
            reported += 1
            if any(overlaps((s, e), (r["start"], r["end"])) for r in passage["refs"]):
                genuine += 1
            else:
                wrong.append(passage["text"][max(0, s - 25):e + 15].replace("\n", " ") + "  |  " + passage["text"][s:e])
        for r in passage["refs"]:
            refs += 1
            by_form[r["form"]] += 1
            over = [p for s, e, p in spans if overlaps((s, e), (r["start"], r["end"]))]
            if over:
                hit += 1
                by_form_hit[r["form"]] += 1
            else:
                misses.append((r["form"], passage["text"][max(0, r["start"] - 25):r["end"] + 15].replace("\n", " "), r["text"]))
            library_form = r["form"] in LIBRARY_FORMS
            if library_form:
                lib += 1
                lib_hit += bool(over)
            if r["meant"] is None or r["form"] == "next_week" or r.get("apposition"):
                continue
            if library_form:
                day_lib += 1
                ok = any(p["date"] == r["meant"] or r["meant"] in p["alternatives"] for p in over)
                day_lib_right += ok
            else:
                day_other += 1
                ok = any(p["date"] == r["meant"] for p in over)
                day_other_right += ok
            if not ok:
                bad_days.append((r["form"], r["text"], r["meant"], [(p["date"], p["alternatives"]) for p in over]))

    def ratio(a, b):
        return f"{a / b:.3f} ({a}/{b})" if b else "-"

    print(f"all references found     {ratio(hit, refs)}")
    for form in sorted(by_form):
        print(f"  {form:22} {ratio(by_form_hit[form], by_form[form])}")
    print(f"precision                {ratio(genuine, reported)}")
    print(f"library forms found      {ratio(lib_hit, lib)}")
    print(f"right day, other forms   {ratio(day_other_right, day_other)}")
    print(f"right day, library forms {ratio(day_lib_right, day_lib)}")
    if args.misses:
        print("\nmissed:")
        for m in misses:
            print("  ", m)
        print("\nnot a reference:")
        for w in wrong:
            print("  ", w)
        print("\nwrong day:")
        for b in bad_days:
            print("  ", b)


if __name__ == "__main__":
    sys.exit(main())
