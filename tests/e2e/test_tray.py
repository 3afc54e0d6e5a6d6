"""The tray menu end to end: each command is chosen with real clicks on the
tray icon and the popup menu, and checked by what it changes on screen, in
the recorded sound and in Kablam.ini beside the program."""

import math
import os
import re
import time

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here

# The tray icon sits at the right end of the virtual desktop's taskbar.
TRAY_ICON = (e2e.DESKTOP_SIZE[0] - 11, e2e.DESKTOP_SIZE[1] - 10)
TRAY_ICON_ID = 718
# The square around TRAY_ICON that the 16 x 16 icon is drawn in.
TRAY_ICON_AREA = (TRAY_ICON[0] - 10, TRAY_ICON[1] - 10, 20, 20)

# Wine's menu metrics: a 3-pixel frame, 16-pixel items, 9-pixel separators.
MENU_FRAME = 3
ITEM_HEIGHT = 16
SEPARATOR_HEIGHT = 9

# The fixed items from the top; None is a separator.
MAIN_ITEMS = ["Disable", "Disable sound", None, "Volume", "Image Size", None,
              "Skin (Left Button)", "Skin (Right Button)", None, "Help", "About...", None, "Exit"]
VOLUME_ITEMS = ["100%", "80%", "60%", "40%", "20%"]
SIZE_ITEMS = ["200%", "180%", "160%", "140%", "120%", "100%", "80%", "60%", "40%", "20%"]

MENU_CLASS = "#32768"
WM_CANCELMODE = 0x001F
PRESS_POINT = (400, 300)
START_TIMEOUT = 60


