"""Checks of the release's parts for .ci/release.sh, one subcommand each.

  matrix WORKFLOW          prints "platform archs" for each job of the wheels matrix
  sdist SDIST REPO         the source release holds every file git tracks, and
                           the changelog's latest release is its version
  wheel WHEEL IDENTIFIER…  the wheel holds what matters, and its classifiers name
                           exactly the Python versions and systems built for

Each prints its problems on standard error and exits 1 when there are any.
"""

import email.parser
import pathlib
import re
import subprocess
import sys
import tarfile
import zipfile


def fail(problems, what):
    """Exits when there are problems, after naming them."""
    for p in problems:
        print(f"release: {what}: {p}", file=sys.stderr)
    if problems:
        sys.exit(1)


def matrix(workflow):
    import yaml

    jobs = yaml.safe_load(pathlib.Path(workflow).read_text(encoding="utf-8"))["jobs"]
    for entry in jobs["wheels"]["strategy"]["matrix"]["include"]:
        print(entry["platform"], entry["archs"])


def sdist(path, repo):
    repo = pathlib.Path(repo)
    with tarfile.open(path) as archive:
        names = [m.name for m in archive.getmembers() if m.isfile()]
        top = {n.split("/", 1)[0] for n in names}
        if len(top) != 1:
            fail([f"expected one top directory, found {sorted(top)}"], "sdist")
        texts = {name: archive.extractfile(f"{root}/{name}").read().decode("utf-8")
                 for root in top for name in ("PKG-INFO", "CHANGELOG.md")
                 if f"{root}/{name}" in names}
    version = email.parser.Parser().parsestr(texts.get("PKG-INFO", "")).get("Version", "")
    changelog = re.search(r"^## (\S+)", texts.get("CHANGELOG.md", ""), re.M)
    held = {n.split("/", 1)[1] for n in names if "/" in n}
    listed = subprocess.run(["git", "ls-files", "-z"], cwd=repo, check=True,
                            capture_output=True).stdout.decode("utf-8").split("\0")
    # A file deleted but not yet committed is rightly left out.
    tracked = {f for f in listed if f and (repo / f).is_file()}
    problems = [f"missing tracked file {f}" for f in sorted(tracked - held)]
    if not version:
        problems.append("no version in PKG-INFO")
    elif not changelog or changelog.group(1) != version:
        latest = changelog.group(1) if changelog else "none"
        problems.append(f"CHANGELOG.md's latest release is {latest}, the version is {version}")
    # Files that are neither tracked nor ignored ship too; a release from a
    # clean checkout has none, a local run may.
    for f in sorted(held - tracked - {"PKG-INFO"}):
        print(f"release: sdist: note: untracked file included: {f}", file=sys.stderr)
    fail(problems, "sdist")
    print(f"release: sdist: {len(held)} files, every tracked file among them; CHANGELOG.md has {version}")


def wheel(path, identifiers):
    import trove_classifiers

    problems = []
    with zipfile.ZipFile(path) as archive:
        names = set(archive.namelist())
        infos = [n for n in names if re.fullmatch(r"tempiro-[^/]+\.dist-info/METADATA", n)]
        if len(infos) != 1:
            fail([f"expected one METADATA, found {infos}"], "wheel")
        dist_info = infos[0].split("/")[0]
        meta = email.parser.Parser().parsestr(archive.read(infos[0]).decode("utf-8"))

    # What the wheel must hold; it may hold more (a command-line program).
    for module in ("tempiro", "tempiro_prose"):
        if not any(re.fullmatch(rf"{module}\.(cpython-[^/]+\.so|cp\d+-[^/]+\.pyd)", n) for n in names):
            problems.append(f"no extension module {module} at the top of the wheel")
        for needed in (f"{module}.pyi", f"{module}-stubs/__init__.pyi"):
            if needed not in names:
                problems.append(f"missing {needed}")
    if f"{dist_info}/licenses/LICENSE" not in names:
        problems.append(f"missing {dist_info}/licenses/LICENSE")

    classifiers = meta.get_all("Classifier") or []
    unknown = [c for c in classifiers if c not in trove_classifiers.classifiers]
    problems += [f"classifier unknown to PyPI: {c}" for c in unknown]

    built = {f"3.{m}" for m in re.findall(r"^cp3(\d+)-", "\n".join(identifiers), re.M)}
    named = {c.rsplit(" :: ", 1)[1] for c in classifiers
             if re.fullmatch(r"Programming Language :: Python :: 3\.\d+", c)}
    if named != built:
        problems.append(f"classifiers name Python {sorted(named)}, the builds are for {sorted(built)}")
    systems = {"manylinux": "Operating System :: POSIX :: Linux",
               "musllinux": "Operating System :: POSIX :: Linux",
               "macosx": "Operating System :: MacOS",
               "win": "Operating System :: Microsoft :: Windows"}
    for platform, classifier in systems.items():
        if any(f"-{platform}_" in i for i in identifiers) and classifier not in classifiers:
            problems.append(f"{platform} wheels are built but the classifier {classifier} is missing")
    fail(problems, "wheel")
    print(f"release: wheel: both modules, their stubs and the licence present; classifiers name Python {', '.join(sorted(built, key=lambda v: int(v[2:])))}")


if __name__ == "__main__":
    command, *args = sys.argv[1:]
    {"matrix": matrix, "sdist": sdist, "wheel": lambda w, *ids: wheel(w, ids)}[command](*args)
