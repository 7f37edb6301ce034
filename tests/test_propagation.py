"""Exceptions met while reading a type's name for a message: an ordinary
error gives way to the fallback name, anything else goes on unchanged."""

import datetime

import pytest

import tempiro

EXPR = tempiro.parse("hoje", "pt-BR")


class Interrupt(BaseException):
    """Not derived from Exception."""


def object_whose_type_name_raises(error):
    class Meta(type):
        def __getattribute__(cls, name):
            if name == "__qualname__":
                raise error
            return super().__getattribute__(name)

    return Meta("Odd", (), {})()


CALLS = {
    "input": lambda odd: tempiro.parse(odd, "pt-BR"),
    "locale_name": lambda odd: tempiro.extract_all("hoje", odd),
    "now": lambda odd: EXPR.relative_to(odd),
}


@pytest.mark.parametrize("error", [KeyboardInterrupt(), SystemExit(3), MemoryError(),
                                   RecursionError("deep"), Interrupt(), GeneratorExit()],
                         ids=lambda e: type(e).__name__)
@pytest.mark.parametrize("parameter", CALLS)
def test_anything_but_an_ordinary_error_propagates_unchanged(error, parameter):
    with pytest.raises(type(error)) as info:
        CALLS[parameter](object_whose_type_name_raises(error))
    assert info.value is error


@pytest.mark.parametrize("error", [AttributeError("no"), ValueError(), LookupError(),
                                   UnicodeError(), OverflowError()],
                         ids=lambda e: type(e).__name__)
@pytest.mark.parametrize("parameter", CALLS)
def test_an_ordinary_error_gives_the_fallback_name(error, parameter):
    target = "PyDate" if parameter == "now" else "PyString"
    with pytest.raises(TypeError) as info:
        CALLS[parameter](object_whose_type_name_raises(error))
    assert str(info.value) == (f"argument '{parameter}': '<failed to extract type name>' "
                               f"object cannot be converted to '{target}'")
    assert tempiro.parse("amanhã", "pt-BR").relative_to(datetime.date(2024, 5, 15)) == \
        datetime.date(2024, 5, 16)
