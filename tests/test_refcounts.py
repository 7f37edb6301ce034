"""Repeated calls, failing ones included, leak no references and no memory."""

import datetime
import sys

import pytest

import tempiro

NOW = datetime.date(2024, 5, 15)


def calls(text, locale, expr):
    """One round of every entry point and error path."""
    tempiro.parse(text, locale)
    tempiro.extract_all(text + " e amanhã", locale)
    tempiro.parse(input=text, locale_name=locale)
    expr.relative_to(NOW)
    expr.relative_to(now=NOW)
    for bad in [
        lambda: tempiro.parse("ontem", locale),
        lambda: tempiro.parse("amanhã\ncedo", locale),
        lambda: tempiro.parse(text, "pt-br"),
        lambda: tempiro.extract_all(text, "xx"),
        lambda: tempiro.parse(b"hoje", locale),
        lambda: tempiro.parse(text, locale, 1),
        lambda: tempiro.parse(text, lang=locale),
        lambda: tempiro.parse(text, input=text),
        lambda: tempiro.parse(),
        lambda: tempiro.parse("\ud800", locale),
        lambda: expr.relative_to("x"),
        lambda: expr.relative_to(),
        lambda: tempiro.parse("amanhã", locale).relative_to(datetime.date.max),
        lambda: tempiro.parse("em 99999999999 dias", locale).relative_to(NOW),
        lambda: type(expr)(),
    ]:
        with pytest.raises(Exception):
            bad()
    tempiro.parse("quinta sexta de fevereiro", locale).relative_to(NOW)  # None
    _ = expr == text, expr != expr, expr == expr


def test_no_reference_or_memory_leak():
    text, locale = "hoje", "pt-BR"
    expr = tempiro.parse(text, locale)
    cls = type(expr)
    for _ in range(200):  # warm up caches of the interpreter
        calls(text, locale, expr)

    def counts():
        return [sys.getrefcount(o) for o in (text, locale, expr, cls, None, NOW)]

    before, blocks = counts(), sys.getallocatedblocks()
    for _ in range(3000):
        calls(text, locale, expr)
    after = counts()
    # None is shared by the whole interpreter, whose own caches take and drop
    # a few references to it from run to run; a leak per call would show
    # thousands.
    assert after[:4] + after[5:] == before[:4] + before[5:]
    assert abs(after[4] - before[4]) < 100
    # A leak of one object per call would show as thousands of blocks.
    assert sys.getallocatedblocks() - blocks < 500
