"""How many fields the wide reading's phrases have: a histogram over each
text given, from benchmarks/wide_phrases.cpp's --readings output, for
choosing how many a phrase keeps inline.

    python3 benchmarks/wide_field_counts.py TOOL [--text FILE]... [--passages FILE.jsonl]...

A --text file is fed whole, as one passage; a --passages file (one JSON
object a line, its passage in "text") passage by passage.
"""

import argparse
import collections
import json
import subprocess


def feed_of(passages):
    return b"".join(str(len(p)).encode() + b"\n" + p for p in passages)


def phrases(tool, passages):
    out = subprocess.run([tool, "--readings"], input=feed_of(passages), capture_output=True, check=True).stdout
    for line in out.splitlines():
        yield from json.loads(line)


def show(label, found):
    counts = collections.Counter(len(p["fields"]) for p in found)
    total = sum(counts.values())
    widest = collections.Counter()
    for p in found:
        widest[p["kind"]] = max(widest[p["kind"]], len(p["fields"]))
    print(f"{label}: {total} phrases")
    running = 0
    for n in sorted(counts):
        running += counts[n]
        print(f"  {n:2} fields {counts[n]:8} {counts[n] / total:7.2%}  (at most {n}: {running / total:7.2%})")
    print("  most fields by kind: " + ", ".join(f"{k} {n}" for k, n in widest.most_common()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--text", action="append", default=[])
    parser.add_argument("--passages", action="append", default=[])
    args = parser.parse_args()
    for path in args.text:
        with open(path, "rb") as f:
            show(path, list(phrases(args.tool, [f.read()])))
    for path in args.passages:
        with open(path, encoding="utf-8") as f:
            texts = [json.loads(line)["text"].encode() for line in f if line.strip()]
        show(path, list(phrases(args.tool, texts)))


if __name__ == "__main__":
    main()
