"""tempiro_prose's calls, failing ones included, leak no references and no memory."""

import sys

from helpers import benchmark

memory = benchmark("prose_memory")


def test_no_reference_or_memory_leak():
    rounds = memory.Rounds()
    # The interpreter's caches fill up first: the allocated blocks still
    # grow by some hundreds over the first thousands of rounds (up to 600
    # seen once after a thousand), by a few after.
    rounds.run(2000)
    before, blocks = rounds.references(), sys.getallocatedblocks()
    rounds.run(1000)
    assert rounds.changed_references(before, rounds.references()) == []
    # A leak of one object in any one call of a round would show as a
    # thousand blocks, one per round.
    assert sys.getallocatedblocks() - blocks < 900


def test_refused_fields_keep_no_reference():
    # The refusals name the field and its word in the message; the objects
    # themselves are let go, and so is the phrase begun before them.
    import tempiro_prose as prose

    name, word = "".join(["col", "our"]), "".join(["brun", "ch"])
    named = {"hour": 10, "minute": 0, "part": "morning", "days": 1, "count": 2, "tense": "past",
             "unit": "day", name: 3}
    worded = {"hour": 10, "part": word}
    watched = (name, word, named, worded)
    before = [sys.getrefcount(x) for x in watched]
    for _ in range(1000):
        for fields in (named, worded):
            try:
                prose.DateMatch("às 10h", 0, 6, 0, 7, "clock_time", fields)
            except ValueError:
                pass
    del fields
    assert [sys.getrefcount(x) for x in watched] == before
