"""How well the tempiro program reads real prose, scored on labelled passages.

    python3 benchmarks/prose_score.py --passages FILE [--program PATH] [--rules PATH]

FILE holds one JSON object a line with the passage's `text` and its labelled
`refs` (`start`, `end` in code points, `in_scope`, `form`). Each passage is
written to a file of its own and the program reads them all with --json, once
for each way of scanning the library's forms: the prose scan (--forms
library), the same with -i, the exact scan with its phrases filtered to whole
words, and the exact scan (--every-position). A
reported phrase is genuine when it overlaps a reference that the grammar reads
(`in_scope`) or would read but for a capital (`form` "capitalised"). Printed
for each: recall of the in-scope references, capitalised recall, precision,
and the words most often reported wrongly. With --rules (the prose_rules
benchmark program) it also counts what each rule of the prose scan dropped,
and how many of those drops overlapped a reference (a drop in error).
"""

import argparse
import collections
import json
import os
import shutil
import subprocess
import sys
import tempfile


def load(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def code_points(data, byte_offset):
    return len(data[:byte_offset].decode("utf-8", errors="replace"))


def overlaps(a, b):
    return a[0] < b[1] and b[0] < a[1]


def reported_objects(program, paths, args):
    """The program's JSON objects for each path, in order."""
    out = subprocess.run([program, "--json", "--today", "2024-05-15", "-j", "1", *args, *paths],
                         capture_output=True, check=False)
    if out.returncode not in (0, 1):
        sys.exit(f"prose_score: {program} failed: {out.stderr.decode(errors='replace')}")
    found = collections.defaultdict(list)
    for line in out.stdout.decode().splitlines():
        item = json.loads(line)
        found[item["path"]].append(item)
    return found


def reported(program, paths, args):
    return {path: [(o["start"], o["end"], o["text"]) for o in objects]
            for path, objects in reported_objects(program, paths, args).items()}


def passage_files(passages, directory):
    """Each passage written to a file of its own in `directory`: the paths."""
    paths = []
    for k, passage in enumerate(passages):
        path = os.path.join(directory, f"{k:04}.txt")
        with open(path, "wb") as f:
            f.write(passage["text"].encode("utf-8"))
        paths.append(path)
    return paths


def score(passages, paths, found):
    in_scope = capitalised = in_scope_hit = capitalised_hit = total = genuine = 0
    wrong = collections.Counter()
    for passage, path in zip(passages, paths):
        data = passage["text"].encode("utf-8")
        spans = [(code_points(data, s), code_points(data, e), t) for s, e, t in found.get(path, [])]
        readable = [r for r in passage["refs"] if r["in_scope"] or r["form"] == "capitalised"]
        for r in passage["refs"]:
            hit = any(overlaps((r["start"], r["end"]), s[:2]) for s in spans)
            if r["in_scope"]:
                in_scope += 1
                in_scope_hit += hit
            elif r["form"] == "capitalised":
                capitalised += 1
                capitalised_hit += hit
        for s in spans:
            total += 1
            if any(overlaps((r["start"], r["end"]), s[:2]) for r in readable):
                genuine += 1
            else:
                wrong[s[2]] += 1
    return {
        "recall": in_scope_hit / in_scope if in_scope else float("nan"),
        "capitalised": capitalised_hit / capitalised if capitalised else float("nan"),
        "precision": genuine / total if total else float("nan"),
        "counts": f"{in_scope_hit}/{in_scope}, {capitalised_hit}/{capitalised}, {genuine}/{total}",
        "wrong": wrong,
    }


def rule_drops(rules, passages, paths):
    out = subprocess.run([rules, *paths], capture_output=True, check=True).stdout.decode()
    by_path = dict(zip(paths, passages))
    drops = collections.Counter()
    in_error = collections.Counter()
    for line in out.splitlines():
        path, start, end, name = line.split("\t")
        passage = by_path[path]
        data = passage["text"].encode("utf-8")
        span = (code_points(data, int(start)), code_points(data, int(end)))
        drops[name] += 1
        if any(overlaps(span, (r["start"], r["end"])) for r in passage["refs"]
               if r["in_scope"] or r["form"] == "capitalised"):
            in_error[name] += 1
    return drops, in_error


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--passages", required=True)
    parser.add_argument("--program", default=shutil.which("tempiro") or "build/cli/tempiro")
    parser.add_argument("--rules", help="the prose_rules program, to count what each rule dropped")
    parser.add_argument("--wrong", type=int, default=8, help="how many wrongly reported words to show")
    args = parser.parse_args()

    passages = load(args.passages)
    with tempfile.TemporaryDirectory(prefix="prose-score-") as directory:
        paths = passage_files(passages, directory)

        print(f"{len(passages)} passages; {args.program}")
        print("| scan | recall | capitalised recall | precision | found: recall, capitalised, precision |")
        print("|---|---|---|---|---|")
        results = {}
        for name, flags in [("--forms library (prose)", ["--forms", "library"]),
                            ("--forms library -i", ["--forms", "library", "-i"]),
                            ("--every-position -w (the old -w)", ["--every-position", "-w"]),
                            ("--every-position", ["--every-position"])]:
            result = score(passages, paths, reported(args.program, paths, flags))
            results[name] = result
            print(f"| {name} | {result['recall']:.3f} | {result['capitalised']:.3f} | "
                  f"{result['precision']:.3f} | {result['counts']} |")
        for name, result in results.items():
            common = ", ".join(f"{word!r} {n}" for word, n in result["wrong"].most_common(args.wrong))
            print(f"wrongly reported, {name}: {common or 'none'}")
        if args.rules:
            drops, in_error = rule_drops(args.rules, passages, paths)
            print("| rule | dropped | of them overlapping a reference |")
            print("|---|---|---|")
            for name, n in drops.most_common():
                print(f"| {name} | {n} | {in_error[name]} |")


if __name__ == "__main__":
    main()
