"""Time of the tempiro program on a tree of many small files, at several -j.

    python3 benchmarks/cli_many_files.py PROGRAM [--files 100000] [--rounds 3] [--timeout 600]

Writes --files files of a few lines each (made up here from a handful of
sentences, some holding a phrase) into a temporary tree, 100 files to a
folder and 100 folders to a folder (removed at the end unless --keep). Runs
`PROGRAM -r -c DIR` once at each -j untimed, to fill the caches and to check
that every -j prints what -j 1 prints, then times `PROGRAM -r -c DIR > /dev/null`
at -j 1, the default, 16, 64 and 256 in --rounds interleaved rounds and
prints the best of each, and the program's aims: the default at least as
fast as -j 1, and -j 64 within 1.2 times -j 16. A run is killed after
--timeout seconds ("timeout").
"""

import argparse
import os
import pathlib
import random
import shlex
import shutil
import subprocess
import tempfile
import time

JOBS = ["1", "default", "16", "64", "256"]
DEFAULT_AIM = 1.0   # the default's time over -j 1's, at most
WIDE_AIM = 1.2      # -j 64's time over -j 16's, at most

# Lines of the files: most hold no phrase, some one or two.
PLAIN = [
    "O relatório de vendas ficou pronto e foi enviado ao gerente.",
    "Faltam duas cadeiras na sala de reuniões do terceiro andar.",
    "A impressora voltou a funcionar depois da troca do cartucho.",
    "Lembre de regar as plantas da varanda e de fechar a janela.",
    "O ônibus das oito passou lotado, como sempre acontece.",
    "Comprei pão, leite, café e um pacote de biscoitos de polvilho.",
    "A senha do wi-fi está escrita atrás da porta da cozinha.",
    "Ninguém sabe onde foi parar o carregador do notebook.",
]
WITH_PHRASE = [
    "A entrega do projeto ficou para amanhã cedo.",
    "Vamos revisar o contrato na próxima sexta, sem falta.",
    "O técnico disse que volta em três dias para terminar o conserto.",
    "A reunião de equipe é na primeira segunda de fevereiro.",
    "Hoje não dá; deixe para depois de amanhã.",
]


def write_tree(root, files, seed=1):
    rng = random.Random(seed)
    for i in range(files):
        folder = root / f"{i // 10000:03d}" / f"{i // 100 % 100:02d}"
        if i % 100 == 0:
            folder.mkdir(parents=True, exist_ok=True)
        lines = [rng.choice(WITH_PHRASE if rng.random() < 0.15 else PLAIN) for _ in range(rng.randint(2, 6))]
        (folder / f"{i % 100:02d}.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")


def command(program, jobs, folder):
    return [program, "-r", "-c", *([] if jobs == "default" else ["-j", jobs]), str(folder)]


def timed(argv, timeout):
    """Seconds of one run with its output to /dev/null, or None after a timeout."""
    start = time.perf_counter()
    try:
        subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout, check=False)
    except subprocess.TimeoutExpired:
        return None
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--files", type=int, default=100_000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=600, help="seconds before a run is killed")
    parser.add_argument("--keep", action="store_true", help="keep the tree, named on the output")
    args = parser.parse_args()

    program = os.path.abspath(args.program)
    folder = pathlib.Path(tempfile.mkdtemp(prefix="tempiro-many-files-"))
    try:
        start = time.perf_counter()
        write_tree(folder, args.files)
        size = sum(p.stat().st_size for p in folder.rglob("*.txt"))
        print(f"tree: {args.files} files, {size / 1e6:.1f} MB, written in {time.perf_counter() - start:.1f} s; "
              f"{os.cpu_count()} cores; best of {args.rounds} interleaved rounds")

        same = {}
        reference = None
        for jobs in JOBS:
            try:
                result = subprocess.run(command(program, jobs, folder), capture_output=True, timeout=args.timeout,
                                        check=False)
            except subprocess.TimeoutExpired:
                same[jobs] = "timeout"
                continue
            if jobs == "1":
                reference = result.stdout
                phrases = sum(int(line.rsplit(b":", 1)[1]) for line in result.stdout.splitlines())
                print(f"-j 1 printed {len(result.stdout.splitlines())} counts, {phrases} phrases in all, "
                      f"exit {result.returncode}")
            same[jobs] = "yes" if result.stdout == reference else "NO"

        best = {jobs: float("inf") for jobs in JOBS}
        for _ in range(args.rounds):
            for jobs in JOBS:
                if best[jobs] is None or same[jobs] == "timeout":
                    continue
                seconds = timed(command(program, jobs, folder), args.timeout)
                best[jobs] = None if seconds is None else min(best[jobs], seconds)

        print()
        print(f"{'-j':8} {'s':>8} {'files/s':>10} {'vs -j 1':>8}  same output as -j 1")
        one = best["1"]
        for jobs in JOBS:
            seconds = best[jobs]
            if seconds is None or same[jobs] == "timeout":
                print(f"{jobs:8} {'timeout':>8}")
                continue
            speed = f"{one / seconds:8.2f}" if one else f"{'n/a':>8}"
            print(f"{jobs:8} {seconds:8.3f} {args.files / seconds:10.0f} {speed}  {same[jobs]}")

        def ratio(a, b):
            return best[a] / best[b] if best[a] and best[b] else None

        print()
        default, wide = ratio("default", "1"), ratio("64", "16")
        print(f"aims: default / -j 1 at most {DEFAULT_AIM}: "
              f"{'n/a' if default is None else f'{default:.2f}'} "
              f"{'met' if default is not None and default <= DEFAULT_AIM else 'MISSED'}; "
              f"-j 64 / -j 16 at most {WIDE_AIM}: {'n/a' if wide is None else f'{wide:.2f}'} "
              f"{'met' if wide is not None and wide <= WIDE_AIM else 'MISSED'}")
        print()
        print("commands:")
        for jobs in JOBS:
            print("  " + shlex.join(command(program, jobs, folder)) + " > /dev/null")
    finally:
        if args.keep:
            print(f"kept {folder}")
        else:
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()
