"""The skin author's guide (docs/skins.md) against the real program: the
worked example's config.ini, taken from the guide as it stands, loads and
runs; each way of breaking it that the guide names shows the error text the
guide promises."""

import math
import os
import re
import time

import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here

GUIDE = os.path.join(e2e.SOURCE_DIR, "docs", "skins.md")
START_TIMEOUT = 30
MAGENTA = (255, 0, 255)


def example_config():
    """The first ini block of the guide: the worked example."""
    with open(GUIDE, encoding="utf-8") as guide:
        match = re.search(r"```ini\n(.*?)```", guide.read(), re.S)
    if not match:
        raise AssertionError("docs/skins.md has no ini example")
    return match.group(1)


def ball(size, colour):
    """A disc on a magenta background: the corner pixel is the key colour."""
    rgb = bytearray()
    centre = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            inside = math.hypot(x - centre, y - centre) < size * 0.4
            rgb += bytes(colour if inside else MAGENTA)
    return e2e.skinformats.encode_bmp24(size, size, bytes(rgb))


def tone(seconds, hertz):
    count = int(22050 * seconds)
    return e2e.skinformats.encode_wav_pcm16(
        [0.3 * math.sin(2 * math.pi * hertz * i / 22050) for i in range(count)])


class WorkedExample(e2e.DesktopTestCase):
    def write_skin(self, config):
        folder = os.path.join(self.stage.skin_dir, "Glow")
        os.makedirs(folder)
        files = {
            "ball_red0.bmp": ball(64, (255, 40, 40)), "ball_red1.bmp": ball(64, (255, 120, 120)),
            "ball_blue0.bmp": ball(64, (40, 40, 255)), "ball_blue1.bmp": ball(64, (120, 120, 255)),
            "puff_red.bmp": ball(48, (200, 90, 90)), "puff_blue.bmp": ball(48, (90, 90, 200)),
            "hum.wav": tone(0.5, 220), "pop.wav": tone(0.1, 880),
        }
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)
        with open(os.path.join(folder, "config.ini"), "wb") as out:
            out.write(config.replace("\n", "\r\n").encode("ascii"))
        self.stage.write_settings({"SkinL": "Glow", "SkinR": ""})

    def changed(self, old, new):
        config = example_config()
        self.assertEqual(config.count(old), 1, "the example no longer holds %r" % old)
        return config.replace(old, new)

    def test_the_example_loads_and_runs(self):
        self.write_skin(example_config())
        process = self.desktop.start(self.stage.exe)
        self.desktop.wait_for_window("TKablamWindow", process.pid, START_TIMEOUT)
        time.sleep(2)
        self.assertTrue(self.desktop.is_running(process.pid))
        self.assertEqual(self.desktop.boxes(), [])

    def test_each_named_mistake_shows_its_message(self):
        cases = [
            ("LoopIndex=1\nPattern=2", "LoopIndex=1\nPattern=3",
             "[FRAME_DOWN] 1=1, ...\n\nInvalid Index 1"),
            ("Pattern=2\nInheritSize=1", "Pattern=1\nInheritSize=1", "Pattern not match"),
            ("LoopIndex=1", "LoopIndex=3", "[FRAME_DOWN] LoopIndex"),
            ("0=0,255,40,0,0", "0=0,255,40,0", "[FRAME_DOWN] 0"),
        ]
        for old, new, detail in cases:
            with self.subTest(new=new):
                self.stage = e2e.Stage()
                self.addCleanup(self.stage.close)
                self.write_skin(self.changed(old, new))
                process = self.desktop.start(self.stage.exe)
                box = self.desktop.wait_for_box(process.pid, START_TIMEOUT)
                self.assertEqual(box["text"], "Invalid config parameter\n" + detail)
                self.desktop.press(box)
                self.assertEqual(process.wait(10), 0)


if __name__ == "__main__":
    e2e.main()
