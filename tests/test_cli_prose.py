"""The program's reading of the library's forms, --forms library, the prose
scan: phrases from word start to word end, a capital first letter, case folded
with -i, the readings real text shows to be no date dropped; the same output
whatever the threads and pieces, and broken UTF-8 read as the text with U+FFFD
in each gap."""

import json
import subprocess

import pytest
from hypothesis import given, settings, strategies as st

from helpers import NOW, PROGRAM

pytestmark = pytest.mark.skipif(PROGRAM is None, reason="the tempiro program is not installed")

TODAY = ["--today", NOW.isoformat()]
LIBRARY = ["--forms", "library"]


def found(data, *args):
    out = subprocess.run([PROGRAM, "--json", *TODAY, *LIBRARY, *args], input=data, capture_output=True,
                         timeout=120)
    assert out.returncode in (0, 1), out.stderr
    return [json.loads(line) for line in out.stdout.decode().splitlines()]


def texts(data, *args):
    return [o["text"] for o in found(data.encode() if isinstance(data, str) else data, *args)]


@pytest.mark.parametrize("text, kept", [
    # Word starts and ends.
    ("Quando chega o arquivo, daqui a pouco?", []),
    ("Ele volta nesta sexta-feira; eu, deste sábado em diante.", ["sexta-feira", "sábado"]),
    ("amanhãzinho, hojeé, em 3 diasx", []),
    ("prazo: em 3 dias, depois de amanhã (ou próx. sáb)", ["em 3 dias", "depois de amanhã", "próx. sáb"]),
    # Capitals.
    ("Amanhã chove. Hoje não. Próxima sexta, talvez.", ["Amanhã", "Hoje", "Próxima sexta"]),
    ("Depois de amanhã. Sexta-feira. Em dez dias. Esta quarta.",
     ["Depois de amanhã", "Sexta-feira", "Em dez dias", "Esta quarta"]),
    ("HOJE, =HOJE() e Próxima SEXTA", []),
    # Traps.
    ("Foi a segunda vez na Segunda Guerra; a quarta parte.", []),
    ("Vou ter tempo; Dom Pedro chegou.", []),
    ("Hoje em dia tudo muda, e o amanhã a Deus pertence.", []),
    ("Recebo de 15 em 15 dias; marcou três gols em dois dias.", []),
    ("A palavra “hoje” é curta.", []),
    ("Releia a quarta e a quinta linhas; nos dias de hoje é assim.", []),
    ("Hoje pago tudo pelo celular; antigamente, no banco.", []),
    ("Fomos à Quinta da Boa Vista na Quarta-Feira de Cinzas.", []),
    # Near the traps, dates.
    ("Na segunda a loja abre; de segunda a sexta, das 8h às 18h.", ["segunda", "segunda", "sexta"]),
    ("Chego em 3 dias; reunião na ter. e no dom. cedo.", ["em 3 dias", "ter.", "dom."]),
    ("Plantão seg, ter e qua; Em ter, 14 de mai de 2024, Ana escreveu:", ["seg", "ter", "qua", "ter"]),
    ("Sábado passado choveu; hoje, antes das 18h, faz sol.", ["Sábado", "hoje"]),
])
def test_prose_reading(text, kept):
    assert texts(text) == kept


def test_whole_words_is_what_the_prose_scan_reads_anyway():
    # The exact scan finds phrases inside words, which -w drops; the prose
    # scan reads whole words only, with -w or without.
    text = "amanhãzinho, hojeé e xhoje; hoje não"
    assert texts(text, "--every-position") == ["amanhã", "hoje", "hoje", "hoje"]
    assert texts(text, "--every-position", "-w") == ["hoje"]
    assert texts(text, "-w") == texts(text) == ["hoje"]


def test_ignore_case_folds_every_capital():
    text = "HOJE, Próxima SEXTA e DEPOIS DE AMANHÃ; mas VOU TER aula."
    assert texts(text, "-i") == ["HOJE", "Próxima SEXTA", "DEPOIS DE AMANHÃ"]
    assert texts(text, "--ignore-case", "-w") == texts(text, "-i")
    assert texts(text) == []


