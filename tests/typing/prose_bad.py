# Misuse of tempiro_prose that `mypy --strict` must reject: each line marked
# with an `# error: <code>` comment must give exactly that error, and no other
# line may give one. Never run.
from __future__ import annotations

import datetime

import tempiro_prose

tempiro_prose.findall(b"hoje")  # error: arg-type
tempiro_prose.findall("hoje", forms="wide")  # error: arg-type
tempiro_prose.findall("hoje", "library")  # error: call-arg
tempiro_prose.sub("{date}", "hoje")  # error: call-arg
m = tempiro_prose.search("hoje")
m.start  # error: union-attr
found = tempiro_prose.findall("hoje")
found[0].date("2024-05-15")  # error: arg-type
found[0].start = 3  # error: misc
day: datetime.date = found[0].date(datetime.date(2024, 5, 15))  # error: assignment
tempiro_prose.findall_many("hoje", threads="4")  # error: arg-type
found[0].reading(datetime.date(2024, 5, 15), weekday="past")  # error: arg-type
