"""Quick clicks end to end: presses and releases that come back to back,
as a touchpad tap or a quick finger makes them, each start their effect.
The probe's window watch sees every effect window that shows."""

import time

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here

PRESS_SIZE = (40, 30)
RELEASE_SIZE = (60, 20)


def quick_skin():
    """Press and release effects of one short step each, told apart by size."""
    press = fx.framed_image(*PRESS_SIZE, (20, 180, 90), (250, 40, 40))
    release = fx.framed_image(*RELEASE_SIZE, (20, 180, 90), (40, 40, 250))
    return fx.make_skin("Quick",
                        down={"images": [press], "frames": [(0, 255, 150, 0, 0)]},
                        up={"images": [release], "frames": [(0, 255, 150, 0, 0)]})


def rect_size(record):
    left, top, right, bottom = record.rect("rect")
    return (right - left, bottom - top)


class QuickClicks(e2e.DesktopTestCase):

    def test_every_tap_shows_its_press_and_its_release_effect(self):
        skin = quick_skin()
        self.stage.add_skin(skin)
        self.stage.write_settings({"SkinL": skin.name, "SkinR": skin.name})
        kablam = self.desktop.start(self.stage.exe)
        self.desktop.wait_for_window(fx.MAIN_CLASS, kablam.pid, timeout=60)
        watch = e2e.BackgroundRun(self.desktop.probe, "watch", kablam.pid, fx.BOMB_CLASS, 600 * 1000)
        self.addCleanup(watch.close, 5)
        self.addCleanup(self.desktop.end_programs)  # first: the watch then ends with Kablam
        self.desktop.wait_for(lambda: any(r.kind == "watching" for r in watch.records()), 30,
                              "the window watch")
        time.sleep(1.0)  # the skins are loaded and the buttons have been seen up

        taps = 20
        for i in range(taps):
            self.desktop.tap(200 + 25 * i, 300 + 7 * (i % 5))
            time.sleep(0.4)

        def all_gone():
            records = watch.records()
            shown = {r["hwnd"]: rect_size(r) for r in records if r.kind == "shown"}
            gone = {r["hwnd"] for r in records if r.kind == "gone"}
            return shown if shown and set(shown) <= gone else None

        # Window handles are used again once a window is gone: count shows.
        try:
            self.desktop.wait_for(all_gone, 30, "every effect window gone")
        except TimeoutError:
            raise AssertionError("effect windows seen: %s" % watch.records())
        sizes = [rect_size(r) for r in watch.records() if r.kind == "shown"]
        self.assertEqual(sizes.count(PRESS_SIZE), taps, sizes)
        self.assertEqual(sizes.count(RELEASE_SIZE), taps, sizes)
        self.assertEqual(len(sizes), 2 * taps, sizes)


if __name__ == "__main__":
    e2e.main()
