"""Imports from sub-interpreters, each scenario in a fresh process: a
sub-interpreter never gets the module and never spoils the main
interpreter's import; after the main interpreter's import, a sub-interpreter
gets the once-per-process ImportError and the main interpreter goes on."""

import importlib.util
import subprocess
import sys
import textwrap

import pytest

INTERPRETERS = next((name for name in ("_interpreters", "_xxsubinterpreters")
                     if importlib.util.find_spec(name) is not None), None)
pytestmark = pytest.mark.skipif(INTERPRETERS is None, reason="no sub-interpreters to create")

ONCE = "may only be initialized once per interpreter process"

SCRIPT = """
import sys

IN_SUB = '''
try:
    import tempiro
except ImportError as error:
    print("sub ImportError:", error, flush=True)
else:
    print("sub imported", flush=True)
'''

def in_sub(mode):
    try:
        import _interpreters
    except ImportError:
        import _xxsubinterpreters
        interpreter = _xxsubinterpreters.create(isolated=mode == "isolated")
        _xxsubinterpreters.run_string(interpreter, IN_SUB)
        _xxsubinterpreters.destroy(interpreter)
    else:
        interpreter = _interpreters.create(mode)
        failure = _interpreters.exec(interpreter, IN_SUB)
        assert failure is None, failure
        _interpreters.destroy(interpreter)

def in_main():
    import tempiro
    assert tempiro.parse("amanhã", "pt-BR") == tempiro.extract_all("é amanhã", "pt-BR")[0]
    print("main works", flush=True)

for step in sys.argv[1:]:
    in_main() if step == "main" else in_sub(step)
"""


def run(*steps):
    done = subprocess.run([sys.executable, "-c", SCRIPT, *steps], capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()


@pytest.mark.parametrize("mode", ["isolated", "legacy"])
def test_a_sub_interpreter_first_gets_import_error_and_the_main_interpreter_imports(mode):
    sub, again, main = run(mode, mode, "main")
    assert sub.startswith("sub ImportError: ") and again.startswith("sub ImportError: ")
    assert main == "main works"


def test_after_the_main_interpreter_a_sub_interpreter_gets_the_once_per_process_error():
    main, sub, main_again = run("main", "legacy", "main")
    assert main == main_again == "main works"
    assert sub.startswith("sub ImportError: ") and sub.endswith(ONCE)


def test_after_the_main_interpreter_an_isolated_sub_interpreter_is_refused():
    # Isolated sub-interpreters may refuse the module before its
    # initialisation runs, with the interpreter's own text.
    main, sub, main_again = run("main", "isolated", "main")
    assert main == main_again == "main works"
    assert sub.startswith("sub ImportError: ")


def test_the_main_interpreters_import_after_a_refused_one_still_counts_once():
    script = SCRIPT + textwrap.dedent("""
        del sys.modules["tempiro"]
        try:
            import tempiro
        except ImportError as error:
            print("reimport ImportError:", error)
        """)
    done = subprocess.run([sys.executable, "-c", script, "isolated", "main"],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines()[1:] == ["main works", f"reimport ImportError: tempiro {ONCE}"]
