"""End-to-end harness: runs the built Windows programs in a Wine virtual
desktop and looks at them from outside.

A test stages a folder (Kablam.exe, Pling.dll, skins, settings), opens a
`Desktop`, starts programs in it and watches them through kablam_probe.exe,
a console program that runs inside Wine and prints what it sees (windows,
message boxes, exit codes). Mouse presses go through xdotool, pictures
through ImageMagick's import and sound through parec on the null sink's
monitor. Everything a test starts is ended again, also when it fails.

Each test module ends with `kablam_e2e.main()`; CTest passes the paths of the
built programs (--kablam, --pling, --probe, --fixture), or the environment
does (KABLAM_EXE, PLING_DLL, KABLAM_PROBE, KABLAM_FIXTURE). The tests run in
the environment that tools/testenv.sh started (its variables must be in the
environment: `. DIR/env`); without one they stop with its message.
"""

import argparse
import array
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import wave

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))

import skingen  # noqa: E402
import skinformats  # noqa: E402

# Window messages and control ids the tests use.
WM_CLOSE = 0x0010
IDOK = 1

# Extended window styles.
WS_EX_TOPMOST = 0x00000008
WS_EX_TRANSPARENT = 0x00000020
WS_EX_TOOLWINDOW = 0x00000080
WS_EX_LAYERED = 0x00080000
WS_EX_NOACTIVATE = 0x08000000

# SetLayeredWindowAttributes flags.
LWA_COLORKEY = 0x1
LWA_ALPHA = 0x2

DESKTOP_SIZE = (1024, 768)
TRACE = bool(os.environ.get("KABLAM_E2E_TRACE"))
FOREVER_MS = 3600 * 1000


class Config:
    """Paths of the built programs under test."""

    kablam = os.environ.get("KABLAM_EXE", "")
    pling = os.environ.get("PLING_DLL", "")
    probe = os.environ.get("KABLAM_PROBE", "")
    fixture = os.environ.get("KABLAM_FIXTURE", "")


def main():
    """Entry point of a test module: takes the program paths, runs unittest."""
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--kablam")
    parser.add_argument("--pling")
    parser.add_argument("--probe")
    parser.add_argument("--fixture")
    args, rest = parser.parse_known_args()
    for name in ("kablam", "pling", "probe", "fixture"):
        value = getattr(args, name)
        if value:
            setattr(Config, name, os.path.abspath(value))
    unittest.main(module="__main__", argv=[sys.argv[0]] + rest, verbosity=2)


def require_file(path, what):
    if not path or not os.path.isfile(path):
        raise AssertionError("%s is not built (looked for %r)" % (what, path))
    return path


def trace(message, since=None):
    """With KABLAM_E2E_TRACE set, logs what the harness does and how long it took."""
    if TRACE:
        took = "" if since is None else " (%.2f s)" % (time.monotonic() - since)
        sys.stderr.write("[e2e %.2f] %s%s\n" % (time.monotonic(), message, took))


