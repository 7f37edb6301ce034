"""Resident memory of one extract_all on large strs of every width (Linux).

    python benchmarks/conversion_memory.py --corpus FILE [--sizes 100,1000]

The corpus is repeated to each size (in MB of UTF-8) as four strs: ASCII only
(other characters replaced by "?"), Latin-1 (characters beyond it replaced),
2-byte and 4-byte, each with one character of its own width added. Every case
runs in a fresh process, which reports the rise of its resident size during
the call over the size just before it (the peak is reset first where the
kernel allows), what is still held once the result is dropped, the same after
a second call, and whether the str's size changed.
"""

import argparse
import gc
import json
import resource
import subprocess
import sys

VARIANTS = {"ASCII": "~", "Latin-1": "ÿ", "2-byte": "\u0100", "4-byte": "\U0001f600"}
LARGEST = {"ASCII": 0x7F, "Latin-1": 0xFF, "2-byte": 0xFFFF, "4-byte": 0x10FFFF}


def status_kib(field: str) -> int:
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise LookupError(field)


def reset_peak() -> bool:
    try:
        with open("/proc/self/clear_refs", "w") as f:
            f.write("5")
        return True
    except OSError:
        return False


def variant_text(corpus: str, variant: str) -> str:
    largest = LARGEST[variant]
    if ord(max(corpus)) > largest:
        corpus = "".join(c if ord(c) <= largest else "?" for c in corpus)
    return corpus


def child(corpus_path: str, variant: str, megabytes: int) -> dict:
    import tempiro

    with open(corpus_path, encoding="utf-8") as f:
        base = variant_text(f.read(), variant)
    base_size = len(base.encode("utf-8"))
    repeats = -(-megabytes * 1_000_000 // base_size)
    widener = VARIANTS[variant]
    text = "".join([base] * repeats + [widener])
    utf8_size = base_size * repeats + len(widener.encode("utf-8"))
    del base
    gc.collect()
    str_size = sys.getsizeof(text)
    before = status_kib("VmRSS")
    exact_peak = reset_peak()
    found = tempiro.extract_all(text, "pt-BR")
    peak = status_kib("VmHWM") if exact_peak else resource.getrusage(
        resource.RUSAGE_SELF).ru_maxrss
    phrases = len(found)
    del found
    gc.collect()
    after = status_kib("VmRSS")
    # Freed memory the allocators keep for reuse shows as held; a second call
    # shows whether it is reused or grows.
    tempiro.extract_all(text, "pt-BR")
    gc.collect()
    after_second = status_kib("VmRSS")
    return {"variant": variant, "utf8": utf8_size, "str": str_size, "phrases": phrases,
            "rise": (peak - before) * 1024, "held": (after - before) * 1024,
            "held_second": (after_second - before) * 1024,
            "str_unchanged": sys.getsizeof(text) == str_size, "exact_peak": exact_peak}


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--corpus", required=True, help="any UTF-8 text file")
    parser.add_argument("--sizes", default="100,1000", help="MB of UTF-8, comma-separated")
    parser.add_argument("--child", nargs=2, help=argparse.SUPPRESS)
    options = parser.parse_args()
    if options.child:
        print(json.dumps(child(options.corpus, options.child[0], int(options.child[1]))))
        return

    print(f"{'variant':8} {'UTF-8 MB':>9} {'str MB':>8} {'phrases':>10} {'RSS rise MB':>12} "
          f"{'x UTF-8':>8} {'held MB':>8} {'after 2nd':>9} {'str same':>9}")
    for megabytes in (int(size) for size in options.sizes.split(",")):
        for variant in VARIANTS:
            done = subprocess.run(
                [sys.executable, __file__, "--corpus", options.corpus,
                 "--child", variant, str(megabytes)],
                stdout=subprocess.PIPE, text=True, check=True)
            r = json.loads(done.stdout)
            print(f"{variant:8} {r['utf8'] / 1e6:9.1f} {r['str'] / 1e6:8.1f} {r['phrases']:10,} "
                  f"{r['rise'] / 1e6:12.1f} {r['rise'] / r['utf8']:8.2f} {r['held'] / 1e6:8.1f} "
                  f"{r['held_second'] / 1e6:9.1f} "
                  f"{'yes' if r['str_unchanged'] else 'NO':>9}"
                  f"{'' if r['exact_peak'] else '  (peak: lifetime maximum)'}", flush=True)


if __name__ == "__main__":
    main()
