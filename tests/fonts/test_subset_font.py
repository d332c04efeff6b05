"""apps/web/subset_font.py on the real font and content, and on small content folders that show
what it refuses."""
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

REPO = pathlib.Path(os.environ.get("CROWD_REPO", pathlib.Path(__file__).resolve().parents[2]))
SCRIPT = REPO / "apps" / "web" / "subset_font.py"
FONT = REPO / "content" / "fonts" / "DejaVuSans-Bold.ttf"
GLYPHS = REPO / "content" / "fonts" / "glyphs.txt"
sys.path.insert(0, str(SCRIPT.parent))
from subset_font import strings_of as texts_of  # noqa: E402  (the walk the refusals below check)


def cut(content, glyphs=GLYPHS, code=()):
    out = pathlib.Path(tempfile.mkdtemp()) / "font.ttf"
    command = [sys.executable, str(SCRIPT), "--font", str(FONT), "--glyphs", str(glyphs), "--content", str(content), "--out", str(out)]
    for folder in code:
        command += ["--code", str(folder)]
    run = subprocess.run(command, capture_output=True, text=True)
    return run, out


class RealContent(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.run_, out = cut(REPO / "content", code=[REPO / "game", REPO / "template"])
        cls.font = TTFont(str(out)) if cls.run_.returncode == 0 else None

    def test_every_text_of_content_digits_and_the_fallback_are_drawn(self):
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        cmap = self.font.getBestCmap()
        needed = set("0123456789?")
        for path in (REPO / "content").rglob("*.json"):
            for text in texts_of(json.loads(path.read_text(encoding="utf-8"))):
                needed.update(c for c in text if ord(c) >= 0x20)
        missing = sorted(c for c in needed if ord(c) not in cmap)
        self.assertEqual(missing, [])

    def test_the_cut_drops_what_no_text_uses_and_keeps_kerning(self):
        cmap = self.font.getBestCmap()
        for unused in "éßЖ€":
            self.assertIn(ord(unused), TTFont(str(FONT)).getBestCmap(), f"the whole font lacks {unused}")
            self.assertNotIn(ord(unused), cmap, f"{unused} survived the cut")
        self.assertIn("GPOS", self.font, "the kerning went with the cut")
        self.assertLess(len(self.font.getGlyphOrder()), 200)


class Refusals(unittest.TestCase):
    def content(self, files):
        root = pathlib.Path(tempfile.mkdtemp())
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        return root

    def test_refused_content_and_lists(self):
        lacking = pathlib.Path(tempfile.mkdtemp()) / "glyphs.txt"
        lacking.write_text("# a list with a character the font has no glyph for\nabc\u4e2d\n", encoding="utf-8")
        cases = [
            ("a text with a character the list lacks", {"ui/result.json": json.dumps({"Text": "Café"})}, GLYPHS,
             ["result.json", "U+00E9", "'Café'"]),
            ("a key that is shown as a label", {"a.json": json.dumps({"labels": {"Ünder": 1}})}, GLYPHS, ["a.json", "U+00DC"]),
            ("a file that is not JSON", {"broken.json": "{ not json"}, GLYPHS, ["broken.json", "not JSON"]),
            ("a list naming a character the font lacks", {"a.json": "{}"}, lacking, ["U+4E2D"]),
            ("a text the game's code sets", {"code/Result.cpp": 'void F() { label.SetText("Bonus \u00d72"); }\n'}, GLYPHS,
             ["Result.cpp", "U+00D7"]),
            ("a text after a quote in a character literal",
             {"code/Quote.cpp": "char q = '\"'; const char* t = \"\u00bfQu\u00e9?\";\n"}, GLYPHS, ["Quote.cpp", "U+00BF"]),
        ]
        for what, files, glyphs, said in cases:
            with self.subTest(what):
                root = self.content(files)
                run, out = cut(root, glyphs, code=[root / "code"] if (root / "code").exists() else [])
                self.assertNotEqual(run.returncode, 0, what)
                for word in said:
                    self.assertIn(word, run.stderr, what)
                self.assertFalse(out.exists(), f"{what}: a font was written")

    def test_line_breaks_and_comments_are_no_texts(self):
        root = self.content({
            "sample.json": json.dumps({"Text": "TWO\nLINES\tTAB"}),
            "code/Notes.cpp": '// the mantissa \u00d7 2^e, exactly\n/* \u2212 \u00e9 */ const char* s = "A\\"B"; char c = \'"\';\n',
        })
        run, out = cut(root, code=[root / "code"])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(out.exists())


if __name__ == "__main__":
    unittest.main()
