"""Turning the caller's str into the call's own UTF-8: the same bytes as
str.encode for strs of every width, the interpreter's own error for a lone
surrogate, and nothing left behind on the caller's objects."""

import sys

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import tempiro
from helpers import failure_report

P, E = tempiro.parse, tempiro.extract_all

# One character of each UTF-8 length that each str width can hold, and a
# character that widens the str to 1, 2 and 4 bytes per character.
CHARACTERS = ["a", "\x7f", "\x80", "é", "ÿ", "ā", "ã", "\u07ff", "\u0800", "─", "\ufffd",
              "\uffff", "\U00010000", "😀", "\U0010ffff"]
WIDENERS = {"ascii": "", "latin-1": "ÿ", "2-byte": "\u0100", "4-byte": "\U0001f600"}
LARGEST = {"ascii": 0x7F, "latin-1": 0xFF, "2-byte": 0xFFFF, "4-byte": 0x10FFFF}


def fresh(text):
    """An equal str that nothing has encoded or cached anything on yet."""
    return "".join(list(text))


def echoed_input(text):
    """The input as the failure report gives it back: decoded from the
    call's UTF-8, so it equals the input only when that was encoded right."""
    assert "\n" not in text
    first, caret, rest = failure_report("x" + text).split("\n")  # no phrase starts with "x"
    assert first.startswith("x")
    return first[1:]


@pytest.mark.parametrize("width", WIDENERS)
def test_ascii_runs_of_every_length_around_every_character(width):
    # Runs long and short enough to start, fill and leave blocks of 4, 8
    # and 16 characters at every offset.
    for c in (c for c in CHARACTERS if ord(c) <= LARGEST[width]):
        for before in range(0, 35):
            for after in (0, 1, 7, 15, 16, 17, 33):
                text = "a" * before + c + "b" * after + WIDENERS[width]
                assert echoed_input(text) == text, (width, c, before, after)
                assert str_after_locale_error(text) == text


def str_after_locale_error(name):
    with pytest.raises(ValueError) as info:
        P("hoje", name)
    message = str(info.value)
    assert message.startswith("Unknown locale: ")
    return message[len("Unknown locale: "):]


no_line_feed = st.characters(blacklist_categories=("Cs",), blacklist_characters="\n")
pieces = st.one_of(
    st.text(st.characters(max_codepoint=0x7F, blacklist_characters="\n"), max_size=40),
    st.text(no_line_feed, max_size=6),
    st.sampled_from(CHARACTERS),
)


@pytest.mark.parametrize("widener", WIDENERS.values(), ids=list(WIDENERS))
@settings(max_examples=200, deadline=None)
@given(st.lists(pieces, max_size=12).map("".join))
def test_encoding_agrees_with_str_encode(widener, text):
    text = text + widener
    assert echoed_input(fresh(text)) == text
    assert str_after_locale_error(fresh(text)) == text


@pytest.mark.parametrize("width", WIDENERS)
def test_large_strs_are_encoded_exactly(width):
    # Large enough for the call's buffer to be had at the size counted first.
    mix = "".join(c for c in CHARACTERS if ord(c) <= LARGEST[width]) + " amanhã"
    text = fresh(mix * 20_000 + WIDENERS[width])
    assert str_after_locale_error(text) == text
    assert len(E(text, "pt-BR")) == 20_000


@pytest.mark.parametrize("width", ["latin-1", "2-byte", "4-byte"])
def test_short_and_longer_strs_of_every_length(width):
    # Short arguments are encoded into the call's own room and longer ones
    # into an allocation: every length from one to well past any such room,
    # with the widest character last, where it decides whether the text fits.
    for c in (c for c in CHARACTERS if ord(c) <= LARGEST[width]):
        for length in range(1, 300):
            text = "ã" * (length - 1) + c + WIDENERS[width]
            assert echoed_input(text) == text, (width, c, length)
            assert str_after_locale_error(text) == text


@pytest.mark.parametrize("first, then", [("a", "─"), ("─", "a"), ("ã", "😀"), ("😀", "ã")])
def test_large_strs_wider_than_their_start_or_end(first, then):
    text = fresh(first * 150_000 + then * 150_000 + " amanhã")
    assert str_after_locale_error(text) == text


