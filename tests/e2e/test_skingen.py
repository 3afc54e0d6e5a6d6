"""The skin generator and its file writers: what they write must be what
Windows reads (LoadImage for BMP, GDI+ for PNG) and what the skin format
asks for."""

import array
import os
import shutil
import tempfile
import unittest
import wave

import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here

fmt = e2e.skinformats

KEY = 0xFF00FF  # magenta as a COLORREF (0x00BBGGRR)
PIXEL_FORMAT_32BPP_ARGB = 0x0026200A


class Folder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kablam-skingen-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def write(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as out:
            out.write(data)
        return path


class Writers(Folder):
    def test_bmp_rows_are_padded_and_stored_bottom_up(self):
        # 5 pixels wide: 15 bytes a row, padded to 16.
        width, height = 5, 3
        rgb = bytearray()
        for y in range(height):
            for x in range(width):
                rgb += bytes((x * 50, y * 100, 7))
        data = fmt.encode_bmp24(width, height, bytes(rgb))
        self.assertEqual(len(data), 14 + 40 + 16 * height)
        self.assertEqual(fmt.decode_bmp24(data), (width, height, bytes(rgb)))

        seen = e2e.Probe().image(self.write("odd.bmp", data))["bitmap"]
        self.assertEqual((seen.int("width"), seen.int("height"), seen.int("bits")), (5, 3, 24))
        self.assertEqual(seen.int("corner"), 0x070000)  # (0, 0, 7) as 0x00BBGGRR
        self.assertEqual(seen.int("centre"), 0x076464)  # pixel (2, 1): (100, 100, 7)

    def test_png_keeps_straight_alpha_for_gdiplus(self):
        rgba = bytes((255, 128, 0, 0)) * 2 + bytes((255, 128, 0, 128)) * 2 + bytes((10, 20, 30, 255)) * 5
        seen = e2e.Probe().image(self.write("a.png", fmt.encode_png_rgba(3, 3, rgba)))["gdiplus"]
        self.assertEqual(seen["loaded"], "1")
        self.assertEqual((seen.int("width"), seen.int("height")), (3, 3))
        self.assertEqual(seen.int("format"), PIXEL_FORMAT_32BPP_ARGB)
        self.assertEqual(seen.int("corner") >> 24, 0)  # fully transparent
        self.assertEqual(seen.int("centre"), 0xFF0A141E)  # pixel (1, 1): opaque (10, 20, 30)

    def test_wav_header_and_clipping(self):
        data = fmt.encode_wav_pcm16([0.0, 0.5, -0.5, 2.0, -2.0], rate=22050)
        with wave.open(self.write("t.wav", data), "rb") as w:
            self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()),
                             (1, 2, 22050, 5))
            samples = array.array("h", w.readframes(5))
        self.assertEqual(list(samples), [0, 16384, -16384, 32767, -32767])

    def test_ini_keeps_order_and_uses_crlf(self):
        text = fmt.encode_ini({"DATA": {"Name": "x", "ForL": "1"}, "FRAME_UP": {"0": "0,255,60,0,-2"}})
        self.assertEqual(text, b"[DATA]\r\nName=x\r\nForL=1\r\n\r\n[FRAME_UP]\r\n0=0,255,60,0,-2\r\n")

    def test_keyed_picture_never_uses_the_key_for_a_drawn_pixel(self):
        picture = fmt.Picture(4, 1)
        for x in range(4):
            picture.blend(x, 0, (255, 0, 255), 1.0)  # drawn in exactly the key colour
        rgb = picture.to_keyed_rgb(matte=(0, 0, 0))
        self.assertEqual(rgb[0:3], bytes(fmt.KEY_COLOUR))  # (0, 0) is the key by rule
        for x in range(1, 4):
            self.assertNotEqual(rgb[x * 3:x * 3 + 3], bytes(fmt.KEY_COLOUR))


