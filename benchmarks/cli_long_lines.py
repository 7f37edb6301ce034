"""Peak memory and wall time of the tempiro program on one very long line (Linux).

    python3 benchmarks/cli_long_lines.py PROGRAM [--size-mb 1024] [--rounds 2]
        [--corpus FILE] [--timeout 300] [--memory-limit-mb 6144] [--zero-seconds 10]

Writes two temporary files of --size-mb MB (outside the repository; removed
at the end unless --keep) from the corpus (default ../shared/bench/corpus_ptbr.txt
beside the checkout), repeated: the text with its line feeds, and the same
bytes with every line feed replaced by a space, one single line. Reads both
once so that they are in the page cache, then runs on each `PROGRAM -c` and
`PROGRAM` (its output to /dev/null), at the default -j and at -j 1, in
interleaved rounds: the best time and the largest peak resident size
(VmHWM) of each. Last `PROGRAM -c /dev/zero`, stopped after
--zero-seconds: an endless line whose peak memory must stay small.

Each run is killed after --timeout seconds ("timeout") and when its resident
memory passes --memory-limit-mb ("out of memory"; 0 for no limit); such a
cell is not run again in later rounds. The table is followed by the ratio of
each single-line time to the same run on the text with line feeds, and by
the program's aims: one line at the default -j peaks under 300 MB and runs
within 1.5 times the time of the same bytes with line feeds.
"""

import argparse
import os
import pathlib
import shlex
import signal
import subprocess
import sys
import tempfile
import threading
import time

PEAK_AIM_MB = 300
RATIO_AIM = 1.5


def memory_mb(pid):
    """The resident size and its peak since the program started (VmRSS and
    VmHWM), in MB; zeros once it has ended."""
    sizes = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(("VmRSS:", "VmHWM:")):
                    sizes[line[:5]] = int(line.split()[1]) / 1024
    except OSError:
        pass
    return sizes.get("VmRSS", 0.0), sizes.get("VmHWM", 0.0)


def measure(command, output, *, timeout, memory_limit_mb, stop_expected=False):
    """Runs `command` with its output into the open file `output`; returns
    (seconds, peak MB, status).

    The peak is the largest VmHWM read every 10 ms while it runs: ru_maxrss
    would hold the size of this interpreter, which the child is a copy of
    until it starts the program, and it serves only when the run ended before
    the first reading. The memory limit is watched on the resident size too:
    an address-space limit would count the mapping of a whole file and the
    heap each thread reserves, which take no memory."""
    with tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=err)
        done = threading.Event()
        why = []
        peaks = []

        def watch():
            while not done.wait(0.01):
                resident, peak = memory_mb(process.pid)
                if peak:
                    peaks.append(peak)
                if time.perf_counter() - start > timeout:
                    why.append("timeout")
                elif memory_limit_mb and resident > memory_limit_mb:
                    why.append("out of memory")
                else:
                    continue
                # The process is not reaped before `done`: the pid is still ours.
                os.kill(process.pid, signal.SIGKILL)
                return

        watcher = threading.Thread(target=watch, daemon=True)
        watcher.start()
        os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOWAIT)
        seconds = time.perf_counter() - start
        done.set()
        watcher.join()
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = code = os.waitstatus_to_exitcode(status)
        peak = max(peaks) if peaks else usage.ru_maxrss / 1024
        if why:
            return seconds, peak, "ok" if why == ["timeout"] and stop_expected else why[0]
        if code in (0, 1):  # 1: no phrase found
            return seconds, peak, "ok"
        err.seek(0)
        lines = err.read().decode("utf-8", "replace").strip().splitlines()
        verdict = f"killed by {signal.Signals(-code).name}" if code < 0 else f"exit {code}"
        return seconds, peak, verdict + (f" ({lines[-1][:50]})" if lines else "")


def summary(done):
    """The best time and largest peak of a cell's rounds, or its failure."""
    failed = [run for run in done if run[2] != "ok"]
    if failed:
        return float("nan"), failed[0][1], failed[0][2]
    return min(run[0] for run in done), max(run[1] for run in done), "ok"


