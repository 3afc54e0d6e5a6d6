"""The quick switch and the quiet over games, end to end: the Disable hotkey
pressed through the X server's own input, a hotkey that another program
holds or that Kablam.ini writes wrongly (a balloon at the tray icon, never a
box, and Kablam runs on), and the programs of Kablam.ini's Exclude list in
front of the clicks."""

import os
import shutil
import subprocess
import time

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here
from test_tray import TrayTestCase

# RegisterHotKey's modifier bits.
MOD_ALT, MOD_CONTROL, MOD_SHIFT = 0x1, 0x2, 0x4
WM_CLOSE = 0x0010

DEFAULT_HOTKEY = "Ctrl+Alt+Shift+K"
DEFAULT_KEYS = "ctrl+alt+shift+k"  # the same chord as xdotool names it

# Wine's shell shows a tray balloon as a tooltip window of its own; its
# window text is the balloon's text.
BALLOON_CLASS = "tooltips_class32"
HOTKEY_CLASS = "TFixtureHotkey"
FRONT_CLASS = "TFixtureFront"


def press_keys(desktop, chord):
    """A key chord typed through the X server, as a user types it. Without
    a window manager nobody gives the desktop's X window the keyboard
    focus, and keys typed meanwhile go nowhere: it gets the focus first, as
    a click on it would give it under a window manager."""
    window = subprocess.run(["xdotool", "search", "--name", "^%s - Wine desktop$" % desktop.name],
                            check=True, capture_output=True, text=True, timeout=30).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=30)
    subprocess.run(["xdotool", "key", "--delay", "50", chord], check=True, timeout=30)


def lasting_skin(name):
    """A press effect that stays 1.5 s: long enough to be seen by a probe
    run per look on a loaded machine."""
    return fx.make_skin(name, down={
        "images": [fx.framed_image(40, 30, (0, 0, 0), (250, 200, 0))],
        "frames": [(0, 255, 1500, 0, 0)],
    })


class QuickSwitchTestCase(TrayTestCase):

    def setUp(self):
        super().setUp()
        self.stage.add_skin(lasting_skin("Bomb"))

    def disable_checked(self):
        items = self.read_menu()
        item = next(i for i in items.values() if i["level"] == "1" and i["caption"] == "&Disable")
        return item["checked"] == "1"

    def balloons(self):
        return [w for w in self.desktop.windows(class_name=BALLOON_CLASS)
                if w["visible"] == "1" and w["caption"]]

    def wait_for_balloon(self, words, timeout=30):
        return self.desktop.wait_for(lambda: next((b for b in self.balloons() if words in b["caption"]), None),
                                     timeout, "a balloon saying %r" % words)

    def hold_hotkey(self, modifiers, key):
        """A helper program that holds the chord; returns it once it does."""
        holder = self.desktop.start(e2e.Config.fixture, "hotkey", modifiers, key)
        self.desktop.wait_for_window(HOTKEY_CLASS, holder.pid)
        self.desktop.wait_for(lambda: self.holder_caption(holder) != "", 10, "the holder's answer")
        return holder

    def holder_caption(self, holder):
        return next((w["caption"] for w in self.desktop.windows(holder.pid, HOTKEY_CLASS)), "")

    def assert_runs_without_box(self):
        self.assertTrue(self.desktop.is_running(self.kablam.pid))
        self.assertEqual(self.desktop.boxes(self.kablam.pid), [], "no message box")


