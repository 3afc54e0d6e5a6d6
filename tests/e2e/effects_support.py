"""Helpers of the effect tests: small test skins with known geometry and
colours, following an effect window through its steps, reading screen
regions and recorded sound, and the object counts of the counted build
(Kablam_counted.exe, read by kablam_counts.exe)."""

import json
import os
import subprocess
import tempfile
import time

import kablam_e2e as e2e
import skingen
import skinformats as fmt

BOMB_CLASS = "TBombWindow"
MAIN_CLASS = "TKablamWindow"
WS_POPUP = 0x80000000
WS_CAPTION = 0x00C00000
EFFECT_EXSTYLE = e2e.WS_EX_TOPMOST | e2e.WS_EX_LAYERED | e2e.WS_EX_TRANSPARENT | e2e.WS_EX_TOOLWINDOW


def colorref(rgb):
    """A COLORREF (0x00BBGGRR) of an (r, g, b) colour."""
    return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)


# --- Test skins -----------------------------------------------------------------


class Image:
    """A colour-keyed test image: rows of (r, g, b), the key at (0, 0)."""

    def __init__(self, width, height, pixel):
        self.width = width
        self.height = height
        self.rows = [[tuple(pixel(x, y)) for x in range(width)] for y in range(height)]

    @property
    def key(self):
        return self.rows[0][0]

    def at(self, x, y):
        return self.rows[y][x]

    def bmp(self):
        return fmt.encode_bmp24(self.width, self.height,
                                bytes(c for row in self.rows for pixel in row for c in pixel))


def framed_image(width, height, key, body, margin=3):
    """The key colour around a filled rectangle of `body`."""
    def pixel(x, y):
        inside = margin <= x < width - margin and margin <= y < height - margin
        return body if inside else key
    return Image(width, height, pixel)


def tone(seconds, frequency=500.0, amplitude=0.5):
    """A plain sine tone, as samples for skinformats.encode_wav_pcm16."""
    import math
    count = int(seconds * skingen.RATE)
    return [amplitude * math.sin(2.0 * math.pi * frequency * i / skingen.RATE) for i in range(count)]


def make_skin(name, down=None, up=None, data=None):
    """A skin whose phases are given as dicts:

    images: [Image]; frames: [(image, alpha, time, move x, move y)];
    sound: samples or None; loop: bool; image/frame options: dicts.
    A phase that is None is disabled.
    """
    skin = skingen.Skin(name)
    skin.config["DATA"] = {"Name": name, "ForL": "1", "ForR": "1",
                           "Enable_Down": "1" if down else "0", "Enable_Up": "1" if up else "0"}
    skin.config["DATA"].update(data or {})
    for suffix, phase in (("_DOWN", down), ("_UP", up)):
        if not phase:
            continue
        prefix = suffix.strip("_").lower()
        images = [("%s%d.bmp" % (prefix, i), image.bmp()) for i, image in enumerate(phase["images"])]
        sound = None
        sound_options = {}
        if phase.get("sound"):
            sound = ("%s.wav" % prefix, fmt.encode_wav_pcm16(phase["sound"]))
            if phase.get("loop"):
                sound_options["Loop"] = "1"
        skin.add_phase(suffix, images, phase["frames"], sound=sound, sound_options=sound_options,
                       image_options=phase.get("image_options"), frame_options=phase.get("frame_options"))
    return skin


# --- Following effect windows -------------------------------------------------


