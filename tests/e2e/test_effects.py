"""Effects end to end: a held press on the Wine desktop starts an effect
window that Kablam places, sizes, keys and steps exactly as its skin says,
the screen shows its pixels, held effects wait for the release, and the
sounds are heard in the recording of the null sink."""

import time

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here
import skingen


class EffectTestCase(e2e.DesktopTestCase):
    """Kablam in a fresh desktop with one test skin on both buttons."""

    def start_kablam(self, skin, settings=None):
        self.stage.add_skin(skin)
        data = {"SkinL": skin.name, "SkinR": skin.name}
        data.update(settings or {})
        self.stage.write_settings(data)
        self.kablam = self.desktop.start(self.stage.exe)
        self.main = self.desktop.wait_for_window(fx.MAIN_CLASS, self.kablam.pid, timeout=60)
        time.sleep(1.0)  # the skins are loaded and the watcher has seen the buttons up

    def press_and_wait_for_effect(self, point, release=True):
        """A press held until its effect window shows; returns the window."""
        self.desktop.mouse_down(*point)
        try:
            return fx.wait_for_effect(self.desktop, self.kablam.pid)[0]
        finally:
            if release:
                self.desktop.mouse_up()


class PressEffectWindow(EffectTestCase):

    def test_window_is_placed_sized_keyed_and_steps_through_its_script(self):
        key = (20, 180, 90)
        first = fx.framed_image(40, 30, key, (250, 40, 40))
        # A later image of another size and key: the window keeps the first's.
        other = fx.framed_image(50, 50, (0, 0, 255), (40, 40, 250))
        skin = fx.make_skin("Geometry", down={
            "images": [first, other],
            "image_options": {"ImageScale": "150"},
            "frames": [(0, 200, 1500, 0, 0), (1, 120, 1500, 40, 20), (0, 60, 1500, -10, 0)],
            # One size range of width 1: the size factor is exactly 50.
            "frame_options": {"AdjustX": "10", "AdjustY": "-6", "ChangeSize": "1", "Range0": "100,50,1"},
        })
        self.start_kablam(skin, {"ImageSize": "200"})

        window = self.press_and_wait_for_effect((400, 300))
        history, _ = fx.follow(self.desktop, self.kablam.pid, timeout=20, first=[window])

        # 40 x 30 image x 150 % scale x 200 % image size / factor 50; the
        # offset (10, -6) scales alike: centre (400 + 60, 300 - 36).
        width, height = 40 * 150 * 200 // 50 // 100, 30 * 150 * 200 // 50 // 100
        self.assertEqual((width, height), (240, 180))
        centre = (460, 264)
        start = (centre[0] - width // 2, centre[1] - height // 2,
                 centre[0] + width // 2, centre[1] + height // 2)

        def moved(dx, dy):
            return (start[0] + dx, start[1] + dy, start[2] + dx, start[3] + dy)

        self.assertEqual(list(history), [window["hwnd"]], "one effect window, and it ended")
        looks = [state.look() for state in history[window["hwnd"]]]
        self.assertEqual(looks, [(start, 200), (moved(40, 20), 120), (moved(30, 20), 60)])

        self.assertEqual(window["class"], fx.BOMB_CLASS)
        self.assertEqual(window["caption"], "BombWindow")
        self.assertEqual(window["owner"], self.main["hwnd"])
        style = window.int("style")
        self.assertTrue(style & fx.WS_POPUP)
        self.assertFalse(style & fx.WS_CAPTION)
        self.assertEqual(window.int("exstyle") & fx.EFFECT_EXSTYLE, fx.EFFECT_EXSTYLE)
        self.assertEqual(window.int("lwa_key"), fx.colorref(key))
        self.assertEqual(window.int("lwa_flags"), e2e.LWA_COLORKEY | e2e.LWA_ALPHA)
        self.assertEqual(window.rect("client"), window.rect("rect"))
        self.assertEqual(fx.effect_windows(self.desktop, self.kablam.pid), [])

    def test_screen_shows_the_image_and_the_desktop_where_the_key_is(self):
        key = (30, 60, 90)

        def pixel(x, y):
            if x < 2 or y < 2 or (x + y) % 5 == 0:
                return key
            return (10 * x, 200 - 8 * y, 120 + (x * y) % 100)

        image = fx.Image(24, 16, pixel)
        skin = fx.make_skin("Pixels", down={"images": [image], "frames": [(0, 255, 6000, 0, 0)]})
        self.start_kablam(skin, {"ImageSize": "200"})
        before = self.desktop.screenshot(self.stage.path("before.png"))

        window = self.press_and_wait_for_effect((300, 250))
        self.desktop.move_mouse(900, 100)  # the cursor away from the picture
        time.sleep(0.5)
        after = self.desktop.screenshot(self.stage.path("after.png"))
        self.assertTrue(fx.effect_windows(self.desktop, self.kablam.pid), "still on screen")

        rect = window.rect("rect")
        self.assertEqual(rect, (300 - 24, 250 - 16, 300 + 24, 250 + 16))
        margin = (rect[0] - 4, rect[1] - 4, rect[2] + 4, rect[3] + 4)
        desktop_pixels = fx.screen_region(before, margin)
        shown = fx.screen_region(after, margin)
        wrong = []
        for y in range(margin[3] - margin[1]):
            for x in range(margin[2] - margin[0]):
                wx, wy = x - 4, y - 4
                inside = 0 <= wx < 48 and 0 <= wy < 32
                # Doubled without smoothing: each image pixel is a 2 x 2 block.
                source = image.at(wx // 2, wy // 2) if inside else key
                expected = desktop_pixels[y][x] if source == key else source
                if shown[y][x] != expected:
                    wrong.append(((margin[0] + x, margin[1] + y), shown[y][x], expected))
        self.assertEqual(wrong[:10], [], "%d pixels differ" % len(wrong))


class HeldPressAndRelease(EffectTestCase):

    def run_hold(self, initial_pos, press_frames, chase_to=None):
        """Holds a press past its script, releases it, and returns the press
        window's first and last states and the release window's first.

        With chase_to, the press effect follows the cursor, which moves there
        while the button is held."""
        press_options = {"AdjustX": "20", "AdjustY": "10", "EndAction": "1"}
        if chase_to:
            press_options["ChaseCursor"] = "1"
        skin = fx.make_skin("Hold%d" % initial_pos, down={
            "images": [fx.framed_image(40, 40, (0, 0, 0), (255, 255, 0))],
            "frames": press_frames,
            "frame_options": press_options,
        }, up={
            "images": [fx.framed_image(60, 20, (0, 0, 0), (0, 255, 255))],
            "frames": [(0, 255, 3000, 0, 0)],
            "frame_options": {"InitialPos": str(initial_pos), "AdjustX": "-5", "AdjustY": "7"},
        })
        self.start_kablam(skin)

        press = self.press_and_wait_for_effect((300, 300), release=False)
        try:
            if chase_to:
                self.desktop.move_mouse(*chase_to)
            time.sleep(sum(frame[2] for frame in press_frames) / 1000 + 1.5)  # well past its last step
            held = [w for w in fx.effect_windows(self.desktop, self.kablam.pid) if w["hwnd"] == press["hwnd"]]
            self.assertEqual(len(held), 1, "the press window holds until the release")
            self.assertEqual(fx.WindowState(held[0], 0).size, (40, 40))
        finally:
            self.desktop.mouse_up()

        def release_window():
            windows = fx.effect_windows(self.desktop, self.kablam.pid)
            if any(w["hwnd"] == press["hwnd"] for w in windows):
                return None
            return next((w for w in windows if w["hwnd"] != press["hwnd"]), None)

        # Held for ever otherwise, the press window ends at its next tick.
        release = self.desktop.wait_for(release_window, 3, "the press window gone, the release window up")
        return fx.WindowState(press, 0), fx.WindowState(held[0], 0), fx.WindowState(release, 0)

    def test_release_starts_where_the_press_effect_started(self):
        # The held last step moves, so the press window is elsewhere by then.
        # Step 0 lasts long enough for the first look to see it on a loaded machine.
        start, held, release = self.run_hold(1, [(0, 255, 1500, 0, 0), (0, 255, 300, 12, 0)])
        self.assertEqual(start.centre, (320, 310))  # the press point + (20, 10)
        self.assertNotEqual(held.centre, start.centre)
        self.assertEqual(release.size, (60, 20))
        self.assertEqual(release.centre, (320 - 5, 310 + 7))

    def test_release_starts_at_the_moved_centre_of_the_press_window(self):
        start, held, release = self.run_hold(2, [(0, 255, 1500, 0, 0), (0, 255, 300, 30, 0),
                                                 (0, 255, 300, 0, 25), (0, 255, 300, 0, 0)])
        self.assertEqual(start.centre, (320, 310))
        self.assertEqual(held.centre, (350, 335))
        self.assertEqual(release.size, (60, 20))
        self.assertEqual(release.centre, (350 - 5, 335 + 7))

    def test_release_starts_where_the_cursor_dragged_a_chasing_press_window(self):
        # No scripted movement at all: only the cursor moves the press window.
        start, held, release = self.run_hold(2, [(0, 255, 300, 0, 0), (0, 255, 300, 0, 0)],
                                             chase_to=(420, 360))
        self.assertEqual(start.centre, (320, 310))
        self.assertEqual(held.centre, (440, 370))
        self.assertEqual(release.centre, (440 - 5, 370 + 7))


class Sounds(EffectTestCase):

    def record(self, actions, seconds_after):
        """Runs actions(timeline) while recording; returns (levels, timeline)."""
        path = self.stage.path("rec.wav")
        timeline = fx.Timeline()
        with e2e.Recorder(path) as recorder:
            # Marks count from the recording's first sample, however late
            # the recorder started on a loaded machine.
            timeline.start = recorder.started
            time.sleep(0.5)
            actions(timeline)
            time.sleep(seconds_after)
        return e2e.audio_levels(path), timeline

    def test_looping_press_sound_lasts_while_held_and_stops_at_release(self):
        skin = fx.make_skin("Loop", down={
            "images": [fx.framed_image(32, 32, (0, 0, 0), (255, 128, 0))],
            "frames": [(0, 255, 200, 0, 0)],
            "frame_options": {"EndAction": "1"},
            "sound": fx.tone(0.25),
            "loop": True,
        })
        self.start_kablam(skin, {"Volume": "0"})

        def hold(timeline):
            timeline.mark("press")
            self.press_and_wait_for_effect((500, 400), release=False)
            time.sleep(2.5)
            timeline.mark("release")
            self.desktop.mouse_up()

        levels, timeline = self.record(hold, seconds_after=2.0)
        # The margins cover the audio path's latency.
        before = fx.loudness_between(levels, 0.1, timeline["press"] - 0.2)
        held = fx.loudness_between(levels, timeline["press"] + 0.8, timeline["release"] - 0.4)
        after = fx.loudness_between(levels, timeline["release"] + 0.8, levels["seconds"] - 0.1)
        self.assertTrue(before and held and after, (len(before), len(held), len(after)))
        self.assertLess(max(before), 0.002, "silence before the press")
        # Several times the 0.25 s tone: only a loop fills it.
        self.assertGreater(min(held), 0.02, "the tone all the while the button is held")
        self.assertLess(max(after), 0.002, "silence after the release")

    def test_click_with_the_default_skin_is_heard(self):
        self.stage.add_skin(skingen.make_bomb())
        self.kablam = self.desktop.start(self.stage.exe)  # no settings: skin Bomb, volume -3000
        self.main = self.desktop.wait_for_window(fx.MAIN_CLASS, self.kablam.pid, timeout=60)
        time.sleep(1.0)

        def click(timeline):
            timeline.mark("press")
            self.press_and_wait_for_effect((500, 400))

        levels, timeline = self.record(click, seconds_after=2.0)
        before = fx.loudness_between(levels, 0.1, timeline["press"] - 0.2)
        after = fx.loudness_between(levels, timeline["press"], levels["seconds"])
        self.assertLess(max(before), 0.001, "silence before the click")
        self.assertGreater(max(after), 0.003, "the bang, 30 dB down")
        self.assertGreater(levels["peak"], 0.01)


if __name__ == "__main__":
    e2e.main()
