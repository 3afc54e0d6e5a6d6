"""Kablam at other screen densities and on other monitors: at 144 dots per
inch (Wine's LogPixels) an effect appears at the cursor half as large again
in screen pixels as at 96, so it keeps its physical size; the tray icon is
loaded at the shell's small icon size."""

import subprocess
import time

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here

DESKTOP_KEY = r"HKCU\Control Panel\Desktop"


def set_log_pixels(dpi):
    """Wine's screen density for programs started from now on; None removes
    the value (the default, 96)."""
    if dpi is None:
        args = ["wine", "reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f"]
    else:
        args = ["wine", "reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD",
                "/d", str(dpi), "/f"]
    subprocess.run(args, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, timeout=120)


class Density(e2e.DesktopTestCase):
    """Each density in a desktop of its own, opened after LogPixels is set."""

    BODY = (250, 40, 40)
    KEY = (20, 180, 90)

    def setUp(self):
        # No shared desktop: each test opens its own at its density.
        self.stage = e2e.Stage()
        self.addCleanup(self.stage.close)
        self.addCleanup(set_log_pixels, None)

    def run_at(self, dpi, point=(400, 300)):
        """Kablam in a new desktop at dpi: the effect window of a press at
        point, and a screenshot taken while it shows."""
        set_log_pixels(dpi)
        with e2e.Desktop() as desktop:
            skin = fx.make_skin("Density", down={
                "images": [fx.framed_image(40, 30, self.KEY, self.BODY, margin=1)],
                "frames": [(0, 255, 3000, 0, 0)],
            })
            self.stage.add_skin(skin)
            self.stage.write_settings({"SkinL": skin.name, "SkinR": skin.name})
            kablam = desktop.start(self.stage.exe)
            desktop.wait_for_window(fx.MAIN_CLASS, kablam.pid, timeout=60)
            time.sleep(1.0)
            desktop.mouse_down(*point)
            try:
                window = fx.wait_for_effect(desktop, kablam.pid)[0]
                time.sleep(0.3)
                shot = e2e.Desktop.screenshot(self.stage.path("shot-%d.png" % dpi))
                cursor = desktop.cursor()
            finally:
                desktop.mouse_up()
            desktop.end_programs()
        return window, shot, cursor

    def test_at_96_and_144_dpi_the_effect_is_at_the_cursor_in_its_physical_size(self):
        for dpi, size in ((96, (40, 30)), (144, (60, 45))):
            with self.subTest(dpi=dpi):
                window, shot, cursor = self.run_at(dpi)
                self.assertEqual((cursor.int("x"), cursor.int("y")), (400, 300))
                width, height = size
                left, top = 400 - width // 2, 300 - height // 2
                self.assertEqual(window.rect("rect"), (left, top, left + width, top + height))
                # The screen shows the image (a key-coloured rim of one image pixel
                # around the body) over the whole window, stretched,
                # and the desktop just outside it.
                inside = [(left + 3, top + 3), (400, 300), (left + width - 4, top + height - 4)]
                for x, y in inside:
                    self.assertEqual(e2e.Desktop.pixel(shot, x, y), self.BODY, (x, y))
                for x, y in [(left - 3, 300), (left + width + 2, 300), (400, top + height + 2)]:
                    self.assertNotEqual(e2e.Desktop.pixel(shot, x, y), self.BODY, (x, y))

if __name__ == "__main__":
    e2e.main()
