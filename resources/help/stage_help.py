#!/usr/bin/env python3
"""Stages one language's help sources for the help compiler.

    python3 stage_help.py --encoding cp932 [--add FILE]... SOURCE_DIR OUT_DIR

The sources are kept in UTF-8. The help viewer shows the contents, the
window title and the search results in the code page of the help file's
language, not in UTF-8, so every text file is written out in that code page
(cp932 for Japanese, cp1252 for English) and the pages' charset declarations
are changed to match. A character that the code page cannot hold stops the
build with the file and the character named. Other files are copied as they
are. --add stages a shared file (the style sheet) as if it lay in
SOURCE_DIR.
"""
import argparse
import os
import re
import sys

TEXT_SUFFIXES = {".html", ".htm", ".hhc", ".hhk", ".hhp", ".css"}
MARKUP_SUFFIXES = {".html", ".htm", ".hhc", ".hhk"}

# The names the viewer's HTML engine knows the code pages by.
CHARSET_NAMES = {"cp932": "shift_jis", "cp1252": "windows-1252"}

CHARSET_DECLARATION = re.compile(r"charset=utf-8", re.IGNORECASE)


def stage_text(source, target, encoding):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    if os.path.splitext(source)[1].lower() in MARKUP_SUFFIXES:
        text = CHARSET_DECLARATION.sub("charset=" + CHARSET_NAMES[encoding], text)
    try:
        data = text.encode(encoding)
    except UnicodeEncodeError as error:
        line = text.count("\n", 0, error.start) + 1
        bad = text[error.start:error.end]
        sys.exit("%s:%d: %r (U+%04X) has no place in %s" % (source, line, bad, ord(bad[0]), encoding))
    # Windows line ends: the help compiler and the viewer come from there.
    data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    with open(target, "wb") as f:
        f.write(data)


def stage(source, out_dir, encoding):
    target = os.path.join(out_dir, os.path.basename(source))
    if os.path.splitext(source)[1].lower() in TEXT_SUFFIXES:
        stage_text(source, target, encoding)
    else:
        with open(source, "rb") as f, open(target, "wb") as g:
            g.write(f.read())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--encoding", required=True, choices=sorted(CHARSET_NAMES))
    parser.add_argument("--add", action="append", default=[], metavar="FILE")
    parser.add_argument("source_dir")
    parser.add_argument("out_dir")
    args = parser.parse_args()

    os.makedirs(args.out_dir, exist_ok=True)
    sources = [os.path.join(args.source_dir, name) for name in sorted(os.listdir(args.source_dir))]
    for source in sources + args.add:
        if os.path.isfile(source):
            stage(source, args.out_dir, args.encoding)


if __name__ == "__main__":
    main()