def item_middle(rect, items, caption):
    """The screen point in the middle of a menu item, from the menu's rect."""
    y = rect[1] + MENU_FRAME
    for item in items:
        if item == caption:
            return (rect[0] + 30, y + ITEM_HEIGHT // 2)
        y += SEPARATOR_HEIGHT if item is None else ITEM_HEIGHT
    raise KeyError(caption)


def read_settings(path):
    """The keys of section DATA of an INI file, or {} when it is missing."""
    if not os.path.exists(path):
        return {}
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("latin-1")
    values, section = {}, None
    for line in text.splitlines():
        line = line.strip()
        match = re.match(r"^\[(.*)\]$", line)
        if match:
            section = match.group(1).upper()
        elif section == "DATA" and "=" in line:
            key, _, value = line.partition("=")
            values[key.strip()] = value.strip()
    return values


def framed_skin(name, size, key, body, data=None):
    """A skin whose press shows one colour-keyed image for a short while."""
    return fx.make_skin(name, down={
        "images": [fx.framed_image(size[0], size[1], key, body)],
        "frames": [(0, 255, 400, 0, 0)],
    }, data=data)


class TrayTestCase(e2e.DesktopTestCase):

    def start_kablam(self, settings):
        self.stage.write_settings(settings)
        self.kablam = self.desktop.start(self.stage.exe)
        self.main = self.desktop.wait_for_window(fx.MAIN_CLASS, self.kablam.pid, timeout=START_TIMEOUT)
        time.sleep(2.0)  # the skins are loaded and the tray icon is in place

    def settings(self):
        return read_settings(self.stage.path("Kablam.ini"))

    def wait_for_setting(self, key, value, timeout=15):
        return self.desktop.wait_for(lambda: self.settings().get(key) == value, timeout,
                                     "%s=%s in Kablam.ini (now %r)" % (key, value, self.settings().get(key)))

    # The menu.

    def menus(self):
        return [w for w in self.desktop.windows(self.kablam.pid, MENU_CLASS) if w["visible"] == "1"]

    def open_menu(self):
        """Right-click on the tray icon; returns the popup menu's rect."""
        self.desktop.click(*TRAY_ICON, button=3, hold=0.1)
        return self.desktop.wait_for(lambda: next(iter(self.menus()), None), 20, "the tray menu").rect("rect")

    def close_menu(self):
        """Closes the menu without a choice. Keys typed into the X server do
        not reach it, and a click beside it would start an effect; Wine ends
        a menu when its owner gets WM_CANCELMODE."""
        self.desktop.post(self.main["hwnd"], WM_CANCELMODE)
        self.desktop.wait_for(lambda: not self.menus(), 10, "the menu to close")

    def read_menu(self):
        """Opens the tray menu, reads its items and closes it again: the
        items by path, separators left out."""
        self.open_menu()
        items = self.desktop.menu_items(self.menus()[0]["hwnd"])
        self.close_menu()
        return {item["path"]: item for item in items if item["separator"] == "0"}

    def click_item(self, caption, submenu_items=None, item=None):
        """Opens the menu and clicks an item; with submenu_items, hovers over
        the submenu `caption` first and clicks its `item`. Returns the
        time.monotonic() of the release, which runs the command."""
        rect = self.open_menu()
        point = item_middle(rect, MAIN_ITEMS, caption)
        if submenu_items is not None:
            self.desktop.move_mouse(*point)
            sub = self.desktop.wait_for(
                lambda: next((m for m in self.menus() if m.rect("rect") != rect), None), 20,
                "the %s submenu" % caption).rect("rect")
            point = item_middle(sub, submenu_items, item)
        self.desktop.click(*point, hold=0.1)
        return time.monotonic()

    def choose(self, caption, submenu_items=None, item=None):
        """click_item, then waits until the menu and the effects its clicks
        started are gone."""
        self.click_item(caption, submenu_items, item)
        self.desktop.wait_for(lambda: not self.menus(), 10, "the menu to close")
        self.wait_for_no_effects()

    # Effects.

    def effects_near(self, point):
        return [w for w in fx.effect_windows(self.desktop, self.kablam.pid)
                if abs(fx.WindowState(w, 0).centre[0] - point[0]) < 150
                and abs(fx.WindowState(w, 0).centre[1] - point[1]) < 150]

    def wait_for_no_effects(self):
        self.desktop.wait_for(lambda: not fx.effect_windows(self.desktop, self.kablam.pid), 15,
                              "no effect windows")

    def press_effect(self, point=PRESS_POINT):
        """A held press: the WindowState of its effect window."""
        self.desktop.mouse_down(*point)
        try:
            record = self.desktop.wait_for(lambda: next(iter(self.effects_near(point)), None), 10,
                                           "an effect window at %r" % (point,))
        finally:
            self.desktop.mouse_up()
        self.wait_for_no_effects()
        return fx.WindowState(record, time.monotonic())

    def assert_no_effect(self, point=PRESS_POINT, seconds=1.5):
        """A press held for `seconds` shows no effect window anywhere."""
        self.desktop.mouse_down(*point)
        try:
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline:
                self.assertEqual(fx.effect_windows(self.desktop, self.kablam.pid), [])
                time.sleep(0.1)
        finally:
            self.desktop.mouse_up()
        time.sleep(0.3)
        self.assertEqual(fx.effect_windows(self.desktop, self.kablam.pid), [])


class Commands(TrayTestCase):

    def setUp(self):
        super().setUp()
        self.stage.add_skin(framed_skin("Bomb", (40, 30), (0, 0, 0), (250, 200, 0)))

    def test_disable_stops_effects_and_is_stored_then_enabling_restores_them(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})
        self.assertEqual(self.press_effect().size, (40, 30), "effects show before")

        self.choose("Disable")
        self.wait_for_setting("Disable", "1")
        self.assert_no_effect()

        self.choose("Disable")
        self.wait_for_setting("Disable", "0")
        self.assertEqual(self.press_effect().size, (40, 30), "effects show again")
        self.assertTrue(self.desktop.is_running(self.kablam.pid))

    def test_image_size_applies_to_the_next_effect_and_is_stored(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb", "ImageSize": "100"})
        self.assertEqual(self.press_effect().size, (40, 30))

        self.choose("Image Size", SIZE_ITEMS, "200%")
        self.wait_for_setting("ImageSize", "200")
        self.assertEqual(self.press_effect().size, (80, 60))

        self.choose("Image Size", SIZE_ITEMS, "40%")
        self.wait_for_setting("ImageSize", "40")
        self.assertEqual(self.press_effect().size, (16, 12))

    def test_exit_ends_the_program_with_code_0(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})
        hwnd = self.main["hwnd"]
        self.assertTrue(self.desktop.tray_icon_present(hwnd, TRAY_ICON_ID))
        self.click_item("Exit")
        self.assertEqual(self.kablam.wait(15), 0)
        self.assertEqual(self.desktop.windows(class_name=fx.MAIN_CLASS), [])
        self.assertFalse(self.desktop.tray_icon_present(hwnd, TRAY_ICON_ID), "the icon is gone")

