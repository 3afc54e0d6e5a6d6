"""The skin generator and its file writers: what they write must be what
Windows reads (LoadImage for BMP, GDI+ for PNG) and what the skin format
asks for."""

import array
import io
import os
import shutil
import subprocess
import tempfile
import unittest
import wave

import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here
import contact_sheet  # noqa: E402 - found through the harness's tools path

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

    def test_png_reader_undoes_every_row_filter(self):
        # ImageMagick picks a filter per row; a gradient with alpha and a
        # noisy picture bring out all five.
        for picture, recipe in (("a.png", ["-size", "37x21", "gradient:red-blue", "-alpha", "set", "-channel", "A",
                                            "-fx", "i/w"]),
                                ("b.png", ["-size", "23x17", "plasma:fractal", "-seed", "5"])):
            path = os.path.join(self.folder, picture)
            subprocess.run(["convert"] + recipe + ["-depth", "8", "PNG32:" + path], check=True, timeout=60)
            rgba = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True, capture_output=True,
                                  timeout=60).stdout
            with open(path, "rb") as f:
                width, height, pixels = fmt.decode_png_rgba(f.read())
            self.assertEqual((width * height * 4, pixels), (len(rgba), rgba), picture)
        rgba = bytes((i * 37) % 256 for i in range(5 * 3 * 4))
        self.assertEqual(fmt.decode_png_rgba(fmt.encode_png_rgba(5, 3, rgba)), (5, 3, rgba))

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


def phase_suffixes(config):
    """The suffixes of the phases a skin's config.ini enables."""
    data = config["DATA"]
    return [suffix for suffix, key in (("_DOWN", "Enable_Down"), ("_UP", "Enable_Up")) if data.get(key, "0") != "0"]


def referenced_files(config):
    """{file name: kind} of every file an enabled phase names: "bmp", "png" or "wav"."""
    files = {}
    aero = config["DATA"].get("Aero", "0") != "0"
    for suffix in phase_suffixes(config):
        images = config["IMAGE" + suffix]
        for index in range(int(images["Num"])):
            files[images[str(index)]] = "bmp"
            if aero:
                files[images["Aero%d" % index]] = "png"
        sound = config["SOUND" + suffix]
        if sound.get("Play", "0") != "0":
            files[sound["WavFile"]] = "wav"
    return files


