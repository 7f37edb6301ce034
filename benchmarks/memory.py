"""Memory use of tempiro under load, run by hand:

    python3 benchmarks/memory.py [--count N] [--megabytes M]

1. Every entry point and every error path, N rounds (default 10**6): the
   process's RSS and the memory tracemalloc sees are sampled along the way and
   must stay flat, and the reference counts of the arguments, of None and of
   the class must be what they were before the loop.
2. extract_all on an M MB text (default 100): the count of results must be
   right, and the peak memory is shown against the text's UTF-8 size.

Exits non-zero when a check fails. tests/test_memory.py runs the same checks
with small sizes, and tests/test_refcounts.py the same rounds.
"""

import argparse
import datetime
import gc
import os
import resource
import sys
import time
import tracemalloc

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import tempiro  # noqa: E402
from memory_checks import Watched, raises, rss_kib  # noqa: E402

NOW = datetime.date(2024, 5, 15)
LOCALE = "pt-BR"
TEXT = "hoje"


def error_paths(expr):
    """Calls that fail, one per kind of failure."""
    return [
        lambda: tempiro.parse("ontem", LOCALE),                  # RuntimeError, one line
        lambda: tempiro.parse("amanhã\ncedo", LOCALE),           # RuntimeError, line and column
        lambda: tempiro.parse(TEXT, "pt-br"),                    # unknown locale
        lambda: tempiro.extract_all(TEXT, "xx"),
        lambda: tempiro.parse(b"hoje", LOCALE),                  # wrong types
        lambda: tempiro.extract_all(TEXT, None),
        lambda: tempiro.parse(TEXT, LOCALE, 1),                  # binding
        lambda: tempiro.parse(TEXT, lang=LOCALE),
        lambda: tempiro.parse(TEXT, input=TEXT),
        lambda: tempiro.parse(),
        lambda: tempiro.parse("\ud800", LOCALE),                 # lone surrogate
        lambda: tempiro.extract_all("\ud800", LOCALE),
        lambda: expr.relative_to("2024-05-15"),
        lambda: expr.relative_to(),
        lambda: expr.relative_to(NOW, NOW),
        lambda: expr.relative_to(then=NOW),
        lambda: tempiro.parse("amanhã", LOCALE).relative_to(datetime.date.max),  # past year 9999
        lambda: tempiro.parse("em 99999999999 dias", LOCALE).relative_to(NOW),
        lambda: type(expr)(),                                     # no constructor
        lambda: expr < expr,                                      # no ordering
        lambda: hash(expr),
    ]


def one_round(expr, fifth, failures):
    """Every entry point once, every failure once."""
    tempiro.parse(TEXT, LOCALE)
    tempiro.parse(input=TEXT, locale_name=LOCALE)
    tempiro.extract_all("hoje e amanhã, próxima sexta, primeira segunda de janeiro", LOCALE)
    tempiro.extract_all("", LOCALE)
    expr.relative_to(NOW)
    expr.relative_to(now=datetime.datetime(2024, 5, 15, 12))
    fifth.relative_to(NOW)  # None
    _ = expr == expr, expr != fifth, expr == TEXT
    for call in failures:
        raises(call)


class Rounds(Watched):
    """The rounds, each on the same objects, and the objects whose reference
    counts must not change."""

    def __init__(self):
        self.expr = tempiro.parse(TEXT, LOCALE)
        self.fifth = tempiro.parse("quinta sexta de fevereiro", LOCALE)
        self.failures = error_paths(self.expr)
        self.watched = {"input": TEXT, "locale_name": LOCALE, "now": NOW, "expr": self.expr,
                        "class": type(self.expr), "None": None}
        self.calls = 8 + len(self.failures)

    # None is shared by the whole interpreter, whose caches take and drop a
    # few references to it; a leak per call would show one per round.
    none_slack = 100

    def run(self, count):
        for _ in range(count):
            one_round(self.expr, self.fifth, self.failures)


