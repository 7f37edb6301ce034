"""A str that is not ASCII is encoded and scanned a piece at a time (pieces of
16 Ki code units, cut after a line feed): whatever lies across the cuts, the
phrases are those of the whole text. An ASCII str, read in place, is always
scanned whole, so an ASCII text with one wide character added at its end is
the reference: the character begins no phrase and ends none."""

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import tempiro

E = tempiro.extract_all
PIECE = 16 * 1024  # code units
WIDENERS = {"latin-1": "ÿ", "2-byte": "\u0100", "4-byte": "\U0001f600"}

# Phrases, their parts and what sits between them, in ASCII: a cut inside any
# of them, or between a phrase and what may continue it, would show.
ASCII_TOKENS = ["hoje", "em 3 dias", "daqui 10 dias", "em", "daqui", "dia", "dias", "12345",
                "sexta-feira", "sexta", "-feira", "esta", "prox.", "proximo", "sab", "sab.",
                "primeira segunda de janeiro", "de", "jan.", "quando", "x", " ", "\t", " " * 40,
                "\n", "\n\n", "\r\n"]
# The same with the accented forms, whose UTF-8 is longer than their units.
WIDE_TOKENS = ASCII_TOKENS + ["amanhã", "três", "próxima", "próx.", "sáb.", "março",
                              "depois de amanhã", "ação", "ÿ", "\u0100", "😀"]


def filler(units):
    """`units` code units of lines in which no phrase begins."""
    line = "x" * 63 + "\n"
    return (line * (units // len(line) + 1))[:units]


def around_a_cut(tokens):
    """Text whose tokens begin a little before or after the end of the first or
    the second piece."""
    start = st.sampled_from([PIECE, 2 * PIECE]).flatmap(
        lambda cut: st.integers(cut - 300, cut + 40))
    return st.tuples(start, st.lists(st.sampled_from(tokens), max_size=40)).map(
        lambda case: filler(case[0]) + "".join(case[1]))


@settings(max_examples=150, deadline=None)
@given(text=around_a_cut(ASCII_TOKENS), widener=st.sampled_from(list(WIDENERS.values())))
def test_pieces_find_what_the_whole_text_holds(text, widener):
    assert text.isascii()
    assert E(text + widener, "pt-BR") == E(text, "pt-BR")


def by_lines(text):
    return [e for line in text.split("\n") for e in E(line, "pt-BR")]


@settings(max_examples=150, deadline=None)
@given(text=around_a_cut(WIDE_TOKENS))
def test_accented_phrases_across_the_cuts(text):
    # No phrase holds a line feed, so each line scanned alone (short enough to
    # be one piece) gives the same phrases as the text.
    expected = by_lines(text)
    for widener in WIDENERS.values():
        assert E(text + widener, "pt-BR") == expected + E(widener, "pt-BR")


# Lines longer than a piece: the buffer grows until a line feed, or the end.
LONG_LINES = [
    "em" + " " * (PIECE - 2) + "3 dias",
    "em" + "\t" * (3 * PIECE) + "3 dias e hoje",
    filler(PIECE - 5) + "daqui" + " " * (2 * PIECE) + "10 dias\namanhã",
    "x" * (5 * PIECE) + "próxima sexta",
    "hoje " * (PIECE // 2),
    "em " + "9" * (PIECE + 7) + " dias",  # a count too large is no phrase, wherever it ends
    ("amanhã " * 3000 + "\n") * 8,
]


@pytest.mark.parametrize("text", LONG_LINES, ids=range(len(LONG_LINES)))
@pytest.mark.parametrize("widener", WIDENERS.values(), ids=list(WIDENERS))
def test_lines_longer_than_a_piece(text, widener):
    wide = text + widener
    assert E(wide, "pt-BR") == by_lines(text) + E(widener, "pt-BR")
    if text.isascii():
        assert E(wide, "pt-BR") == E(text, "pt-BR")


LATE_SURROGATE = "ação amanhã\n" * 5000 + "\ud800"


@pytest.mark.parametrize("locale", ["pt-br", 5, "pt-\udc00BR"], ids=["unknown", "not a str",
                                                                    "surrogate"])
def test_a_surrogate_in_a_later_piece_is_reported_before_the_locale(locale):
    # The input's error comes first, as when the whole input is encoded first.
    with pytest.raises(UnicodeEncodeError) as info:
        E(LATE_SURROGATE, locale)
    assert info.value.object is LATE_SURROGATE
    assert info.value.start == len(LATE_SURROGATE) - 1


@pytest.mark.parametrize("locale, error", [("pt-br", ValueError), (5, TypeError),
                                           ("pt-\udc00BR", UnicodeEncodeError)])
def test_a_wide_input_without_surrogates_leaves_the_locale_its_error(locale, error):
    with pytest.raises(error) as info:
        E("ação amanhã\n" * 5000, locale)
    assert type(info.value) is error
    if error is UnicodeEncodeError:
        assert info.value.object == "pt-\udc00BR"


PHRASES = ["hoje", "amanhã", "em 3 dias", "próx. sáb", "esta sexta", "daqui 10 dias",
           "primeira segunda de janeiro"]


@pytest.mark.parametrize("count", [15, 16, 17, 33, 2 * PIECE // 10])
@pytest.mark.parametrize("widener", ["", *WIDENERS.values()], ids=["ascii", *WIDENERS])
def test_every_phrase_is_kept_in_order_however_many(count, widener):
    # Every PIECE-th phrase or so a line feed, so that large counts span pieces.
    phrases = [PHRASES[i % len(PHRASES)] for i in range(count)]
    if not widener:
        phrases = [p for p in phrases if p.isascii()]
    text = "".join(p + (" |\n" if i % 997 == 0 else " | ") for i, p in enumerate(phrases))
    assert E(text + widener, "pt-BR") == [tempiro.parse(p, "pt-BR") for p in phrases] + E(
        widener, "pt-BR")
