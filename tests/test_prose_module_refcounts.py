"""tempiro_prose's calls, failing ones included, leak no references and no memory."""

import sys

from helpers import benchmark

memory = benchmark("prose_memory")


def test_no_reference_or_memory_leak():
    rounds = memory.Rounds()
    # The interpreter's caches fill up first: the allocated blocks still
    # grow by some hundreds over the first thousand rounds, by a few after.
    rounds.run(1000)
    before, blocks = rounds.references(), sys.getallocatedblocks()
    rounds.run(1000)
    assert rounds.changed_references(before, rounds.references()) == []
    # A leak of one object per call would show as thousands of blocks.
    assert sys.getallocatedblocks() - blocks < 500
