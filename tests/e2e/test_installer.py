"""The installer end to end: `Kablam-<version>-setup.exe /S` installs for the
current user into %LOCALAPPDATA%\\Programs\\Kablam with a Start menu shortcut
and an entry in the user's list of programs; the installed Kablam starts and
runs in the tray; `Uninstall.exe /S` then removes exactly what was installed
and keeps the user's settings file and the skins the user added. Both
packages carry the users' plain-text ReadMe.txt, not the build instructions.

The installer is looked for in KABLAM_SETUP, else in bin/../packages beside
the program under test (resources/packaging.cmake puts it there).
"""

import glob
import os
import shutil
import subprocess
import time
import zipfile

import kablam_e2e as e2e
from kablam_e2e import setUpModule, tearDownModule  # noqa: F401 - unittest finds them here

# Wine would copy every shortcut the installer makes into the Linux desktop's
# menus; the test leaves the machine as it found it.
_overrides = os.environ.get("WINEDLLOVERRIDES", "")
os.environ["WINEDLLOVERRIDES"] = ";".join(filter(None, [_overrides, "winemenubuilder.exe=d"]))

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kablam"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
START_TIMEOUT = 30
# The uninstaller copies itself to a temporary folder and runs from there,
# so its first process ends before the files are gone.
UNINSTALL_TIMEOUT = 180


def find_setup():
    explicit = os.environ.get("KABLAM_SETUP")
    if explicit:
        return e2e.require_file(explicit, "the installer")
    bin_dir = os.path.dirname(e2e.require_file(e2e.Config.kablam, "Kablam.exe"))
    found = sorted(glob.glob(os.path.join(bin_dir, os.pardir, "packages", "Kablam-*-setup.exe")))
    if not found:
        raise AssertionError("the installer is not built (looked in %s)"
                             % os.path.normpath(os.path.join(bin_dir, os.pardir, "packages")))
    return os.path.abspath(found[-1])


def wine_folder(variable):
    """The Linux path of a Windows environment folder such as %LOCALAPPDATA%."""
    text = subprocess.run(["wine", "cmd", "/c", "echo", "%" + variable + "%"], check=True,
                          capture_output=True, timeout=120).stdout.decode("utf-8", "replace").strip()
    path = subprocess.run(["winepath", "-u", text], check=True, capture_output=True,
                          timeout=120).stdout.decode("utf-8", "replace").strip()
    if not path.startswith("/"):
        raise AssertionError("no Linux path for %%%s%% (%r)" % (variable, text))
    # winepath answers through dosdevices/c:, and a program started from a
    # Z: path with "c:" inside it cannot make sense of its own folder.
    return os.path.realpath(path)


