"""Every shipped skin in the real program: Kablam started with the skin on
the button(s) it is offered for, a click there, and the effect windows that
its config.ini promises. One test per entry of the generator's SKINS, made
when this module loads, so a new skin is covered without a change here."""

import math
import os
import shutil
import tempfile
import time

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule as _acquire_environment, tearDownModule as _release_environment
import skingen

# xdotool's button numbers and the settings key of each side.
BUTTONS = (("ForL", "SkinL", 1), ("ForR", "SkinR", 3))

# A skin that starts its effects with chance p per click (Probability / 10000)
# gets n = ceil(ln(MISS_CHANCE) / ln(1 - p)) clicks: all n miss with chance
# (1 - p)^n, below one in a billion. p = 0.5 gives 30 clicks, p = 0.25 gives
# 73; a miss costs about 1.3 s, and on average 1 / p clicks are needed.
MISS_CHANCE = 1e-9

_generated = None


def setUpModule():  # noqa: N802 - unittest's name
    global _generated
    _acquire_environment()
    # The skins as the build writes them, once for the whole module.
    _generated = tempfile.mkdtemp(prefix="kablam-shipped-")
    if skingen.main([_generated]) != 0:
        raise AssertionError("skingen failed")


def tearDownModule():  # noqa: N802 - unittest's name
    try:
        if _generated:
            shutil.rmtree(_generated, ignore_errors=True)
    finally:
        _release_environment()


def clicks_for(probability):
    """Clicks after which a skin with this Probability (in 1/10000) has
    missed every time with a chance below MISS_CHANCE."""
    p = min(max(probability, 0), 10000) / 10000.0
    if p >= 1.0:
        return 1
    if p <= 0.0:
        raise AssertionError("Probability %d never starts an effect" % probability)
    return math.ceil(math.log(MISS_CHANCE) / math.log(1.0 - p))


def enabled(config, key):
    return config["DATA"].get(key, "0").strip() not in ("", "0")


def longest_script_seconds(frames):
    """The press script's length at its slowest: with ChangeSpeed every step
    takes 100 / factor times as long, and the factor can be as low as the
    lowest range size."""
    total_ms = sum(int(frames[str(i)].split(",")[2]) for i in range(int(frames["Num"])))
    slowest = 1.0
    if frames.get("ChangeSize", "0") != "0" and frames.get("ChangeSpeed", "0") != "0":
        sizes = [int(frames["Range%d" % i].split(",")[1]) for i in range(4) if "Range%d" % i in frames]
        slowest = 100.0 / max(10, min(sizes or [100]))
    return total_ms * slowest / 1000.0


class WindowWatch:
    """The probe's `watch` in the desktop: when the effect windows of one
    process show and go, seen every millisecond from inside Wine. It ends
    with the process it watches."""

    def __init__(self, desktop, pid, limit_seconds=600):
        self._run = e2e.BackgroundRun(desktop.probe, "watch", pid, fx.BOMB_CLASS, limit_seconds * 1000)
        try:
            if not self.wait_for(lambda records: records, 30):
                raise AssertionError("the window watch did not start")
            if self.records()[0].kind != "watching":
                raise AssertionError("window watch: %s" % self.records())
        except BaseException:
            self.close()
            raise

    def records(self):
        """What it saw so far: `watching`, then `shown` and `gone` records."""
        return self._run.records()

    def wait_for(self, find, timeout):
        """Polls find(records) until it returns something true; returns
        that, or None when the time is up."""
        deadline = time.monotonic() + timeout
        while True:
            found = find(self.records())
            if found or time.monotonic() > deadline:
                return found
            time.sleep(0.01)

    def close(self):
        """Waits a little for the watch to end with its process, else ends it."""
        self._run.close(5)


def shown_after(records, first, exclude=()):
    """The hwnd of the first window shown from record `first` on that is not excluded."""
    return next((r["hwnd"] for r in records[first:] if r.kind == "shown" and r["hwnd"] not in exclude), None)


def gone(records, hwnd, first=0):
    return any(r.kind == "gone" and r["hwnd"] == hwnd for r in records[first:])


