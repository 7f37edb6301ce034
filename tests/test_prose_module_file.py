"""tempiro_prose.scan_file: a file read a stretch at a time gives the
program's phrases, lines, columns and byte offsets, broken UTF-8 and lines
longer than its buffer included."""

import io
import json
import random
import subprocess

import pytest

import tempiro_prose as prose

from helpers import NOW, PROGRAM

LIB = {"forms": "library"}
MIB = 1 << 20  # what scan_file reads at a time

# Byte pieces: words, broken sequences (a stray continuation byte, a cut
# three-byte sequence, an overlong lead, a byte UTF-8 never has), a
# character whose bytes a stretch may cut, line feeds.
PIECES = [b"hoje", b"Amanh\xc3\xa3", b"em 3 dias", b"pr\xc3\xb3xima sexta", b"quando", b"ter", b"a segunda vez",
          b"\x80", b"\xe2\x82", b"\xc0\xaf", b"\xff", b"\xf0\x9f\x98\x80", b"\xe2\x82\xac", b"\n", b", ", b" ",
          b"HOJE", b"\r\n", b"\t"]


class Trickle(io.RawIOBase):
    """A binary file that hands out a few bytes a read."""

    def __init__(self, data, seed):
        self.data, self.at, self.rng = data, 0, random.Random(seed)

    def readable(self):
        return True

    def readinto(self, buffer):
        n = min(len(buffer), self.rng.randrange(1, 8), len(self.data) - self.at)
        buffer[:n] = self.data[self.at:self.at + n]
        self.at += n
        return n


def places(results):
    return [(line, column, m.byte_start, m.byte_end, m.text, m.date(NOW).isoformat()
             if m.date(NOW) else None) for line, column, m in results]


def program_places(path, ignore_case=False, forms="all"):
    out = subprocess.run([PROGRAM, "--json", "--today", NOW.isoformat(), *(["-i"] if ignore_case else []),
                          "--forms", forms, str(path)], capture_output=True, check=False).stdout.decode()
    return [(o["line"], o["column"], o["start"], o["end"], o["text"], o["date"])
            for o in map(json.loads, out.splitlines())]


def test_lines_and_columns_of_each_line():
    data = b"Reuni\xc3\xa3o amanh\xc3\xa3.\n\xff\xe2\x82 Hoje n\xc3\xa3o\r\n\n\x80\x80 em 3 dias, \xf0\x9f\x98\x80 sexta"
    results = list(prose.scan_file(io.BytesIO(data), **LIB))
    assert [(line, column, m.text, m.span()) for line, column, m in results] == [
        (1, 9, "amanhã", (8, 14)), (2, 4, "Hoje", (3, 7)), (4, 4, "em 3 dias", (3, 12)),
        (4, 17, "sexta", (16, 21))]
    lines = data.split(b"\n")
    for line, _, m in results:  # start and end index the decoded line
        assert lines[line - 1].decode("utf-8", "replace")[m.start:m.end] == m.text
        assert data[m.byte_start:m.byte_end].decode() == m.text


@pytest.mark.skipif(PROGRAM is None, reason="the tempiro program is not installed")
@pytest.mark.parametrize("ignore_case", [False, True])
@pytest.mark.parametrize("forms", ["library", "all"])
def test_agrees_with_the_program(tmp_path, ignore_case, forms):
    rng = random.Random(22)
    for i in range(40):
        data = b"".join(rng.choice(PIECES) + rng.choice([b"", b" "]) for _ in range(rng.randrange(1, 300)))
        path = tmp_path / f"t{i}.txt"
        path.write_bytes(data)
        expected = program_places(path, ignore_case, forms)
        options = {"forms": forms, "ignore_case": ignore_case}
        assert places(prose.scan_file(str(path), **options)) == expected, data
        assert places(prose.scan_file(Trickle(data, i), **options)) == expected, data