class ShippedSkins(unittest.TestCase):
    """Every skin of the generator's SKINS, written once into a folder as the
    build writes them: what Windows and the skin format ask of its files.
    A skin added to SKINS is checked here without a change."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="kablam-skingen-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, True)
        if e2e.skingen.main([cls.folder]) != 0:
            raise AssertionError("skingen failed")
        cls.skins = {name: make() for name, make in e2e.skingen.SKINS.items()}

    def each_file(self, kind):
        """(skin name, path) of every file of the given kind the skins use."""
        for name, skin in self.skins.items():
            for relative, file_kind in referenced_files(skin.config).items():
                if file_kind == kind:
                    yield name, os.path.join(self.folder, name, *relative.replace("\\", "/").split("/"))

    def test_output_is_the_same_on_every_run(self):
        for name, make in e2e.skingen.SKINS.items():
            again = make()
            folder = os.path.join(self.folder, name)
            written = sorted(os.path.relpath(os.path.join(top, f), folder).replace(os.sep, "/")
                             for top, _, files in os.walk(folder) for f in files)
            self.assertEqual(written, sorted(list(again.files) + ["config.ini"]), name)
            for relative, data in list(again.files.items()) + [("config.ini", fmt.encode_ini(again.config))]:
                with open(os.path.join(folder, *relative.split("/")), "rb") as f:
                    self.assertEqual(f.read(), data, "%s/%s" % (name, relative))

    def test_config_is_valid_and_names_every_file_it_ships(self):
        self.assertEqual(list(self.skins)[0], "Bomb", "the first entry is the default skin")
        for name, skin in self.skins.items():
            config = skin.config
            data = config["DATA"]
            self.assertTrue(data.get("Name"), "%s: an empty Name hides it from the menu" % name)
            self.assertTrue(data.get("ForL", "0") != "0" or data.get("ForR", "0") != "0", name)
            self.assertTrue(phase_suffixes(config), "%s enables no phase" % name)
            for suffix in phase_suffixes(config):
                where = name + suffix
                count = int(config["IMAGE" + suffix]["Num"])
                self.assertTrue(1 <= count <= 2048, where)
                frames = config["FRAME" + suffix]
                steps = int(frames["Num"])
                self.assertTrue(1 <= steps <= 2048, where)
                largest = 0
                for index in range(steps):
                    items = [int(item) for item in frames[str(index)].split(",")]
                    self.assertEqual(len(items), 5, "%s step %d" % (where, index))
                    image, alpha, time_ms = items[:3]
                    # A step's image lies below the step count, and exists.
                    self.assertTrue(0 <= image < min(steps, count), "%s step %d" % (where, index))
                    self.assertTrue(0 <= alpha <= 255 and 2 <= time_ms <= 5000, "%s step %d" % (where, index))
                    largest = max(largest, image)
                pattern = max(1, int(frames.get("Pattern", "1")))
                self.assertLessEqual((largest + 1) * pattern, count, where)
                self.assertEqual(count % pattern, 0, where)
                self.assertLess(int(data.get("SeqPtnLoopIndex", "0")), pattern, where)
            # Every file it names is written, and nothing else is.
            used = set(referenced_files(config))
            self.assertEqual(used, set(skin.files), name)
            for relative in used:
                self.assertTrue(os.path.isfile(os.path.join(self.folder, name, *relative.split("/"))),
                                "%s/%s" % (name, relative))

    def test_bitmaps_load_in_windows_with_the_key_colour_in_the_corner(self):
        paths = [path for _, path in self.each_file("bmp")]
        centres_shown = {}
        for path, shown in zip(paths, e2e.Probe().images(paths)):
            with open(path, "rb") as f:
                width, height, rgb = fmt.decode_bmp24(f.read())
            key = tuple(rgb[0:3])
            pixels = [tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)]
            centre = pixels[(height // 2) * width + width // 2]
            self.assertTrue(any(p != key for p in pixels), "%s draws nothing" % path)
            seen = shown["bitmap"]
            self.assertEqual(seen["loaded"], "1", path)
            self.assertEqual((seen.int("width"), seen.int("height"), seen.int("bits")), (width, height, 24), path)
            self.assertEqual(seen.int("corner"), KEY, path)
            self.assertEqual(seen.int("centre"), centre[0] | centre[1] << 8 | centre[2] << 16, path)
            folder = os.path.dirname(path)
            centres_shown[folder] = centres_shown.get(folder, False) or seen.int("centre") != KEY
        # The effect is centred on the cursor: something is seen there. (A
        # ring may leave its middle clear in some frames, not in all.)
        for folder, shown in centres_shown.items():
            self.assertTrue(shown, "%s: no image shows anything at its centre" % folder)

    def test_alpha_images_load_in_gdiplus_with_a_transparent_corner(self):
        pairs = []  # (keyed bitmap, its alpha image)
        for name, skin in self.skins.items():
            config = skin.config
            if config["DATA"].get("Aero", "0") == "0":
                continue
            for suffix in phase_suffixes(config):
                images = config["IMAGE" + suffix]
                for index in range(int(images["Num"])):
                    pairs.append((os.path.join(self.folder, name, images[str(index)]),
                                  os.path.join(self.folder, name, images["Aero%d" % index])))
        shown = e2e.Probe().images([path for _, path in pairs])
        for (keyed, path), seen in zip(pairs, shown):
            with open(keyed, "rb") as f:
                width, height, _ = fmt.decode_bmp24(f.read())
            seen = seen["gdiplus"]
            self.assertEqual(seen["loaded"], "1", path)
            self.assertEqual(seen.int("format"), PIXEL_FORMAT_32BPP_ARGB, path)
            self.assertEqual((seen.int("width"), seen.int("height")), (width, height), path)
            self.assertEqual(seen.int("corner") >> 24, 0, path)

    def test_docs_hold_an_up_to_date_contact_sheet_of_every_skin(self):
        docs = os.path.join(e2e.SOURCE_DIR, "docs", "skins")
        fresh = tempfile.mkdtemp(prefix="kablam-sheets-")
        self.addCleanup(shutil.rmtree, fresh, True)
        self.assertEqual(contact_sheet.main([self.folder, fresh]), 0)
        remake = "remake them: cmake --build <build> --target kablam_contact_sheets"
        self.assertEqual(sorted(os.listdir(docs)), sorted(os.listdir(fresh)), remake)
        self.assertEqual(sorted(os.listdir(fresh)), sorted("%s.png" % s.config["DATA"]["Name"]
                                                           for s in self.skins.values()))
        for name in os.listdir(fresh):
            # Pixels, not bytes: another zlib may pack the same picture otherwise.
            with open(os.path.join(docs, name), "rb") as old, open(os.path.join(fresh, name), "rb") as new:
                self.assertTrue(fmt.decode_png_rgba(old.read()) == fmt.decode_png_rgba(new.read()),
                                "docs/skins/%s is out of date; %s" % (name, remake))

    def test_sounds_are_22khz_mono_16bit_without_clicks(self):
        for name, path in self.each_file("wav"):
            with wave.open(path, "rb") as w:
                self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate()), (1, 2, 22050), path)
                samples = array.array("h", w.readframes(w.getnframes()))
            peak = max(abs(s) for s in samples) / 32768
            self.assertTrue(0.3 < peak < 0.95, "%s peak %.2f" % (path, peak))
            # No click: it starts and ends at zero, rises over a ramp rather
            # than at once, and has died away before its end.
            edge = 22  # 1 ms
            self.assertEqual(samples[0], 0, path)
            self.assertEqual(samples[-1], 0, path)
            self.assertLess(max(abs(s) for s in samples[:edge]) / 32768, peak / 2, path)
            self.assertLess(max(abs(s) for s in samples[-edge:]) / 32768, 0.02, path)


class DefaultSkin(Folder):
    """What the default skin is, beyond what every shipped skin must be."""

    def test_bomb_is_for_both_buttons_with_96_pixel_bangs_and_64_pixel_puffs(self):
        skin = e2e.skingen.SKINS["Bomb"]()
        skin.write(self.folder)
        data = skin.config["DATA"]
        for key, value in {"Name": "Bomb", "ForL": "1", "ForR": "1", "Enable_Down": "1", "Enable_Up": "1"}.items():
            self.assertEqual(data[key], value, key)
        expected = []  # (file, its size)
        for suffix, size in (("_DOWN", 96), ("_UP", 64)):
            images = skin.config["IMAGE" + suffix]
            expected += [(images[str(index)], size) for index in range(int(images["Num"]))]
        shown = e2e.Probe().images([os.path.join(self.folder, name) for name, _ in expected])
        for (name, size), seen in zip(expected, shown):
            seen = seen["bitmap"]
            self.assertEqual((seen.int("width"), seen.int("height")), (size, size), name)
            self.assertNotEqual(seen.int("centre"), KEY, name)


def _number(section, key, default=0):
    return int(section.get(key, str(default)))


def _phases(config):
    """{suffix: (IMAGE, SOUND, FRAME) sections} of the phases a config enables."""
    data = config["DATA"]
    return {suffix: (config["IMAGE" + suffix], config["SOUND" + suffix], config["FRAME" + suffix])
            for suffix, key in (("_DOWN", "Enable_Down"), ("_UP", "Enable_Up")) if _number(data, key)}


def _steps(frames):
    return [[int(item) for item in frames[str(i)].split(",")] for i in range(_number(frames, "Num"))]


def _sequence(config):
    data, down = config["DATA"], _phases(config).get("_DOWN")
    return (down is not None and _number(data, "PtnSelectType") == 1 and _number(down[2], "Pattern", 1) > 1
            and _number(data, "SeqPtnLoopIndex") >= 1 and _number(data, "SeqPtnShareType") == 2
            and "SeqPtnClearTimer" in data)


def _random_patterns(config):
    down = _phases(config).get("_DOWN")
    return (down is not None and _number(config["DATA"], "PtnSelectType") == 0
            and _number(down[2], "Pattern", 1) > 1)


def _hold_with_looping_sound(config):
    down = _phases(config).get("_DOWN")
    return (down is not None and _number(down[2], "EndAction") in (1, 2)
            and _number(down[1], "Play") and _number(down[1], "Loop"))


def _gains_either_way(config):
    return any((_number(f, "XGain") and _number(f, "XGainVal", 100) < 0)
               or (_number(f, "YGain") and _number(f, "YGainVal", 100) < 0)
               for _, _, f in _phases(config).values())


def _release_at_moving_press(config):
    phases = _phases(config)
    if "_DOWN" not in phases or "_UP" not in phases or _number(phases["_UP"][2], "InitialPos") != 2:
        return False
    down = phases["_DOWN"][2]
    return _number(down, "ChaseCursor") != 0 or any(step[3] or step[4] for step in _steps(down))


def _size_speed_pitch_both_ways(config):
    down = _phases(config).get("_DOWN")
    if down is None:
        return False
    frames = down[2]
    if not all(_number(frames, key) for key in ("ChangeSize", "ChangeSpeed", "ChangeFrequency")):
        return False
    # Factors that a draw can reach: ranges whose cumulative rate rises.
    factors, rate_below = [], 0
    for index in range(4):
        rate, size, width = [int(v) for v in frames.get("Range%d" % index, "100,100,0").split(",")]
        if min(rate, 100) > rate_below:
            factors += [size, size + max(1, width) - 1]
            rate_below = min(rate, 100)
    return min(factors) < 100 < max(factors)


def _any_phase(key):
    return lambda config: any(_number(f, key) for _, _, f in _phases(config).values())


FEATURES = [
    ("patterns at random", _random_patterns),
    ("patterns in sequence, looping past the first, shared by both buttons, with a clear timer", _sequence),
    ("holding or looping while the button is down, with a looping sound", _hold_with_looping_sound),
    ("chasing the cursor", _any_phase("ChaseCursor")),
    ("random movement gains in either direction", _gains_either_way),
    ("wrapping round the screen", _any_phase("WrapImage")),
    ("a release at the moving press effect's window", _release_at_moving_press),
    ("a probability below 10000",
     lambda config: "_DOWN" in _phases(config) and _number(config["DATA"], "Probability", 10000) < 10000),
    ("size, speed and pitch ranges, bigger and smaller", _size_speed_pitch_both_ways),
    ("a release inheriting pattern and size",
     lambda config: "_UP" in _phases(config) and _number(_phases(config)["_UP"][2], "InheritPattern")
     and _number(_phases(config)["_UP"][2], "InheritSize")),
    ("alpha images for glass", lambda config: _number(config["DATA"], "Aero") != 0),
]


class SetShowsTheFormat(unittest.TestCase):
    """The shipped skins together show off what the skin format can do:
    each feature is used by at least one of them."""

    def test_every_feature_is_used_by_a_shipped_skin(self):
        configs = {name: make().config for name, make in e2e.skingen.SKINS.items()}
        for feature, used in FEATURES:
            users = [name for name, config in configs.items() if used(config)]
            self.assertTrue(users, "no shipped skin shows %s" % feature)

    def test_feature_checks_read_the_keys_as_the_loader_does(self):
        # A skin that only looks as if it used a feature does not count.
        config = {
            "DATA": {"Enable_Down": "1", "Probability": "10000"},
            "IMAGE_DOWN": {"Num": "1"}, "SOUND_DOWN": {"Play": "0"},
            "FRAME_DOWN": {"Num": "1", "0": "0,255,50,0,0", "ChangeSize": "1", "ChangeSpeed": "1",
                           "ChangeFrequency": "1", "Range0": "50,80,10", "Range1": "100,120,10"},
            "IMAGE_UP": {"Num": "1"}, "SOUND_UP": {"Play": "0"},
            "FRAME_UP": {"Num": "1", "0": "0,255,50,0,0", "InitialPos": "2", "InheritPattern": "1",
                         "InheritSize": "1"},
        }
        self.assertEqual([f for f, used in FEATURES if used(config)],
                         ["size, speed and pitch ranges, bigger and smaller"])
        # The release is disabled: its keys say nothing.
        config["FRAME_DOWN"]["1"] = "0,255,50,3,0"
        config["FRAME_DOWN"]["Num"] = "2"
        self.assertFalse(_release_at_moving_press(config))
        config["DATA"]["Enable_Up"] = "1"
        self.assertTrue(_release_at_moving_press(config))
        # Range0 takes every draw: the bigger factors of Range1 are never drawn.
        config["FRAME_DOWN"]["Range0"] = "100,80,10"
        self.assertFalse(_size_speed_pitch_both_ways(config))
        # A disabled press effect gates nothing.
        config["DATA"].update({"Enable_Down": "0", "Probability": "3000"})
        self.assertFalse([f for f, used in FEATURES if used(config) and "probability" in f])


class MovingSkins(unittest.TestCase):
    """Rocket, Bubble and Leaves: what their movement and sounds rely on,
    beyond what every shipped skin must be."""

    @staticmethod
    def config(name):
        return e2e.skingen.SKINS[name]().config

    def test_rocket_whistle_repeats_without_a_click_or_a_gap(self):
        skin = e2e.skingen.SKINS["Rocket"]()
        self.assertEqual(skin.config["SOUND_DOWN"]["Loop"], "1")
        data = skin.files[skin.config["SOUND_DOWN"]["WavFile"]]
        with wave.open(io.BytesIO(data), "rb") as w:
            loop = array.array("h", w.readframes(w.getnframes()))
        played = list(loop) * 3
        join = len(loop)
        peak = max(abs(s) for s in loop)
        # The hiss jumps from sample to sample anyway; a seam would not stand
        # out against it, so the whistle dips to nothing where it joins.
        steps = [abs(b - a) for a, b in zip(played[join - 30:join + 30], played[join - 29:join + 31])]
        self.assertLess(max(steps), 0.02 * peak)
        # But briefly: a sputter, not a pause.
        window = 110  # 5 ms
        quiet = sum(1 for start in range(0, len(played) - window, window)
                    if max(abs(s) for s in played[start:start + window]) < 0.1 * peak)
        self.assertLessEqual(quiet * window / 22050 / 3, 0.02)

    def test_rocket_climbs_while_held_and_bursts_at_its_body(self):
        config = self.config("Rocket")
        down, up = config["FRAME_DOWN"], config["FRAME_UP"]
        loop = _steps(down)[int(down["LoopIndex"]):]
        self.assertEqual(down["EndAction"], "2")
        self.assertTrue(loop and all(step[4] < 0 for step in loop), loop)
        # The drift has a direction only by the launch's gain.
        self.assertLess(int(down["XGainVal"]), 0)
        self.assertTrue(any(step[3] for step in loop))
        # The burst starts at the window's centre, moved up from the tail
        # to the body.
        self.assertEqual(up["InitialPos"], "2")
        self.assertLess(int(up.get("AdjustY", "0")), 0)

    def test_bubble_stays_with_the_cursor_and_pops_where_it_is(self):
        config = self.config("Bubble")
        down = config["FRAME_DOWN"]
        self.assertEqual((down["ChaseCursor"], down["EndAction"], config["FRAME_UP"]["InitialPos"]), ("1", "2", "2"))
        loop = _steps(down)[int(down["LoopIndex"]):]
        # Round and round, it comes back to where it was: no drift from the
        # cursor however long it is held.
        self.assertEqual((sum(step[3] for step in loop), sum(step[4] for step in loop)), (0, 0))

    def test_bubble_film_is_clear_in_the_middle_and_coloured_at_the_rim(self):
        skin = e2e.skingen.SKINS["Bubble"]()
        images = skin.config["IMAGE_DOWN"]
        for index in range(int(images["Num"])):
            width, height, rgb = fmt.decode_bmp24(skin.files[images[str(index)]])
            row = [tuple(rgb[(height // 2 * width + x) * 3:(height // 2 * width + x) * 3 + 3]) for x in range(width)]
            self.assertEqual(row[width // 2], fmt.KEY_COLOUR, images[str(index)])
            self.assertGreaterEqual(sum(1 for pixel in row if pixel != fmt.KEY_COLOUR), 4, images[str(index)])
            # The glass set shows the film itself: faint, but there.
            width, height, rgba = fmt.decode_png_rgba(skin.files[images["Aero%d" % index]])
            alpha = rgba[(height // 2 * width + width // 2) * 4 + 3]
            self.assertTrue(0 < alpha < 64, "%s: film alpha %d" % (images["Aero%d" % index], alpha))

    def test_leaves_can_blow_off_the_screen_either_way_and_wrap(self):
        config = self.config("Leaves")
        down = config["FRAME_DOWN"]
        self.assertEqual(down["WrapImage"], "1")
        self.assertLess(int(down["XGainVal"]), 0)
        self.assertLess(int(down["YGainVal"]), 0)
        # At its largest gain the gust carries the leaves further than a
        # 1024-pixel screen and their own width.
        travel = sum(step[3] for step in _steps(down)) * abs(int(down["XGainVal"])) // 100
        self.assertGreater(travel, 1024 + 64)
        self.assertEqual((config["DATA"]["PtnSelectType"], down["Pattern"]), ("0", "3"))


if __name__ == "__main__":
    e2e.main()
