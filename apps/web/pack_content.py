#!/usr/bin/python3
"""Stages content folders for the page's data file, each JSON file written without its spaces.

    pack_content.py --out DIR --stamp FILE [--skip REL]... SRC@NAME...

Each SRC folder is copied to DIR/NAME: a .json file is parsed and written back compactly (the same
keys in the same order, the same numbers and texts, so it reads as the original does), every other
file as it is, except the paths given by --skip (relative to SRC: files the page never reads, or
that the build replaces). A file that is not JSON fails the build, naming it: the page could not
read it either. DIR is replaced whole, so a file removed from the content leaves the page too.
"""
import argparse
import json
import pathlib
import shutil
import sys


def pack(source, target, skip):
    for path in sorted(source.rglob("*")):
        rel = path.relative_to(source).as_posix()
        if path.is_dir() or rel in skip:
            continue
        out = target / rel
        out.parent.mkdir(parents=True, exist_ok=True)
        if path.suffix != ".json":
            shutil.copyfile(path, out)
            continue
        try:
            document = json.loads(path.read_text(encoding="utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as error:
            raise SystemExit(f"pack_content: {path}: not JSON ({error})")
        try:
            text = json.dumps(document, ensure_ascii=False, separators=(",", ":"), allow_nan=False)
        except ValueError as error:
            raise SystemExit(f"pack_content: {path}: {error}")
        out.write_text(text, encoding="utf-8")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamp", required=True)
    parser.add_argument("--skip", action="append", default=[])
    parser.add_argument("folders", nargs="+", metavar="SRC@NAME")
    args = parser.parse_args(argv)
    out = pathlib.Path(args.out)
    shutil.rmtree(out, ignore_errors=True)
    for folder in args.folders:
        source, at, name = folder.rpartition("@")
        if not at or not source or not name:
            raise SystemExit(f"pack_content: \"{folder}\" is not SRC@NAME")
        pack(pathlib.Path(source), out / name, set(args.skip))
    pathlib.Path(args.stamp).write_text("packed\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
