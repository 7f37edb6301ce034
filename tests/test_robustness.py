"""Whatever text arrives, parse either returns an expression or raises the
RuntimeError whose report matches the input, extract_all never raises, and
every call gives the same answer again. Plus the exception paths that only odd
objects reach."""

import unicodedata

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import tempiro
from helpers import (MONTH_NAMES, NEXT_WORDS, ORDINAL_NAMES, WEEKDAY_NAMES, extract, failure_offset,
                     parse)

# Words and whole phrases, so that generated text holds real matches, and the
# characters that sit near their edges: blanks, tabs, line breaks, NUL,
# decomposed accents, characters of every UTF-8 length.
FRAGMENTS = sorted(
    {"hoje", "amanhã", "depois de amanhã", "em", "daqui", "dia", "dias", "de", "esta", "essa",
     "em 3 dias", "daqui 10 dias", "em três dias", "em 18446744073709551616 dias",
     "esta sexta", "próxima segunda-feira", "próx. sáb", "primeira segunda de janeiro",
     "quinta sexta de fevereiro", "seg.", "qua", "sáb", "dom."}
    | set(WEEKDAY_NAMES) | set(ORDINAL_NAMES) | set(MONTH_NAMES) | set(NEXT_WORDS)
)
SEPARATORS = [" ", "  ", "\t", "\n", "\r", "\r\n", "\x00", "\u00a0", ".", ","]
ODD_CHARACTERS = ["a\u0303", "ã", "e\u0301", "é", "ç", "€", "😀", "\U0010ffff", "\ufeff", "\ufffd"]

# Any code point a str can hold and encode: no lone surrogates.
any_character = st.characters(blacklist_categories=("Cs",))
pieces = st.one_of(
    st.sampled_from(FRAGMENTS),
    st.sampled_from(SEPARATORS),
    st.sampled_from(ODD_CHARACTERS),
    st.text(any_character, max_size=4),
)
texts = st.lists(pieces, max_size=12).map("".join)
# Variants of a text with its accents written the other way.
normalised_texts = st.tuples(texts, st.sampled_from(["NFC", "NFD"])).map(
    lambda t: unicodedata.normalize(t[1], t[0]))

# One fragment, perhaps with something after it: whole phrases and leftovers.
phrase_like = st.tuples(st.sampled_from(FRAGMENTS),
                        st.sampled_from(["", *SEPARATORS, *ODD_CHARACTERS])).map("".join)

PROPERTY = settings(max_examples=300, deadline=None, suppress_health_check=[HealthCheck.too_slow])


def column(line, offset):
    """The report's column for a byte offset within one line or at its end."""
    data = line.encode()
    if offset == len(data) or data[offset] < 0x80:
        return len(data[:offset].decode()) + 1  # characters
    return offset + 1  # bytes before a multi-byte character


def check_rejection(text):
    """parse(text) gives an expression or the report that explains it."""
    if "\n" not in text:
        offset = failure_offset(text)
        if offset is None:
            return
        data = text.encode()
        assert offset <= len(data)
        prefix = data[:offset].decode()  # raises unless on a character boundary
        if offset > 0:
            # Either a phrase with text after it, or a next-week phrase that
            # went wrong after its first word.
            leftover = failure_offset(prefix) is None
            assert leftover or text.startswith(tuple(NEXT_WORDS))
        return

    with pytest.raises(RuntimeError) as info:
        parse(text)
    # No rule reads a line feed: the failure lies on the first line, where
    # that line alone stops, or on the line feed after it.
    first_line = text.split("\n", 1)[0]
    offset = failure_offset(first_line)
    if offset is None:
        offset = len(first_line.encode())
    c = column(first_line, offset)
    assert str(info.value) == (
        f"parse error at line 1, column {c}\n"
        "  |\n"
        f"1 | {first_line}\n"
        f"  | {' ' * (c - 1)}^\n"
    )


@PROPERTY
@given(st.one_of(texts, normalised_texts, phrase_like))
def test_parse_returns_or_reports_where_it_stopped(text):
    check_rejection(text)


@PROPERTY
@given(st.one_of(texts, normalised_texts, phrase_like))
def test_extract_all_never_raises_and_agrees_with_parse(text):
    found = extract(text)
    assert isinstance(found, list)
    assert all(type(item).__name__ == "HumanDateExpr" for item in found)
    try:
        whole = parse(text)
    except RuntimeError:
        pass
    else:
        # A phrase that is the whole text is what the scan finds first, and all.
        assert found == [whole]


@PROPERTY
@given(texts)
def test_repeated_calls_give_equal_results(text):
    def outcome():
        try:
            return ("expr", parse(text))
        except RuntimeError as error:
            return ("report", str(error))

    first, found = outcome(), extract(text)
    for _ in range(3):
        assert outcome() == first
        assert extract(text) == found


@pytest.mark.parametrize("text", [
    "amanhã\r\nx", "\r\nhoje", "hoje\r", "próxima\n", "próximaé\n", "😀\nhoje", "\x00\n",
    "depois de amanhã\n\n", "primeira segunda de\njaneiro", "próx. \t\n",
])
def test_rejections_around_line_breaks(text):
    check_rejection(text)


def test_unreadable_type_names():
    """A type whose name cannot be read is still reported, with a stand-in."""
    class Surrogate:
        pass
    Surrogate.__qualname__ = "\ud800"

    class Hidden(type):
        def __getattribute__(cls, name):
            if name == "__qualname__":
                raise AttributeError(name)
            return super().__getattribute__(name)

    class Nameless(metaclass=Hidden):
        pass

    expr = parse("hoje")
    for odd in [Surrogate(), Nameless()]:
        for call, parameter, target in [
            (lambda: tempiro.parse(odd, "pt-BR"), "input", "PyString"),
            (lambda: tempiro.extract_all("hoje", odd), "locale_name", "PyString"),
            (lambda: expr.relative_to(odd), "now", "PyDate"),
        ]:
            with pytest.raises(TypeError) as info:
                call()
            assert type(info.value) is TypeError
            assert str(info.value) == (f"argument '{parameter}': '<failed to extract type name>' "
                                       f"object cannot be converted to '{target}'")
