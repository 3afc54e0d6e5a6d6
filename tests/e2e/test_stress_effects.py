"""Stress end to end: 300 press-release pairs in quick succession with the
default skin. The program keeps running, every effect window ends, and the
program holds what it held before: its own GDI and USER objects, counted by
the counted build (Wine's GetGuiResources answers 0), and its memory."""

import shutil
import subprocess
import sys
import time

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here
import skingen

PAIRS = 300
HOLD = 0.08  # longer than the 25 ms poll, short enough for effects to overlap
GAP = 0.05


class ManyClicks(e2e.DesktopTestCase):
    stage_program = False

    def setUp(self):
        super().setUp()
        # The counted build in the place of the program: same code, counted.
        shutil.copy2(fx.counted_program(), self.stage.exe)
        shutil.copy2(e2e.require_file(e2e.Config.pling, "Pling.dll"), self.stage.path("Pling.dll"))
        self.stage.add_skin(skingen.make_bomb())
        self.kablam = self.desktop.start(self.stage.exe)
        self.main = self.desktop.wait_for_window(fx.MAIN_CLASS, self.kablam.pid, timeout=60)
        time.sleep(1.0)

    def clicks(self, count):
        """count press-release pairs of the left button, spread over the
        desktop, in one xdotool run so that nothing slows them down."""
        args = []
        for i in range(count):
            args += ["mousemove", 150 + (i * 37) % 700, 120 + (i * 53) % 500,
                     "mousedown", 1, "sleep", HOLD, "mouseup", 1, "sleep", GAP]
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30 + count)

    def settle(self):
        """Waits until no effect window is left at all, visible or not."""
        self.desktop.wait_for(lambda: not self.desktop.windows(self.kablam.pid, fx.BOMB_CLASS), 60,
                              "every effect window ended")
        time.sleep(0.5)

    def test_many_clicks_leave_nothing_behind(self):
        # Warm up: the first effects make what the program keeps for good
        # (window class, the shared image DC, Wine's own caches).
        self.clicks(20)
        self.settle()
        before = fx.object_counts(self.desktop)

        began = time.monotonic()
        self.clicks(PAIRS)
        clicking = time.monotonic() - began
        self.settle()
        after = fx.object_counts(self.desktop)

        self.assertTrue(self.desktop.is_running(self.kablam.pid), "Kablam still runs")
        self.assertTrue(self.desktop.windows(self.kablam.pid, fx.MAIN_CLASS))

        # Each press and each release that the 25 ms poll saw made a window;
        # on a busy machine a late tick misses some of these short clicks.
        made = after["window"]["created"] - before["window"]["created"]
        self.assertGreaterEqual(made, PAIRS, "effects were launched")
        kinds = ("window", "menu", "icon", "bitmap", "memory_dc", "window_dc", "brush", "font", "pen",
                 "region", "other_gdi")
        for kind in kinds:
            with self.subTest(kind=kind):
                self.assertEqual(after[kind]["live"], before[kind]["live"], (before[kind], after[kind]))
        self.assertEqual(after["top_level_windows"], before["top_level_windows"])

        grown = after["working_set"] - before["working_set"]
        sys.stderr.write(
            "\nstress: %d pairs in %.1f s; %d effect windows made and destroyed; "
            "window DCs got and released %d; live GDI bitmaps %d, memory DCs %d; "
            "working set %d -> %d KiB (%+d KiB), peak %d KiB; GetGuiResources GDI %d USER %d\n" % (
                PAIRS, clicking, made, after["window_dc"]["created"] - before["window_dc"]["created"],
                after["bitmap"]["live"], after["memory_dc"]["live"], before["working_set"] // 1024,
                after["working_set"] // 1024, grown // 1024, after["peak_working_set"] // 1024,
                after["gui_resources_gdi"], after["gui_resources_user"]))
        # A leak of one 96 x 96 frame per effect would be over 16 MiB here.
        self.assertLess(grown, 4 * 1024 * 1024)


if __name__ == "__main__":
    e2e.main()