def loop(count, samples=10, out=print, check_rss=True):
    """The rounds, with RSS and tracemalloc sampled; returns the failed checks.
    RSS says nothing under AddressSanitizer, which holds freed memory back."""
    rounds = Rounds()
    rounds.run(min(count, 1000))  # the interpreter's caches fill up first

    refs_before = rounds.references()
    tracemalloc.start()
    rss, traced = [rss_kib()], [tracemalloc.get_traced_memory()[0]]
    chunk = max(1, count // samples)
    start, done = time.perf_counter(), 0
    while done < count:
        n = min(chunk, count - done)
        rounds.run(n)
        done += n
        gc.collect()
        rss.append(rss_kib())
        traced.append(tracemalloc.get_traced_memory()[0])
    elapsed = time.perf_counter() - start
    tracemalloc.stop()
    refs_after = rounds.references()

    out(f"{count} rounds of {rounds.calls} calls in {elapsed:.1f} s")
    out("RSS KiB:        " + " ".join(str(v) for v in rss))
    out("tracemalloc B:  " + " ".join(str(v) for v in traced))
    problems = []
    # The first samples may still see the interpreter's caches fill; over the
    # second half nothing may grow. A leak of one small object per round would
    # add at least 32 bytes a round, 16 KiB over the 1000 rounds of the
    # smallest run.
    half = len(traced) // 2
    if traced[-1] - traced[half] > 16 * 1024:
        problems.append(f"tracemalloc grew by {traced[-1] - traced[half]} B")
    if check_rss and rss[-1] - rss[half] > 4096:
        problems.append(f"RSS grew by {rss[-1] - rss[half]} KiB")
    for name in rounds.watched:
        out(f"references to {name}: {refs_before[name]} -> {refs_after[name]}")
    problems += rounds.changed_references(refs_before, refs_after)
    return problems


CHUNK = "vejo você amanhã ou próxima sexta; em 3 dias, 😀 nada feito\tprimeira segunda de março\n"


def large_scan(megabytes, out=print):
    """extract_all over a text of about `megabytes` MB; returns the failed checks."""
    per_chunk = len(tempiro.extract_all(CHUNK, LOCALE))
    problems = []
    if len(tempiro.extract_all(CHUNK * 3, LOCALE)) != 3 * per_chunk:
        problems.append("phrases run across the chunks' edges")
    repeats = max(1, megabytes * 1_000_000 // len(CHUNK.encode()))
    text = CHUNK * repeats
    size = len(text.encode())
    gc.collect()
    base = rss_kib()
    peak_before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    start = time.perf_counter()
    found = tempiro.extract_all(text, LOCALE)
    elapsed = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    held = rss_kib() - base
    out(f"extract_all on {size / 1e6:.1f} MB of UTF-8: {len(found)} results in {elapsed:.2f} s")
    out(f"  RSS held with the result: {held / 1024:.1f} MiB"
        f" ({held * 1024 / size:.2f} x the input)")
    if peak > peak_before:
        out(f"  peak RSS rose by {(peak - peak_before) / 1024:.1f} MiB"
            f" ({(peak - peak_before) * 1024 / size:.2f} x the input)")
    else:
        out("  peak RSS did not rise above the process's earlier peak")
    if len(found) != repeats * per_chunk:
        problems.append(f"found {len(found)} phrases, expected {repeats * per_chunk}")
    expected = tempiro.extract_all(CHUNK, LOCALE)
    if found[:per_chunk] != expected or found[-per_chunk:] != expected:
        problems.append("the phrases found are not the chunk's")
    del found
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--count", type=int, default=10**6, help="rounds of calls")
    parser.add_argument("--megabytes", type=int, default=100, help="size of the large text")
    args = parser.parse_args(argv)
    problems = loop(args.count) + large_scan(args.megabytes)
    for problem in problems:
        print("FAILED:", problem)
    print("ok" if not problems else f"{len(problems)} check(s) failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
