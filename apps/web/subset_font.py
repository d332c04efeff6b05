#!/usr/bin/python3
"""Cuts the game's font down to the characters the page can show, for the web build.

    subset_font.py --font FONT.ttf --glyphs glyphs.txt --content DIR [--code DIR]... --out OUT.ttf

glyphs.txt lists the characters (lines starting with '#' are comments; every other line's
characters are taken, the space included). Every string in every JSON file under the content DIR
(the texts of the screens and labels among them), and every string literal in the C++ sources
under each code DIR (texts the game sets itself, such as a level's number), must use only listed
characters: one that does not is refused with its file and the characters missing, as a font
without them would draw '?'. The digits and the '?' itself (what the game draws for a character
the font lacks) are always kept.
The cut keeps the kerning and drops the hinting (the glyph atlas draws outlines unhinted).
"""
import argparse
import json
import logging
import pathlib
import re
import sys

try:
    from fontTools import subset
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("subset_font: this needs Debian's fonttools for /usr/bin/python3 (scripts/setup installs it)")

ALWAYS = set("0123456789?")


def read_glyphs(path):
    chars = set()
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        if not line.startswith("#"):
            chars.update(line)
    return chars | ALWAYS


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings_of(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings_of(item)


def uncovered_texts(content_dir, chars):
    """(file, text, missing characters) for each text under content_dir the list lacks."""
    found = []
    for path in sorted(pathlib.Path(content_dir).rglob("*.json")):
        try:
            document = json.loads(path.read_text(encoding="utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as error:
            raise SystemExit(f"subset_font: {path}: not JSON ({error})")
        for text in strings_of(document):
            missing = sorted(c for c in set(text) - chars if ord(c) >= 0x20)  # line breaks are layout
            if missing:
                found.append((path, text, missing))
    return found


# A C++ string literal, or a character literal or a comment (skipped, so that their quotes and
# words are not taken for a text).
CPP_TOKEN = re.compile(r"""'(?:\\.|[^'\\\n])*'|"(?:\\.|[^"\\\n])*"|//[^\n]*|/\*.*?\*/""", re.S)


def uncovered_literals(code_dir, chars):
    found = []
    for path in sorted(p for p in pathlib.Path(code_dir).rglob("*") if p.suffix in (".cpp", ".h")):
        for token in CPP_TOKEN.findall(path.read_text(encoding="utf-8", errors="replace")):
            if not token.startswith('"'):
                continue
            missing = sorted(c for c in set(token[1:-1]) - chars if ord(c) >= 0x20)
            if missing:
                found.append((path, token[1:-1], missing))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", required=True)
    parser.add_argument("--glyphs", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--code", action="append", default=[])
    parser.add_argument("--out", required=True)
    args = parser.parse_args(argv)

    chars = read_glyphs(args.glyphs)
    uncovered = uncovered_texts(args.content, chars)
    for code_dir in args.code:
        uncovered += uncovered_literals(code_dir, chars)
    if uncovered:
        for path, text, missing in uncovered:
            shown = " ".join(f"U+{ord(c):04X} {c!r}" for c in missing)
            print(f"subset_font: {path}: the text {text!r} uses {shown}, which {args.glyphs} does not list", file=sys.stderr)
        return 1

    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops, said per table
    font = TTFont(args.font)
    lacking = sorted(c for c in chars if ord(c) not in font.getBestCmap())
    if lacking:
        print(f"subset_font: {args.font} has no glyph for {' '.join(f'U+{ord(c):04X}' for c in lacking)}", file=sys.stderr)
        return 1
    options = subset.Options()
    options.layout_features = ["kern"]
    options.hinting = False
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    temporary = out.with_name(out.name + ".tmp")
    font.save(str(temporary))
    temporary.replace(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
