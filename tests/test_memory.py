"""The memory benchmark's checks with small sizes: repeated calls of every
entry point and error path keep memory and reference counts flat, and a scan
of a text of a few MB finds every phrase."""

import os

import pytest

from helpers import benchmark

memory = benchmark("memory")

# Smaller still under the sanitizers, which make every call many times slower.
SANITIZED = bool(os.environ.get("TEMPIRO_SANITIZED"))
ROUNDS = 2_000 if SANITIZED else 10_000
MEGABYTES = 1 if SANITIZED else 4


def test_repeated_calls_keep_memory_and_references_flat():
    lines = []
    assert memory.loop(ROUNDS, out=lines.append, check_rss=not SANITIZED) == [], "\n".join(lines)


def test_large_scan_finds_every_phrase():
    lines = []
    assert memory.large_scan(MEGABYTES, out=lines.append) == [], "\n".join(lines)


@pytest.mark.parametrize("broken", ["refs", "memory"])
def test_the_checks_see_a_leak(broken, monkeypatch):
    """A round that keeps a reference, or keeps memory, is caught."""
    kept = []
    one_round = memory.one_round

    def leaking(expr, fifth, failures):
        one_round(expr, fifth, failures)
        kept.append(expr if broken == "refs" else bytearray(64))

    monkeypatch.setattr(memory, "one_round", leaking)
    # The smallest run that the checks' limits are set for: the leak's signal
    # grows with the rounds and the limits do not, so what they catch here they
    # catch in every longer run.
    problems = memory.loop(1000, out=lambda line: None)
    assert any(("expr" in p) if broken == "refs" else ("tracemalloc" in p) for p in problems)