def test_ignore_case_folds_an_accented_capital_wherever_the_phrase_stands():
    # Past the text's first bytes the places were once looked for 64 bytes at
    # a time, and an accented capital among a phrase's first bytes was missed.
    lines = ["x" * k + " vem SÁB. e SÁBADO que vem " + "y " * 40 for k in range(64)]
    assert texts("\n".join(lines), "-i") == ["SÁB.", "SÁBADO"] * len(lines)


def test_every_position_is_the_exact_scan():
    text = "quando Hoje, nesta sexta"
    assert texts(text, "--every-position") == ["qua", "esta sexta"]
    assert texts(text) == ["Hoje", "sexta"]


def test_spans_and_places_are_those_of_the_bytes():
    data = "é\tAmanhã\nxx (dom.) e ".encode() + b"\xff" + " hoje".encode()
    objects = found(data)
    assert [(o["text"], o["line"], o["column"], o["start"], o["end"]) for o in objects] == [
        ("Amanhã", 1, 3, 3, 10), ("dom.", 2, 5, 15, 19), ("hoje", 2, 15, 25, 29)]


@pytest.mark.parametrize("lines, kept", [
    (["Entrego amanhã, ou nesta sexta-feira.", "A segunda vez foi pior; Hoje não.", b"quando \xff? em 3 dias",
      "Próx. sáb e de 2 em 2 dias", "a primeira, a segunda, a terceira e “hoje”, (amanhã)"], 6),
    # Rules that read the words after the phrase, several of them.
    (["Plantão seg, ter e qua; Em ter, 14 de mai de 2024, Ana escreveu:", "Hoje tudo é digital; antigamente, papel.",
      "a segunda e a quinta linhas, a segunda, terceira e quarta fases", b"quando \xff? antes das 18h, hoje",
      "Na Quinta da Boa Vista, na Quarta-Feira de Cinzas, amanhã"], 6),
])
def test_threads_and_pieces_give_the_same_output(tmp_path, lines, kept):
    lines = [line.encode() if isinstance(line, str) else line for line in lines]
    # Lines, and one line: pieces then begin after commas, quotes and
    # brackets, where the rules still read the words on the other side.
    for joint in (b"\n", b" "):
        data = joint.join(lines[k % len(lines)] for k in range(5000)) + b"\n"
        path = tmp_path / "big.txt"
        path.write_bytes(data)
        one = subprocess.run([PROGRAM, "--json", *TODAY, *LIBRARY, "-j", "1", path], capture_output=True).stdout
        for jobs, piece in [(4, 4096), (8, 4099), (3, 5003)]:
            many = subprocess.run([PROGRAM, "--json", *TODAY, *LIBRARY, "-j", str(jobs), "--block-size", str(piece),
                                   path], capture_output=True).stdout
            assert one == many, (joint, jobs, piece)
        if joint == b"\n":
            assert one.count(b"\n") == 5000 // 5 * kept  # what the rules drop, dropped


# Pieces of prose for the broken-UTF-8 property: phrases, traps that look at
# the words next to a phrase, capitals, and bytes that break UTF-8.
PIECES = ["hoje", "Amanhã", "depois de amanhã", "em 3 dias", "de 2", "a segunda", "vez", "Guerra",
          "ter", "Dom", "ter.", "próx. sáb", "nesta sexta-feira", "o", "em dia", "“", "”", "quando",
          "é", "😀", " ", " ", ", ", ".", "-", "\t", "\n"]
BROKEN = [b"\x80", b"\xc3", b"\xe2\x82", b"\xf0\x9f\x98", b"\xc0\xaf", b"\xed\xa0\x80", b"\xff"]


@settings(max_examples=150, deadline=None)
@given(st.lists(st.one_of(st.sampled_from(PIECES).map(str.encode), st.sampled_from(BROKEN)), max_size=40))
def test_broken_utf8_reads_as_the_replaced_text(parts):
    raw = b"".join(parts)
    replaced = raw.decode("utf-8", "replace")
    from_raw = [(o["text"], o["line"], o["column"], o["expr"]) for o in found(raw)]
    from_text = [(o["text"], o["line"], o["column"], o["expr"]) for o in found(replaced.encode())]
    assert from_raw == from_text
    for o in found(raw):
        assert raw[o["start"]:o["end"]].decode() == o["text"]