def registry_values(key):
    """{name: data} of a registry key, or None when it does not exist."""
    result = subprocess.run(["wine", "reg", "query", key], capture_output=True, timeout=120)
    if result.returncode != 0:
        return None
    values = {}
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def tree(folder):
    """Every file below folder, as sorted relative paths with forward slashes."""
    files = []
    for root, _, names in os.walk(folder):
        for name in names:
            files.append(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    return sorted(files)


class Installer(e2e.DesktopTestCase):
    stage_program = False

    def setUp(self):
        super().setUp()
        self.setup = find_setup()
        self.install_dir = os.path.join(wine_folder("LOCALAPPDATA"), "Programs", "Kablam")
        self.shortcut = os.path.join(wine_folder("APPDATA"), "Microsoft", "Windows", "Start Menu",
                                     "Programs", "Kablam.lnk")
        # What the portable zip holds is what the installer must install.
        portable = self.setup.replace("-setup.exe", "-portable.zip")
        with zipfile.ZipFile(e2e.require_file(portable, "the portable zip")) as archive:
            self.packaged = sorted(name[len("Kablam/"):] for name in archive.namelist()
                                   if not name.endswith("/"))
        # A run that failed half-way may have left an installation behind.
        self.remove_installation()
        self.addCleanup(self.remove_installation)

    def remove_installation(self):
        uninstaller = os.path.join(self.install_dir, "Uninstall.exe")
        if os.path.isfile(uninstaller):
            self.desktop.end_programs()
            self.desktop.run(uninstaller, "/S", timeout=UNINSTALL_TIMEOUT)
            self.wait_until_gone(uninstaller)
        shutil.rmtree(self.install_dir, ignore_errors=True)
        if os.path.exists(self.shortcut):
            os.remove(self.shortcut)
        subprocess.run(["wine", "reg", "delete", UNINSTALL_KEY, "/f"], capture_output=True, timeout=120)

    def wait_until_gone(self, path):
        self.desktop.wait_for(lambda: not os.path.exists(path), UNINSTALL_TIMEOUT,
                              "%s removed by the uninstaller" % path)

    def test_silent_install_run_and_uninstall(self):
        code, _ = self.desktop.run(self.setup, "/S", timeout=120)
        self.assertEqual(code, 0)

        # The packaged files and the uninstaller, nothing else.
        self.assertEqual(tree(self.install_dir), sorted(self.packaged + ["Uninstall.exe"]))
        self.assertIn("ReadMe.txt", tree(self.install_dir))
        self.assertTrue(os.path.isfile(self.shortcut), self.shortcut)
        entry = registry_values(UNINSTALL_KEY)
        self.assertIsNotNone(entry, "no entry in the user's list of programs")
        self.assertEqual(entry.get("DisplayName"), "Kablam")
        self.assertRegex(entry.get("DisplayVersion", ""), r"^\d+\.\d+\.\d+$")
        self.assertTrue(entry.get("UninstallString", "").endswith('Programs\\Kablam\\Uninstall.exe"'),
                        entry.get("UninstallString"))
        # Starting with Windows is an option left off by default.
        self.assertNotIn("Kablam", registry_values(RUN_KEY) or {})

        # The installed program runs, in the tray with its hidden window.
        exe = os.path.join(self.install_dir, "Kablam.exe")
        process = self.desktop.start(exe)
        main = self.desktop.wait_for_window("TKablamWindow", process.pid, START_TIMEOUT)
        self.assertEqual(main["visible"], "0")
        time.sleep(1)
        self.assertTrue(self.desktop.is_running(process.pid))
        self.assertEqual(self.desktop.boxes(), [])
        self.desktop.end_programs()

        # The user's own things: settings beside the program, an added skin.
        settings = os.path.join(self.install_dir, "Kablam.ini")
        with open(settings, "w") as out:
            out.write("[DATA]\r\nVolume=-1000\r\n")
        own_skin = os.path.join(self.install_dir, "skin", "Mine", "config.ini")
        os.makedirs(os.path.dirname(own_skin))
        with open(own_skin, "w") as out:
            out.write("[DATA]\r\nName=Mine\r\n")

        uninstaller = os.path.join(self.install_dir, "Uninstall.exe")
        code, _ = self.desktop.run(uninstaller, "/S", timeout=UNINSTALL_TIMEOUT)
        self.assertEqual(code, 0)
        self.wait_until_gone(uninstaller)

        # Everything installed is gone; a silent uninstall keeps the settings.
        self.assertEqual(tree(self.install_dir), ["Kablam.ini", "skin/Mine/config.ini"])
        self.assertFalse(os.path.exists(os.path.join(self.install_dir, "skin", "Bomb")))
        self.assertFalse(os.path.exists(self.shortcut))
        self.assertIsNone(registry_values(UNINSTALL_KEY))

    def test_packages_carry_a_plain_text_read_me_for_users(self):
        self.assertIn("ReadMe.txt", self.packaged)
        self.assertNotIn("README.md", self.packaged, "the build instructions stay in the repository")
        portable = self.setup.replace("-setup.exe", "-portable.zip")
        with zipfile.ZipFile(portable) as archive:
            data = archive.read("Kablam/ReadMe.txt")
        # Plain text that every Notepad shows: ASCII, CRLF line ends only.
        text = data.decode("ascii")
        self.assertNotIn("\n", text.replace("\r\n", ""), "a line end without CR")
        self.assertTrue(text.startswith("Kablam"))
        # What a user needs, and none of the building.
        for needed in ("Skin (Left Button)", "Disable", "Hotkey", "Kablam.ini", "shell:startup",
                       "Uninstall", "More info", "Run anyway", "Unblock", "Kablam_ENG.chm"):
            self.assertIn(needed, text)
        for builders in ("build.sh", "cmake", "Wine", "mingw"):
            self.assertNotIn(builders, text)


if __name__ == "__main__":
    e2e.main()
