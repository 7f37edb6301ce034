"""mypy rejects a usage file with exactly the errors that its comments announce
("# error: <code>" at the end of a line), and the error for bytes passed to
parse() is the expected one where the file passes them (run by typing.sh).

    typing_errors.py <usage file> <mypy output>
"""

import re, sys
source, output = sys.argv[1], sys.argv[2]
expected = set()
with open(source, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        m = re.search(r"#\s*error:\s*([\w-]+)\s*$", line)
        if m:
            expected.add((number, m.group(1)))
got = set()
with open(output, encoding="utf-8") as f:
    text = f.read()
for m in re.finditer(r"^[^\n]*?:(\d+): error: .*\[([\w-]+)\]$", text, re.M):
    got.add((int(m.group(1)), m.group(2)))
if not expected:
    sys.exit(f"typing: {source} announces no error")
if got != expected:
    print(text, file=sys.stderr)
    for number, code in sorted(expected - got):
        print(f"typing: {source}:{number}: expected error [{code}] not reported", file=sys.stderr)
    for number, code in sorted(got - expected):
        print(f"typing: {source}:{number}: unexpected error [{code}]", file=sys.stderr)
    sys.exit(1)
if "tempiro.parse(b" in open(source, encoding="utf-8").read() and \
        not re.search(r'Argument 1 to "parse" has incompatible type "bytes"; expected "str"', text):
    print(text, file=sys.stderr)
    sys.exit("typing: the error for bytes passed to parse() is not the expected one")
print(f"typing: {source} is rejected with its {len(expected)} announced errors")
