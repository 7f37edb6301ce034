"""Whether two builds of benchmarks/wide_phrases.cpp find the same phrases
with the same readings, byte for byte: for a change meant to make the wide
grammar faster without changing what it reads.

    python3 benchmarks/wide_same.py OLD_TOOL NEW_TOOL FILE... [--lines 200] [--made N]

Each file is fed whole, as one passage, and then in passages of --lines
lines; with --made N a text of N lines made up here from the grammar's words
(dates, times, ranges, holidays, near misses, in random order and case) is
fed too. Both tools print with --readings, with the default options, with
--no-typed and with --ignore-case. Prints one
line per feed and exits 1 at the first difference, with the passage.
"""

import argparse
import random
import subprocess
import sys

# Pieces of sentences: the forms and the words around them, of our own.
WORDS = [
    "hoje", "amanhã", "amanha", "ontem", "anteontem", "hj", "depois de amanhã", "antes de ontem",
    "segunda", "terça-feira", "quarta feira", "quinta", "sexta-feira", "sábado", "sabado", "domingo",
    "seg", "ter.", "qua", "qui", "sex", "sáb", "dom", "6ª feira", "2a-feira", "segundas", "sextas-feiras",
    "sábados", "domingos", "quartas de final", "próxima", "próximo", "proxima", "última", "último",
    "passado", "passada", "retrasado", "que vem", "seguinte", "anterior", "semana", "semanas", "mês", "mes",
    "meses", "ano", "anos", "dia", "dias", "fim de semana", "final de semana", "fds", "finde",
    "janeiro", "fevereiro", "março", "marco", "abril", "maio", "junho", "julho", "agosto", "setembro",
    "outubro", "novembro", "dezembro", "jan", "fev", "set.", "nov", "dez", "de", "do", "da", "das", "dos",
    "às", "as", "à", "a", "ao", "aos", "na", "no", "nas", "nos", "em", "até", "ate", "desde", "a partir de",
    "a partir das", "entre", "e", "ou", "por volta das", "pelas", "há", "ha", "faz", "daqui a", "dentro de",
    "atrás", "atras", "depois", "antes", "cerca de", "todas as", "todos os", "toda", "todo", "esta", "este",
    "nesta", "neste", "essa", "desta", "manhã", "manha", "tarde", "noite", "madrugada", "meio-dia",
    "meia-noite", "meio dia", "meia noite", "de manhã", "à tarde", "à noite", "pela manhã", "final do dia",
    "período da tarde", "café da manhã", "boa noite", "bom dia", "mais tarde", "um", "uma", "duas", "três",
    "cinco", "dez", "onze", "doze", "vinte", "trinta", "horas", "hora", "h", "pm", "am", "min", "início",
    "começo", "fim", "final", "meados", "primeiro", "segundo", "semestre", "1º", "1o", "Natal", "natal",
    "véspera de Natal", "Ano Novo", "ano-novo", "Réveillon", "Carnaval", "Páscoa", "pascoa", "Tiradentes",
    "Dia do Trabalho", "Dia das Mães", "Dia dos Pais", "Finados", "Corpus Christi", "Sexta-feira Santa",
    "Quarta-feira de Cinzas", "Proclamação da República", "Dia dos Namorados", "Rio de Janeiro", "Rua",
    "Av.", "versão", "RN", "o", "os", "que", "foi", "vai", "chegou", "venceu", "viajei", "reunião",
    "entrega", "prova", "pessoas", "km", "casas", "jogo", "cada", "linha", "Quinta da Boa Vista",
]
# Forms of several words, their gaps filled at random.
TEMPLATES = [
    "há {n} {unit}", "faz {n} {unit}", "{n} {unit} atrás", "daqui a {n} {unit}", "em {n} {unit}",
    "dentro de {n} {unit}", "{n} {unit} depois", "{n} {unit} antes", "das {h}h às {h}h", "entre {h}h e {h}h",
    "de {h} a {h}", "das {h} às {h}:{m}", "de {d} a {d} de {month}", "do dia {d} ao dia {d} de {month}",
    "entre {weekday} e {weekday}", "de {weekday} a {weekday}", "{weekday}, {d} de {month} de {y}",
    "{weekday} ({d})", "{weekday}, dia {d}", "{weekday} ({d}/{mo})", "{weekday} às {h}h", "{weekday} à noite",
    "noite de {weekday}", "{weekday} da semana que vem", "até {weekday}", "a partir de {weekday}",
    "desde {y}", "até o dia {d}", "às {h} da {part}", "às {h} e meia", "às {h} horas", "{d} de {month}",
    "{d} {month} de {y}", "dia {d} de {month}", "{month} de {y}", "{month}/{y}", "os últimos {n} {unit}",
    "nos próximos {n} {unit}", "{d} dias depois", "{h}h{m}", "{weekday} passada", "último {weekday}",
]
UNITS = ["dia", "dias", "semana", "semanas", "mês", "meses", "ano", "anos", "horas"]
MONTHS = ["janeiro", "março", "maio", "Maio", "agosto", "set", "nov.", "dezembro"]
WEEKDAYS = ["segunda", "terça-feira", "quarta", "quinta-feira", "sexta", "sábado", "domingo", "seg", "sex"]
PARTS = ["manhã", "tarde", "noite", "madrugada"]