class Hotkey(QuickSwitchTestCase):

    def test_the_default_hotkey_toggles_disable_as_the_menu_command_does(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})  # no Hotkey key: the default
        self.assertEqual(self.press_effect().size, (40, 30), "effects show before")
        self.assertFalse(self.disable_checked())

        press_keys(self.desktop, DEFAULT_KEYS)
        self.wait_for_setting("Disable", "1")
        self.assert_no_effect()
        self.assertTrue(self.disable_checked(), "the menu's check follows")

        press_keys(self.desktop, DEFAULT_KEYS)
        self.wait_for_setting("Disable", "0")
        self.assertEqual(self.press_effect().size, (40, 30), "effects show again")
        self.assertFalse(self.disable_checked())
        self.assert_runs_without_box()

    def test_a_chosen_hotkey_replaces_the_default_and_the_empty_text_means_none(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb", "Hotkey": "Win+Shift+J"})
        press_keys(self.desktop, DEFAULT_KEYS)
        time.sleep(1.5)
        self.assertNotIn("Disable", self.settings(), "the default chord does nothing")
        press_keys(self.desktop, "super+shift+j")
        self.wait_for_setting("Disable", "1")
        self.desktop.end_programs()

        # With the empty text Kablam holds no chord: another program gets
        # the default one.
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb", "Hotkey": ""})
        holder = self.hold_hotkey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, ord("K"))
        self.assertEqual(self.holder_caption(holder), "registered presses=0")
        press_keys(self.desktop, DEFAULT_KEYS)
        self.desktop.wait_for(lambda: self.holder_caption(holder) == "registered presses=1", 10,
                              "the other program to get the chord")
        time.sleep(1.0)
        self.assertNotIn("Disable", self.settings(), "Kablam left Disable alone")
        self.assertEqual(self.balloons(), [], "no balloon")

    def test_a_hotkey_another_program_holds_gives_one_balloon_and_kablam_runs_on(self):
        holder = self.hold_hotkey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, ord("K"))
        self.assertEqual(self.holder_caption(holder), "registered presses=0")
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})

        balloon = self.wait_for_balloon("Ctrl+Alt+Shift+K is taken by another program")
        self.assertEqual(len(self.balloons()), 1, "one balloon")
        self.assertNotEqual(balloon["pid"], str(self.kablam.pid), "shown by the shell, not a window of Kablam")
        self.assert_runs_without_box()
        self.assertEqual(self.press_effect().size, (40, 30), "effects still show")

        press_keys(self.desktop, DEFAULT_KEYS)
        self.desktop.wait_for(lambda: self.holder_caption(holder) == "registered presses=1", 10,
                              "the holder to get the chord")
        time.sleep(1.0)
        self.assertNotIn("Disable", self.settings())
        self.assert_runs_without_box()

    def test_a_text_that_is_no_hotkey_gives_a_balloon_naming_it(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb", "Hotkey": "Ctrl+Q+K"})
        self.wait_for_balloon('"Ctrl+Q+K" in Kablam.ini is not one Kablam understands')
        self.assert_runs_without_box()
        self.assertEqual(self.press_effect().size, (40, 30), "effects still show")


class Exclude(QuickSwitchTestCase):

    def start_program(self, name):
        """The fixture under another name, its plain window in front."""
        path = self.stage.path(name)
        shutil.copy2(e2e.require_file(e2e.Config.fixture, "the fixture"), path)
        program = self.desktop.start(path, "front")
        self.desktop.wait_for(lambda: [w for w in self.desktop.visible_windows(program.pid)
                                       if w["class"] == FRONT_CLASS], 20, "%s in front" % name)
        time.sleep(0.5)
        return program

    def close_program(self, program):
        window = self.desktop.wait_for_window(FRONT_CLASS, program.pid)
        self.desktop.post(window["hwnd"], WM_CLOSE)
        program.wait(15)

    def test_an_excluded_program_in_front_keeps_effects_away_and_the_desktop_does_not(self):
        inside = (400, 300)  # within the programs' windows (150,100 to 650,500)
        outside = (850, 650)
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb", "Exclude": 'other.exe, "GAME.EXE"'})
        self.assertEqual(self.press_effect(inside).size, (40, 30), "the desktop keeps its effects")

        game = self.start_program("Game.exe")
        self.assert_no_effect(inside)
        self.close_program(game)
        self.assertEqual(self.press_effect(outside).size, (40, 30), "effects once it has gone")

        # The same program under a name the list does not hold.
        notes = self.start_program("Notes.exe")
        self.assertEqual(self.press_effect(inside).size, (40, 30), "a program not named keeps effects")
        self.close_program(notes)
        self.assert_runs_without_box()

    def test_a_release_over_an_excluded_program_still_ends_the_held_press_window(self):
        skin = fx.make_skin("Held", down={
            "images": [fx.framed_image(40, 40, (0, 0, 0), (255, 255, 0))],
            "frames": [(0, 255, 300, 0, 0)],
            "frame_options": {"EndAction": "1"},  # held until the release
        }, up={
            "images": [fx.framed_image(60, 20, (0, 0, 0), (0, 255, 255))],
            "frames": [(0, 255, 3000, 0, 0)],
        })
        self.stage.add_skin(skin)
        self.start_kablam({"SkinL": "Held", "SkinR": "Held", "Exclude": "game.exe"})

        outside = (850, 650)
        self.desktop.mouse_down(*outside)
        try:
            press = self.desktop.wait_for(lambda: next(iter(self.effects_near(outside)), None), 10,
                                          "the press window")
            self.start_program("game.exe")  # comes to the front while the button is held
            time.sleep(1.0)
            self.assertEqual([w["hwnd"] for w in fx.effect_windows(self.desktop, self.kablam.pid)],
                             [press["hwnd"]], "the press window holds")
        finally:
            self.desktop.mouse_up()
        self.desktop.wait_for(lambda: not fx.effect_windows(self.desktop, self.kablam.pid), 5,
                              "the press window to end")
        time.sleep(1.0)
        self.assertEqual(fx.effect_windows(self.desktop, self.kablam.pid), [], "no release effect")


if __name__ == "__main__":
    e2e.main()
