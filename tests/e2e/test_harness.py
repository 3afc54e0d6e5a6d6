"""The harness itself, checked against a stand-in program with known
behaviour: if these fail, the other end-to-end results mean nothing."""

import os
import time
import unittest

import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here


class StartAndExitCodes(e2e.DesktopTestCase):
    stage_program = False

    def test_exit_code_and_time_of_a_program_that_ends_at_once(self):
        # Unknown arguments: the fixture returns 2 without showing anything.
        code, ms = self.desktop.run(e2e.Config.fixture, "nothing")
        self.assertEqual(code, 2)
        self.assertLess(ms, 5000)

    def test_message_box_is_read_exactly_and_answered(self):
        process = self.desktop.start(e2e.Config.fixture, "box", "Kablam", r"First line\nZ:\tmp\x y\config.ini", "7")
        box = self.desktop.wait_for_box(process.pid)
        self.assertEqual(box["caption"], "Kablam")
        self.assertEqual(box["text"], "First line\nZ:\\tmp\\x y\\config.ini")
        self.assertEqual(self.desktop.box_icon(box, "error"), "error")
        self.assertEqual(box["buttons"], "1")
        self.assertTrue(self.desktop.is_running(process.pid))

        self.desktop.press(box)
        self.assertEqual(process.wait(10), 7)
        self.assertEqual(self.desktop.boxes(process.pid), [])


class WindowsMouseAndScreen(e2e.DesktopTestCase):
    stage_program = False

    def setUp(self):
        super().setUp()
        self.process = self.desktop.start(e2e.Config.fixture, "watch")
        self.popup = self.desktop.wait_for_window("TFixturePopup", self.process.pid)

    def test_window_records_carry_styles_and_layered_attributes(self):
        main = self.desktop.wait_for_window("TFixtureWindow", self.process.pid)
        self.assertEqual(main["visible"], "0")
        self.assertEqual(main["caption"], "down=0 up=0")

        popup = self.popup
        self.assertEqual(popup["visible"], "1")
        self.assertEqual(popup["caption"], "FixturePopup")
        self.assertEqual(popup["owner"], main["hwnd"])
        expected = e2e.WS_EX_LAYERED | e2e.WS_EX_TRANSPARENT | e2e.WS_EX_TOPMOST | e2e.WS_EX_TOOLWINDOW
        self.assertEqual(popup.int("exstyle") & expected, expected)
        self.assertEqual(popup.int("lwa_key"), 0xFF00FF)
        self.assertEqual(popup.int("lwa_alpha"), 200)
        self.assertEqual(popup.int("lwa_flags"), e2e.LWA_COLORKEY | e2e.LWA_ALPHA)
        left, top, right, bottom = popup.rect("rect")
        self.assertEqual((right - left, bottom - top), (96, 96))
        self.assertEqual(popup.rect("client"), popup.rect("rect"))  # a popup: no frame

    def test_held_press_is_seen_at_the_point_pressed(self):
        self.desktop.click(300, 200)
        main = self.desktop.wait_for(
            lambda: next((w for w in self.desktop.windows(self.process.pid, "TFixtureWindow")
                          if w["caption"] == "down=1 up=1"), None), 10, "one press and one release")
        self.assertTrue(main)
        popup = self.desktop.windows(self.process.pid, "TFixturePopup")[0]
        self.assertEqual(popup.rect("rect"), (300 - 48, 200 - 48, 300 + 48, 200 + 48))
        cursor = self.desktop.cursor()
        self.assertEqual((cursor.int("x"), cursor.int("y")), (300, 200))
        self.assertEqual(cursor["left"], "0")

    def test_screenshot_shows_the_popup_where_windows_says_it_is(self):
        shot = self.desktop.screenshot(self.stage.path("shot.png"))
        left, top, right, bottom = self.popup.rect("rect")

        def pixel(x, y):
            return self.desktop.pixel(shot, x, y)

        # The red disc in the middle; its key-coloured corner is see-through.
        self.assertEqual(pixel((left + right) // 2, (top + bottom) // 2), (220, 40, 20))
        self.assertNotEqual(pixel(left + 1, top + 1), (255, 0, 255))

    def test_posted_close_ends_the_program_with_its_code(self):
        main = self.desktop.wait_for_window("TFixtureWindow", self.process.pid)
        self.desktop.post(main["hwnd"], e2e.WM_CLOSE)
        self.assertEqual(self.process.wait(10), 3)
        self.assertFalse(self.desktop.is_running(self.process.pid))


class Audio(e2e.DesktopTestCase):
    stage_program = False

    def test_recording_hears_a_played_wave_where_it_was_played(self):
        skin = e2e.skingen.make_bomb()
        sound = self.stage.path("bomb.wav")
        with open(sound, "wb") as out:
            out.write(skin.files["bomb.wav"])
        recording = self.stage.path("rec.wav")
        with e2e.Recorder(recording) as recorder:
            asked = time.monotonic()
            code, _ = self.desktop.run(e2e.Config.fixture, "play", e2e.windows_path(sound))
            done = time.monotonic()
        self.assertEqual(code, 0)
        levels = e2e.audio_levels(recording)
        self.assertGreater(levels["peak"], 0.2)
        # The sound lies between the moments the program was asked to play
        # it and ended, as seconds_at maps them (one window of slack).
        loud = [i * 0.05 for i, (peak, _) in enumerate(levels["windows"]) if peak > 0.05]
        self.assertGreaterEqual(loud[0], recorder.seconds_at(asked) - 0.05)
        self.assertLessEqual(loud[-1], recorder.seconds_at(done) + 0.05)
        # Before it: silence.
        self.assertLess(levels["windows"][0][0], 0.01)


class Cleanup(unittest.TestCase):
    def test_close_ends_programs_and_the_desktop(self):
        desktop = e2e.Desktop()
        try:
            process = desktop.start(e2e.Config.fixture, "watch")
            desktop.wait_for_window("TFixturePopup", process.pid)
        finally:
            desktop.close()
        self.assertNotEqual(e2e.Probe().run("wait", process.pid, 0)[0].kind, "running")
        self.assertFalse(any(r.kind == "desktop" for r in e2e.Probe(desktop.name).run("desktop", check=False)))
        fixture = os.path.basename(e2e.Config.fixture).lower()
        self.assertNotIn(fixture, [r["exe"].lower() for r in e2e.Probe().processes()])


if __name__ == "__main__":
    e2e.main()
