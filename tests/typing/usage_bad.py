# Misuse of tempiro that `mypy --strict` must reject: each line marked with an
# `# error: <code>` comment must give exactly that error, and no other line
# may give one. Never run.
from __future__ import annotations

import datetime

import tempiro

tempiro.parse(b"hoje", "pt-BR")  # error: arg-type
tempiro.extract_all("hoje", b"pt-BR")  # error: arg-type
tempiro.parse("hoje", locale="pt-BR")  # error: call-arg
expr = tempiro.parse("hoje", "pt-BR")
expr.relative_to("2024-05-15")  # error: arg-type
day: datetime.date = expr.relative_to(datetime.date(2024, 5, 15))  # error: assignment
expr < expr  # error: operator
expr.year  # error: attr-defined