def write_inputs(corpus, size, folder):
    """The text with line feeds and the same bytes on one line, each `size` bytes."""
    one_line = corpus.replace(b"\n", b" ")
    paths = folder / "lines.txt", folder / "one_line.txt"
    for path, text in zip(paths, (corpus, one_line)):
        with open(path, "wb") as out:
            left = size
            while left:
                piece = text[:left]
                out.write(piece)
                left -= len(piece)
    for path in paths:  # into the page cache
        with open(path, "rb") as f:
            while f.read(1 << 24):
                pass
    return paths


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--size-mb", type=int, default=1024, help="MiB of each input")
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--corpus", default=str(root.parent / "shared" / "bench" / "corpus_ptbr.txt"))
    parser.add_argument("--timeout", type=float, default=300, help="seconds before a run is killed")
    parser.add_argument("--memory-limit-mb", type=float, default=6144,
                        help="resident MB at which a run is killed (0: none)")
    parser.add_argument("--zero-seconds", type=float, default=10)
    parser.add_argument("--keep", action="store_true", help="keep the inputs, named on the output")
    args = parser.parse_args()

    program = os.path.abspath(args.program)
    corpus = pathlib.Path(args.corpus).read_bytes()
    size = args.size_mb << 20
    folder = pathlib.Path(tempfile.mkdtemp(prefix="tempiro-long-lines-"))
    try:
        lines, one_line = write_inputs(corpus, size, folder)
        feeds = corpus.count(b"\n")
        print(f"inputs: {size} bytes each ({size / 1e6:.0f} MB) from {args.corpus} "
              f"({feeds} line feeds in {len(corpus)} bytes); {os.cpu_count()} cores; "
              f"best time and largest peak of {args.rounds} interleaved rounds; killed after "
              f"{args.timeout:g} s or {args.memory_limit_mb:g} MB resident")
        cells = []  # (input name, mode, jobs, command)
        for name, path in (("lines", lines), ("one line", one_line)):
            for mode, options in (("-c", ["-c"]), ("print", [])):
                for jobs in ("default", "1"):
                    command = [program, *options, *([] if jobs == "default" else ["-j", jobs]), str(path)]
                    cells.append((name, mode, jobs, command))
        counts = {}  # (input name, jobs): what -c printed
        runs = {cell[:3]: [] for cell in cells}  # (seconds, peak, status) of each round
        with open(os.devnull, "wb") as null, tempfile.TemporaryFile() as counted:
            for round_ in range(args.rounds):
                for name, mode, jobs, command in cells:
                    done = runs[(name, mode, jobs)]
                    if done and done[-1][2] != "ok":
                        continue  # a timeout or a failure: once is enough
                    counted.seek(0)
                    counted.truncate()
                    done.append(measure(command, counted if mode == "-c" else null,
                                        timeout=args.timeout, memory_limit_mb=args.memory_limit_mb))
                    print(f"round {round_ + 1}: {name}, {mode}, -j {jobs}: {done[-1][0]:.2f} s, "
                          f"{done[-1][1]:.0f} MB, {done[-1][2]}", file=sys.stderr, flush=True)
                    if mode == "-c" and done[-1][2] == "ok":
                        counted.seek(0)
                        count = counted.read().decode("utf-8", "replace").rsplit(":", 1)[-1].strip()
                        counts[(name, jobs)] = count
            zero = [program, "-c", "/dev/zero"]
            zero_result = measure(zero, null, timeout=args.zero_seconds, memory_limit_mb=args.memory_limit_mb,
                                  stop_expected=True)

        best = {key: summary(done) for key, done in runs.items()}
        print()
        print(f"{'input':9} {'run':6} {'-j':8} {'s':>8} {'peak MB':>9}  result")
        for name, mode, jobs, _ in cells:
            seconds, peak, status = best[(name, mode, jobs)]
            if status == "ok":
                shown = f"{seconds:.2f}"
            else:
                shown = f">{args.timeout:g}" if status == "timeout" else "-"
            if status == "ok" and mode == "-c":
                status = f"count {counts.get((name, jobs), '?')}"
            print(f"{name:9} {mode:6} {jobs:8} {shown:>8} {peak:9.0f}  {status}")
        seconds, peak, status = zero_result
        status = f"stopped after {args.zero_seconds:g} s" if status == "ok" else status
        print(f"{'/dev/zero':9} {'-c':6} {'default':8} {seconds:8.2f} {peak:9.0f}  {status}")

        print()
        print("one line / lines, time:")
        for mode in ("-c", "print"):
            for jobs in ("default", "1"):
                a, b = best[("one line", mode, jobs)], best[("lines", mode, jobs)]
                ratio = f"{a[0] / b[0]:.2f}" if a[2] == b[2] == "ok" else "n/a"
                print(f"  {mode:6} -j {jobs:8} {ratio}")
        print(f"aims for one line at the default -j: peak under {PEAK_AIM_MB} MB, "
              f"time within {RATIO_AIM}x of lines")
        for mode in ("-c", "print"):
            a, b = best[("one line", mode, "default")], best[("lines", mode, "default")]
            ran = a[2] == b[2] == "ok"
            print(f"  {mode:6} peak: {'met' if ran and a[1] < PEAK_AIM_MB else 'MISSED'}, "
                  f"time: {'met' if ran and a[0] <= RATIO_AIM * b[0] else 'MISSED'}")
        zero_ok = zero_result[2] == "ok" and zero_result[1] < PEAK_AIM_MB
        print(f"  /dev/zero peak under {PEAK_AIM_MB} MB: {'met' if zero_ok else 'MISSED'}")

        print()
        print("commands (-c into a file, the others > /dev/null):")
        for _, mode, _, command in cells:
            print("  " + shlex.join(command) + ("" if mode == "-c" else " > /dev/null"))
        print(f"  timeout {args.zero_seconds:g} {shlex.join(zero)}")
    finally:
        if args.keep:
            print(f"kept {folder}")
        else:
            for path in folder.iterdir():
                path.unlink()
            folder.rmdir()


if __name__ == "__main__":
    main()
