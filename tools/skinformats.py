"""The file formats a skin is made of, written with the standard library only.

- 24-bit BMP: the colour-keyed images the program loads with LoadImage.
- 32-bit RGBA PNG: the alpha image set (drawn with GDI+ on glass).
- 16-bit PCM WAV: the sounds.
- config.ini: a Windows profile file.

Also a small raster `Picture` with anti-aliased discs and rings, enough to
draw effect frames procedurally. The end-to-end tests use these functions to
make their own test skins.
"""

import math
import struct
import zlib

KEY_COLOUR = (255, 0, 255)

# --- Images -----------------------------------------------------------------


def encode_bmp24(width, height, rgb):
    """A 24-bit uncompressed Windows bitmap.

    `rgb` holds width * height (r, g, b) byte triples, rows from the top.
    The file stores rows bottom-up, blue first, each padded to 4 bytes.
    """
    if len(rgb) != width * height * 3:
        raise ValueError("expected %d bytes of RGB, got %d" % (width * height * 3, len(rgb)))
    stride = (width * 3 + 3) & ~3
    padding = b"\0" * (stride - width * 3)
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray(rgb[y * width * 3:(y + 1) * width * 3])
        row[0::3], row[2::3] = row[2::3], row[0::3]  # RGB -> BGR
        rows.append(bytes(row) + padding)
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


def decode_bmp24(data):
    """Reads back what encode_bmp24 writes: (width, height, rgb top-down)."""
    magic, _, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if magic != b"BM" or size < 40 or planes != 1 or bits != 24 or compression != 0:
        raise ValueError("not an uncompressed 24-bit BMP")
    top_down = height < 0
    height = abs(height)
    stride = (width * 3 + 3) & ~3
    rgb = bytearray()
    for y in range(height):
        row_index = y if top_down else height - 1 - y
        row = bytearray(data[offset + row_index * stride:offset + row_index * stride + width * 3])
        row[0::3], row[2::3] = row[2::3], row[0::3]
        rgb += row
    return width, height, bytes(rgb)


def _png_chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))


def encode_png_rgba(width, height, rgba):
    """An 8-bit RGBA PNG with straight (not premultiplied) alpha.

    `rgba` holds width * height (r, g, b, a) byte quads, rows from the top.
    """
    if len(rgba) != width * height * 4:
        raise ValueError("expected %d bytes of RGBA, got %d" % (width * height * 4, len(rgba)))
    stride = width * 4
    raw = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + _png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + _png_chunk(b"IDAT", zlib.compress(raw, 9))
            + _png_chunk(b"IEND", b""))


# --- Sound ------------------------------------------------------------------


def encode_wav_pcm16(samples, rate=22050, channels=1):
    """A RIFF WAVE file of 16-bit PCM.

    `samples` are floats in -1..1 (interleaved when channels > 1); values
    outside are clipped.
    """
    frames = bytearray()
    for sample in samples:
        value = int(round(max(-1.0, min(1.0, sample)) * 32767))
        frames += struct.pack("<h", value)
    block_align = channels * 2
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block_align, block_align, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(frames)) + frames
    if len(frames) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


# --- Profile (INI) text -----------------------------------------------------


def encode_ini(sections):
    """A Windows profile file: `sections` maps a section name to a mapping of
    key to value, written in order, CRLF line ends, ASCII."""
    lines = []
    for section, keys in sections.items():
        if lines:
            lines.append("")
        lines.append("[%s]" % section)
        for key, value in keys.items():
            lines.append("%s=%s" % (key, value))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


# --- Drawing ----------------------------------------------------------------


def _clamp01(value):
    return 0.0 if value < 0.0 else 1.0 if value > 1.0 else value


def clamp01(value):
    """The value limited to 0..1."""
    return _clamp01(value)


def smoothstep(edge0, edge1, x):
    """0 below edge0, 1 above edge1, an S-curve between."""
    t = _clamp01((x - edge0) / (edge1 - edge0))
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    """Linear mix of two colours (tuples of the same length)."""
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def gradient(stops, t):
    """Colour at t (0..1) of a gradient given as [(position, colour), ...]."""
    t = _clamp01(t)
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, 0.0 if p1 == p0 else (t - p0) / (p1 - p0))
    return stops[-1][1]


