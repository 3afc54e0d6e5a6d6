#!/usr/bin/env python3
"""Draws a contact sheet of every skin: one PNG per skin with every frame of
its scripts, in script order.

    python3 tools/contact_sheet.py SKINDIR OUTDIR

reads SKINDIR/<folder>/config.ini for each skin folder and writes
OUTDIR/<Name>.png (the skin's menu name), removing other PNGs there, so that
OUTDIR holds exactly one sheet per skin. A sheet has a row per phase and
pattern ("PRESS", "RELEASE", "PRESS 2" for the second pattern, ...), each
frame centred in a cell as the effect window shows it: the alpha image when
the skin has the alpha set, else the colour-keyed bitmap with its key colour
made transparent, over a neutral grey. Long scripts wrap onto more lines.
The output is the same byte for byte on every run.
"""

import argparse
import configparser
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import skinformats as fmt  # noqa: E402

BACKGROUND = (128, 128, 128)
CELL_BACKGROUND = (142, 142, 142)
LABEL_COLOUR = (34, 34, 34)
PADDING = 6
COLUMNS = 10
LABEL_SCALE = 2

# 5 x 7 glyphs, enough for the row labels.
GLYPHS = {
    " ": ["00000"] * 7,
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


class Sheet:
    """An RGB canvas."""

    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.rgb = bytearray(bytes(colour) * (width * height))

    def fill(self, left, top, width, height, colour):
        row = bytes(colour) * width
        for y in range(top, top + height):
            start = (y * self.width + left) * 3
            self.rgb[start:start + width * 3] = row

    def draw_rgba(self, left, top, width, height, rgba):
        """Composites straight-alpha RGBA pixels over the canvas."""
        for y in range(height):
            out = ((top + y) * self.width + left) * 3
            source = y * width * 4
            for x in range(width):
                r, g, b, a = rgba[source:source + 4]
                source += 4
                if a == 255:
                    self.rgb[out:out + 3] = bytes((r, g, b))
                elif a:
                    for c, value in enumerate((r, g, b)):
                        under = self.rgb[out + c]
                        self.rgb[out + c] = (value * a + under * (255 - a) + 127) // 255
                out += 3

    def text(self, left, top, text, colour, scale):
        for index, char in enumerate(text):
            for y, bits in enumerate(GLYPHS[char]):
                for x, bit in enumerate(bits):
                    if bit == "1":
                        self.fill(left + (index * 6 + x) * scale, top + y * scale, scale, scale, colour)

    def png(self):
        rgba = bytearray()
        for i in range(0, len(self.rgb), 3):
            rgba += self.rgb[i:i + 3] + b"\xff"
        return fmt.encode_png_rgba(self.width, self.height, bytes(rgba))


def read_config(path):
    config = configparser.ConfigParser(interpolation=None, strict=False)
    config.optionxform = str  # keys keep their case
    with open(path, encoding="ascii") as f:
        config.read_file(f)
    return config


def load_frame(folder, images, index, aero):
    """(width, height, rgba) of image `index` of a phase, as the effect
    window shows it."""
    if aero and images.get("Aero%d" % index):
        with open(os.path.join(folder, images["Aero%d" % index]), "rb") as f:
            return fmt.decode_png_rgba(f.read())
    with open(os.path.join(folder, images[str(index)]), "rb") as f:
        width, height, rgb = fmt.decode_bmp24(f.read())
    key = rgb[0:3]
    rgba = bytearray()
    for i in range(0, len(rgb), 3):
        pixel = rgb[i:i + 3]
        rgba += pixel + (b"\0" if pixel == key else b"\xff")
    return width, height, bytes(rgba)


def skin_rows(folder, config):
    """[(label, [frame (width, height, rgba), ...])]: one row per phase and
    pattern, frames in script order."""
    data = config["DATA"]
    aero = data.get("Aero", "0").strip() not in ("", "0")
    rows = []
    for suffix, key, label in (("_DOWN", "Enable_Down", "PRESS"), ("_UP", "Enable_Up", "RELEASE")):
        if data.get(key, "0").strip() in ("", "0"):
            continue
        images = config["IMAGE" + suffix]
        frames = config["FRAME" + suffix]
        count = int(images["Num"])
        patterns = max(1, int(frames.get("Pattern", "1")))
        group = count // patterns
        steps = [int(frames[str(i)].replace(" ", ",").split(",")[0]) for i in range(int(frames["Num"]))]
        cache = {}
        for pattern in range(patterns):
            cells = []
            for image in steps:
                index = pattern * group + image
                if index not in cache:
                    cache[index] = load_frame(folder, images, index, aero)
                cells.append(cache[index])
            rows.append((label if pattern == 0 else "%s %d" % (label, pattern + 1), cells))
    return rows


def contact_sheet(folder):
    """The sheet of the skin in `folder`: (menu name, PNG bytes)."""
    config = read_config(os.path.join(folder, "config.ini"))
    rows = skin_rows(folder, config)
    cell_width = max(w for _, cells in rows for w, _, _ in cells) + PADDING
    cell_height = max(h for _, cells in rows for _, h, _ in cells) + PADDING
    label_width = max(len(label) for label, _ in rows) * 6 * LABEL_SCALE + 2 * PADDING
    columns = min(COLUMNS, max(len(cells) for _, cells in rows))
    lines = sum((len(cells) + COLUMNS - 1) // COLUMNS for _, cells in rows)
    width = label_width + columns * cell_width + PADDING
    height = lines * cell_height + (len(rows) - 1) * PADDING + 2 * PADDING
    sheet = Sheet(width, height, BACKGROUND)
    top = PADDING
    for label, cells in rows:
        sheet.text(PADDING, top + (cell_height - 7 * LABEL_SCALE) // 2, label, LABEL_COLOUR, LABEL_SCALE)
        for index, (w, h, rgba) in enumerate(cells):
            if index and index % COLUMNS == 0:
                top += cell_height
            left = label_width + (index % COLUMNS) * cell_width
            sheet.fill(left, top, cell_width - PADDING, cell_height - PADDING, CELL_BACKGROUND)
            sheet.draw_rgba(left + (cell_width - PADDING - w) // 2, top + (cell_height - PADDING - h) // 2, w, h, rgba)
        top += cell_height + PADDING
    return config["DATA"]["Name"], sheet.png()


def main(argv=None):
    parser = argparse.ArgumentParser(description="Draws a contact sheet of every skin.")
    parser.add_argument("skindir", help="the skin folder (skin\\ beside Kablam.exe, or skingen.py's output)")
    parser.add_argument("outdir", help="where <Name>.png goes, one per skin")
    args = parser.parse_args(argv)
    os.makedirs(args.outdir, exist_ok=True)
    written = set()
    for entry in sorted(os.listdir(args.skindir)):
        folder = os.path.join(args.skindir, entry)
        if not os.path.isfile(os.path.join(folder, "config.ini")):
            continue
        name, png = contact_sheet(folder)
        with open(os.path.join(args.outdir, name + ".png"), "wb") as out:
            out.write(png)
        written.add(name + ".png")
    for entry in os.listdir(args.outdir):
        if entry.endswith(".png") and entry not in written:
            os.remove(os.path.join(args.outdir, entry))
    return 0


if __name__ == "__main__":
    sys.exit(main())
