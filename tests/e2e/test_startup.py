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


def _bomb(edit=None, remove=None, settings=None):
    """A change to the stage: the default skin, its config.ini edited by
    `edit` or one of its files removed, and Kablam.ini when given."""
    def change(stage):
        skin = e2e.skingen.make_bomb()
        if edit:
            edit(skin.config)
        folder = stage.add_skin(skin)
        if remove:
            os.remove(os.path.join(folder, remove))
        if settings:
            stage.write_settings(settings)
    return change


def _set(section, key, value):
    return lambda config: config[section].__setitem__(key, value)


def _release_inherits_another_pattern_count(config):
    # Six release images in two patterns of three; three steps use them.
    frames = config["FRAME_UP"]
    for step in range(3, int(frames["Num"])):
        del frames[str(step)]
    frames["Num"] = "3"
    frames["Pattern"] = "2"
    frames["InheritPattern"] = "1"


# What is broken, the change, and the exact text of the error box; {skins}
# stands for the stage's skin folder as Windows names it.
BROKEN_SKINS = (
    ("missing config.ini", _bomb(remove="config.ini"),
     "Failed to open\n{skins}\\Bomb\\config.ini"),
    ("image count of zero", _bomb(edit=_set("IMAGE_DOWN", "Num", "0")),
     "Invalid config parameter\n{skins}\\Bomb\\config.ini\n[IMAGE_DOWN] Num"),
    ("missing image file", _bomb(remove="bomb3.bmp"),
     "File not found\n{skins}\\Bomb\\bomb3.bmp\n[IMAGE_DOWN] 3"),
    ("step with four items", _bomb(edit=_set("FRAME_DOWN", "2", "2,255,40,0")),
     "Invalid config parameter\n[FRAME_DOWN] 2"),
    ("release inheriting a different pattern count", _bomb(edit=_release_inherits_another_pattern_count),
     "Invalid config parameter\nPattern not match"),
    # The settings name a folder that does not exist for the right button;
    # the left button's Bomb loads first and is fine.
    ("skin chosen in the settings is the one read", _bomb(settings={"SkinL": "Bomb", "SkinR": "Missing"}),
     "Failed to open\n{skins}\\Missing\\config.ini"),
)


class BrokenSkins(e2e.DesktopTestCase):
    """Each case breaks the default skin in one way and names the text the
    error box must show exactly."""

    stage_program = False  # each case stages its own

    def expect_error_box(self, stage, text):
        process = self.desktop.start(stage.exe)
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

    def test_each_broken_skin_is_reported_in_one_box_and_the_program_ends(self):
        for what, change, text in BROKEN_SKINS:
            with self.subTest(what):
                stage = e2e.Stage()
                try:
                    change(stage)
                    self.expect_error_box(stage, text.format(skins=stage.windows_path("skin")))
                finally:
                    self.desktop.end_programs()
                    stage.close()


if __name__ == "__main__":
    e2e.main()
