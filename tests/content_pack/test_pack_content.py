"""apps/web/pack_content.py on the real content, and on small folders that show what it refuses."""
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

REPO = pathlib.Path(os.environ.get("CROWD_REPO", pathlib.Path(__file__).resolve().parents[2]))
SCRIPT = REPO / "apps" / "web" / "pack_content.py"


def pack(out, *folders, skip=()):
    command = [sys.executable, str(SCRIPT), "--out", str(out), "--stamp", str(out) + ".stamp"]
    for rel in skip:
        command += ["--skip", rel]
    return subprocess.run(command + [f"{source}@{name}" for source, name in folders], capture_output=True, text=True)


def strictly_equal(a, b):
    """Equal values of equal JSON kinds: 1 and 1.0 differ, as they do to the engine's reader."""
    if type(a) is not type(b):
        return False
    if isinstance(a, dict):
        return list(a) == list(b) and all(strictly_equal(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return len(a) == len(b) and all(strictly_equal(x, y) for x, y in zip(a, b))
    return a == b


class RealContent(unittest.TestCase):
    def test_every_file_reads_as_the_original_and_the_skipped_ones_stay_out(self):
        out = pathlib.Path(tempfile.mkdtemp()) / "packed"
        skip = ["fonts/DejaVuSans-Bold.ttf", "fonts/glyphs.txt", "fonts/DejaVuSans-Bold.LICENSE"]
        run = pack(out, (REPO / "content", "content"), (REPO / "tests" / "render" / "showcase", "showcase"), skip=skip)
        self.assertEqual(run.returncode, 0, run.stderr)
        for source, name in [(REPO / "content", "content"), (REPO / "tests" / "render" / "showcase", "showcase")]:
            for path in source.rglob("*.json"):
                packed = out / name / path.relative_to(source)
                with self.subTest(file=str(path.relative_to(REPO))):
                    self.assertTrue(strictly_equal(json.loads(path.read_text(encoding="utf-8")),
                                                   json.loads(packed.read_text(encoding="utf-8"))))
                    self.assertLessEqual(packed.stat().st_size, path.stat().st_size)
        for rel in skip:
            self.assertFalse((out / "content" / rel).exists(), rel)


class SmallFolders(unittest.TestCase):
    def test_values_kinds_and_other_files_are_kept_and_a_removed_file_leaves(self):
        source = pathlib.Path(tempfile.mkdtemp())
        (source / "sub").mkdir()
        text = '{"b": 1, "a": 1.0, "big": 12345678901234567890, "tiny": 1e-7, "name": "Stadt \\u00fc \u2605", "list": [ -0, 2.50 ]}'
        (source / "sub" / "x.json").write_text(text, encoding="utf-8")
        (source / "notes.bin").write_bytes(b"\x00\x01 as it is")
        (source / "gone.json").write_text("{}", encoding="utf-8")
        out = source.parent / (source.name + "-packed")
        self.assertEqual(pack(out, (source, "c")).returncode, 0)
        (source / "gone.json").unlink()
        run = pack(out, (source, "c"))
        self.assertEqual(run.returncode, 0, run.stderr)
        packed = (out / "c" / "sub" / "x.json").read_text(encoding="utf-8")
        self.assertTrue(strictly_equal(json.loads(packed), json.loads(text)))
        self.assertNotIn(" ", packed.replace("Stadt \u00fc \u2605", ""))
        self.assertEqual((out / "c" / "notes.bin").read_bytes(), b"\x00\x01 as it is")
        self.assertFalse((out / "c" / "gone.json").exists())

    def test_a_file_the_page_could_not_read_fails_naming_it(self):
        cases = {
            "broken": '{"a": [1, 2}',
            "not a number": '{"a": NaN}',
            "too large a number": '{"a": 1e999}',
        }
        for what, text in cases.items():
            with self.subTest(what):
                source = pathlib.Path(tempfile.mkdtemp())
                (source / "level.json").write_text(text, encoding="utf-8")
                run = pack(source.parent / (source.name + "-packed"), (source, "c"))
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(str(source / "level.json"), run.stderr)


if __name__ == "__main__":
    unittest.main()
