#!/usr/bin/env python3
"""Draws the program icon: a cartoon burst at every size in SIZES, 32-bit with alpha.

    python3 tools/make_icon.py OUT.ico

Each pixel is sampled on a grid (finer for the small sizes, where every
pixel shows); its alpha is the share of samples inside the burst and its
colour their average, so the edges are smooth at every size. The small
sizes are 32-bit BMP images with an AND mask for old readers, the 256-pixel
one a PNG.
"""
import math
import struct
import sys
import zlib

# Every size the shell asks for at 100 % to 200 % and in Explorer's views.
SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
# Stored as PNG inside the .ico: the large size, as Windows Vista and later read it.
PNG_SIZES = (256,)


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


def render(size):
    """Rows of (r, g, b, a) pixels, top row first, straight (not premultiplied) alpha."""
    samples = 8 if size <= 64 else 3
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
            if hits:
                colour = tuple(int(round(a / hits)) for a in acc)
                row.append(colour + (int(round(255 * hits / (samples * samples))),))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def bmp_image(size, pixels):
    """A 32-bit icon image: BITMAPINFOHEADER (double height), BGRA rows bottom-up, AND mask."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    mask = bytearray()
    and_stride = ((size + 31) // 32) * 4
    for row in reversed(pixels):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
        bits = bytearray(and_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(xor) + bytes(mask)


def png_image(size, pixels):
    """An 8-bit RGBA PNG."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in pixels)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon_image(size):
    pixels = render(size)
    return png_image(size, pixels) if size in PNG_SIZES else bmp_image(size, pixels)


def main():
    out = sys.argv[1]
    images = [icon_image(size) for size in SIZES]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        # A width and height of 0 mean 256.
        data += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    data += b''.join(images)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