def windows_path(path):
    """The Windows path of a Linux path: Wine maps drive Z: to /."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# --- Test environment -------------------------------------------------------


def require_test_environment():
    """The X server, audio server and Wine prefix the tests run in, with
    Wine's default desktop held open, are the ones tools/testenv.sh started
    and owns: this only checks that they are there, and fails with its
    message when they are not."""
    checked = subprocess.run([os.path.join(SOURCE_DIR, "tools", "testenv.sh"), "check"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if checked.returncode != 0:
        raise RuntimeError(checked.stderr.strip())


_shared_desktop = None


def shared_desktop():
    """The test module's one virtual desktop, opened on first use and
    closed by tearDownModule. Opening and closing a Wine desktop can take
    seconds, so the tests of a module share one and end their programs."""
    global _shared_desktop
    if _shared_desktop is None:
        _shared_desktop = Desktop()
    return _shared_desktop


def setUpModule():  # noqa: N802 - unittest's name
    require_test_environment()


def tearDownModule():  # noqa: N802 - unittest's name
    global _shared_desktop
    try:
        if _shared_desktop is not None:
            _shared_desktop.close()
    finally:
        _shared_desktop = None


# --- Probe records ----------------------------------------------------------


def _unescape(value):
    out = []
    chars = iter(value)
    for c in chars:
        if c != "\\":
            out.append(c)
            continue
        nxt = next(chars, "")
        out.append({"n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(nxt, "\\" + nxt))
    return "".join(out)


class Record(dict):
    """One line of probe output: `kind` plus its fields (text values)."""

    def __init__(self, kind, fields):
        super().__init__(fields)
        self.kind = kind

    def int(self, key):
        return int(self[key], 0)

    def rect(self, key):
        """(left, top, right, bottom)"""
        return tuple(int(v) for v in self[key].split(","))

    def __repr__(self):
        return "Record(%r, %s)" % (self.kind, dict.__repr__(self))


def parse_records(text):
    records = []
    for line in text.splitlines():
        if not line.strip():
            continue
        kind, *fields = line.split("\t")
        values = {}
        for field in fields:
            key, _, value = field.partition("=")
            values[key] = _unescape(value)
        records.append(Record(kind, values))
    return records


class ProbeError(AssertionError):
    pass


class Probe:
    """Runs kablam_probe.exe commands, optionally attached to a desktop."""

    def __init__(self, desktop=None):
        self.path = require_file(Config.probe, "kablam_probe.exe")
        self.desktop = desktop

    def command(self, *args):
        line = ["wine", self.path]
        if self.desktop:
            line += ["--desktop", self.desktop]
        return line + [str(a) for a in args]

    def run(self, *args, timeout=60, check=True):
        """Runs one command to its end and returns its records.

        Output goes through files, not pipes: programs that Wine starts keep
        the unix descriptors they inherit, so a pipe would stay open as long
        as they run.
        """
        began = time.monotonic()
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                code = subprocess.run(self.command(*args), stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                                      timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                raise ProbeError("probe %s took over %s s" % (" ".join(map(str, args)), timeout)) from None
            out.seek(0)
            err.seek(0)
            records = parse_records(out.read().decode("utf-8", "replace"))
            trace("probe %s -> %d records, exit %d" % (" ".join(map(str, args)), len(records), code), began)
            if check and code != 0:
                raise ProbeError("probe %s failed (exit %d): %s %s" % (
                    " ".join(map(str, args)), code, records, err.read().decode("utf-8", "replace")[-2000:]))
            return records

    def image(self, path):
        """What Windows makes of an image file: {'bitmap': ..., 'gdiplus': ...}."""
        return self.images([path])[0]

    def images(self, paths, batch=40):
        """image() for many files, a few probe runs in all."""
        seen = []
        for first in range(0, len(paths), batch):
            for record in self.run("image", *(windows_path(p) for p in paths[first:first + batch])):
                if record.kind == "file":
                    seen.append({})
                else:
                    seen[-1][record.kind] = record
        if len(seen) != len(paths):
            raise ProbeError("the probe reported %d of %d images" % (len(seen), len(paths)))
        return seen

    def processes(self):
        return self.run("processes")

    def kill_by_name(self, exe):
        return self.run("kill", "--name", exe, check=False)


class BackgroundRun:
    """A probe command that runs on in the background; its records are read
    as they come, through a file (see Probe.run)."""

    def __init__(self, probe, *args):
        self._out = tempfile.NamedTemporaryFile(prefix="kablam-probe-", suffix=".txt", delete=False)
        self._err = tempfile.TemporaryFile()
        self._process = subprocess.Popen(
            probe.command(*args), stdout=self._out, stderr=self._err, stdin=subprocess.DEVNULL,
            start_new_session=True)

    def records(self):
        with open(self._out.name, "rb") as out:
            return parse_records(out.read().decode("utf-8", "replace"))

    def running(self):
        return self._process.poll() is None

    def close(self, timeout):
        """Waits up to `timeout` seconds for the command to end, else ends it."""
        try:
            self._process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(self._process.pid, signal.SIGKILL)
            self._process.wait()
        self._err.close()
        self._out.close()
        os.unlink(self._out.name)


class Process:
    """A program started in a desktop; a probe waits for it in the background
    and reports its exit code."""

    def __init__(self, probe, exe, args):
        self._probe = probe
        self.exe = exe
        self._waiter = BackgroundRun(probe, "start", "--wait", FOREVER_MS, windows_path(exe), *args)
        self.pid = None
        try:
            self.pid = self._wait_for("started", 60).int("pid")
        except BaseException:
            self.kill()
            raise

    def _wait_for(self, kind, timeout):
        deadline = time.monotonic() + timeout
        while True:
            records = self._waiter.records()
            for record in records:
                if record.kind == kind:
                    return record
                if record.kind == "error":
                    raise ProbeError("starting %s failed: %s" % (self.exe, record))
            if not self._waiter.running() and not any(r.kind == kind for r in self._waiter.records()):
                raise ProbeError("the waiting probe ended early: %s" % self._waiter.records())
            if time.monotonic() > deadline:
                raise TimeoutError("%s: no %r record within %s s" % (self.exe, kind, timeout))
            time.sleep(0.05)

    def ended(self):
        return any(r.kind == "exit" for r in self._waiter.records())

    def wait(self, timeout):
        """The exit code, once the program has ended; TimeoutError if it runs on."""
        return self._wait_for("exit", timeout).int("code")

    def elapsed_ms(self):
        """Milliseconds from start to end, as measured inside Wine."""
        return self._wait_for("exit", 0).int("ms")

    def kill(self):
        """Ends the program (when it still runs) and the probe waiting for it."""
        if self.pid is not None and not self.ended():
            self._probe.run("kill", self.pid, check=False)
        self._waiter.close(20)


class Desktop:
    """A Wine virtual desktop (1024x768, filling the X screen from 0,0) kept
    open by a probe that holds it; programs started through it run inside.

    Use as a context manager, or call close(); it ends what it started.
    """

    _counter = 0

    def __init__(self, size=DESKTOP_SIZE):
        Desktop._counter += 1
        self.name = "KablamE2E-%d-%d" % (os.getpid(), Desktop._counter)
        self.size = size
        self.probe = Probe(self.name)
        self._processes = []
        self._log = tempfile.TemporaryFile()
        self._explorer = subprocess.Popen(
            ["wine", "explorer", "/desktop=%s,%dx%d" % (self.name, size[0], size[1]),
             self.probe.path, "--desktop", self.name, "hold", "3600"],
            stdout=self._log, stderr=self._log, stdin=subprocess.DEVNULL, start_new_session=True)
        try:
            self._wait_until_open(60)
        except BaseException:
            self.close()
            raise

    def _wait_until_open(self, timeout):
        # The holding probe says "holding" once its window exists in the new
        # desktop. Asking the desktop before that can start a second
        # explorer for it, which Wine then waits ten seconds for.
        deadline = time.monotonic() + timeout
        while True:
            self._log.seek(0)
            if b"holding" in self._log.read():
                return
            if self._explorer.poll() is not None or time.monotonic() > deadline:
                raise ProbeError("the virtual desktop %s did not open" % self.name)
            time.sleep(0.1)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # Programs.

    def start(self, exe, *args):
        """Starts a program in the desktop; returns its Process at once."""
        process = Process(self.probe, exe, args)
        self._processes.append(process)
        return process

    def run(self, exe, *args, timeout=30):
        """Starts a program and waits for it: (exit code, milliseconds)."""
        records = self.probe.run("start", "--wait", int(timeout * 1000), windows_path(exe), *args,
                                 timeout=timeout + 30)
        for record in records:
            if record.kind == "exit":
                return record.int("code"), record.int("ms")
            if record.kind == "running":
                self.probe.run("kill", record["pid"], check=False)
                raise TimeoutError("%s still ran after %s s" % (exe, timeout))
        raise ProbeError("could not start %s: %s" % (exe, records))

    def is_running(self, pid):
        return any(r.kind == "running" for r in self.probe.run("wait", pid, 0))

    # Windows and message boxes.

    def windows(self, pid=None, class_name=None):
        args = ["windows"] + (["--pid", pid] if pid else [])
        return [r for r in self.probe.run(*args)
                if r.kind == "window" and (class_name is None or r["class"] == class_name)]

    def visible_windows(self, pid):
        return [w for w in self.windows(pid) if w["visible"] == "1"]

    def boxes(self, pid=None):
        args = ["boxes"] + (["--pid", pid] if pid else [])
        return [r for r in self.probe.run(*args) if r.kind == "box"]

    def wait_for(self, find, timeout=30, what="condition"):
        """Polls find() until it returns something true; returns that."""
        deadline = time.monotonic() + timeout
        while True:
            found = find()
            if found:
                return found
            if time.monotonic() > deadline:
                raise TimeoutError("%s: not within %s s" % (what, timeout))
            time.sleep(0.2)

    def wait_for_box(self, pid=None, timeout=30):
        """The first message box (of pid) once it is shown with its buttons."""
        def shown():
            return next((b for b in self.boxes(pid) if b["visible"] == "1" and b["buttons"]), None)

        return self.wait_for(shown, timeout, "a message box")

    def box_icon(self, box, expected, timeout=5):
        """The icon a box shows, read until it is the expected one or the
        time is up: it is read off the screen, which paints a little later."""
        deadline = time.monotonic() + timeout
        icon = None
        while True:
            icon = next((b["icon"] for b in self.boxes() if b["hwnd"] == box["hwnd"]), None)
            if icon == expected or time.monotonic() > deadline:
                return icon
            time.sleep(0.2)

    def wait_for_window(self, class_name, pid=None, timeout=30):
        return self.wait_for(lambda: next(iter(self.windows(pid, class_name)), None), timeout,
                             "a window of class %s" % class_name)

    def press(self, box, button=IDOK):
        """Clicks a button of a dialog (OK by default)."""
        self.probe.run("press", box["hwnd"], button)

    def post(self, hwnd, message, wparam=0, lparam=0):
        self.probe.run("post", hwnd, message, wparam, lparam)

    # Notification area and popup menus.

    def tray_icon_present(self, hwnd, icon_id):
        """Whether the desktop's notification area has icon `icon_id` of window `hwnd`."""
        return next(r for r in self.probe.run("tray", hwnd, icon_id) if r.kind == "tray")["present"] == "1"

    def delete_tray_icon(self, hwnd, icon_id):
        """Removes the icon as a restarting shell loses it; the record's
        `present` says whether the shell still has it afterwards."""
        return next(r for r in self.probe.run("tray-delete", hwnd, icon_id) if r.kind == "tray-deleted")

    def broadcast_taskbar_created(self, hwnd):
        """Posts the shell's "TaskbarCreated" message to the window."""
        self.probe.run("taskbar-created", hwnd)

    def menu_items(self, hwnd):
        """The items of the popup menu that window `hwnd` (class "#32768")
        shows, submenus included, depth first: records with `path` ("3.1" is
        the second item of the fourth item's submenu), `caption` and the flags
        `separator`, `radio`, `checked`, `grayed` and `submenu` ("0" or "1")."""
        return [r for r in self.probe.run("menu", hwnd) if r.kind == "item"]

    # Mouse, screen and cursor.

    def cursor(self):
        return next(r for r in self.probe.run("cursor") if r.kind == "cursor")

    @staticmethod
    def _xdotool(*args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30)

    def mouse_down(self, x, y, button=1):
        self._xdotool("mousemove", x, y, "mousedown", button)

    def move_mouse(self, x, y):
        self._xdotool("mousemove", x, y)

    def mouse_up(self, button=1):
        self._xdotool("mouseup", button)

    def tap(self, x, y, button=1):
        """A press and its release back to back, as a touchpad tap makes."""
        self._xdotool("mousemove", x, y, "click", button)

    def click(self, x, y, button=1, hold=0.3):
        """A press held long enough for a 25 ms poll to see it."""
        self.mouse_down(x, y, button)
        time.sleep(hold)
        self.mouse_up(button)

    @staticmethod
    def screenshot(path):
        """A PNG of the whole X screen, which the desktop fills."""
        subprocess.run(["import", "-window", "root", path], check=True, timeout=60)
        return path

    @staticmethod
    def pixel(picture, x, y):
        """(r, g, b) of one pixel of a picture file."""
        data = subprocess.run(["convert", picture, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"],
                              check=True, capture_output=True, timeout=60).stdout
        return tuple(data[:3])

    @staticmethod
    def region(picture, left, top, width, height):
        """The RGB bytes of a rectangle of a picture file, row by row."""
        return subprocess.run(["convert", picture, "-crop", "%dx%d+%d+%d" % (width, height, left, top),
                               "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=60).stdout

    # Ending.

    def end_programs(self):
        """Ends every program started here, and any Kablam and fixture
        instance besides: named objects such as the single-instance mutex
        are shared by all desktops, so none may outlive its test."""
        for process in self._processes:
            process.kill()
        self._processes = []
        for exe in ("Kablam.exe", os.path.basename(Config.fixture or "kablam_e2e_fixture.exe")):
            self.probe.kill_by_name(exe)

    def close(self):
        """Ends every program started here, then the desktop itself."""
        began = time.monotonic()
        self.end_programs()
        if self._explorer.poll() is None:
            self.probe.run("release", check=False)
            try:
                self._explorer.wait(timeout=20)
            except subprocess.TimeoutExpired:
                # Last resort: ends every Wine process of the prefix, the
                # test environment's persistent server included.
                sys.stderr.write("desktop %s did not close; ending the wine server\n" % self.name)
                subprocess.run(["wineserver", "-k"], check=False)
                os.killpg(self._explorer.pid, signal.SIGKILL)
                self._explorer.wait()
        self._log.close()
        trace("closed desktop %s" % self.name, began)


# --- Audio --------------------------------------------------------------------


class Recorder:
    """Records what the test environment's null sink plays, as a WAV file.

    `started` is the time.monotonic() of the recording's first sample, to
    within a few hundredths of a second: seconds_at() turns a moment of the
    test into a position in the recording.
    """

    RATE = 44100
    CHANNELS = 2
    BYTES_PER_SECOND = RATE * CHANNELS * 2
    HEADER_BYTES = 44

    def __init__(self, path):
        self.path = path
        self.started = None
        sink = os.environ.get("KABLAM_SINK", "nul")
        # A short latency: the null sink renders in blocks of the latency its
        # clients ask for, two seconds when nobody asks, and what a program
        # plays just before it ends would never reach the recording.
        self._process = subprocess.Popen(
            ["parec", "-d", sink + ".monitor", "--latency-msec=20", "--format=s16le",
             "--rate=%d" % self.RATE, "--channels=%d" % self.CHANNELS, "--file-format=wav", path],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        # Returns once a tenth of a second has been recorded, so that
        # whatever the test does next is in the recording.
        deadline = time.monotonic() + 20
        while True:
            now = time.monotonic()
            size = os.path.getsize(path) if os.path.exists(path) else 0
            if self.started is None and size > self.HEADER_BYTES:
                self.started = now - (size - self.HEADER_BYTES) / self.BYTES_PER_SECOND
            if size > self.HEADER_BYTES + self.BYTES_PER_SECOND // 10:
                break
            if self._process.poll() is not None or now > deadline:
                self.stop()
                raise AssertionError("parec did not start recording")
            time.sleep(0.01)

    def seconds_at(self, moment):
        """Position in the recording, in seconds, of a time.monotonic() value."""
        return moment - self.started

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self._process.poll() is None:
            self._process.send_signal(signal.SIGINT)
            try:
                self._process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        return self.path


def audio_levels(path, window_seconds=0.05):
    """Peak and RMS (0..1) of a 16-bit WAV file, overall and per window."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError("expected 16-bit samples")
        rate = w.getframerate() * w.getnchannels()
        samples = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    size = max(1, int(rate * window_seconds))
    windows = []
    for start in range(0, len(samples), size):
        chunk = samples[start:start + size]
        peak = max(abs(s) for s in chunk) / 32768.0
        rms = (sum(s * s for s in chunk) / len(chunk)) ** 0.5 / 32768.0
        windows.append((peak, rms))
    peak = max((p for p, _ in windows), default=0.0)
    rms = (sum(s * s for s in samples) / max(1, len(samples))) ** 0.5 / 32768.0
    return {"peak": peak, "rms": rms, "windows": windows, "seconds": len(samples) / rate}


# --- Staging ------------------------------------------------------------------


class Stage:
    """A program folder: Kablam.exe, Pling.dll, skin\\ and Kablam.ini."""

    def __init__(self, with_program=True):
        self.folder = tempfile.mkdtemp(prefix="kablam-e2e-")
        self.skin_dir = os.path.join(self.folder, "skin")
        os.makedirs(self.skin_dir)
        self.exe = os.path.join(self.folder, "Kablam.exe")
        if with_program:
            shutil.copy2(require_file(Config.kablam, "Kablam.exe"), self.exe)
            shutil.copy2(require_file(Config.pling, "Pling.dll"), os.path.join(self.folder, "Pling.dll"))

    def add_skin(self, skin, folder_name=None):
        """Writes a skingen.Skin under skin\\; returns its folder."""
        folder = os.path.join(self.skin_dir, folder_name or skin.name)
        skin.write(folder)
        return folder

    def write_settings(self, data):
        """Writes Kablam.ini with the given keys of section DATA."""
        with open(os.path.join(self.folder, "Kablam.ini"), "wb") as out:
            out.write(skinformats.encode_ini({"DATA": data}))

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def windows_path(self, *parts):
        return windows_path(self.path(*parts))

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)


class DesktopTestCase(unittest.TestCase):
    """A test with its own stage folder in the module's virtual desktop; the
    folder is removed and the programs the test started are ended after it,
    whatever its outcome."""

    stage_program = True

    def setUp(self):
        self.stage = Stage(with_program=self.stage_program)
        self.addCleanup(self.stage.close)
        self.desktop = shared_desktop()
        self.desktop.end_programs()  # whatever an earlier test left
        self.addCleanup(self.desktop.end_programs)
