"""What the module and its class look like from Python."""

import gc
import subprocess
import sys
import weakref

import pytest

import tempiro
from helpers import parse


def test_module_attributes():
    assert tempiro.__all__ == ["parse", "extract_all"]
    assert tempiro.__doc__ == ""
    assert not hasattr(tempiro, "HumanDateExpr")
    public = {name for name in vars(tempiro) if not name.startswith("_")}
    assert public == {"parse", "extract_all"}


@pytest.mark.parametrize("function", [tempiro.parse, tempiro.extract_all])
def test_function_objects(function):
    assert function.__doc__ is None
    assert function.__text_signature__ == "(input, locale_name)"
    assert function.__self__ is tempiro
    assert function.__module__ == "tempiro"
    assert type(function).__name__ == "builtin_function_or_method"


def test_class_identity():
    cls = type(parse("hoje"))
    assert cls.__name__ == cls.__qualname__ == "HumanDateExpr"
    assert cls.__module__ == "builtins"
    assert cls.__doc__ is None
    assert cls.__bases__ == (object,)
    assert cls.__hash__ is None
    assert cls.relative_to.__doc__ is None
    assert cls.relative_to.__text_signature__ == "($self, now)"
    assert type(parse("amanhã")) is cls and type(tempiro.extract_all("hoje", "pt-BR")[0]) is cls


def test_instances_are_plain():
    expr = parse("hoje")
    assert repr(expr).startswith("<builtins.HumanDateExpr object at 0x")
    assert not hasattr(expr, "__dict__")
    assert not gc.is_tracked(expr)
    with pytest.raises(AttributeError):
        expr.anything = 1
    with pytest.raises(TypeError):
        weakref.ref(expr)
    with pytest.raises(TypeError):
        hash(expr)
    with pytest.raises(TypeError):
        {expr}
    with pytest.raises(TypeError):
        class Sub(type(expr)):  # noqa: F841
            pass


@pytest.mark.parametrize("args, kwargs", [((), {}), ((1, 2), {}), ((), {"x": 1})])
def test_no_constructor(args, kwargs):
    with pytest.raises(TypeError, match="^No constructor defined$"):
        type(parse("hoje"))(*args, **kwargs)


def run_python(code):
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    return result.stdout


def test_second_initialisation_fails():
    out = run_python(
        "import sys, importlib, tempiro\n"
        "first = tempiro\n"
        "del sys.modules['tempiro']\n"
        "for attempt in range(2):\n"
        "    try:\n"
        "        import tempiro\n"
        "    except ImportError as e:\n"
        "        print(type(e).__name__, e)\n"
        "print(first.parse('hoje', 'pt-BR') == first.parse('hoje', 'pt-BR'))\n"
    )
    message = "ImportError tempiro may only be initialized once per interpreter process"
    assert out.splitlines() == [message, message, "True"]

