"""How far the prose rules look around a phrase: back to 64 bytes before it
and no further, never across a line feed, and the same when the phrase lies
just after the start of a piece that another thread reads."""

import pytest

from helpers import PROGRAM, TODAY, json_lines, run, write

pytestmark = pytest.mark.skipif(PROGRAM is None, reason="the tempiro program is not installed")

MIN_PIECE = 4096

# Each rule that reads the words before a phrase: the earlier word, what
# fills the bytes after it, the words just before the phrase, and the phrase.
LOOK_BACK_RULES = [
    ("a count before «em N dias»", "15", " ", "", "em 3 dias"),
    ("an ordinal earlier in a series", "primeira", " ", "a ", "segunda"),
    ("the past set against «hoje»", "antigamente", " ", "", "hoje"),
    ("the past, then a comma", "antigamente,", " ", "", "hoje"),
]


def text_with(word, filler, lead, phrase, back):
    """`word`, `filler`, then `lead` and `phrase`, which begins `back` bytes
    after the first byte of `word`."""
    gap = back - len(word.encode()) - len(lead.encode())
    return word + filler * gap + lead + phrase


def reported(stdout, phrase):
    return [o["text"] for o in json_lines(stdout) if o["text"] == phrase]


@pytest.mark.parametrize("rule, word, filler, lead, phrase", LOOK_BACK_RULES, ids=[r[0] for r in LOOK_BACK_RULES])
@pytest.mark.parametrize("back, dropped", [(63, True), (64, True), (65, False)])
def test_the_rules_look_back_64_bytes(rule, word, filler, lead, phrase, back, dropped):
    text = text_with(word, filler, lead, phrase, back)
    found = reported(run("--json", *TODAY, stdin=text.encode()).stdout, phrase)
    assert (found == []) == dropped, (rule, back, found)


@pytest.mark.parametrize("rule, word, filler, lead, phrase", LOOK_BACK_RULES, ids=[r[0] for r in LOOK_BACK_RULES])
def test_the_rules_look_back_across_no_line_feed(rule, word, filler, lead, phrase):
    text = word + "\n" + lead + phrase
    assert reported(run("--json", *TODAY, stdin=text.encode()).stdout, phrase) != []


@pytest.mark.parametrize("back", [8, 63, 64, 65])
def test_a_piece_sees_the_words_before_its_start(tmp_path, back):
    # «antigamente,» ends just past the second piece's start, so that piece
    # begins after its comma and must read the word from the piece before.
    word = "antigamente,"
    padding = "zz " * ((MIN_PIECE - len(word) + 4) // 3)
    text = padding + text_with(word, " ", "", "hoje", back) + " fim\n"
    path = write(tmp_path, "a.txt", text)
    one = run("--json", "-j1", *TODAY, path).stdout
    many = run("--json", "-j4", "--block-size", MIN_PIECE, *TODAY, path).stdout
    assert many == one
    assert (reported(one, "hoje") == []) == (back <= 64)
