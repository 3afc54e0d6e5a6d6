"""Kablam at other screen densities and on other monitors.

At 144 dots per inch (Wine's LogPixels) an effect appears at the cursor
half as large again in screen pixels as at 96, so it keeps its physical
size.

On two monitors side by side, the second left of the primary (negative
coordinates): an effect appears at the cursor there, and a wrapping effect
stays on the monitor it started on. Xvfb has one monitor only, so this part
runs an X server of its own, Xorg with the dummy driver, with two RandR
outputs on one wide screen, and a Wine prefix of its own, whose monitors
Wine reads from that server. Not in a virtual desktop (that is one monitor):
the fixture's plain windows cover both monitors, so that the clicks reach
Wine there. Skipped where Xorg or its dummy driver is not installed.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import effects_support as fx
import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here

DESKTOP_KEY = r"HKCU\Control Panel\Desktop"

XORG_DUMMY_DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so"
XORG_CONF = """\
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "Card0"
    Driver "dummy"
    VideoRam 64000
EndSection
Section "Monitor"
    Identifier "Monitor0"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
    Modeline "1024x768" 63.50 1024 1072 1176 1328 768 771 775 798 -hsync +vsync
    Modeline "800x600" 38.25 800 832 912 1024 600 603 607 624 -hsync +vsync
EndSection
Section "Screen"
    Identifier "Screen0"
    Device "Card0"
    Monitor "Monitor0"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1024x768" "800x600"
        Virtual 1824 768
    EndSubSection
EndSection
"""
# The X screen: the second monitor (800 x 600) at its left, the primary
# (1024 x 768) right of it. Wine puts the primary at 0,0, so the second
# monitor is (-800, 0) to (0, 600) in Windows coordinates.
SECOND_WIDTH = 800
SECOND_HEIGHT = 600
XRANDR_LAYOUT = [
    ["--addmode", "DUMMY1", "800x600"],
    ["--fb", "1824x768", "--output", "DUMMY0", "--mode", "1024x768", "--pos", "800x0", "--primary",
     "--output", "DUMMY1", "--mode", "800x600", "--pos", "0x0"],
    # A full query probes the outputs again; without it Wine, which reads
    # the server's current resources, saw the primary monitor alone.
    ["--query"],
]


def set_log_pixels(dpi):
    """Wine's screen density for programs started from now on; None removes
    the value (the default, 96)."""
    if dpi is None:
        args = ["wine", "reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f"]
    else:
        args = ["wine", "reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD",
                "/d", str(dpi), "/f"]
    subprocess.run(args, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, timeout=120)


class Density(e2e.DesktopTestCase):
    """Each density in a desktop of its own, opened after LogPixels is set."""

    BODY = (250, 40, 40)
    KEY = (20, 180, 90)

    def setUp(self):
        # No shared desktop: each test opens its own at its density.
        self.stage = e2e.Stage()
        self.addCleanup(self.stage.close)
        self.addCleanup(set_log_pixels, None)

    def run_at(self, dpi, point=(400, 300)):
        """Kablam in a new desktop at dpi: the effect window of a press at
        point, and a screenshot taken while it shows."""
        set_log_pixels(dpi)
        with e2e.Desktop() as desktop:
            skin = fx.make_skin("Density", down={
                "images": [fx.framed_image(40, 30, self.KEY, self.BODY, margin=1)],
                "frames": [(0, 255, 3000, 0, 0)],
            })
            self.stage.add_skin(skin)
            self.stage.write_settings({"SkinL": skin.name, "SkinR": skin.name})
            kablam = desktop.start(self.stage.exe)
            desktop.wait_for_window(fx.MAIN_CLASS, kablam.pid, timeout=60)
            time.sleep(1.0)
            desktop.mouse_down(*point)
            try:
                window = fx.wait_for_effect(desktop, kablam.pid)[0]
                time.sleep(0.3)
                shot = e2e.Desktop.screenshot(self.stage.path("shot-%d.png" % dpi))
                cursor = desktop.cursor()
            finally:
                desktop.mouse_up()
            desktop.end_programs()
        return window, shot, cursor

    def test_at_96_and_144_dpi_the_effect_is_at_the_cursor_in_its_physical_size(self):
        for dpi, size in ((96, (40, 30)), (144, (60, 45))):
            with self.subTest(dpi=dpi):
                window, shot, cursor = self.run_at(dpi)
                self.assertEqual((cursor.int("x"), cursor.int("y")), (400, 300))
                width, height = size
                left, top = 400 - width // 2, 300 - height // 2
                self.assertEqual(window.rect("rect"), (left, top, left + width, top + height))
                # The screen shows the image (a key-coloured rim of one image pixel
                # around the body) over the whole window, stretched,
                # and the desktop just outside it.
                inside = [(left + 3, top + 3), (400, 300), (left + width - 4, top + height - 4)]
                for x, y in inside:
                    self.assertEqual(e2e.Desktop.pixel(shot, x, y), self.BODY, (x, y))
                for x, y in [(left - 3, 300), (left + width + 2, 300), (400, top + height + 2)]:
                    self.assertNotEqual(e2e.Desktop.pixel(shot, x, y), self.BODY, (x, y))


class ScreenDesktop(e2e.Desktop):
    """Programs on the X screen itself, in Wine's default desktop: no
    virtual desktop window, every monitor of the X server is Wine's."""

    def __init__(self):  # pylint: disable=super-init-not-called
        # Not Desktop.__init__: that opens a virtual desktop.
        self.name = "Default"
        self.size = None
        self.probe = e2e.Probe(None)
        self._processes = []

    def close(self):
        self.end_programs()


