"""Calls from several threads at once give exactly the single-thread results,
also when the very first calls of a process, which make the class and load the
date interface, race each other."""

import datetime
import subprocess
import sys
import threading

import tempiro

TEXTS = [
    "hoje", "amanhã cedo", "em 3 dias", "próxima sexta e esta segunda", "próxima", "",
    "primeira segunda de janeiro, quinta sexta de fevereiro", "hoje\ncedo", "daqui 3 semanas",
    "vejo você depois de amanhã 😀 sáb.",
]
DAYS = [datetime.date(2024, 5, 15), datetime.date(2023, 2, 1), datetime.datetime(2000, 2, 29, 23)]


def outcome(text):
    """Everything a text gives, as plain values that compare across threads."""
    try:
        expr = tempiro.parse(text, "pt-BR")
        parsed = ("expr", expr, [expr.relative_to(d) for d in DAYS])
    except RuntimeError as error:
        parsed = ("report", str(error))
    found = tempiro.extract_all(text, "pt-BR")
    return parsed, [[e.relative_to(d) for d in DAYS] for e in found], found


def test_threads_get_the_single_thread_results():
    expected = [outcome(text) for text in TEXTS]
    threads, results = 8, {}
    barrier = threading.Barrier(threads)

    def work(k):
        barrier.wait()
        results[k] = [[outcome(text) for text in TEXTS] for _ in range(50)]

    pool = [threading.Thread(target=work, args=(k,)) for k in range(threads)]
    for t in pool:
        t.start()
    for t in pool:
        t.join()
    assert sorted(results) == list(range(threads))
    for rounds in results.values():
        assert all(r == expected for r in rounds)


# Run in a fresh interpreter: the threads wait at a barrier and then make the
# process's first calls together; the main thread then compares with its own.
FIRST_CALLS = r"""
import datetime, sys, threading
import tempiro

sys.setswitchinterval(1e-6)  # hand the interpreter lock over as often as possible
TEXTS = ["hoje", "próxima sexta", "amanhã cedo", "em 3 dias e esta qua", "quinta sexta de fevereiro"]
NOW = datetime.date(2024, 5, 15)

def outcome(text):
    found = tempiro.extract_all(text, "pt-BR")
    try:
        parsed = ("expr", tempiro.parse(text, "pt-BR").relative_to(NOW))
    except RuntimeError as error:
        parsed = ("report", str(error))
    return parsed, [e.relative_to(NOW) for e in found], found

threads = 16
barrier = threading.Barrier(threads)
results = [None] * threads

def work(k):
    barrier.wait()
    # Each thread starts with another entry point, so that the class and the
    # date interface are first needed by several threads at once.
    order = TEXTS[k % len(TEXTS):] + TEXTS[:k % len(TEXTS)]
    if k % 2:
        tempiro.parse("hoje", "pt-BR").relative_to(NOW)
    results[k] = {text: outcome(text) for text in order}

pool = [threading.Thread(target=work, args=(k,)) for k in range(threads)]
for t in pool:
    t.start()
for t in pool:
    t.join()
expected = {text: outcome(text) for text in TEXTS}
assert all(r == expected for r in results), results
print("ok", len(results))
"""


def test_first_calls_of_a_process_race():
    for _ in range(3):
        run = subprocess.run([sys.executable, "-c", FIRST_CALLS], capture_output=True, text=True,
                             timeout=120)
        assert run.returncode == 0, run.stderr
        assert run.stdout.split() == ["ok", "16"]