@pytest.mark.parametrize("phrase", ["amanhã", "próxima sexta", "em três dias", "hoje"])
@pytest.mark.parametrize("widener", WIDENERS.values(), ids=list(WIDENERS))
def test_phrases_are_found_in_strs_of_every_width(phrase, widener):
    text = f"{widener}{'x' * 17} {phrase} ação{widener}"
    assert E(text, "pt-BR") == [P(phrase, "pt-BR")]


class Text(str):
    """A str subclass whose methods all fail: the conversion must read the
    stored characters, not ask the object."""

    def _fail(self, *args, **kwargs):
        raise AssertionError("a method of the str subclass was called")

    encode = __str__ = __len__ = __getitem__ = __iter__ = __eq__ = __hash__ = _fail
    __getattribute__ = _fail


@pytest.mark.parametrize("widener", WIDENERS.values(), ids=list(WIDENERS))
def test_str_subclasses_are_read_by_their_stored_characters(widener):
    assert P(Text("amanhã"), Text("pt-BR")) == P("amanhã", "pt-BR")
    text = f"{widener} em 2 dias, próxima sexta"
    assert E(Text(text), Text("pt-BR")) == E(text, "pt-BR") != []


def sizes(objects):
    return [sys.getsizeof(o) for o in objects]


@pytest.mark.parametrize("make", [fresh, lambda t: Text(fresh(t))], ids=["str", "subclass"])
@pytest.mark.parametrize("text", ["hoje", "amanhã cedo", "ação amanhã " * 1000, "próxima – sexta",
                                  "em 3 dias 😀", "ontem \u0100", "\ud800 amanhã", "sexta \udfff"])
@pytest.mark.parametrize("locale", ["pt-BR", "pt-BR\u00e9", "pt\u2013BR", "😀", "\ud800"])
def test_no_call_changes_the_size_of_its_arguments(make, text, locale):
    for function in (P, E):
        args = (make(text), make(locale))
        before = sizes(args)
        try:
            function(*args)
        except (RuntimeError, ValueError, UnicodeEncodeError):
            pass
        assert sizes(args) == before
        kwargs = {"input": make(text), "locale_name": make(locale)}
        before = sizes(kwargs.values())
        try:
            function(**kwargs)
        except (RuntimeError, ValueError, UnicodeEncodeError):
            pass
        assert sizes(kwargs.values()) == before


def test_unknown_keyword_names_are_left_as_they_were():
    keyword = fresh("ação")
    before = sys.getsizeof(keyword)
    with pytest.raises(TypeError, match="unexpected keyword argument 'ação'"):
        P("hoje", "pt-BR", **{keyword: 1})
    assert sys.getsizeof(keyword) == before


SURROGATE_CASES = [
    "\ud800",
    "\udfff hoje",
    "hoje \udc00",
    "\ud83d\ude00",  # a pair spelt as two code points is still two surrogates
    "amanhã \ud800\udbff\udfff depois \udc00",
    "a" * 40 + "\ud800",
    "ā" * 20 + "\udc80" + "b" * 20,
    "😀" + "c" * 30 + "\ud800",
    "ação" + "\udfff",
    "ação amanhã " * 20_000 + "\ud800" + "ā" * 20,
]


@pytest.mark.parametrize("make", [fresh, lambda t: Text(fresh(t))], ids=["str", "subclass"])
@pytest.mark.parametrize("text", SURROGATE_CASES)
@pytest.mark.parametrize("as_locale", [False, True])
@pytest.mark.parametrize("function", [P, E])
def test_lone_surrogate_raises_what_str_encode_raises(make, text, as_locale, function):
    given = make(text)
    with pytest.raises(UnicodeEncodeError) as expected:
        str.encode(given, "utf-8")
    with pytest.raises(UnicodeEncodeError) as info:
        function("hoje", given) if as_locale else function(given, "pt-BR")
    error, reference = info.value, expected.value
    assert type(error) is UnicodeEncodeError
    assert error.object is given
    assert (str(error), error.args) == (str(reference), reference.args)
    assert (error.encoding, error.start, error.end, error.reason) == (
        reference.encoding, reference.start, reference.end, reference.reason)
