#!/usr/bin/env python3
"""Checks that the counted build counts every GDI and USER object the
program can make or free.

    check_imports.py --objdump OBJDUMP --exe Kablam.exe --counted CountedWin32_win.h

Reads the functions that Kablam.exe imports from GDI32.dll and USER32.dll
(with objdump -p), keeps those that make or free an object, and fails when
one of them is not routed through a counting wrapper in CountedWin32_win.h:
the counted build would then miss that object without a word.
"""

import argparse
import re
import subprocess
import sys

# Functions that make or free a GDI or USER object, by name.
OBJECT_FUNCTION = re.compile(
    r"^(Create\w+|ExtCreate\w+|Copy(Icon|Image|Cursor)|Load(Image|Bitmap|Icon|Cursor|Menu)\w*"
    r"|Destroy(Window|Menu|Icon|Cursor|AcceleratorTable)|Delete(DC|Object|EnhMetaFile|MetaFile)"
    r"|Get(Window)?DC(Ex)?|ReleaseDC|BeginPaint|EndPaint|SetWindowsHookEx\w*|UnhookWindowsHookEx)$")

# Object functions the counted build leaves alone on purpose, and why.
NOT_COUNTED = {
    "BeginPaint": "the paint DC lives within one WM_PAINT; EndPaint gives it back to the system",
    "EndPaint": "ends BeginPaint's DC",
    "LoadCursorA": "a shared system cursor: never freed, never a leak",
    "LoadIconA": "a shared icon: never freed, never a leak",
}

LIBRARIES = ("gdi32.dll", "user32.dll")


def imports(objdump, path):
    """The names path imports from GDI32 and USER32."""
    text = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    names, library = set(), None
    for line in text.splitlines():
        match = re.match(r"\s*DLL Name: (\S+)", line)
        if match:
            library = match.group(1).lower()
            continue
        match = re.match(r"^\t[0-9a-fA-F]+\t\s*\d+\s+(\w+)\s*$", line)
        if match and library in LIBRARIES:
            names.add(match.group(1))
    return names


def counted(header):
    """The functions the counting header routes to its wrappers."""
    with open(header, encoding="utf-8") as f:
        return set(re.findall(r"^#define (\w+)\(\.\.\.\) kablam_counted::\1\(", f.read(), re.M))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--counted", required=True)
    args = parser.parse_args()

    imported = imports(args.objdump, args.exe)
    wrapped = counted(args.counted)
    if not imported or not wrapped:
        print("nothing read: %d imports, %d counted functions" % (len(imported), len(wrapped)))
        return 1
    objects = sorted(name for name in imported if OBJECT_FUNCTION.match(name))
    missing = [name for name in objects if name not in wrapped and name not in NOT_COUNTED]
    for name in missing:
        print("%s makes or frees an object but the counted build does not count it: "
              "add it to %s and tests/counted/ObjectCounts_win.cpp" % (name, args.counted))
    print("%d object functions imported, %d counted, %d left alone on purpose, %d missing"
          % (len(objects), len([n for n in objects if n in wrapped]),
             len([n for n in objects if n in NOT_COUNTED]), len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