class ShellRestart(TrayTestCase):

    def tray_area(self):
        """The RGB bytes of the square where the tray icon is drawn."""
        picture = self.desktop.screenshot(self.stage.path("tray.png"))
        return self.desktop.region(picture, *TRAY_ICON_AREA)

    @staticmethod
    def colours(area):
        return set(zip(area[0::3], area[1::3], area[2::3]))

    def test_icon_comes_back_after_taskbar_created_and_still_opens_the_menu(self):
        self.stage.add_skin(framed_skin("Bomb", (40, 30), (0, 0, 0), (250, 200, 0)))
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})
        hwnd = self.main["hwnd"]
        self.assertTrue(self.desktop.tray_icon_present(hwnd, TRAY_ICON_ID))
        shown = self.tray_area()
        self.assertGreater(len(self.colours(shown)), 4, "the icon is drawn")

        # What a shell that restarts loses.
        deleted = self.desktop.delete_tray_icon(hwnd, TRAY_ICON_ID)
        self.assertEqual((deleted["deleted"], deleted["present"]), ("1", "0"))

        def changed():
            area = self.tray_area()
            return area if area != shown else None

        # Wine's taskbar hides with its last icon: the spot shows the bare desktop.
        empty = self.desktop.wait_for(changed, 10, "the icon to go")
        self.assertEqual(len(self.colours(empty)), 1, "nothing drawn there")
        self.assertTrue(self.desktop.is_running(self.kablam.pid))

        self.desktop.broadcast_taskbar_created(hwnd)
        self.desktop.wait_for(lambda: self.desktop.tray_icon_present(hwnd, TRAY_ICON_ID), 10, "the icon back")
        self.desktop.wait_for(lambda: self.tray_area() == shown, 10, "the same icon drawn at the same spot")

        top = [item["caption"].replace("&", "") for item in self.read_menu().values() if item["level"] == "1"]
        self.assertEqual(top, [caption for caption in MAIN_ITEMS if caption])


class MenuChecks(TrayTestCase):
    """The check marks as the menu carries them, read from inside Kablam."""

    def setUp(self):
        super().setUp()
        self.stage.add_skin(framed_skin("Bomb", (40, 30), (0, 0, 0), (250, 200, 0)))

    @staticmethod
    def submenu(items, caption):
        """The items of the top-level submenu `caption`, in order."""
        parent = next(path for path, item in items.items() if item["level"] == "1" and item["caption"] == caption)
        return [item for path, item in sorted(items.items(), key=lambda entry: [int(n) for n in entry[0].split(".")])
                if path.startswith(parent + ".")]

    def assert_radio_group(self, items, caption, checked):
        """Every item of the submenu is a radio item; `checked` alone is checked."""
        group = self.submenu(items, caption)
        self.assertTrue(group, caption)
        self.assertEqual([(i["caption"], i["radio"]) for i in group], [(i["caption"], "1") for i in group], caption)
        self.assertEqual([i["caption"] for i in group if i["checked"] == "1"], [checked], caption)

    def assert_check_item(self, items, caption, checked):
        item = next(i for i in items.values() if i["level"] == "1" and i["caption"] == caption)
        self.assertEqual((item["radio"], item["checked"]), ("0", "1" if checked else "0"), caption)

    def test_checks_follow_kablam_ini_and_the_size_check_moves_when_another_is_chosen(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "", "ImageSize": "200", "Volume": "-3000",
                           "Disable": "1", "DisableSound": "0"})
        items = self.read_menu()
        self.assertEqual([i["caption"] for i in self.submenu(items, "&Volume")], ["&" + c for c in VOLUME_ITEMS])
        self.assertEqual([i["caption"] for i in self.submenu(items, "&Image Size")], ["&" + c for c in SIZE_ITEMS])
        self.assert_check_item(items, "&Disable", True)
        self.assert_check_item(items, "Disable &sound", False)
        for caption, checked in (("&Volume", "&20%"), ("&Image Size", "&200%"),
                                 ("Skin (&Left Button)", "Bomb"), ("Skin (&Right Button)", "(none)")):
            self.assert_radio_group(items, caption, checked)
        self.assertEqual([i["caption"] for i in items.values() if i["grayed"] == "1"], [], "nothing is grayed")

        self.choose("Image Size", SIZE_ITEMS, "40%")
        self.wait_for_setting("ImageSize", "40")
        items = self.read_menu()
        self.assert_radio_group(items, "&Image Size", "&40%")
        self.assert_radio_group(items, "&Volume", "&20%")
        self.assert_check_item(items, "&Disable", True)


