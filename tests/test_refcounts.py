"""Repeated calls, failing ones included, leak no references and no memory."""

import sys

from helpers import benchmark

memory = benchmark("memory")


def test_no_reference_or_memory_leak():
    rounds = memory.Rounds()
    rounds.run(200)  # warm up caches of the interpreter

    before, blocks = rounds.references(), sys.getallocatedblocks()
    rounds.run(3000)
    after = rounds.references()
    assert rounds.changed_references(before, after) == []
    # A leak of one object per call would show as thousands of blocks.
    assert sys.getallocatedblocks() - blocks < 500