def two_monitor_server_missing():
    if not shutil.which("Xorg") or not shutil.which("xrandr"):
        return "Xorg or xrandr is not installed"
    if not os.path.exists(XORG_DUMMY_DRIVER):
        return "the Xorg dummy driver is not installed (xserver-xorg-video-dummy)"
    return None


@unittest.skipIf(two_monitor_server_missing(), two_monitor_server_missing())
class TwoMonitors(unittest.TestCase):
    """An X server with two monitors and a Wine prefix for it, for the
    whole class."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="kablam-monitors-")
        cls.saved = {name: os.environ.get(name) for name in ("DISPLAY", "WINEPREFIX")}
        cls.xorg = None
        try:
            cls._start()
        except BaseException:
            cls._stop()
            raise

    @classmethod
    def _start(cls):
        conf = os.path.join(cls.folder, "xorg.conf")
        with open(conf, "w") as out:
            out.write(XORG_CONF)
        read, write = os.pipe()
        cls.xorg = subprocess.Popen(
            ["Xorg", "-config", conf, "-noreset", "-nolisten", "tcp", "-displayfd", str(write),
             "-logfile", os.path.join(cls.folder, "xorg.log")],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            stdin=subprocess.DEVNULL, start_new_session=True)
        os.close(write)
        with os.fdopen(read) as display:
            number = display.readline().strip()
        if not number:
            raise RuntimeError("Xorg did not start; see its log")
        os.environ["DISPLAY"] = ":" + number
        for args in XRANDR_LAYOUT:
            subprocess.run(["xrandr"] + args, check=True, timeout=30, stdout=subprocess.DEVNULL)
        os.environ["WINEPREFIX"] = os.path.join(cls.folder, "wineprefix")
        os.makedirs(os.environ["WINEPREFIX"])
        subprocess.run(["wineserver", "-p"], check=True, timeout=60)
        subprocess.run(["wineboot", "-i"], check=True, timeout=300, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        cls.screen = ScreenDesktop()
        cls.backdrop = cls.screen.start(e2e.Config.fixture, "backdrop")
        cls.screen.wait_for(lambda: len(cls.screen.windows(cls.backdrop.pid, "TFixtureBackdrop")) == 2,
                            60, "a backdrop window on each monitor")

    @classmethod
    def _stop(cls):
        if os.environ.get("WINEPREFIX") != cls.saved["WINEPREFIX"]:
            subprocess.run(["wineserver", "-k"], check=False, timeout=60)
        for name, value in cls.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        if cls.xorg is not None:
            os.killpg(cls.xorg.pid, signal.SIGTERM)
            try:
                cls.xorg.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(cls.xorg.pid, signal.SIGKILL)
                cls.xorg.wait()
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def tearDownClass(cls):
        cls._stop()

    def setUp(self):
        self.stage = e2e.Stage()
        self.addCleanup(self.stage.close)
        self.addCleanup(self.end_kablam)

    def end_kablam(self):
        self.screen.probe.kill_by_name("Kablam.exe")

    def start_kablam(self, skin):
        self.stage.add_skin(skin)
        self.stage.write_settings({"SkinL": skin.name, "SkinR": skin.name})
        kablam = self.screen.start(self.stage.exe)
        self.screen.wait_for_window(fx.MAIN_CLASS, kablam.pid, timeout=60)
        time.sleep(1.0)
        return kablam

    def test_the_second_monitor_lies_left_of_the_primary(self):
        backdrops = sorted(w.rect("rect") for w in self.screen.windows(self.backdrop.pid, "TFixtureBackdrop"))
        self.assertEqual(backdrops, [(-SECOND_WIDTH, 0, 0, SECOND_HEIGHT), (0, 0, 1024, 768)])

    def test_an_effect_on_the_second_monitor_is_at_the_cursor(self):
        body, key = (250, 40, 40), (20, 180, 90)
        skin = fx.make_skin("Second", down={
            "images": [fx.framed_image(40, 30, key, body, margin=1)],
            "frames": [(0, 255, 3000, 0, 0)],
        })
        kablam = self.start_kablam(skin)
        # X (400, 300) is Windows (-400, 300).
        self.screen.mouse_down(400, 300)
        try:
            window = fx.wait_for_effect(self.screen, kablam.pid)[0]
            time.sleep(0.3)
            shot = e2e.Desktop.screenshot(self.stage.path("second.png"))
            cursor = self.screen.cursor()
        finally:
            self.screen.mouse_up()
        self.assertEqual((cursor.int("x"), cursor.int("y")), (-400, 300))
        self.assertEqual(window.rect("rect"), (-420, 285, -380, 315))
        self.assertEqual(e2e.Desktop.pixel(shot, 400, 300), body)
        self.assertEqual(e2e.Desktop.pixel(shot, 383, 288), body)
        self.assertNotEqual(e2e.Desktop.pixel(shot, 378, 300), body)

    def follow_lefts(self, kablam, point, timeout=30):
        """Presses at point (X coordinates) and follows the effect windows to
        their end: every rectangle each one had."""
        self.screen.mouse_down(*point)
        try:
            first = fx.wait_for_effect(self.screen, kablam.pid)
        finally:
            self.screen.mouse_up()
        history, _ = fx.follow(self.screen, kablam.pid, timeout, first=first)
        return [[state.rect for state in states] for states in history.values()]

    def assert_stays_on_the_second_monitor(self, rects):
        for left, top, right, bottom in rects:
            width, height = right - left, bottom - top
            self.assertGreaterEqual(left, -SECOND_WIDTH - width - 20, rects)
            self.assertLessEqual(left, 20, rects)
            self.assertGreaterEqual(top, -height - 20, rects)
            self.assertLessEqual(top, SECOND_HEIGHT + 20, rects)

    def test_a_wrapping_effect_comes_back_on_its_own_monitor(self):
        # 50 pixels right at each step, slow enough for the probe to see
        # most steps: off the second monitor's right edge onto the primary
        # within 9 steps, then back at its left edge.
        skin = fx.make_skin("Wrap", down={
            "images": [fx.framed_image(40, 30, (20, 180, 90), (250, 40, 40), margin=1)],
            "frames": [(0, 255, 150, 0, 0)] + [(0, 255, 150, 50, 0)] * 24,
            "frame_options": {"WrapImage": "1"},
        })
        kablam = self.start_kablam(skin)
        (rects,) = self.follow_lefts(kablam, (400, 300))
        self.assert_stays_on_the_second_monitor(rects)
        lefts = [r[0] for r in rects]
        self.assertTrue(any(b < a for a, b in zip(lefts, lefts[1:])), "it wrapped: %s" % lefts)

    def test_the_shipped_leaves_stay_on_their_monitor(self):
        kablam = self.start_kablam(e2e.skingen.SKINS["Leaves"]())
        for _ in range(3):
            for rects in self.follow_lefts(kablam, (400, 300)):
                self.assert_stays_on_the_second_monitor(rects)


if __name__ == "__main__":
    e2e.main()
