"""One answer everywhere: tempiro_prose.findall gives the phrases, byte spans
and days of the program's --json on the same text, in the same mode."""

import json
import random
import subprocess

import pytest

import tempiro_prose as prose

from helpers import NOW, PROGRAM

pytestmark = pytest.mark.skipif(PROGRAM is None, reason="the tempiro program is not installed")

# Pieces that make phrases, near-phrases and traps when strung together.
PIECES = [
    "hoje", "Hoje", "HOJE", "amanhã", "Amanhã", "amanha", "depois de amanhã", "Depois  de amanhã",
    "em", "Em", "daqui", "3", "10", "dias", "dia", "três", "vinte", "próxima", "Próxima", "PRÓX.",
    "próx", "sexta", "Sexta-feira", "segunda", "SEGUNDA", "ter", "ter.", "qua", "quando", "sáb.",
    "dom", "Dom Pedro", "esta", "nesta", "primeira", "quinta", "de", "fevereiro", "mar.", "janeiro",
    "a", "o", "no", "vez", "Guerra", "em dia", "antigamente", "“", "”", '"', "'", ",", ".", ";",
    "-", "/", "(", ")", "\n", "\t", "  ", "é", "ÀS", "ç", "\U0001F600", "日本", "\u0301", "\x00",
    "\ufffd", "às", "10h", "10:30", "15/05", "15 de maio", "maio de 2024", "ontem", "anteontem",
    "semana que vem", "fim de semana", "de segunda a sexta", "à noite", "Natal", "dia 25", "há 3 dias",
    "2 a 1", "1/2", "café da manhã",
]

# Sentences of our own, the kind of text the program reads.
SENTENCES = [
    "Reunião de equipe amanhã às 9h; quem não puder avisa até hoje.",
    "Entrego o relatório em três dias, ou no máximo na próxima sexta-feira.",
    "Hoje em dia ninguém manda carta, mas a segunda via chega em 10 dias.",
    "A primeira segunda de março é feriado? Antigamente sim; hoje, não.",
    "Quando voltar, ter. e qua. ficam livres. Dom Pedro chegou no sábado.",
    "PRÓXIMA SEXTA TEM PROVA! Estude desde hoje.",
    "Depois de amanhã\ncomeça o curso; esta quinta, a aula zero.",
    "Ontem às 18h o placar foi 2 a 1; o jogo de volta é dia 25, à noite.",
    "Sexta-feira (17), das 9h às 12h, e de novo na semana que vem, até o Natal.",
]


def random_texts(seed, count):
    rng = random.Random(seed)
    for _ in range(count):
        words = [rng.choice(PIECES) for _ in range(rng.randrange(1, 40))]
        yield "".join(w + rng.choice(["", " ", " ", " ", ", ", "\n"]) for w in words)


def program_answer(paths, ignore_case, forms):
    args = [PROGRAM, "--json", "-H", "--today", NOW.isoformat(), "--forms", forms,
            *(["-i"] if ignore_case else []), "--"]
    out = subprocess.run([*args, *map(str, paths)], capture_output=True, check=False).stdout
    found = {str(p): [] for p in paths}
    for obj in map(json.loads, out.decode("utf-8").splitlines()):
        found[obj["path"]].append((obj["start"], obj["end"], obj["text"], obj["date"]))
    return found


def module_answer(text, ignore_case, forms):
    answer = []
    for m in prose.findall(text, forms=forms, ignore_case=ignore_case):
        try:
            day = m.date(NOW)
        except OverflowError:
            day = None
        answer.append((m.byte_start, m.byte_end, m.text, day.isoformat() if day else None))
    return answer


@pytest.mark.parametrize("ignore_case", [False, True])
@pytest.mark.parametrize("forms", ["library", "all"])
def test_findall_agrees_with_the_program(tmp_path, ignore_case, forms):
    texts = SENTENCES + ["\n".join(SENTENCES) * 3] + list(random_texts(24, 300))
    paths = []
    for i, text in enumerate(texts):
        path = tmp_path / f"t{i}.txt"
        path.write_bytes(text.encode("utf-8"))
        paths.append(path)
    expected = program_answer(paths, ignore_case, forms)
    assert sum(map(len, expected.values())) > 300  # the texts do hold phrases
    for path, text in zip(paths, texts):
        assert module_answer(text, ignore_case, forms) == expected[str(path)], text
    # Many texts at once give each one's answer too.
    many = prose.findall_many(texts, threads=3, forms=forms, ignore_case=ignore_case)
    assert many == [prose.findall(t, forms=forms, ignore_case=ignore_case) for t in texts]
