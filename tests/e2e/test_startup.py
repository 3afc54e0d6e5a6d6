"""Start-up of the real program: a good skin keeps it running in the tray
with no visible window, a second start ends at once, and each broken skin
is reported in one error box, after which the program ends with code 0."""

import os
import time

import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here

START_TIMEOUT = 30


class GoodSkin(e2e.DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.stage.add_skin(e2e.skingen.make_bomb())
        self.first = self.desktop.start(self.stage.exe)
        self.main = self.desktop.wait_for_window("TKablamWindow", self.first.pid, START_TIMEOUT)

    def test_runs_with_its_main_window_hidden_and_nothing_else_shown(self):
        self.assertEqual(self.main["caption"], "About Kablam")
        self.assertEqual(self.main["visible"], "0")
        # Still running a moment later, with nothing on screen and no box.
        time.sleep(2)
        self.assertFalse(self.first.ended())
        self.assertTrue(self.desktop.is_running(self.first.pid))
        self.assertEqual(self.desktop.visible_windows(self.first.pid), [])
        self.assertEqual(self.desktop.boxes(), [])

    def test_second_start_returns_0_at_once_and_leaves_the_first_alone(self):
        windows_before = self.desktop.windows(self.first.pid)
        code, ms = self.desktop.run(self.stage.exe, timeout=10)
        self.assertEqual(code, 0)
        self.assertLess(ms, 1000)
        self.assertTrue(self.desktop.is_running(self.first.pid))
        self.assertEqual(self.desktop.boxes(), [])
        # The first instance's windows are the same ones, still hidden.
        self.assertEqual([w["hwnd"] for w in self.desktop.windows(self.first.pid)],
                         [w["hwnd"] for w in windows_before])
        self.assertEqual(self.desktop.visible_windows(self.first.pid), [])


class BrokenSkins(e2e.DesktopTestCase):
    """Each case breaks the default skin in one way and names the text the
    error box must show exactly."""

    def expect_error_box(self, text):
        process = self.desktop.start(self.stage.exe)
        box = self.desktop.wait_for_box(process.pid, START_TIMEOUT)
        self.assertEqual(box["caption"], "Kablam")
        self.assertEqual(box["text"], text)
        self.assertEqual(self.desktop.box_icon(box, "error"), "error")
        self.assertEqual(box["buttons"], str(e2e.IDOK))
        self.assertEqual(box["owner"], "0x00000000")  # the desktop window
        self.assertEqual(len(self.desktop.boxes()), 1)
        # Nothing else of the program shows while the box is up.
        self.assertEqual([w["class"] for w in self.desktop.visible_windows(process.pid)], ["#32770"])

        self.desktop.press(box)
        self.assertEqual(process.wait(10), 0)
        self.assertEqual(self.desktop.boxes(), [])

    def bomb(self):
        return e2e.skingen.make_bomb()

    def config_path(self):
        return self.stage.windows_path("skin", "Bomb", "config.ini")

    def test_missing_config_ini(self):
        folder = self.stage.add_skin(self.bomb())
        os.remove(os.path.join(folder, "config.ini"))
        self.expect_error_box("Failed to open\n" + self.config_path())

    def test_image_count_of_zero(self):
        skin = self.bomb()
        skin.config["IMAGE_DOWN"]["Num"] = "0"
        self.stage.add_skin(skin)
        self.expect_error_box("Invalid config parameter\n" + self.config_path() + "\n[IMAGE_DOWN] Num")

    def test_missing_image_file(self):
        folder = self.stage.add_skin(self.bomb())
        os.remove(os.path.join(folder, "bomb3.bmp"))
        self.expect_error_box("File not found\n" + self.stage.windows_path("skin", "Bomb", "bomb3.bmp") +
                              "\n[IMAGE_DOWN] 3")

    def test_step_with_four_items(self):
        skin = self.bomb()
        skin.config["FRAME_DOWN"]["2"] = "2,255,40,0"
        self.stage.add_skin(skin)
        self.expect_error_box("Invalid config parameter\n[FRAME_DOWN] 2")

    def test_release_inheriting_a_different_pattern_count(self):
        skin = self.bomb()
        # Six release images in two patterns of three; three steps use them.
        frames = skin.config["FRAME_UP"]
        for step in range(3, int(frames["Num"])):
            del frames[str(step)]
        frames["Num"] = "3"
        frames["Pattern"] = "2"
        frames["InheritPattern"] = "1"
        self.stage.add_skin(skin)
        self.expect_error_box("Invalid config parameter\nPattern not match")

    def test_skin_chosen_in_the_settings_is_the_one_read(self):
        # The settings name a folder that does not exist for the right button;
        # the left button's Bomb loads first and is fine.
        self.stage.add_skin(self.bomb())
        self.stage.write_settings({"SkinL": "Bomb", "SkinR": "Missing"})
        self.expect_error_box("Failed to open\n" + self.stage.windows_path("skin", "Missing", "config.ini"))


if __name__ == "__main__":
    e2e.main()