@pytest.mark.parametrize("forms", ["library", "all"])
def test_lines_longer_than_the_buffer(tmp_path, forms):
    # One line of 3.5 MiB: phrases everywhere, one across each stretch's end,
    # and a cut character and a broken sequence at the ends of stretches.
    unit = "x, em 3 dias; amanhã. ".encode()
    data = bytearray(unit * (7 * MIB // 2 // len(unit)))
    data[MIB - 4:MIB + 4] = b"amanh\xc3\xa3 "  # the phrase across the first stretch's end
    data[2 * MIB - 1:2 * MIB + 2] = b"\xe2\x82\xac"  # a character cut there
    data[3 * MIB - 1:3 * MIB + 1] = b"\xe2\x82"  # a broken sequence cut there
    data += b"\nhoje\n"
    path = tmp_path / "long.txt"
    path.write_bytes(bytes(data))
    results = list(prose.scan_file(path, forms=forms))
    line = bytes(data).split(b"\n")[0].decode("utf-8", "replace")
    expected = [(1, m.start + 1, m.text) for m in prose.findall(line, forms=forms)] + [(2, 1, "hoje")]
    assert [(n, column, m.text) for n, column, m in results] == expected
    assert all(m.span() == (column - 1, column - 1 + len(m.text)) for _, column, m in results)
    assert any(m.byte_start < MIB < m.byte_end for _, _, m in results)
    if PROGRAM:
        assert places(results) == program_places(path, forms=forms)


def test_path_like_and_bytes_paths_and_the_file_closed(tmp_path):
    path = tmp_path / "a.txt"
    path.write_bytes("Chego amanhã.\n".encode())
    for given in (path, str(path), bytes(path)):
        assert [(n, c, m.text) for n, c, m in prose.scan_file(given, **LIB)] == [(1, 7, "amanhã")]
    with open(path, "rb") as f:
        assert len(list(prose.scan_file(f, **LIB))) == 1
        assert not f.closed  # a file given is the caller's to close
    assert list(prose.scan_file(io.BytesIO(b""), **LIB)) == []


@pytest.mark.parametrize("given, error", [
    (io.StringIO("hoje"), TypeError),
    (3, TypeError),
    ("/nonexistent/tempiro/file", FileNotFoundError),
])
def test_errors(given, error):
    with pytest.raises(error):
        list(prose.scan_file(given, **LIB))


def test_a_failing_read_is_raised():
    class Failing(io.RawIOBase):
        def readable(self):
            return True

        def readinto(self, buffer):
            raise OSError(5, "Input/output error")

    with pytest.raises(OSError, match="Input/output error"):
        list(prose.scan_file(Failing(), **LIB))


# Lines of the wide reading's phrases, many times over.
WIDE_LINES = [
    "Saí ontem às 10h; volto em 15 de maio, ou no Natal.",
    "\xff\xe2\x82 de segunda a sexta, das 9h às 18h! Hoje não.",
    "Em seg, 10 de set de 2018, escreveu: semana que vem.",
    "A reunião é 15/05/2024 às 10:30 (ou sexta-feira (17) de manhã).",
    "\U0001F600 há 3 dias, café da manhã, 2 a 1; boa noite.",
]


@pytest.mark.parametrize("ignore_case", [False, True])
def test_the_wide_reading_of_a_file_is_findall_of_each_line(ignore_case):
    lines = [line.encode("utf-8", "surrogateescape") for line in WIDE_LINES]
    lines[1] = b"\xff\xe2\x82" + lines[1][len("\xff\xe2\x82".encode()):]  # broken UTF-8 as it is in files
    data = b"\n".join(lines * 40)
    expected = []
    for number, line in enumerate(data.split(b"\n"), 1):
        for m in prose.findall(line.decode("utf-8", "replace"), ignore_case=ignore_case):
            expected.append((number, m.start + 1, m.span(), m.text, m.kind, dict(m.fields)))
    assert len(expected) > 400
    for given in (io.BytesIO(data), Trickle(data, 3)):
        got = [(n, c, m.span(), m.text, m.kind, dict(m.fields))
               for n, c, m in prose.scan_file(given, ignore_case=ignore_case)]
        assert got == expected


WIDE_PIECES = PIECES + [b"ontem", b"\xc3\xa0s 10h", b"10:30", b"15/05/2024", b"15 de maio", b"de segunda a sexta",
                        b"semana que vem", b"Natal", b"(21)", b"sexta-feira", b"de manh\xc3\xa3", b"caf\xc3\xa9 da manh\xc3\xa3",
                        b"h\xc3\xa1 3 dias", b"2 a 1", b":", b"/", b"dia", b"25"]


def test_random_files_of_the_wide_reading():
    # Texts that end in a phrase and broken UTF-8 beside the wide reading's
    # bytes (':', '/', '('), one file handing out a few bytes a read.
    rng = random.Random(23)
    for i in range(60):
        data = b"".join(rng.choice(WIDE_PIECES) + rng.choice([b"", b" ", b" "]) for _ in range(rng.randrange(1, 300)))
        expected = []
        for number, line in enumerate(data.split(b"\n"), 1):
            for m in prose.findall(line.decode("utf-8", "replace")):
                expected.append((number, m.start + 1, m.span(), m.text, m.kind, dict(m.fields)))
        got = [(n, c, m.span(), m.text, m.kind, dict(m.fields)) for n, c, m in prose.scan_file(Trickle(data, i))]
        assert got == expected, data
