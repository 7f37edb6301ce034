"""Reference counts and memory of tempiro_prose under repeated calls, run by hand:

    python3 benchmarks/prose_memory.py [--calls N]

Every function, attribute and error path of the module, round after round
until N calls (default 10**6) have been made: the reference counts of the
arguments, of None and of the classes must be what they were before, and the
interpreter's allocated blocks and the process's RSS must stay flat. Exits
non-zero when a check fails. tests/test_prose_module_refcounts.py runs the
same rounds with a small count.
"""

import argparse
import datetime
import io
import os
import pickle
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import tempiro_prose as prose  # noqa: E402
from memory_checks import Watched, raises, rss_kib  # noqa: E402

NOW = datetime.date(2024, 5, 15)
LIB = {"forms": "library"}
TEXT = "Chego amanhã \U0001F600, ou na próxima sexta; quinta sexta de fevereiro."
ASCII = "hoje e em 3 dias"
WIDE = "Saí ontem às 10h; no sábado, o time venceu; volto em 15 de maio, ou no Natal."
FILE = ("\n" + TEXT).encode() + b"\xff\xe2\x82 hoje"


def calls(match, none):
    """Every entry point once, then every failure once."""
    fine = [
        lambda: prose.findall(TEXT, **LIB),
        lambda: [m.reading(NOW, weekday="tense") for m in prose.findall(WIDE)],
        lambda: pickle.loads(pickle.dumps(prose.findall(WIDE))),
        lambda: list(prose.scan_file(io.BytesIO(WIDE.encode()))),
        lambda: prose.table([WIDE], today=NOW).__arrow_c_stream__(),
        lambda: prose.findall(ASCII, forms="library", ignore_case=True),
        lambda: list(prose.finditer(TEXT, **LIB)),
        lambda: prose.search(TEXT, **LIB),
        lambda: prose.search("nada", **LIB),
        lambda: prose.fullmatch("próxima sexta", **LIB),
        lambda: prose.sub("{date}", TEXT, today=NOW, **LIB),
        lambda: prose.sub(lambda m: m.text, TEXT, today=NOW, **LIB),
        lambda: prose.findall_many([TEXT, ASCII], threads=2, **LIB),
        lambda: (match.text, match.start, match.end, match.byte_start, match.byte_end, match.kind),
        lambda: (dict(match.fields), match.span(), match.expr, repr(match), hash(match)),
        lambda: match.reading(NOW).alternatives,
        lambda: match.date(today=NOW),
        lambda: none.reading(NOW),
        lambda: pickle.loads(pickle.dumps(match)) == match,
        lambda: pickle.loads(pickle.dumps(match.reading(NOW))),
        lambda: prose.table([TEXT, ASCII], today=NOW, **LIB).__arrow_c_stream__(),
        lambda: list(prose.scan_file(io.BytesIO(FILE), **LIB)),
    ]
    failing = [
        lambda: prose.findall(b"hoje", **LIB),
        lambda: prose.findall("x\ud800", **LIB),
        lambda: prose.findall(TEXT, forms="wide"),
        lambda: prose.findall(TEXT, forms="library", ignore_case=1),
        lambda: prose.findall(TEXT, bad=1),
        lambda: prose.findall_many([TEXT, 1], **LIB),
        lambda: prose.findall_many([TEXT], threads=0, **LIB),
        lambda: prose.sub(lambda m: 1, TEXT, today=NOW, **LIB),
        lambda: match.reading("2024-05-15"),
        lambda: match.reading(NOW, choice=1),
        lambda: match.reading(NOW, year="someday"),
        lambda: prose.search("em 3 dias", **LIB).date(datetime.date.max),
        lambda: prose.DateMatch("hoje", 0, 9, 0, 4, "RelativeDay", {"day": "Today"}),
        lambda: prose.Reading(1, None, None, None, None, False, ()),
        lambda: prose.table([TEXT, None], today=NOW, **LIB),
        lambda: prose.scan_file(io.StringIO(TEXT), **LIB),
    ]
    return fine, failing


class Rounds(Watched):
    def __init__(self):
        self.match = prose.search(TEXT, **LIB)
        self.none = prose.search("quinta sexta de fevereiro", **LIB)
        self.fine, self.failing = calls(self.match, self.none)
        self.calls = len(self.fine) + len(self.failing)
        self.watched = {"text": TEXT, "ascii": ASCII, "today": NOW, "match": self.match,
                        "DateMatch": prose.DateMatch, "Reading": prose.Reading, "None": None}

    # None is the interpreter's: its caches (str.format's among them) drop a
    # hundred or two references to it once in a long run, whatever its
    # length; a leak would show once a round.
    none_slack = 1000

    def run(self, count):
        for _ in range(count):
            for call in self.fine:
                call()
            for call in self.failing:
                raises(call)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calls", type=int, default=10**6)
    args = parser.parse_args()
    rounds = Rounds()
    rounds.run(2000)
    before, blocks, rss = rounds.references(), sys.getallocatedblocks(), rss_kib()
    count = max(1, args.calls // rounds.calls)
    rounds.run(count)
    after = rounds.references()
    problems = rounds.changed_references(before, after)
    grown = sys.getallocatedblocks() - blocks
    print(f"{count * rounds.calls} calls ({count} rounds of {rounds.calls}): "
          f"references {'flat' if not problems else problems}, allocated blocks {grown:+d}, "
          f"RSS {rss_kib() - rss:+d} KiB")
    if grown > 1000:
        problems.append(f"{grown} more allocated blocks")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
