"""The unpacked wheel holds the module, its stubs and the metadata, nothing
else, and the metadata is complete (run by wheel.sh).

    wheel_contents.py <repository> <unpacked wheel> <wheel file name>
"""

import email.parser, pathlib, re, sys

repo, unpacked, wheel_name = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
problems = []

project = (repo / "pyproject.toml").read_text(encoding="utf-8")
version = re.search(r'^version\s*=\s*"([^"]+)"', project, re.M).group(1)
dist_info = f"tempiro-{version}.dist-info"

# Contents: both modules, the stubs beside each, their stub-only packages,
# the command-line program in the scripts folder, the metadata.
files = sorted(p.relative_to(unpacked).as_posix() for p in unpacked.rglob("*") if p.is_file())
stubs = {"tempiro.pyi": "bindings/python/tempiro.pyi",
         "tempiro-stubs/__init__.pyi": "bindings/python/tempiro.pyi",
         "tempiro_prose.pyi": "bindings/python/prose/tempiro_prose.pyi",
         "tempiro_prose-stubs/__init__.pyi": "bindings/python/prose/tempiro_prose.pyi"}
expected = set(stubs) | {f"{dist_info}/METADATA", f"{dist_info}/WHEEL", f"{dist_info}/RECORD",
                         f"{dist_info}/licenses/LICENSE", f"tempiro-{version}.data/scripts/tempiro"}
modules = [f for f in files if re.fullmatch(r"tempiro(_prose)?\.cpython-[^/]+\.so", f)]
if sorted(re.sub(r"\..*", "", m) for m in modules) != ["tempiro", "tempiro_prose"]:
    problems.append(f"expected the modules tempiro and tempiro_prose, found: {modules}")
extra = sorted(set(files) - expected - set(modules))
missing = sorted(expected - set(files))
if extra:
    problems.append(f"unexpected files in the wheel: {extra}")
if missing:
    problems.append(f"missing from the wheel: {missing}")
for name, source in stubs.items():
    if name in files and (unpacked / name).read_bytes() != (repo / source).read_bytes():
        problems.append(f"{name} differs from {source}")
licence = unpacked / dist_info / "licenses/LICENSE"
if licence.is_file() and licence.read_bytes() != (repo / "LICENSE").read_bytes():
    problems.append("the wheel's LICENSE differs from the repository's")

meta = email.parser.Parser().parsestr((unpacked / dist_info / "METADATA").read_text(encoding="utf-8"))
def field(name):
    return meta.get(name) or ""
checks = {
    "Name": field("Name") == "tempiro",
    "Version": field("Version") == version,
    "Summary": len(field("Summary")) > 10,
    "License": "MIT" in field("License") or field("License-Expression") == "MIT",
    "Requires-Python": field("Requires-Python").replace(" ", "") == ">=3.9",
    "Author": "tempiro developers" in field("Author") + field("Author-email"),
    "Description-Content-Type": field("Description-Content-Type") == "text/markdown",
    "description (the README)": meta.get_payload().strip() != ""
        and meta.get_payload().strip() == (repo / "README.md").read_text(encoding="utf-8").strip(),
}
problems += [f"metadata field {name} is missing or wrong" for name, ok in checks.items() if not ok]
classifiers = meta.get_all("Classifier") or []
wanted = [f"Programming Language :: Python :: 3.{minor}" for minor in range(9, 14)]
wanted += ["Programming Language :: C++", "License :: OSI Approved :: MIT License"]
problems += [f"classifier missing: {c}" for c in wanted if c not in classifiers]
for prefix in ("Operating System :: ", "Topic :: "):
    if not any(c.startswith(prefix) for c in classifiers):
        problems.append(f"no classifier {prefix}...")

wheel_meta = email.parser.Parser().parsestr((unpacked / dist_info / "WHEEL").read_text(encoding="utf-8"))
if wheel_meta.get("Root-Is-Purelib", "").lower() != "false":
    problems.append("the wheel must be platform-specific (Root-Is-Purelib: false)")
if re.search(r"-py3-none-any\.whl$", wheel_name):
    problems.append(f"the wheel is tagged as pure Python: {wheel_name}")

for p in problems:
    print(f"wheel: {p}", file=sys.stderr)
sys.exit(1 if problems else 0)
