"""Commands timed in interleaved rounds, for the benchmarks of the program:
every command once a round, so that a busy machine slows them alike."""

import subprocess
import time


def best_seconds(commands, rounds):
    """The best round of each command (a name to its argument list), in
    seconds, under the same names; the output goes into a pipe."""
    best = {name: float("inf") for name in commands}
    for _ in range(rounds):
        for name, command in commands.items():
            start = time.perf_counter()
            subprocess.run(command, stdout=subprocess.PIPE, check=True)
            best[name] = min(best[name], time.perf_counter() - start)
    return best