def _lattice(ix, iy, seed):
    """A repeatable pseudo-random value in 0..1 for a lattice point."""
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, seed=0):
    """Smooth value noise in 0..1: lattice values blended with a smoothstep."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = _lattice(ix, iy, seed) + (_lattice(ix + 1, iy, seed) - _lattice(ix, iy, seed)) * sx
    bottom = _lattice(ix, iy + 1, seed) + (_lattice(ix + 1, iy + 1, seed) - _lattice(ix, iy + 1, seed)) * sx
    return top + (bottom - top) * sy


def turbulence(x, y, seed=0, octaves=3):
    """A few octaves of value noise, in 0..1: billowing texture."""
    total, weight, scale = 0.0, 1.0, 1.0
    norm = 0.0
    for octave in range(octaves):
        total += value_noise(x * scale, y * scale, seed + octave) * weight
        norm += weight
        weight *= 0.5
        scale *= 2.0
    return total / norm


class Picture:
    """A small RGBA raster with straight alpha, colours in 0..255 floats,
    painted by compositing shapes over it."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [(0.0, 0.0, 0.0, 0.0)] * (width * height)

    def blend(self, x, y, colour, alpha):
        """Composites one colour with the given coverage over pixel (x, y)."""
        if alpha <= 0.0:
            return
        index = y * self.width + x
        r, g, b, a = self.pixels[index]
        out_a = alpha + a * (1.0 - alpha)
        if out_a <= 0.0:
            return
        keep = a * (1.0 - alpha)
        self.pixels[index] = (
            (colour[0] * alpha + r * keep) / out_a,
            (colour[1] * alpha + g * keep) / out_a,
            (colour[2] * alpha + b * keep) / out_a,
            out_a,
        )

    def paint(self, cx, cy, reach, shade):
        """Calls shade(dx, dy, distance) for every pixel centre within `reach`
        of (cx, cy); it returns (colour, alpha) or None."""
        x0 = max(0, int(math.floor(cx - reach)))
        x1 = min(self.width - 1, int(math.ceil(cx + reach)))
        y0 = max(0, int(math.floor(cy - reach)))
        y1 = min(self.height - 1, int(math.ceil(cy + reach)))
        for y in range(y0, y1 + 1):
            dy = y + 0.5 - cy
            for x in range(x0, x1 + 1):
                dx = x + 0.5 - cx
                result = shade(dx, dy, math.hypot(dx, dy))
                if result is not None:
                    self.blend(x, y, result[0], result[1])

    def disc(self, cx, cy, radius, colour_at, opacity=1.0, edge=None):
        """A filled disc with an anti-aliased rim.

        colour_at(t, dx, dy) gives the colour at offset (dx, dy) from the
        centre, t = distance / radius; edge(angle) may scale the radius per
        direction for a ragged outline.
        """
        reach = radius * (1.5 if edge else 1.0) + 1.0

        def shade(dx, dy, distance):
            limit = radius * edge(math.atan2(dy, dx)) if edge else radius
            coverage = _clamp01(limit - distance + 0.5)
            if coverage <= 0.0:
                return None
            return colour_at(distance / max(limit, 1e-6), dx, dy), coverage * opacity

        self.paint(cx, cy, reach, shade)

    def ring(self, cx, cy, radius, thickness, colour, opacity=1.0):
        """An anti-aliased ring whose middle line has the given radius."""
        half = thickness / 2.0

        def shade(dx, dy, distance):
            coverage = _clamp01(half - abs(distance - radius) + 0.5)
            return (colour, coverage * opacity) if coverage > 0.0 else None

        self.paint(cx, cy, radius + half + 1.0, shade)

    def ellipse(self, cx, cy, rx, ry, colour_at, opacity=1.0):
        """A filled, anti-aliased ellipse with semi-axes rx and ry.

        colour_at(t, dx, dy) as for disc, t being 1 on the outline.
        """
        def shade(dx, dy, distance):
            u, v = dx / rx, dy / ry
            t = math.hypot(u, v)
            # Distance to the outline, to first order: (t - 1) / |grad t|.
            grad = math.hypot(u / rx, v / ry) / max(t, 1e-6)
            coverage = _clamp01(0.5 - (t - 1.0) / max(grad, 1e-6))
            if coverage <= 0.0:
                return None
            return colour_at(t, dx, dy), coverage * opacity

        self.paint(cx, cy, max(rx, ry) + 1.0, shade)

    def ellipse_ring(self, cx, cy, rx, ry, thickness, colour, opacity=1.0):
        """An anti-aliased elliptical ring: a ripple seen at a slant.

        colour may be a function of the angle, for shading round the ring.
        """
        half = thickness / 2.0

        def shade(dx, dy, distance):
            u, v = dx / rx, dy / ry
            t = math.hypot(u, v)
            grad = math.hypot(u / rx, v / ry) / max(t, 1e-6)
            coverage = _clamp01(half - abs(t - 1.0) / max(grad, 1e-6) + 0.5)
            if coverage <= 0.0:
                return None
            return (colour(math.atan2(dy, dx)) if callable(colour) else colour), coverage * opacity

        self.paint(cx, cy, max(rx, ry) + half + 1.0, shade)

    def polygon(self, points, colour, opacity=1.0):
        """A filled, anti-aliased convex polygon; points in either winding."""
        count = len(points)
        area = sum(points[i][0] * points[(i + 1) % count][1] - points[(i + 1) % count][0] * points[i][1]
                   for i in range(count))
        sign = 1.0 if area > 0 else -1.0
        edges = []
        for i in range(count):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % count]
            length = math.hypot(x1 - x0, y1 - y0) or 1e-6
            # Outward normal, so that a positive distance lies outside.
            edges.append((x0, y0, sign * (y1 - y0) / length, -sign * (x1 - x0) / length))
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        cx, cy = (min(xs) + max(xs)) / 2.0, (min(ys) + max(ys)) / 2.0
        reach = max(max(xs) - min(xs), max(ys) - min(ys)) / 2.0 + 1.0

        def shade(dx, dy, distance):
            x, y = cx + dx, cy + dy
            outside = max((x - x0) * nx + (y - y0) * ny for x0, y0, nx, ny in edges)
            coverage = _clamp01(0.5 - outside)
            return (colour, coverage * opacity) if coverage > 0.0 else None

        self.paint(cx, cy, reach, shade)

    def to_keyed_rgb(self, matte, key=KEY_COLOUR, cutoff=0.4):
        """RGB bytes for a colour-keyed bitmap.

        Only the exact key colour is see-through on screen, so a pixel is
        either key or opaque: pixels below `cutoff` coverage become the key;
        the rest are composited over `matte` (a dark rim colour), which
        smooths the outline where blending with the key would fringe it.
        Pixel (0, 0) is the key, as the program takes its colour from there.
        """
        out = bytearray()
        nudged = (key[0] - 1, key[1], key[2]) if key[0] > 0 else (key[0] + 1, key[1], key[2])
        for r, g, b, a in self.pixels:
            if a < cutoff:
                out += bytes(key)
                continue
            t = _clamp01((a - cutoff) / (1.0 - cutoff))
            colour = tuple(int(round(m + (c - m) * t)) for c, m in zip((r, g, b), matte))
            out += bytes(nudged if colour == tuple(key) else colour)
        out[0:3] = bytes(key)
        return bytes(out)

    def to_rgba(self):
        """RGBA bytes with straight alpha, for a PNG of the alpha image set."""
        out = bytearray()
        for r, g, b, a in self.pixels:
            out += bytes((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))
        return bytes(out)


# --- Reading PNG back -------------------------------------------------------


def decode_png_rgba(data):
    """Reads an 8-bit RGB or RGBA PNG without interlace, as encode_png_rgba
    writes it and most tools do: (width, height, rgba rows from the top)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position = 8
    header = None
    compressed = bytearray()
    while position + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, position)
        payload = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", payload)
        elif kind == b"IDAT":
            compressed += payload
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("PNG without a header")
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError("only 8-bit RGB or RGBA PNGs without interlace are read")
    channels = 4 if colour_type == 6 else 3
    stride = width * channels
    raw = zlib.decompress(bytes(compressed))
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + nearest) & 0xFF
            elif kind != 0:
                raise ValueError("unknown PNG filter %d" % kind)
        rows.append(bytes(row))
        previous = row
    pixels = b"".join(rows)
    if channels == 3:
        pixels = b"".join(pixels[i:i + 3] + b"\xff" for i in range(0, len(pixels), 3))
    return width, height, pixels
