"""Argument binding, conversion and the locale: exact exceptions, in order."""

import datetime

import pytest

import tempiro
from helpers import parse

P, E = tempiro.parse, tempiro.extract_all
EXPR = tempiro.parse("hoje", "pt-BR")
R = EXPR.relative_to


class Text(str):
    pass


class Odd:
    pass


# (callable, args, kwargs, message); every case is a TypeError with this exact text.
BINDING_CASES = [
    (P, (), {}, "parse() missing 2 required positional arguments: 'input' and 'locale_name'"),
    (P, ("hoje",), {}, "parse() missing 1 required positional argument: 'locale_name'"),
    (P, (), {"locale_name": "pt-BR"}, "parse() missing 1 required positional argument: 'input'"),
    (P, ("a", "b", "c"), {}, "parse() takes 2 positional arguments but 3 were given"),
    # too many positional values is checked before any keyword
    (P, ("a", "b", "c"), {"lang": 1}, "parse() takes 2 positional arguments but 3 were given"),
    (P, ("hoje",), {"input": "hoje"}, "parse() got multiple values for argument 'input'"),
    (P, ("hoje", "pt-BR"), {"locale_name": "x"},
     "parse() got multiple values for argument 'locale_name'"),
    (P, ("hoje", "pt-BR"), {"lang": "pt"}, "parse() got an unexpected keyword argument 'lang'"),
    # keywords are checked in the caller's order, before missing values
    (P, (), {"lang": 1, "input": "x"}, "parse() got an unexpected keyword argument 'lang'"),
    (P, ("x",), {"input": "y", "lang": 1}, "parse() got multiple values for argument 'input'"),
    (P, (), {"\ud800": 1}, "parse() got an unexpected keyword argument '\ud800'"),
    (E, (), {}, "extract_all() missing 2 required positional arguments: 'input' and 'locale_name'"),
    (E, ("a", "b", "c", "d"), {}, "extract_all() takes 2 positional arguments but 4 were given"),
    (E, ("hoje", "pt-BR"), {"Input": 1}, "extract_all() got an unexpected keyword argument 'Input'"),
    (R, (), {}, "HumanDateExpr.relative_to() missing 1 required positional argument: 'now'"),
    (R, (1, 2), {}, "HumanDateExpr.relative_to() takes 1 positional arguments but 2 were given"),
    (R, (1,), {"now": 1}, "HumanDateExpr.relative_to() got multiple values for argument 'now'"),
    (R, (), {"then": 1}, "HumanDateExpr.relative_to() got an unexpected keyword argument 'then'"),
]


@pytest.mark.parametrize("function, args, kwargs, message", BINDING_CASES)
def test_binding_errors(function, args, kwargs, message):
    with pytest.raises(TypeError) as info:
        function(*args, **kwargs)
    assert type(info.value) is TypeError
    assert str(info.value) == message


# Conversion failures, wrapped with the parameter's name; the input is converted first.
CONVERSION_CASES = [
    (P, (5, "pt-BR"), "argument 'input': 'int' object cannot be converted to 'PyString'"),
    (P, (b"hoje", "pt-BR"), "argument 'input': 'bytes' object cannot be converted to 'PyString'"),
    (P, ("hoje", None), "argument 'locale_name': 'NoneType' object cannot be converted to 'PyString'"),
    (P, (b"x", b"pt-BR"), "argument 'input': 'bytes' object cannot be converted to 'PyString'"),
    (E, ("hoje", 1.5), "argument 'locale_name': 'float' object cannot be converted to 'PyString'"),
    (E, (Odd(), "pt-BR"), "argument 'input': 'Odd' object cannot be converted to 'PyString'"),
    (R, ("2024-05-15",), "argument 'now': 'str' object cannot be converted to 'PyDate'"),
    (R, (None,), "argument 'now': 'NoneType' object cannot be converted to 'PyDate'"),
]


@pytest.mark.parametrize("function, args, message", CONVERSION_CASES)
def test_conversion_errors(function, args, message):
    with pytest.raises(TypeError) as info:
        function(*args)
    assert type(info.value) is TypeError
    assert str(info.value) == message
    assert info.value.__cause__ is None


def test_wrapped_error_keeps_the_context_it_was_raised_in():
    try:
        raise KeyError("outer")
    except KeyError as outer:
        with pytest.raises(TypeError) as info:
            P(5, "pt-BR")
        assert info.value.__context__ is outer
    assert info.value.__cause__ is None and not info.value.__suppress_context__


def test_nested_qualname_is_reported():
    class Inner:
        pass

    with pytest.raises(TypeError, match=r"'test_nested_qualname_is_reported\.<locals>\.Inner'"):
        parse(Inner())


def test_keywords_are_accepted():
    assert P(input="hoje", locale_name="pt-BR") == P("hoje", "pt-BR")
    assert P(locale_name="pt-BR", input="amanhã") == P("amanhã", "pt-BR")
    assert E("hoje", locale_name="pt-BR") == [P("hoje", "pt-BR")]
    assert R(now=datetime.date(2024, 5, 15)) is not None


def test_str_subclasses_are_accepted():
    assert P(Text("hoje"), Text("pt-BR")) == P("hoje", "pt-BR")
    assert E(Text("hoje e amanhã"), "pt-BR") == [P("hoje", "pt-BR"), P("amanhã", "pt-BR")]


@pytest.mark.parametrize("function", [P, E])
@pytest.mark.parametrize("args", [("\ud800hoje", "pt-BR"), ("hoje", "pt-\udc00BR"), ("\udfff", 5)])
def test_lone_surrogate_raises_the_interpreters_error(function, args):
    with pytest.raises(UnicodeEncodeError) as info:
        function(*args)
    assert not str(info.value).startswith("argument '")


@pytest.mark.parametrize("locale", ["pt-br", "pt_BR", " pt-BR", "pt-BR ", "PT-BR", "pt", "",
                                    "pt-BR\x00", "ção"])
@pytest.mark.parametrize("function", [P, E])
def test_unknown_locale(function, locale):
    # The locale is checked before the input is read, so an unreadable input
    # still gets the locale's error.
    for text in ["hoje", "ontem", ""]:
        with pytest.raises(ValueError) as info:
            function(text, locale)
        assert type(info.value) is ValueError
        assert str(info.value) == f"Unknown locale: {locale}"


def test_input_type_is_checked_before_locale_type_and_value():
    with pytest.raises(TypeError, match="^argument 'input'"):
        P(1, 2)
    with pytest.raises(TypeError, match="^argument 'input'"):
        P(1, "xx")
    with pytest.raises(TypeError, match="^argument 'locale_name'"):
        P("ontem", 2)


def test_unreadable_input_with_valid_locale_is_a_runtime_error():
    with pytest.raises(RuntimeError) as info:
        P("ontem", "pt-BR")
    assert type(info.value) is RuntimeError
    assert str(info.value) == "ontem\n^\n"


def test_module_stays_usable_after_failures():
    for bad in [lambda: P(), lambda: P("x", "y"), lambda: P("ontem", "pt-BR"), lambda: R("x")]:
        with pytest.raises(Exception):
            bad()
    assert P("hoje", "pt-BR") == EXPR
