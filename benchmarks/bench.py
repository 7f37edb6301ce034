"""Timing of tempiro's two entry points on any UTF-8 text.

    python benchmarks/bench.py --corpus FILE [--rounds N] [--baseline PATH]

Everything is measured in one process, in interleaved rounds (each round runs
every measurement once), and the median over the rounds is printed, so that a
change of machine load touches all measurements alike. The references
(text.encode, str.startswith, a failing int()) run in the same rounds: the
ratios to them are what carries over from one machine to another.

The whole corpus is read as a 2-byte str (one character beyond Latin-1 is
added when it has none), each call on a fresh str object. "conversion alone"
is a call with an unknown locale: both arguments converted, then the
ValueError, and no scan.

With --baseline (a tempiro extension module built from another commit, or a
directory holding one, such as a second venv), the call's costs are also
measured for both builds side by side, in the same rounds: extract_all on a
fresh str of each width (ASCII, Latin-1, 2-byte, 4-byte) of 64 KiB to 8 MiB
next to str.encode on an equal fresh str, the ASCII scan next to the
baseline's scan alone (its extract_all less its conversion), and what a call
on 1 KiB costs beyond the per-byte rate of calls on 64 KiB.
"""

import argparse
import datetime
import gc
import importlib.machinery
import importlib.util
import pathlib
import resource
import statistics
import sys
import time
import timeit
import tracemalloc

import tempiro

LOCALE = "pt-BR"
SLICE_SIZES = [("1 KiB", 1 << 10), ("64 KiB", 64 << 10), ("1 MiB", 1 << 20), ("8 MiB", 8 << 20)]


def as_two_byte(data: bytes) -> bytes:
    """The corpus, with one character beyond Latin-1 at its end when it has none."""
    text = data.decode("utf-8")
    return data if max(text, default="a") > "\xff" else data + "\u0100".encode("utf-8")


def conversion_alone(text: str) -> None:
    try:
        tempiro.parse(text, "")
    except ValueError:
        pass


def text_of_size(data: bytes, size: int) -> str:
    """The first `size` bytes of the corpus (repeated when too short), cut back
    to a character boundary."""
    while len(data) < size:
        data += data
    return data[:size].decode("utf-8", errors="ignore")


def pieces_of_size(data: bytes, size: int) -> list:
    """The first MiB of the corpus (or `size` bytes, when larger) in pieces of
    `size` bytes, each cut back to a character boundary. Up to 1 MiB every size
    covers the same text, so that the figures differ in how large each call
    is, not in how many phrases the text holds."""
    whole = text_of_size(data, max(size, 1 << 20)).encode("utf-8")
    return [whole[i:i + size].decode("utf-8", errors="ignore") for i in range(0, len(whole), size)]


# Page faults of the last timed_call: a fresh buffer costs one per page first
# touched, and whether the allocator hands out fresh pages or reused ones
# moves a whole-corpus figure by a third.
last_faults = 0


def timed_call(function, *args) -> int:
    global last_faults
    faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
    start = time.perf_counter_ns()
    function(*args)
    elapsed = time.perf_counter_ns() - start
    last_faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt - faults
    return elapsed


class Micro:
    """ns per execution of a statement, the cost of an empty loop taken off."""

    def __init__(self, statement: str, number: int, namespace: dict):
        self.timer = timeit.Timer(statement, globals=namespace)
        self.number = number

    def __call__(self) -> float:
        return self.timer.timeit(self.number) * 1e9 / self.number


def peak_memory(data: bytes):
    """Growth of the process's peak resident size over one extract_all on a
    fresh str of the whole corpus (the call's UTF-8 copy and the result), and
    the peak of Python allocations during the call."""
    text = data.decode("utf-8")
    gc.collect()
    before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    tracemalloc.start()
    found = tempiro.extract_all(text, LOCALE)
    _, python_peak = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    return (after - before) * 1024, python_peak, len(found)