class DefaultSkin(Folder):
    def setUp(self):
        super().setUp()
        self.assertEqual(e2e.skingen.main([self.folder]), 0)
        self.skin_dir = os.path.join(self.folder, "Bomb")
        self.skin = e2e.skingen.make_bomb()

    def test_output_is_the_same_on_every_run(self):
        again = e2e.skingen.make_bomb()
        self.assertEqual(sorted(os.listdir(self.skin_dir)), sorted(list(again.files) + ["config.ini"]))
        for name, data in again.files.items():
            with open(os.path.join(self.skin_dir, name), "rb") as f:
                self.assertEqual(f.read(), data, name)

    def test_config_names_the_skin_and_every_file_it_uses(self):
        config = self.skin.config
        data = config["DATA"]
        for key, value in {"Name": "Bomb", "ForL": "1", "ForR": "1", "Enable_Down": "1", "Enable_Up": "1"}.items():
            self.assertEqual(data[key], value, key)
        for suffix in ("_DOWN", "_UP"):
            images = config["IMAGE" + suffix]
            count = int(images["Num"])
            self.assertTrue(1 <= count <= 2048)
            for index in range(count):
                self.assertTrue(os.path.isfile(os.path.join(self.skin_dir, images[str(index)])))
            sound = config["SOUND" + suffix]
            if sound["Play"] != "0":
                self.assertTrue(os.path.isfile(os.path.join(self.skin_dir, sound["WavFile"])))
            frames = config["FRAME" + suffix]
            steps = int(frames["Num"])
            for index in range(steps):
                items = [int(item) for item in frames[str(index)].split(",")]
                self.assertEqual(len(items), 5)
                image, alpha, time_ms = items[:3]
                # A step's image must exist and lie below the step count.
                self.assertTrue(0 <= image < min(steps, count), frames[str(index)])
                self.assertTrue(0 <= alpha <= 255 and 2 <= time_ms <= 5000, frames[str(index)])

    def test_images_load_in_windows_with_the_key_colour_in_the_corner(self):
        probe = e2e.Probe()
        for suffix, size in (("_DOWN", 96), ("_UP", 64)):
            images = self.skin.config["IMAGE" + suffix]
            for index in range(int(images["Num"])):
                seen = probe.image(os.path.join(self.skin_dir, images[str(index)]))["bitmap"]
                self.assertEqual(seen["loaded"], "1")
                self.assertEqual((seen.int("width"), seen.int("height"), seen.int("bits")), (size, size, 24))
                self.assertEqual(seen.int("corner"), KEY)
                self.assertNotEqual(seen.int("centre"), KEY)

    def test_sounds_are_22khz_mono_16bit_without_clicks(self):
        for name in ("bomb.wav", "puff.wav"):
            with wave.open(os.path.join(self.skin_dir, name), "rb") as w:
                self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate()), (1, 2, 22050))
                samples = array.array("h", w.readframes(w.getnframes()))
            peak = max(abs(s) for s in samples) / 32768
            self.assertTrue(0.3 < peak < 0.95, "%s peak %.2f" % (name, peak))
            # No click: it starts and ends at zero, rises over a ramp rather
            # than at once, and has died away before its end.
            edge = 22  # 1 ms
            self.assertEqual(samples[0], 0, name)
            self.assertEqual(samples[-1], 0, name)
            self.assertLess(max(abs(s) for s in samples[:edge]) / 32768, peak / 2, name)
            self.assertLess(max(abs(s) for s in samples[-edge:]) / 32768, 0.02, name)

    def test_alpha_set_loads_in_gdiplus(self):
        skin = e2e.skingen.make_bomb(aero=True)
        folder = os.path.join(self.folder, "Aero")
        skin.write(folder)
        self.assertEqual(skin.config["DATA"]["Aero"], "1")
        images = skin.config["IMAGE_DOWN"]
        seen = e2e.Probe().image(os.path.join(folder, images["Aero0"]))["gdiplus"]
        self.assertEqual(seen["loaded"], "1")
        self.assertEqual((seen.int("width"), seen.int("height")), (96, 96))
        self.assertEqual(seen.int("corner") >> 24, 0)
        self.assertEqual(seen.int("centre") >> 24, 255)


if __name__ == "__main__":
    e2e.main()
