#!/usr/bin/env python3
"""Takes the README's picture: the default skin's explosion, photographed
from the running program.

    python3 tools/readme_picture.py BINDIR [OUTPUT]

BINDIR is a Windows build's bin folder (Kablam.exe, Pling.dll,
kablam_probe.exe); OUTPUT defaults to docs/kablam-bomb.png. It stages
Kablam with the generated Bomb skin, opens a Wine virtual desktop through
the end-to-end harness, in the environment of tools/testenv.sh, presses the left button a few times and keeps the
screenshot in which most of the fireball burns, cropped
around the click with the desktop and the taskbar's tray icon around it.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))

import kablam_e2e as e2e  # noqa: E402
import skingen  # noqa: E402

# Where the click goes, and the part of the 1024 x 768 desktop kept: the
# bottom-right corner, so the tray icon shows beside the bang.
CLICK = (900, 670)
CROP = (744, 584, 1024, 768)  # left, top, right, bottom
CLICKS = 5
SHOTS_PER_CLICK = 4


def rgb_bytes(picture, rect):
    left, top, right, bottom = rect
    width, height = right - left, bottom - top
    raw = subprocess.run(["convert", picture, "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=60).stdout
    return raw


def fire_pixels(before, after):
    """How many pixels of `after` burn: changed from `before` and
    orange-hot. The biggest blaze is the picture; later frames are larger
    but have cooled to soot."""
    count = 0
    for i in range(0, min(len(before), len(after)), 3):
        r, g, b = after[i:i + 3]
        if after[i:i + 3] != before[i:i + 3] and r >= 200 and g >= 80 and r - b >= 80:
            count += 1
    return count


def take(bindir, output):
    e2e.Config.kablam = e2e.require_file(os.path.join(bindir, "Kablam.exe"), "Kablam.exe")
    e2e.Config.pling = e2e.require_file(os.path.join(bindir, "Pling.dll"), "Pling.dll")
    e2e.Config.probe = e2e.require_file(os.path.join(bindir, "kablam_probe.exe"), "kablam_probe.exe")
    work = tempfile.mkdtemp(prefix="kablam-picture-")
    e2e.require_test_environment()
    stage = e2e.Stage()
    try:
        stage.add_skin(skingen.SKINS["Bomb"]())
        stage.write_settings({"SkinL": "Bomb", "SkinR": "Bomb"})
        with e2e.Desktop() as desktop:
            kablam = desktop.start(stage.exe)
            desktop.wait_for_window("TKablamWindow", kablam.pid, timeout=60)
            desktop.move_mouse(*CLICK)
            time.sleep(1.5)  # loaded, the tray icon drawn, the watcher has seen the buttons up
            before = rgb_bytes(desktop.screenshot(os.path.join(work, "before.png")), CROP)
            best, best_score = None, -1
            for click in range(CLICKS):
                desktop.mouse_down(*CLICK)
                try:
                    for shot in range(SHOTS_PER_CLICK):
                        path = desktop.screenshot(os.path.join(work, "shot-%d-%d.png" % (click, shot)))
                        score = fire_pixels(before, rgb_bytes(path, CROP))
                        if score > best_score:
                            best, best_score = path, score
                finally:
                    desktop.mouse_up()
                time.sleep(1.5)  # the bang and its puff are over
            if best_score <= 0:
                raise AssertionError("no screenshot shows the effect")
            left, top, right, bottom = CROP
            subprocess.run(["convert", best, "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                            "+repage", "-strip", "PNG24:" + output], check=True, timeout=60)
            print("%s: %d burning pixels" % (output, best_score))
    finally:
        stage.close()
        shutil.rmtree(work, ignore_errors=True)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Takes the README's picture of the default skin.")
    parser.add_argument("bindir", help="a Windows build's bin folder")
    parser.add_argument("output", nargs="?", default=os.path.join(SOURCE_DIR, "docs", "kablam-bomb.png"))
    args = parser.parse_args(argv)
    take(os.path.abspath(args.bindir), os.path.abspath(args.output))
    return 0


if __name__ == "__main__":
    sys.exit(main())