def load_build(path: str):
    """The tempiro extension module at `path`, or the one found under it, loaded
    beside the one imported: a module of another file is a module of its own."""
    found = pathlib.Path(path)
    if found.is_dir():
        modules = sorted(found.rglob("tempiro*.so")) + sorted(found.rglob("tempiro*.pyd"))
        if not modules:
            raise SystemExit(f"no tempiro extension module under {path}")
        found = modules[0]
    loader = importlib.machinery.ExtensionFileLoader("tempiro", str(found))
    spec = importlib.util.spec_from_file_location("tempiro", str(found), loader=loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module, found


# One character of each width, added to text of that width or narrower.
WIDTHS = {"ASCII": "~", "Latin-1": "ÿ", "2-byte": "\u0100", "4-byte": "\U0001f600"}
LARGEST = {"ASCII": 0x7F, "Latin-1": 0xFF, "2-byte": 0xFFFF, "4-byte": 0x10FFFF}
TARGET_SIZES = [("64 KiB", 64 << 10), ("1 MiB", 1 << 20), ("8 MiB", 8 << 20)]


def of_width(text: str, width: str) -> bytes:
    """The text with the characters its width cannot hold replaced by "?", and
    one character of that width at its end, as UTF-8."""
    largest = LARGEST[width]
    narrowed = "".join(c if ord(c) <= largest else "?" for c in text)
    return (narrowed + WIDTHS[width]).encode("utf-8")


def compare_builds(data: bytes, builds: dict, rounds: int) -> None:
    """Every build's extract_all next to str.encode, interleaved in the same
    rounds, on fresh strs."""
    def converted(module):
        def conversion(text):
            try:
                module.parse(text, "")
            except ValueError:
                pass
        return conversion

    cases = []  # (width, size label, UTF-8 bytes)
    for label, size in TARGET_SIZES:
        text = text_of_size(data, size)
        cases += [(width, label, of_width(text, width)) for width in WIDTHS]
    measures = [("encode", str.encode, ("utf-8",))]
    for name, module in builds.items():
        measures.append((name, module.extract_all, (LOCALE,)))
        measures.append((name + " conversion", converted(module), ()))
    slices = [(label, pieces_of_size(data, size)) for label, size in SLICE_SIZES[:2]]
    short_texts = {"empty str": "", '"hoje"': "hoje", '"amanhã"': "amanhã",
                   "1 KiB of the text": slices[0][1][0]}
    short_calls = {(text_name, name): Micro("extract_all(text, L)", 20_000, {
        "extract_all": module.extract_all, "text": text, "L": LOCALE})
        for text_name, text in short_texts.items() for name, module in builds.items()}
    short_calls.update({(text_name, "encode"): Micro("text.encode()", 20_000, {"text": text})
                        for text_name, text in short_texts.items()})
    empty_loop = Micro("pass", 20_000, {})

    samples = {}
    for _ in range(rounds):
        for key, measure in short_calls.items():
            samples.setdefault(key, []).append(measure())
        samples.setdefault("empty loop", []).append(empty_loop())
        for width, label, encoded in cases:
            for name, function, arguments in measures:
                given = encoded.decode("utf-8")
                samples.setdefault((width, label, name), []).append(
                    timed_call(function, given, *arguments))
                del given
        for label, pieces in slices:
            repeats = max(1, (64 << 10) // len(pieces[0].encode("utf-8")))
            calls = [(name, module.extract_all, LOCALE) for name, module in builds.items()]
            for name, call, argument in calls + [("encode", str.encode, "utf-8")]:
                start = time.perf_counter_ns()
                for piece in pieces:
                    for _ in range(repeats):
                        call(piece, argument)
                samples.setdefault((label, name), []).append(
                    (time.perf_counter_ns() - start) / repeats / len(pieces))
    median = {key: statistics.median(values) for key, values in samples.items()}

    names = list(builds)
    print(f"extract_all on a fresh str, x text.encode(\"utf-8\") of an equal fresh str "
          f"(median of {rounds})")
    print(f"{'str':8} {'size':>7} " + " ".join(f"{n:>14}" for n in names) +
          f" {'encode ns/B':>12}")
    for width, label, encoded in cases:
        encode = median[(width, label, "encode")]
        ratios = " ".join(f"{median[(width, label, n)] / encode:14.2f}" for n in names)
        print(f"{width:8} {label:>7} {ratios} {encode / len(encoded):12.3f}")
    print()
    print("ASCII: extract_all next to each build's scan alone (its extract_all less its "
          "conversion alone), ns/byte")
    print(f"{'size':>7} " + " ".join(f"{n + ' call':>16} {n + ' scan':>16}" for n in names))
    for label, _ in TARGET_SIZES:
        size = len(next(e for w, l, e in cases if w == "ASCII" and l == label))
        cells = []
        for n in names:
            call = median[("ASCII", label, n)]
            scan = call - median[("ASCII", label, n + " conversion")]
            cells.append(f"{call / size:16.3f} {scan / size:16.3f}")
        print(f"{label:>7} " + " ".join(cells))
    print()
    (small_label, small), (large_label, large) = slices
    small_bytes = sum(len(p.encode("utf-8")) for p in small) / len(small)
    large_bytes = sum(len(p.encode("utf-8")) for p in large) / len(large)
    loop = median["empty loop"]
    print(f"short calls, ns a call (empty loop: {loop:.1f} ns taken off)")
    print(f"{'text':18} " + " ".join(f"{n:>14}" for n in names + ["encode"]))
    for text_name in short_texts:
        print(f"{text_name:18} " + " ".join(
            f"{median[(text_name, n)] - loop:14.1f}" for n in names + ["encode"]))
    print()
    print(f"a call on {small_label} beyond the per-byte rate of calls on {large_label} "
          f"(same text), ns")
    for n in names + ["encode"]:
        per_byte = median[(large_label, n)] / large_bytes
        extra = median[(small_label, n)] - per_byte * small_bytes
        print(f"{n:16} {median[(small_label, n)]:9.1f} ns a call, {extra:7.1f} ns beyond "
              f"{per_byte:.3f} ns/byte")
    print()


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--corpus", required=True, help="any UTF-8 text file")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--baseline", help="a tempiro extension module built from another "
                        "commit, or a directory holding one, measured beside this one")
    options = parser.parse_args()

    with open(options.corpus, "rb") as f:
        data = as_two_byte(f.read())
    # First, while the process's peak size is still that of the loaded corpus.
    rss_growth, python_peak, found = peak_memory(data)

    extract_all = tempiro.extract_all
    text = data.decode("utf-8")
    slices = [(label, pieces_of_size(data, size)) for label, size in SLICE_SIZES]

    namespace = {
        "parse": tempiro.parse,
        "expr": tempiro.parse("próxima sexta", LOCALE),
        "now": datetime.date(2024, 5, 15),
        "L": LOCALE,
    }
    micro = {
        "empty loop": Micro("pass", 200_000, namespace),
        '"amanhã".startswith("a")': Micro('"amanhã".startswith("a")', 200_000, namespace),
        'parse("próxima sexta")': Micro('parse("próxima sexta", L)', 200_000, namespace),
        'parse("amanhã")': Micro('parse("amanhã", L)', 200_000, namespace),
        'parse("ontem") -> RuntimeError': Micro(
            'try:\n    parse("ontem", L)\nexcept RuntimeError:\n    pass', 100_000, namespace),
        'int("ontem") -> ValueError': Micro(
            'try:\n    int("ontem")\nexcept ValueError:\n    pass', 100_000, namespace),
        "relative_to(date)": Micro("expr.relative_to(now)", 200_000, namespace),
    }

    whole_corpus = [  # name, function, on a fresh str, further arguments
        ("extract_all, fresh str", extract_all, True, (LOCALE,)),
        ("extract_all, same str", extract_all, False, (LOCALE,)),
        ("conversion alone, fresh str", conversion_alone, True, ()),
        ('text.encode("utf-8")', str.encode, True, ("utf-8",)),
    ]
    samples = {}

    def record(name, value):
        samples.setdefault(name, []).append(value)

    for _ in range(options.rounds):
        for name, function, fresh, arguments in whole_corpus:
            given = data.decode("utf-8") if fresh else text
            record(name, timed_call(function, given, *arguments))
            record(name + " faults", last_faults)
            del given
        for label, pieces in slices:
            # Each small piece a few times in a row, so that a size is not
            # charged for the caches that moving on to other text costs.
            repeats = max(1, (64 << 10) // len(pieces[0].encode("utf-8")))
            for name, call, argument in ((label, extract_all, LOCALE),
                                         (label + " encode", str.encode, "utf-8")):
                start = time.perf_counter_ns()
                for piece in pieces:
                    for _ in range(repeats):
                        call(piece, argument)
                record(name, (time.perf_counter_ns() - start) / repeats)
        for name, measure in micro.items():
            record(name, measure())

    median = {name: statistics.median(values) for name, values in samples.items()}
    loop = median.pop("empty loop")
    for name in micro:
        if name != "empty loop":
            median[name] -= loop

    print(f"tempiro benchmark: {options.corpus}, {len(data):,} bytes, {found:,} phrases, "
          f"{options.rounds} rounds, Python {sys.version.split()[0]}")
    print()
    encode = median['text.encode("utf-8")']
    print(f"{'whole corpus':34} {'ms':>9} {'ns/byte':>8} {'x encode':>9} {'faults':>7}")
    for name, *_ in whole_corpus:
        t = median[name]
        print(f"{name:34} {t / 1e6:9.3f} {t / len(data):8.3f} {t / encode:9.2f} "
              f"{median[name + ' faults']:7.0f}")
    print()
    print(f"{'extract_all on a slice (same str)':34} {'ns/byte':>9} {'x 1 KiB':>8} "
          f"{'encode ns/B':>12} {'x encode':>9}")
    base = None
    for label, pieces in slices:
        size = sum(len(piece.encode("utf-8")) for piece in pieces)
        per_byte, encode_per_byte = median[label] / size, median[label + " encode"] / size
        base = base or per_byte
        print(f"{label:34} {per_byte:9.3f} {per_byte / base:8.2f} {encode_per_byte:12.3f} "
              f"{per_byte / encode_per_byte:9.2f}")
    print()
    startswith = median['"amanhã".startswith("a")']
    int_failure = median['int("ontem") -> ValueError']
    print(f"{'calls (empty loop: %.1f ns taken off)' % loop:42} {'ns':>7} {'x startswith':>13} "
          f"{'x int fail':>11}")
    for name in micro:
        if name == "empty loop":
            continue
        t = median[name]
        print(f"{name:42} {t:7.1f} {t / startswith:13.2f} {t / int_failure:11.2f}")
    print()
    print(f"peak memory of extract_all on the whole corpus: resident size +{rss_growth / 2**20:.1f} MiB "
          f"(input {len(data) / 2**20:.1f} MiB), Python allocations {python_peak / 2**20:.2f} MiB")

    if options.baseline:
        baseline, path = load_build(options.baseline)
        print()
        print(f"this build: {tempiro.__file__}")
        print(f"baseline:   {path}")
        print()
        compare_builds(data, {"this build": tempiro, "baseline": baseline}, options.rounds)


if __name__ == "__main__":
    main()
