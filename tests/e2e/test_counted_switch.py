"""A skin switch between two skins of 2048 images a phase, end to end with
the counted build: the most GDI objects held at once during the switch stay
within what the four records need. A record's colour-keyed images are one
GDI object each, and Windows lets a process hold 10,000: a fifth record
held during the load would pass it."""

import shutil

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here
import skingen
import skinformats as fmt
from test_tray import TRAY_ICON_ID, TrayTestCase

IMAGES = 2048  # the most a phase may have
# What a switch may make beside the records it loads: the menu, a DC to
# read a file through, and the like.
SLACK = 64


def big_skin(name, for_left, for_right):
    """Both phases show image 0 of IMAGES entries, which all name one small
    bitmap: each entry still loads as an image of its own."""
    skin = skingen.Skin(name)
    skin.config["DATA"] = {"Name": name, "ForL": str(for_left), "ForR": str(for_right),
                           "Enable_Down": "1", "Enable_Up": "1"}
    bitmap = ("tile.bmp", fmt.encode_bmp24(4, 4, bytes([200, 40, 40]) * 16))
    for suffix in ("_DOWN", "_UP"):
        skin.add_phase(suffix, [bitmap] * IMAGES, [(0, 255, 50, 0, 0)])
    return skin


class SwitchPeak(TrayTestCase):
    stage_program = False

    def test_switching_a_side_between_2048_image_skins_holds_at_most_four_records(self):
        shutil.copy2(fx.counted_program(), self.stage.exe)
        shutil.copy2(e2e.require_file(e2e.Config.pling, "Pling.dll"), self.stage.path("Pling.dll"))
        # Big1 serves the right button in the menu, Big2 the left one, so the
        # left submenu lists Big2 alone; the settings put Big1 on both.
        self.stage.add_skin(big_skin("Big1", 0, 1))
        self.stage.add_skin(big_skin("Big2", 1, 0))
        self.stage.write_settings({"SkinL": "Big1", "SkinR": "Big1"})
        self.kablam = self.desktop.start(self.stage.exe)
        self.main = self.desktop.wait_for_window(fx.MAIN_CLASS, self.kablam.pid, timeout=120)
        self.desktop.wait_for(lambda: self.desktop.tray_icon_present(self.main["hwnd"], TRAY_ICON_ID),
                              120, "the tray icon (both skins loaded)")

        before = fx.object_counts(self.desktop)
        self.assertGreaterEqual(before["bitmap"]["live"], 4 * IMAGES, before)
        fx.object_counts(self.desktop, reset_peak=True)

        self.click_item("Skin (Left Button)", ["Big2", None, "(none)"], "Big2")
        self.wait_for_setting("SkinL", "Big2", timeout=120)
        after = fx.object_counts(self.desktop)

        print("\nswitch peak: %d GDI objects held before, peak %d during the switch, %d after (a record: %d)"
              "; live by kind before/after: %s" % (
                  before["gdi_live"], after["gdi_peak"], after["gdi_live"], IMAGES,
                  {k: (before[k]["live"], after[k]["live"]) for k in before
                   if isinstance(before[k], dict) and before[k]["live"] != after[k]["live"]}))
        self.assertTrue(self.desktop.is_running(self.kablam.pid), "Kablam still runs")
        self.assertLessEqual(after["gdi_peak"], before["gdi_live"] + SLACK,
                             "peak %d with %d held before the switch" % (after["gdi_peak"], before["gdi_live"]))
        self.assertEqual(after["bitmap"]["live"], before["bitmap"]["live"], "four records again")


if __name__ == "__main__":
    e2e.main()
