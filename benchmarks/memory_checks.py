"""What the memory benchmarks (memory.py, prose_memory.py) check alike: that a
call fails, the process's RSS, and the reference counts of the objects that
their rounds hand to the module."""

import gc
import sys


def raises(call):
    try:
        call()
    except Exception:  # each of these raises; which one is the tests' concern
        return
    raise AssertionError("expected an exception")


def rss_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Watched:
    """Objects whose reference counts must not change: `watched` maps a name to
    each. None's count may move by less than `none_slack`, the interpreter's
    own references to it coming and going."""

    watched = {}
    none_slack = 100

    def references(self):
        gc.collect()
        return {name: sys.getrefcount(obj) for name, obj in self.watched.items()}

    def changed_references(self, before, after):
        """The failed checks of the reference counts taken before and after."""
        problems = []
        for name in self.watched:
            delta = after[name] - before[name]
            if delta != 0 and not (name == "None" and abs(delta) < self.none_slack):
                problems.append(f"references to {name} changed by {delta}")
        return problems
