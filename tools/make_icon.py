#!/usr/bin/env python3
"""Draws the program icon: a cartoon burst at 16x16 and 32x32, 256 colours.

    python3 tools/make_icon.py OUT.ico

The burst is sampled 8x8 per pixel; colours are reduced to the 216-colour
cube, and a pixel is opaque when more than half of it is covered.
"""
import math
import struct
import sys

LEVELS = 6  # per channel: 0, 51, ..., 255


def palette():
    return [(r * 51, g * 51, b * 51) for r in range(LEVELS) for g in range(LEVELS) for b in range(LEVELS)]


def palette_index(rgb):
    r, g, b = (min(LEVELS - 1, int(round(c / 51.0))) for c in rgb)
    return r * LEVELS * LEVELS + g * LEVELS + b


def star_radius(angle, points, outer, inner):
    # A star with rounded valleys: radius swings between inner and outer.
    t = (math.cos(angle * points) + 1.0) / 2.0
    return inner + (outer - inner) * t ** 1.6


def shade(x, y):
    """Colour and coverage of the burst at (x, y) in -1..1 space."""
    angle = math.atan2(y, x) + 0.3
    r = math.hypot(x, y)
    edge = star_radius(angle, 9, 0.98, 0.62)
    if r > edge:
        return None
    if r > edge - 0.14:
        return (120, 20, 10)  # outline
    f = r / edge
    # White-hot core, yellow, orange, then red towards the rim.
    stops = [(0.0, (255, 255, 230)), (0.25, (255, 240, 80)), (0.6, (255, 150, 20)), (1.0, (220, 40, 10))]
    for (f0, c0), (f1, c1) in zip(stops, stops[1:]):
        if f <= f1:
            t = (f - f0) / (f1 - f0)
            return tuple(int(a + (b - a) * t) for a, b in zip(c0, c1))
    return stops[-1][1]


def render(size, samples=8):
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = ((px + (sx + 0.5) / samples) / size) * 2 - 1
                    y = ((py + (sy + 0.5) / samples) / size) * 2 - 1
                    c = shade(x, y)
                    if c:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits * 2 > samples * samples:
                row.append(palette_index(tuple(a / hits for a in acc)))
            else:
                row.append(None)
        pixels.append(row)
    return pixels


def icon_image(size):
    pixels = render(size)
    pal = palette() + [(0, 0, 0)] * (256 - LEVELS ** 3)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    colours = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in pal)
    xor_stride = (size + 3) & ~3
    and_stride = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(pixels):  # bottom-up
        line = bytes(0 if p is None else p for p in row)
        xor += line + b'\0' * (xor_stride - size)
        bits = bytearray(and_stride)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colours + bytes(xor) + bytes(mask)


def main():
    out = sys.argv[1]
    images = [icon_image(16), icon_image(32)]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip((16, 32), images):
        data += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 8, len(image), offset)
        offset += len(image)
    data += b''.join(images)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