class ShippedSkin(e2e.DesktopTestCase):
    """Kablam with one shipped skin; the tests are added per skin below."""

    point = (512, 360)
    # An effect window shows one or two 25 ms polls after its click; these
    # waits leave room for a busy machine. A skin that may miss by chance
    # waits less per click, as it clicks again.
    show_seconds = 3.0
    miss_seconds = 1.0

    def start_with(self, name):
        config = skingen.SKINS[name]().config
        shutil.copytree(os.path.join(_generated, name), os.path.join(self.stage.skin_dir, name))
        settings = {}
        for offered, key, _ in BUTTONS:
            settings[key] = name if enabled(config, offered) else ""
        self.stage.write_settings(settings)
        self.kablam = self.desktop.start(self.stage.exe)
        self.desktop.wait_for_window(fx.MAIN_CLASS, self.kablam.pid, timeout=60)
        self.watch = WindowWatch(self.desktop, self.kablam.pid)
        self.addCleanup(self.watch.close)
        self.addCleanup(self.desktop.end_programs)  # first: the watch then ends with Kablam
        time.sleep(1.0)  # the skins are loaded and the watcher has seen the buttons up
        self.assert_no_error_box()
        return config

    def assert_no_error_box(self):
        self.assertEqual(self.desktop.boxes(self.kablam.pid), [], "an error box")
        self.assertTrue(self.desktop.is_running(self.kablam.pid), "Kablam ended")

    def check_skin(self, name):
        config = self.start_with(name)
        frames = config.get("FRAME_DOWN", {})
        held = enabled(config, "Enable_Down") and int(frames.get("EndAction", "0")) >= 1
        attempts = clicks_for(int(config["DATA"].get("Probability", "10000")))
        for offered, _, button in BUTTONS:
            if not enabled(config, offered):
                continue
            with self.subTest(button=button):
                # A held effect is held well past its script at the slowest:
                # only the hold keeps its window.
                self.click_until_effect(config, button, attempts,
                                        longest_script_seconds(frames) + 0.8 if held else None)
                everything_gone = self.watch.wait_for(
                    lambda records: all(gone(records, r["hwnd"]) for r in records if r.kind == "shown"), 10)
                self.assertTrue(everything_gone, "every effect window ends")
                self.assert_no_error_box()

    def click_until_effect(self, config, button, attempts, held_seconds):
        """Clicks until the skin's effects start, at most `attempts` times:
        the press window shows while the button is down, the release window
        after the release. With held_seconds, the press is held that long,
        its window stays all the while and goes after the release."""
        has_press = enabled(config, "Enable_Down")
        has_release = enabled(config, "Enable_Up")
        first_show = self.show_seconds if attempts == 1 else self.miss_seconds
        for _ in range(attempts):
            time.sleep(0.1)  # the button is seen up between two clicks
            first = len(self.watch.records())
            press = None
            self.desktop.mouse_down(*self.point, button=button)
            try:
                if has_press:
                    press = self.watch.wait_for(lambda records: shown_after(records, first), first_show)
                    if press is None:
                        continue  # the probability gate said no
                time.sleep(held_seconds or 0.3)
                if held_seconds:
                    self.assertFalse(gone(self.watch.records(), press, first), "the held press window stays")
            finally:
                self.desktop.mouse_up(button)
            if has_release:
                # Seen the press, the gate has said yes to its release too.
                release = self.watch.wait_for(lambda records: shown_after(records, first, {press}),
                                              self.show_seconds if press else first_show)
                if press is None and release is None:
                    continue  # nothing to see of the press, and the gate said no
                self.assertIsNotNone(release, "the release effect window")
            if held_seconds:
                self.assertTrue(self.watch.wait_for(lambda records: gone(records, press, first), 5),
                                "the held press window goes after the release")
            return
        self.fail("no effect in %d clicks" % attempts)


def _add_test(name):
    def test(self):
        self.check_skin(name)

    test.__name__ = "test_" + "".join(c if c.isalnum() else "_" for c in name.lower())
    test.__doc__ = "Skin %s: its effects show on a click, with no error box." % name
    setattr(ShippedSkin, test.__name__, test)


for _name in skingen.SKINS:
    _add_test(_name)


if __name__ == "__main__":
    e2e.main()
