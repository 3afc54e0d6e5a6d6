"""Kablam in a folder whose name the system code page cannot spell (Cyrillic
and Japanese under a Western code page, as a per-user install under a user
name in another script gives): it starts, loads its skin's images and
sounds, shows its effects, and lists, loads and keeps a skin whose folder is
named in such characters too."""

import os
import shutil
import time

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here
from test_tray import TrayTestCase

PROGRAM_FOLDER = "Каблам 爆発"
SKIN_FOLDER = "Искры 火花"
# Only the two Bomb skins, so the left submenu lists them in directory order
# and a wide-named folder sorts after "Bomb".
LEFT_ITEMS = ["first", "second", None, "(none)"]


def move_stage_into_wide_folder(test):
    """Puts the test's program folder one level down, in PROGRAM_FOLDER,
    with Kablam.exe and Pling.dll and an empty skin folder."""
    stage = test.stage
    root = stage.root = stage.folder
    test.addCleanup(shutil.rmtree, root, True)
    stage.folder = os.path.join(root, PROGRAM_FOLDER)
    stage.skin_dir = os.path.join(stage.folder, "skin")
    os.makedirs(stage.skin_dir)
    stage.exe = os.path.join(stage.folder, "Kablam.exe")
    shutil.copy2(e2e.require_file(e2e.Config.kablam, "Kablam.exe"), stage.exe)
    shutil.copy2(e2e.require_file(e2e.Config.pling, "Pling.dll"), os.path.join(stage.folder, "Pling.dll"))


def assert_code_page_cannot_spell(test, desktop, *names):
    """The premise: the programs in Wine run under an 8-bit code page that
    has no letters for these names (else the test shows nothing)."""
    acp = next(r for r in desktop.probe.run("codepage") if r.kind == "codepage").int("acp")
    test.assertNotIn(acp, (65001,), "the system code page is UTF-8: every name fits it")
    for name in names:
        with test.assertRaises(UnicodeEncodeError, msg="code page %d spells %r" % (acp, name)):
            name.encode("cp%d" % acp)


def left_skin_items(items):
    """The items of the left skin submenu in menu order (read_menu's records,
    separators left out)."""
    parent = next(path for path, item in items.items()
                  if item["level"] == "1" and item["caption"] == "Skin (&Left Button)")
    ordered = sorted(items.items(), key=lambda entry: [int(n) for n in entry[0].split(".")])
    return [item for path, item in ordered if path.startswith(parent + ".")]


class WideProgramFolder(TrayTestCase):
    stage_program = False

    def setUp(self):
        super().setUp()
        move_stage_into_wide_folder(self)
        assert_code_page_cannot_spell(self, self.desktop, PROGRAM_FOLDER, SKIN_FOLDER)
        # The default skin: keyed bitmaps, alpha PNGs and waves, all loaded
        # from under the wide folder.
        self.stage.add_skin(e2e.skingen.make_bomb())

    def assert_running_without_a_box(self):
        time.sleep(2.0)
        boxes = self.desktop.boxes(self.kablam.pid)
        self.assertEqual([b["text"] for b in boxes], [], "start-up reported a problem")
        self.assertTrue(self.desktop.is_running(self.kablam.pid))

    def test_starts_and_a_click_shows_the_effect_and_plays_its_sound(self):
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb", "Volume": "0"})
        self.assert_running_without_a_box()

        path = os.path.join(self.stage.root, "rec.wav")
        with e2e.Recorder(path):
            time.sleep(0.3)
            window = self.press_effect()
            time.sleep(1.0)
        self.assertGreater(window.size[0], 0)
        levels = e2e.audio_levels(path)
        self.assertGreater(levels["peak"], 0.05, "the press's sound was heard")

    def test_a_skin_folder_named_in_another_script_is_listed_chosen_kept_and_shown(self):
        wide = e2e.skingen.make_bomb()
        wide.config["DATA"]["Name"] = "Sparks"
        self.stage.add_skin(wide, folder_name=SKIN_FOLDER)
        # An 8-bit settings file, as every earlier Kablam wrote it, with a
        # key of another program's in the Western code page.
        with open(self.stage.path("Kablam.ini"), "wb") as out:
            out.write(b"[DATA]\r\nSkinL=Bomb\r\nSkinR=Bomb\r\nVolume=-400\r\nExtra=caf\xe9\r\n")
        self.kablam = self.desktop.start(self.stage.exe)
        self.main = self.desktop.wait_for_window(fx.MAIN_CLASS, self.kablam.pid, timeout=60)
        self.assert_running_without_a_box()

        left = left_skin_items(self.read_menu())
        self.assertEqual(sorted(i["caption"] for i in left), ["(none)", "Bomb", "Sparks"])
        self.assertEqual(left[-1]["caption"], "(none)")

        # Chosen from the menu: it loads, its effect shows, and the settings
        # file keeps its folder name (no longer 8-bit text: UTF-16 with its
        # mark, the other keys as they were).
        position = [i["caption"] for i in left].index("Sparks")
        self.choose("Skin (Left Button)", LEFT_ITEMS, LEFT_ITEMS[position])
        self.wait_for_setting("SkinL", SKIN_FOLDER)
        self.assertTrue(self.desktop.is_running(self.kablam.pid))
        self.assertEqual(self.desktop.boxes(self.kablam.pid), [])
        self.press_effect()
        with open(self.stage.path("Kablam.ini"), "rb") as f:
            self.assertEqual(f.read(2), b"\xff\xfe")
        settings = self.settings()
        self.assertEqual((settings.get("SkinR"), settings.get("Volume"), settings.get("Extra")),
                         ("Bomb", "-400", "caf\u00e9"))

        # The next start reads it back, loads that skin and checks its item.
        self.click_item("Exit")
        self.assertEqual(self.kablam.wait(30), 0)
        self.kablam = self.desktop.start(self.stage.exe)
        self.main = self.desktop.wait_for_window(fx.MAIN_CLASS, self.kablam.pid, timeout=60)
        self.assert_running_without_a_box()
        checked = [i["caption"] for i in left_skin_items(self.read_menu()) if i["checked"] == "1"]
        self.assertEqual(checked, ["Sparks"])
        self.press_effect()


class WideSkinFolder(TrayTestCase):
    """The skin folder alone named in another script, the program folder
    plain: the folder search must hand over its name intact."""

    def test_is_listed_and_loads(self):
        assert_code_page_cannot_spell(self, self.desktop, SKIN_FOLDER)
        self.stage.add_skin(fx.make_skin("Bomb", down={
            "images": [fx.framed_image(40, 30, (0, 0, 0), (250, 200, 0))], "frames": [(0, 255, 400, 0, 0)]}))
        wide = fx.make_skin("Sparks", down={
            "images": [fx.framed_image(24, 20, (0, 0, 0), (40, 40, 250))], "frames": [(0, 255, 400, 0, 0)]})
        self.stage.add_skin(wide, folder_name=SKIN_FOLDER)
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})

        left = left_skin_items(self.read_menu())
        self.assertEqual(sorted(i["caption"] for i in left), ["(none)", "Bomb", "Sparks"])
        position = [i["caption"] for i in left].index("Sparks")
        self.choose("Skin (Left Button)", LEFT_ITEMS, LEFT_ITEMS[position])
        self.wait_for_setting("SkinL", SKIN_FOLDER)
        self.assertEqual(self.press_effect().size, (24, 20))


if __name__ == "__main__":
    e2e.main()