class WindowState:
    """What the probe saw of one effect window at one time."""

    def __init__(self, record, seen_at):
        self.record = record
        self.seen_at = seen_at
        self.hwnd = record["hwnd"]
        self.rect = record.rect("rect")
        self.alpha = record.int("lwa_alpha") if "lwa_alpha" in record else None
        self.visible = record["visible"] == "1"

    @property
    def size(self):
        return (self.rect[2] - self.rect[0], self.rect[3] - self.rect[1])

    @property
    def centre(self):
        return ((self.rect[0] + self.rect[2]) // 2, (self.rect[1] + self.rect[3]) // 2)

    def look(self):
        """What changes from step to step: place and opacity."""
        return (self.rect, self.alpha)


def effect_windows(desktop, pid):
    return [w for w in desktop.windows(pid, BOMB_CLASS) if w["visible"] == "1"]


def wait_for_effect(desktop, pid, timeout=10, count=1):
    """The visible effect windows once there are at least `count`."""
    return desktop.wait_for(lambda: (lambda ws: ws if len(ws) >= count else None)(effect_windows(desktop, pid)),
                            timeout, "%d effect window(s)" % count)


def follow(desktop, pid, timeout, first=None, on_each=None):
    """Polls the effect windows until none is left (or timeout); returns
    {hwnd: [WindowState, ...]} with each window's distinct looks in order,
    and the time the last one was gone."""
    history = {}
    deadline = time.monotonic() + timeout
    for record in first or []:
        history.setdefault(record["hwnd"], []).append(WindowState(record, time.monotonic()))
    while time.monotonic() < deadline:
        now = time.monotonic()
        windows = effect_windows(desktop, pid)
        if on_each:
            on_each(windows)
        for record in windows:
            state = WindowState(record, now)
            states = history.setdefault(state.hwnd, [])
            if not states or states[-1].look() != state.look():
                states.append(state)
        if not windows and history:
            return history, now
        time.sleep(0.05)
    raise TimeoutError("effect windows still there after %s s: %s" % (timeout, list(history)))


# --- Screen -----------------------------------------------------------------------


def screen_region(shot, rect):
    """The pixels of rect (left, top, right, bottom) of a screenshot, as rows
    of (r, g, b)."""
    left, top, right, bottom = rect
    width, height = right - left, bottom - top
    raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=60).stdout
    if len(raw) != width * height * 3:
        raise AssertionError("screenshot region %r: %d bytes" % (rect, len(raw)))
    return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


# --- Sound ------------------------------------------------------------------------


class Timeline:
    """Times of test actions against a recording started at `start`."""

    def __init__(self):
        self.start = time.monotonic()
        self.marks = {}

    def mark(self, name):
        self.marks[name] = time.monotonic() - self.start

    def __getitem__(self, name):
        return self.marks[name]


def loudness_between(levels, start, end, window_seconds=0.05):
    """The RMS of each analysis window wholly inside [start, end) seconds."""
    first = int(max(0.0, start) / window_seconds + 0.999)
    last = int(end / window_seconds)
    return [rms for _, rms in levels["windows"][first:last]]


# --- The counted build --------------------------------------------------------------


def counted_program():
    """Kablam_counted.exe, built beside Kablam.exe."""
    return e2e.require_file(os.path.join(os.path.dirname(e2e.Config.kablam), "Kablam_counted.exe"),
                            "Kablam_counted.exe")


def object_counts(desktop, reset_peak=False):
    """What the running counted program holds (see tests/counted); with
    reset_peak, the GDI peak starts again from what is held now."""
    reader = e2e.require_file(os.path.join(os.path.dirname(e2e.Config.kablam), "kablam_counts.exe"),
                              "kablam_counts.exe")
    # Through a file, not a pipe: a Wine program's helpers may keep a pipe open.
    with tempfile.TemporaryFile() as out:
        args = ["--reset-peak"] if reset_peak else []
        code = subprocess.run(["wine", reader, "--desktop", desktop.name] + args, stdout=out, stderr=subprocess.DEVNULL,
                              stdin=subprocess.DEVNULL, timeout=60).returncode
        out.seek(0)
        lines = out.read().decode("utf-8", "replace").strip().splitlines()
    if code != 0 or not lines:
        raise AssertionError("kablam_counts failed (%d): %s" % (code, lines))
    return json.loads(lines[-1])
