"""Soak, end to end with the counted build: many press-release pairs at a
steady rate, first with the default skin, then with a skin whose press
holds and loops with a looping sound (Rocket). Afterwards the program holds
the GDI and USER objects it held before, no effect window is left, and its
working set stays level after the first thousand pairs.

Long, so out of the usual run: it only runs when KABLAM_SOAK gives the
number of pairs per skin (10000 for the full soak), for example

    KABLAM_SOAK=10000 ctest --test-dir build/win -R e2e.test_soak --output-on-failure

and skips otherwise. It prints its figures on stderr."""

import os
import shutil
import subprocess
import sys
import time
import unittest

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here
import skingen
from skinset import SKINS

PAIRS = int(os.environ.get("KABLAM_SOAK", "0") or "0")
HOLD = 0.06   # longer than any poll, short enough for a steady rate
GAP = 0.06
BATCH = 250   # pairs per xdotool run; the counts are read between runs
LEVEL_FROM = 1000  # the working set is level from here on
# How far the working set may move once level: what a leak of one small
# frame per effect would pass within a few thousand effects.
LEVEL_SLACK = 8 * 1024 * 1024
KINDS = ("window", "menu", "icon", "hook", "bitmap", "memory_dc", "window_dc", "brush", "font", "pen",
         "region", "other_gdi")


@unittest.skipUnless(PAIRS > 0, "the soak runs only with KABLAM_SOAK=<pairs per skin>")
class Soak(e2e.DesktopTestCase):
    stage_program = False

    def start(self, skin):
        shutil.copy2(fx.counted_program(), self.stage.exe)
        shutil.copy2(e2e.require_file(e2e.Config.pling, "Pling.dll"), self.stage.path("Pling.dll"))
        self.stage.add_skin(skin)
        self.stage.write_settings({"SkinL": skin.name, "SkinR": skin.name})
        self.kablam = self.desktop.start(self.stage.exe)
        self.desktop.wait_for_window(fx.MAIN_CLASS, self.kablam.pid, timeout=60)
        time.sleep(1.0)

    def clicks(self, first, count):
        """count press-release pairs of the left button at a steady rate,
        spread over the desktop, in one xdotool run."""
        args = []
        for i in range(first, first + count):
            args += ["mousemove", 150 + (i * 37) % 700, 150 + (i * 53) % 450,
                     "mousedown", 1, "sleep", HOLD, "mouseup", 1, "sleep", GAP]
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=60 + 2 * count)

    def settle(self):
        self.desktop.wait_for(lambda: not self.desktop.windows(self.kablam.pid, fx.BOMB_CLASS), 120,
                              "every effect window ended")
        time.sleep(0.5)

    def soak(self, skin):
        self.start(skin)
        # Warm up: what the program keeps for good once effects have run.
        self.clicks(0, 20)
        self.settle()
        before = fx.object_counts(self.desktop)
        levels = {}
        began = time.monotonic()
        done = 0
        while done < PAIRS:
            count = min(BATCH, PAIRS - done)
            self.clicks(done, count)
            done += count
            self.settle()
            levels[done] = fx.object_counts(self.desktop)["working_set"]
        seconds = time.monotonic() - began
        after = fx.object_counts(self.desktop)

        self.assertTrue(self.desktop.is_running(self.kablam.pid), "Kablam still runs")
        made = after["window"]["created"] - before["window"]["created"]
        self.assertGreaterEqual(made, PAIRS, "effects were launched")
        for kind in KINDS:
            with self.subTest(skin=skin.name, kind=kind):
                self.assertEqual(after[kind]["live"], before[kind]["live"], (before[kind], after[kind]))
        self.assertEqual(after["top_level_windows"], before["top_level_windows"])
        self.assertEqual(self.desktop.windows(self.kablam.pid, fx.BOMB_CLASS), [], "no effect window left")

        base = min(PAIRS, LEVEL_FROM)
        base = min(k for k in levels if k >= base)
        settled = [ws for k, ws in levels.items() if k >= base]
        sys.stderr.write(
            "\nsoak %s: %d pairs in %.0f s (%.1f pairs/s); %d effect windows made and destroyed; "
            "live objects before/after: %s; working set KiB: start %d, at %d pairs %d, end %d, "
            "range after %d pairs %d..%d, peak %d\n" % (
                skin.name, PAIRS, seconds, PAIRS / seconds, made,
                ", ".join("%s %d/%d" % (k, before[k]["live"], after[k]["live"]) for k in KINDS
                          if before[k]["live"] or after[k]["live"]),
                before["working_set"] // 1024, base, levels[base] // 1024, after["working_set"] // 1024,
                base, min(settled) // 1024, max(settled) // 1024, after["peak_working_set"] // 1024))
        self.assertLess(max(settled) - levels[base], LEVEL_SLACK, "the working set is level")
        self.desktop.end_programs()

    def test_default_skin(self):
        self.soak(skingen.make_bomb())

    def test_hold_and_loop_skin_with_sound(self):
        self.soak(SKINS["Rocket"]())


if __name__ == "__main__":
    e2e.main()
