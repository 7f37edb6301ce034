"""extract_all next to str.encode on the same fresh strs, of every width.

    python benchmarks/conversion_speed.py --corpus FILE [--rounds N] [--baseline PATH]

str.encode is the conversion to UTF-8 that extract_all begins with, so the
ratio shows what the call costs beyond it; an ASCII str, which extract_all
reads in place, has nothing to convert, and its rows set the scan against a
copy. The text is the corpus, repeated to 8 MiB when shorter, as four strs:
ASCII (other characters replaced by "?"), Latin-1, 2-byte and 4-byte (each
with one character of its width added, to give the str that width). Sizes of
1 KiB and 64 KiB are the first MiB of that text in pieces of that many UTF-8
bytes, each piece a str of the width; 1 MiB and 8 MiB one str each. Every
measurement decodes fresh strs from the UTF-8 first, outside the time, since
a str that has been asked for its UTF-8 keeps a copy that str.encode would
return.

All measurements run in interleaved rounds (each round measures everything
once, the order of the functions turned by one each round), and the median
is printed. With --baseline (another build of the module, or a folder such as
a second venv that holds one) that build is measured in the same rounds.
"""

import argparse
import statistics
import sys
import time

import tempiro
from bench import WIDTHS, load_build, of_width, text_of_size

LOCALE = "pt-BR"
SIZES = [("1 KiB", 1 << 10), ("64 KiB", 64 << 10), ("1 MiB", 1 << 20), ("8 MiB", 8 << 20)]


def utf8_pieces(text: str, width: str, size: int, total: int) -> list:
    """The first `total` bytes of `text` in pieces of about `size` bytes of
    UTF-8, each of the width, as UTF-8."""
    whole = text.encode("utf-8")[:total]
    pieces = []
    for start in range(0, len(whole), size):
        piece = whole[start:start + size].decode("utf-8", errors="ignore")
        pieces.append(of_width(piece, width))
    return pieces


def timed(function, argument, encoded: list) -> float:
    """ns per UTF-8 byte of calls on fresh strs decoded from `encoded`."""
    given = [piece.decode("utf-8") for piece in encoded]
    if argument is None:
        start = time.perf_counter_ns()
        for text in given:
            function(text)
        elapsed = time.perf_counter_ns() - start
    else:
        start = time.perf_counter_ns()
        for text in given:
            function(text, argument)
        elapsed = time.perf_counter_ns() - start
    return elapsed / sum(len(piece) for piece in encoded)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--corpus", required=True, help="any UTF-8 text file")
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--baseline", help="a tempiro extension module built from another "
                        "commit, or a folder holding one, measured beside this one")
    options = parser.parse_args()

    with open(options.corpus, "rb") as f:
        text = text_of_size(f.read(), 8 << 20)
    functions = [("str.encode", str.encode, None), ("this build", tempiro.extract_all, LOCALE)]
    if options.baseline:
        baseline, path = load_build(options.baseline)
        functions.append(("baseline", baseline.extract_all, LOCALE))
    cases = [(width, label, utf8_pieces(text, width, size, max(size, 1 << 20)))
             for label, size in SIZES for width in WIDTHS]

    samples = {}
    for round_number in range(options.rounds):
        turn = round_number % len(functions)
        order = functions[turn:] + functions[:turn]
        for width, label, encoded in cases:
            for name, function, argument in order:
                samples.setdefault((width, label, name), []).append(
                    timed(function, argument, encoded))
    median = {key: statistics.median(values) for key, values in samples.items()}

    print(f"extract_all x str.encode on the same fresh strs, median of {options.rounds} "
          f"rounds, Python {sys.version.split()[0]}")
    print(f"this build: {tempiro.__file__}")
    if options.baseline:
        print(f"baseline:   {path}")
    names = [name for name, _, _ in functions[1:]]
    print()
    print(f"{'str':8} {'size':>7} {'calls':>6} {'encode ns/B':>12} " +
          " ".join(f"{name + ' ns/B':>16} {'x encode':>9}" for name in names))
    for width, label, encoded in cases:
        encode = median[(width, label, "str.encode")]
        cells = " ".join(f"{median[(width, label, name)]:16.3f} "
                         f"{median[(width, label, name)] / encode:9.2f}" for name in names)
        print(f"{width:8} {label:>7} {len(encoded):6} {encode:12.3f} {cells}")


if __name__ == "__main__":
    main()
