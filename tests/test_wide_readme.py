"""The README's example of the wide reading is the program CTest runs."""

from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def test_the_readme_shows_the_wide_example_as_it_is():
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    example = (ROOT / "examples" / "wide" / "main.cpp").read_text(encoding="utf-8")
    assert "```cpp\n" + example + "```" in readme
