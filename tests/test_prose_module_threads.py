"""findall_many on threads: the answer of one thread, with the interpreter
lock released while the core scans."""

import sys
import threading

import tempiro_prose as prose

LIB = {"forms": "library"}


def texts(count):
    base = ["Chego amanhã cedo.", "Nada aqui, quando der.", "Em 3 dias, ou na próxima sexta! ",
            "", "Hoje não: \U0001F600 depois de amanhã", "a segunda vez, e ter tempo"]
    return [base[i % len(base)] * (1 + i % 7) for i in range(count)]


def test_threads_give_the_answer_of_one_thread():
    many = texts(1000)
    one = prose.findall_many(many, threads=1, **LIB)
    assert one == [prose.findall(t, **LIB) for t in many]
    for threads in (2, 4, 7, None, 64):
        assert prose.findall_many(many, threads=threads, **LIB) == one
    # A tuple, and the list made of any other iterable, hold their texts themselves.
    class Listed(list):
        pass

    for given in (tuple(many), (t for t in many), Listed(many)):
        assert prose.findall_many(given, threads=4, **LIB) == one
    assert prose.findall_many([], threads=4, **LIB) == []
    assert prose.findall_many(iter(["hoje"]), **LIB) == [prose.findall("hoje", **LIB)]


def test_lock_released_while_scanning():
    # About 40 MB of text scanned by one call on another thread: while the
    # call holds the lock no Python code runs here, so this thread's count
    # stays near nothing unless the scan runs without it.
    big = ["Em 3 dias, quando der, ou na próxima sexta. " * 20000] * 48
    started, done = threading.Event(), threading.Event()

    def scan():
        started.set()
        prose.findall_many(big, threads=1, **LIB)
        done.set()

    old = sys.getswitchinterval()
    sys.setswitchinterval(1.0)  # this thread would not take the lock back from running code
    try:
        worker = threading.Thread(target=scan)
        worker.start()
        started.wait()
        spins = 0
        while not done.is_set():
            spins += 1
        worker.join()
    finally:
        sys.setswitchinterval(old)
    assert spins > 10000, spins


def test_the_collector_is_left_as_it_was():
    import gc

    assert gc.isenabled()
    prose.findall_many(texts(100), **LIB)
    assert gc.isenabled()
    gc.disable()
    try:
        prose.findall_many(texts(100), **LIB)
        assert not gc.isenabled()
    finally:
        gc.enable()


def test_a_list_changed_by_another_thread_mid_call():
    # Long texts, so that the call lets go of the lock while its threads
    # scan; the other thread then puts new strs in the list in place of its
    # own, which must not free a text still being read.
    base = ["Em 3 dias, quando der, ou na próxima sexta. " * 30000 + str(i) for i in range(16)]
    expected = prose.findall_many(base, threads=1, **LIB)
    shared = list(base)
    base = None
    stop = threading.Event()

    def churn():
        while not stop.is_set():
            shared[:] = [t[:1] + t[1:] for t in shared]

    other = threading.Thread(target=churn)
    other.start()
    try:
        for threads in (1, 4):
            assert prose.findall_many(shared, threads=threads, **LIB) == expected
    finally:
        stop.set()
        other.join()


def test_texts_keep_their_reference_counts():
    # Short texts then long ones: the call lists the short ones while its
    # threads scan the long ones, then lets go of the lock to wait for them,
    # holding only the texts it has not yet listed; each text ends the call
    # with the references it began with, whichever of them were held.
    short = [f"Chego amanhã, {i}" for i in range(3000)]
    long = ["Em 3 dias, quando der, ou na próxima sexta. " * 20000 + str(i) for i in range(6)]
    counts = {t: len(prose.findall(t, **LIB)) for t in short + long}
    for many in (short + long, long + short, long[:1] + short + long[1:]):
        before = [sys.getrefcount(t) for t in many]
        for threads in (1, 4):
            found = prose.findall_many(many, threads=threads, **LIB)
            assert [len(f) for f in found] == [counts[t] for t in many]
            del found
            assert [sys.getrefcount(t) for t in many] == before