class Volume(TrayTestCase):

    def loudest_click(self):
        """The loudest 50 ms of RMS in a recording of one left click."""
        path = self.stage.path("rec.wav")
        with e2e.Recorder(path):
            time.sleep(0.3)
            self.press_effect()
            time.sleep(1.0)
        return max(rms for _, rms in e2e.audio_levels(path)["windows"])

    def setUp(self):
        super().setUp()
        # The left button only, so that opening the menu plays nothing.
        self.stage.add_skin(fx.make_skin("Bomb", down={
            "images": [fx.framed_image(40, 30, (0, 0, 0), (250, 200, 0))],
            "frames": [(0, 255, 400, 0, 0)],
            "sound": fx.tone(0.4),
        }))

    def test_20_percent_from_100_percent_is_stored_after_the_fade_and_heard_30_db_down(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "", "Volume": "0"})
        full = self.loudest_click()
        self.assertGreater(full, 0.05, "the tone at full volume")

        clicked = self.click_item("Volume", VOLUME_ITEMS, "20%")
        self.wait_for_setting("Volume", "-3000")
        # 60 steps of -50, 10 ms apart, come before the write.
        self.assertGreater(time.monotonic() - clicked, 0.5, "Volume written before the fade ended")
        time.sleep(1.0)  # the menu click's own sound has ended
        quiet = self.loudest_click()
        self.assertGreater(quiet, 0.0005, "still heard")
        drop = 20 * math.log10(full / quiet)
        e2e.trace("volume 0 -> -3000: RMS %.4f -> %.5f, %.1f dB down" % (full, quiet, drop))
        self.assertAlmostEqual(drop, 30.0, delta=3.0)

    def test_disable_sound_keeps_effects_but_silences_them(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "", "Volume": "0"})
        self.assertGreater(self.loudest_click(), 0.05, "heard before")

        self.choose("Disable sound")
        self.wait_for_setting("DisableSound", "1")
        time.sleep(1.0)  # the menu click's own sound has ended
        # loudest_click waits for the effect window: effects still show.
        self.assertLess(self.loudest_click(), 0.0005, "silent while sound is disabled")

        self.choose("Disable sound")
        self.wait_for_setting("DisableSound", "0")
        time.sleep(1.0)
        self.assertGreater(self.loudest_click(), 0.05, "heard again")


class SkinSwitch(TrayTestCase):
    """Bomb serves only the right button in the menu, so that the left
    submenu lists just the skin under test, whatever the directory order."""

    LEFT_ITEMS = ["skin", None, "(none)"]

    def setUp(self):
        super().setUp()
        self.stage.add_skin(framed_skin("Bomb", (40, 30), (0, 0, 0), (250, 200, 0), data={"ForL": "0"}))

    def test_left_skin_switch_then_none(self):
        key = (20, 180, 90)
        self.stage.add_skin(framed_skin("Other", (24, 20), key, (40, 40, 250), data={"ForR": "0"}),
                            folder_name="OtherFolder")
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})
        before = self.press_effect()
        self.assertEqual(before.size, (40, 30))

        self.choose("Skin (Left Button)", self.LEFT_ITEMS, "skin")
        self.wait_for_setting("SkinL", "OtherFolder")
        after = self.press_effect()
        self.assertEqual(after.size, (24, 20))
        self.assertEqual(after.record.int("lwa_key"), fx.colorref(key))

        self.choose("Skin (Left Button)", self.LEFT_ITEMS, "(none)")
        self.wait_for_setting("SkinL", "")
        self.assert_no_effect()
        self.assertEqual(self.settings().get("SkinR"), "Bomb")
        self.assertTrue(self.desktop.is_running(self.kablam.pid))

    def test_switch_to_a_broken_skin_reports_it_and_ends_keeping_the_setting(self):
        broken = framed_skin("Broken", (24, 20), (0, 0, 0), (40, 40, 250), data={"ForR": "0"})
        broken.config["IMAGE_DOWN"]["Num"] = "0"
        self.stage.add_skin(broken)
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})
        hwnd = self.main["hwnd"]

        self.click_item("Skin (Left Button)", self.LEFT_ITEMS, "skin")
        box = self.desktop.wait_for_box(self.kablam.pid, 30)
        self.assertEqual(box["caption"], "Kablam")
        self.assertEqual(box["text"], "Invalid config parameter\n" +
                         self.stage.windows_path("skin", "Broken", "config.ini") + "\n[IMAGE_DOWN] Num")
        self.desktop.press(box)
        self.assertEqual(self.kablam.wait(15), 0)
        self.assertEqual(self.desktop.windows(class_name=fx.MAIN_CLASS), [], "the tray window is gone")
        self.assertFalse(self.desktop.tray_icon_present(hwnd, TRAY_ICON_ID), "the icon is gone")
        self.assertEqual(self.settings().get("SkinL"), "Bomb")


if __name__ == "__main__":
    e2e.main()
