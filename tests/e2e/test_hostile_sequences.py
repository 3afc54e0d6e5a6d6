"""Sequences that another program or an impatient user can bring about, end
to end: a command chosen while another waits for effects to end, a log-off
that is cancelled, an effect window closed from outside. Kablam must go on
answering, and Exit must still end it cleanly."""

import time

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here
from test_tray import PRESS_POINT, TRAY_ICON_ID, TrayTestCase, framed_skin

WM_CLOSE = 0x0010
WM_QUERYENDSESSION = 0x0011
WM_ENDSESSION = 0x0016
# An effect whose one step lasts this long sees a stop request only this
# late: the stop waits meanwhile.
LONG_STEP_MS = 20000


def long_skin(name, data=None, sound=False):
    """A skin whose press shows one image for LONG_STEP_MS."""
    down = {"images": [fx.framed_image(30, 30, (0, 0, 0), (200, 40, 40))],
            "frames": [(0, 255, LONG_STEP_MS, 0, 0)]}
    if sound:
        down["sound"] = fx.tone(0.2)
    return fx.make_skin(name, down=down, data=data)


class HostileSequences(TrayTestCase):
    LEFT_ITEMS = ["skin", None, "(none)"]

    def assert_no_box_while(self, condition, timeout, what):
        """Polls until condition() holds; fails at once if Kablam shows a
        message box meanwhile."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            boxes = self.desktop.boxes(self.kablam.pid)
            self.assertEqual(boxes, [], "no message box while waiting for %s" % what)
            if condition():
                return
            time.sleep(0.2)
        self.fail("%s within %s s" % (what, timeout))

    def test_exit_chosen_while_a_skin_switch_waits_runs_after_the_switch(self):
        # The left skin's effect holds the switch's stop for LONG_STEP_MS;
        # the new skin has a sound, which a closed sound device would refuse.
        self.stage.add_skin(framed_skin("Bomb", (40, 30), (0, 0, 0), (250, 200, 0), data={"ForL": "0"}))
        self.stage.add_skin(long_skin("Slow", data={"ForL": "0"}))
        self.stage.add_skin(long_skin("Next", data={"ForR": "0"}, sound=True))
        self.start_kablam({"SkinL": "Slow", "SkinR": "Bomb"})
        hwnd = self.main["hwnd"]

        self.desktop.click(*PRESS_POINT, hold=0.1)
        fx.wait_for_effect(self.desktop, self.kablam.pid)
        self.click_item("Skin (Left Button)", self.LEFT_ITEMS, "skin")
        self.desktop.wait_for(lambda: not self.menus(), 10, "the menu to close")
        time.sleep(1.5)  # the switch is inside its wait now
        self.assertTrue(fx.effect_windows(self.desktop, self.kablam.pid), "the switch still waits")
        self.click_item("Exit")

        # Exit waits for the switch: the new skin is loaded and stored, then
        # the program ends, and no error box shows on the way.
        self.assert_no_box_while(lambda: not self.desktop.is_running(self.kablam.pid),
                                 LONG_STEP_MS / 1000 + 30, "Kablam to end")
        self.assertEqual(self.kablam.wait(5), 0)
        self.assertEqual(self.settings().get("SkinL"), "Next")
        self.assertFalse(self.desktop.tray_icon_present(hwnd, TRAY_ICON_ID), "the icon is gone")

    def test_a_cancelled_log_off_leaves_kablam_working(self):
        self.stage.add_skin(framed_skin("Bomb", (40, 30), (0, 0, 0), (250, 200, 0)))
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})
        hwnd = self.main["hwnd"]

        # Another program cancels the log-off after Kablam agreed to it.
        self.desktop.post(hwnd, WM_QUERYENDSESSION)
        self.desktop.post(hwnd, WM_ENDSESSION, 0, 0)
        time.sleep(0.5)

        effect = self.press_effect()
        self.assertEqual(effect.size, (40, 30))

        # Closing the about box only hides it, as before the log-off.
        self.choose("About...")
        self.desktop.wait_for(lambda: any(w["visible"] == "1" for w in
                                          self.desktop.windows(self.kablam.pid, fx.MAIN_CLASS)),
                              10, "the about box")
        self.desktop.post(hwnd, WM_CLOSE)
        self.desktop.wait_for(lambda: not any(w["visible"] == "1" for w in
                                              self.desktop.windows(self.kablam.pid, fx.MAIN_CLASS)),
                              10, "the about box to hide")
        time.sleep(1.0)
        self.assertTrue(self.desktop.is_running(self.kablam.pid), "Kablam still runs")
        self.assertTrue(self.desktop.tray_icon_present(hwnd, TRAY_ICON_ID), "the icon is still there")

    def test_an_effect_window_closed_from_outside_lets_exit_complete(self):
        self.stage.add_skin(long_skin("Bomb"))
        self.start_kablam({"SkinL": "Bomb", "SkinR": "Bomb"})

        self.desktop.mouse_down(*PRESS_POINT)
        try:
            effect = fx.wait_for_effect(self.desktop, self.kablam.pid)[0]
        finally:
            self.desktop.mouse_up()
        self.desktop.post(effect["hwnd"], WM_CLOSE)
        self.desktop.wait_for(lambda: not self.desktop.windows(self.kablam.pid, fx.BOMB_CLASS), 10,
                              "the effect window to close")

        self.click_item("Exit")
        self.assertEqual(self.kablam.wait(15), 0, "Exit completes")


if __name__ == "__main__":
    e2e.main()
