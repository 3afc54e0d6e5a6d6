#!/usr/bin/env python3
"""Generates Kablam's skins procedurally: images, sounds and config.ini.

    python3 tools/skingen.py OUTDIR [NAME ...]

writes OUTDIR/<NAME>/... for each named skin (all of them by default).
The skins themselves live in tools/skinset/, one module each.
The output is the same byte for byte on every run.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from skinkit import RATE, Skin  # noqa: E402,F401 - used by the tests through this module
from skinset import SKINS  # noqa: E402
from skinset.bomb import make_bomb  # noqa: E402,F401


def main(argv=None):
    parser = argparse.ArgumentParser(description="Generates Kablam's skins.")
    parser.add_argument("outdir", help="the skin folder to write into (skin\\ beside Kablam.exe)")
    parser.add_argument("names", nargs="*", help="skins to write (default: all of %s)" % ", ".join(SKINS))
    args = parser.parse_args(argv)
    for name in args.names or SKINS:
        if name not in SKINS:
            parser.error("unknown skin %r" % name)
        SKINS[name]().write(os.path.join(args.outdir, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
