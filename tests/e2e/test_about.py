"""The about box end to end: About... in the tray menu shows Kablam's hidden
main window as a fixed 405 x 299 box in the middle of the screen; a second
About... opens no second box; a link
turns violet under the real pointer and blue when it leaves; OK, the close
command and minimising hide the box, and Kablam keeps running in the tray."""

import time

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here

# The tray icon sits at the right end of the virtual desktop's taskbar.
TRAY_ICON = (e2e.DESKTOP_SIZE[0] - 11, e2e.DESKTOP_SIZE[1] - 10)

CLIENT_SIZE = (405, 299)
# Rectangles (left, top, right, bottom) in the client area.
MAIL_LINK = (61 + 48, 173 + 20, 61 + 48 + 136, 173 + 20 + 15)
OK_BUTTON = (165, 260, 165 + 75, 260 + 25)

VIOLET = (192, 32, 255)
BLUE = (0, 0, 255)

WS_MINIMIZEBOX = 0x00020000
WS_MAXIMIZEBOX = 0x00010000
WS_THICKFRAME = 0x00040000
WS_CAPTION = 0x00C00000
WS_SYSMENU = 0x00080000

WM_SYSCOMMAND = 0x0112
SC_MINIMIZE = 0xF020
SC_CLOSE = 0xF060


class AboutBox(e2e.DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.stage.add_skin(fx.make_skin("Bomb", down={
            "images": [fx.framed_image(20, 20, (0, 0, 0), (255, 200, 0))],
            "frames": [(0, 255, 100, 0, 0)],
        }))
        self.kablam = self.desktop.start(self.stage.exe)
        self.main = self.desktop.wait_for_window(fx.MAIN_CLASS, self.kablam.pid, timeout=60)
        time.sleep(2.0)  # the skins are loaded and the tray icon is in place

    def main_window(self):
        return next(w for w in self.desktop.windows(self.kablam.pid, fx.MAIN_CLASS))

    def choose_about(self):
        """Right-click on the tray icon, then a click on About..., the item
        two above Exit at the bottom of the menu. (Keys would need the X
        input focus, which nothing gives the Wine desktop here.)"""
        self.desktop.click(*TRAY_ICON, button=3, hold=0.1)
        menu = self.desktop.wait_for_window("#32768", self.kablam.pid, timeout=20).rect("rect")
        # Exit, a separator, then About...: its middle lies 37 pixels above
        # the menu's bottom edge in Wine's menu metrics.
        self.desktop.click(menu[0] + 30, menu[3] - 37, hold=0.1)
        return self.desktop.wait_for(
            lambda: next((w for w in self.desktop.visible_windows(self.kablam.pid)
                          if w["class"] == fx.MAIN_CLASS), None),
            timeout=20, what="the about box")

    def client_point(self, box, rect):
        """The screen point in the middle of a client-area rectangle."""
        client = box.rect("client")
        return (client[0] + (rect[0] + rect[2]) // 2, client[1] + (rect[1] + rect[3]) // 2)

    def link_colours(self, box):
        client = box.rect("client")
        shot = self.desktop.screenshot(self.stage.path("link.png"))
        area = (client[0] + MAIL_LINK[0], client[1] + MAIL_LINK[1],
                client[0] + MAIL_LINK[2], client[1] + MAIL_LINK[3])
        return {pixel for row in fx.screen_region(shot, area) for pixel in row}

    def test_about_shows_a_centred_box_that_ok_close_and_minimise_only_hide(self):
        self.assertEqual(self.main["visible"], "0", "hidden at start-up")
        box = self.choose_about()
        self.assertEqual(box["hwnd"], self.main["hwnd"], "the main window is the about box")
        self.assertEqual(box["caption"], "About Kablam")
        client = box.rect("client")
        self.assertEqual((client[2] - client[0], client[3] - client[1]), CLIENT_SIZE)
        rect = box.rect("rect")
        width, height = e2e.DESKTOP_SIZE
        self.assertLessEqual(abs((rect[0] + rect[2]) - width), 1, "centred across")
        self.assertLessEqual(abs((rect[1] + rect[3]) - height), 1, "centred down")
        style = box.int("style")
        self.assertEqual(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU)
        self.assertFalse(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), "fixed size")

        # About again while it shows: the same box, not a second one.
        self.choose_about()
        shown = [w for w in self.desktop.visible_windows(self.kablam.pid) if w["class"] == fx.MAIN_CLASS]
        self.assertEqual([w["hwnd"] for w in shown], [self.main["hwnd"]])

        self.desktop.click(*self.client_point(box, OK_BUTTON), hold=0.1)
        self.desktop.wait_for(lambda: self.main_window()["visible"] == "0", timeout=10, what="OK hides")
        self.assertTrue(self.desktop.is_running(self.kablam.pid))

        # The close box and Alt+F4 send SC_CLOSE; minimising sends
        # SC_MINIMIZE. Each only hides the box.
        for command, what in ((SC_CLOSE, "closing"), (SC_MINIMIZE, "minimising")):
            self.choose_about()
            self.desktop.post(box["hwnd"], WM_SYSCOMMAND, command)
            self.desktop.wait_for(lambda: self.main_window()["visible"] == "0", timeout=10,
                                  what="%s hides" % what)
            time.sleep(0.5)
            self.assertTrue(self.desktop.is_running(self.kablam.pid), "Kablam keeps running")

    def test_mail_link_turns_violet_under_the_pointer_and_blue_when_it_leaves(self):
        box = self.choose_about()
        self.desktop.move_mouse(5, 5)
        time.sleep(0.5)
        colours = self.link_colours(box)
        self.assertIn(BLUE, colours)
        self.assertNotIn(VIOLET, colours)

        self.desktop.move_mouse(*self.client_point(box, MAIL_LINK))
        time.sleep(0.5)
        colours = self.link_colours(box)
        self.assertIn(VIOLET, colours)
        self.assertNotIn(BLUE, colours)

        self.desktop.move_mouse(5, 5)
        time.sleep(0.5)
        colours = self.link_colours(box)
        self.assertIn(BLUE, colours)
        self.assertNotIn(VIOLET, colours)


if __name__ == "__main__":
    e2e.main()
