"""Writes a text for comparing the command-line program across processors:
phrases, words that hold phrases, long and short lines, multi-byte characters
and broken UTF-8 (stray continuation bytes, lead bytes cut short, bytes that
never begin a character), the same bytes every time."""
import random
import sys

PIECES = [
    "hoje", "amanhã", "depois de amanhã", "em 3 dias", "daqui 10 dias", "em três dias",
    "esta sexta", "sábado", "próxima segunda-feira", "próx. sáb", "primeira segunda de janeiro",
    "quinta sexta de fevereiro", "em 99999999999 dias", "quando", "aqui", "ação", "José",
    "reunião", "número", "—", "😀", "é", " ", " ", " ", "\t", ",", ".", "\n",
]
BROKEN = [b"\x80", b"\xbf", b"\xc3", b"\xe2\x82", b"\xf0\x9f", b"\xf0\x9f\x98", b"\xff", b"\xc0\xaf"]


def main(path, size=300_000):
    rng = random.Random(20241215)
    out = bytearray()
    while len(out) < size:
        if rng.random() < 0.03:
            out += rng.choice(BROKEN)
        else:
            out += rng.choice(PIECES).encode()
        if rng.random() < 0.001:
            out += b"x" * rng.randrange(70_000)  # a line longer than the program's parts
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