def template(rng):
    fill = {
        "n": rng.choice(["1", "2", "3", "10", "duas", "uma", "um", "cinco", "1000"]),
        "unit": rng.choice(UNITS), "h": rng.randrange(0, 26), "m": f"{rng.randrange(0, 61):02d}",
        "d": rng.randrange(0, 33), "mo": rng.randrange(1, 14), "y": rng.randrange(1899, 2101),
        "month": rng.choice(MONTHS), "weekday": rng.choice(WEEKDAYS), "part": rng.choice(PARTS),
    }
    text = rng.choice(TEMPLATES)
    # Each gap its own draw: «entre {weekday} e {weekday}» with two weekdays.
    while "{" in text:
        a = text.index("{")
        b = text.index("}", a)
        key = text[a + 1 : b]
        text = text[:a] + str(fill[key]) + text[b + 1 :]
        fill = {**fill, key: template_value(rng, key)}
    return text


def template_value(rng, key):
    return {
        "n": lambda: rng.choice(["2", "3", "7", "duas", "quatro"]), "unit": lambda: rng.choice(UNITS),
        "h": lambda: rng.randrange(0, 26), "m": lambda: f"{rng.randrange(0, 61):02d}",
        "d": lambda: rng.randrange(0, 33), "mo": lambda: rng.randrange(1, 14),
        "y": lambda: rng.randrange(1899, 2101), "month": lambda: rng.choice(MONTHS),
        "weekday": lambda: rng.choice(WEEKDAYS), "part": lambda: rng.choice(PARTS),
    }[key]()


PUNCT = [",", ".", "(", ")", "/", ":", "-", ";", "!", "?", "\"", "«", "»"]


def number(rng):
    kind = rng.randrange(12)
    if kind == 0:
        return f"{rng.randrange(1, 32)}/{rng.randrange(1, 13):02d}"
    if kind == 1:
        return f"{rng.randrange(1, 32):02d}/{rng.randrange(1, 13):02d}/{rng.randrange(1990, 2031)}"
    if kind == 2:
        return f"{rng.randrange(1, 32)}/{rng.randrange(1, 13)}/{rng.randrange(0, 100):02d}"
    if kind == 3:
        return f"{rng.randrange(1, 32):02d}.{rng.randrange(1, 13):02d}.{rng.randrange(1990, 2031)}"
    if kind == 4:
        return f"{rng.randrange(1990, 2031)}-{rng.randrange(1, 13):02d}-{rng.randrange(1, 32):02d}"
    if kind == 5:
        return f"{rng.randrange(0, 25)}h" + rng.choice(["", "30", "15min", "s", "rs"])
    if kind == 6:
        return f"{rng.randrange(0, 25)}:{rng.randrange(0, 60):02d}"
    if kind == 7:
        return f"{rng.randrange(1, 13)}" + rng.choice(["pm", "am", "ª", "a"])
    if kind == 8:
        return str(rng.randrange(1500, 2200))
    if kind == 9:
        return f"{rng.randrange(1, 32)}-{rng.randrange(1, 13)}-{rng.randrange(1990, 2031)}"
    return str(rng.choice([1, 2, 3, 5, 7, 10, 12, 15, 20, 24, 25, 28, 30, 31, 32, 60, 100, 2000]))


def made_text(lines, seed=23):
    rng = random.Random(seed)
    out = []
    for _ in range(lines):
        pieces = []
        for _ in range(rng.randrange(3, 16)):
            r = rng.random()
            piece = (number(rng) if r < 0.25 else rng.choice(PUNCT) if r < 0.35 else template(rng) if r < 0.5
                     else rng.choice(WORDS))
            if rng.random() < 0.15:
                piece = piece[:1].upper() + piece[1:]
            elif rng.random() < 0.03:
                piece = piece.upper()
            pieces.append(piece)
        out.append(" ".join(pieces))
    return "\n".join(out) + "\n"


def feed_of(passages):
    return b"".join(str(len(p)).encode() + b"\n" + p for p in passages)


def passages_of(data, lines):
    rows = data.split(b"\n")
    return [b"\n".join(rows[i : i + lines]) for i in range(0, len(rows), lines)]


def output(tool, args, feed):
    return subprocess.run([tool, "--readings", *args], input=feed, capture_output=True, check=True).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("files", nargs="*")
    parser.add_argument("--lines", type=int, default=200)
    parser.add_argument("--made", type=int, default=0, help="also a made-up text of this many lines")
    args = parser.parse_args()
    texts = [(path, open(path, "rb").read()) for path in args.files]
    if args.made:
        texts.append((f"made-up text of {args.made} lines", made_text(args.made).encode()))
    for name, data in texts:
        for how, passages in (("whole", [data]), (f"in passages of {args.lines} lines", passages_of(data, args.lines))):
            for options in ([], ["--no-typed"], ["--ignore-case"]):
                feed = feed_of(passages)
                old, new = output(args.old, options, feed), output(args.new, options, feed)
                same = old == new
                print(f"{'same' if same else 'DIFFERENT'}: {name}, {how} {' '.join(options)}"
                      f" ({len(old)} bytes of output)")
                if not same:
                    for i, (a, b) in enumerate(zip(old.split(b"\n"), new.split(b"\n"))):
                        if a != b:
                            at = next((j for j, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
                            start = max(0, a.rfind(b"{\"begin\"", 0, at))
                            print(f"first difference in passage {i}, at byte {at} of its output:\n"
                                  f"  old {a[start : at + 300]!r}\n  new {b[start : at + 300]!r}")
                            break
                    sys.exit(1)


if __name__ == "__main__":
    main()
