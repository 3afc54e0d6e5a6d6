"""Drawing and sound helpers of the Rocket, Bubble and Leaves skins: shapes
given by a signed distance, glows and stars, colour helpers, and a noise
source that loops."""

import colorsys
import math

import skinformats as fmt
import skinkit as kit


def fill(picture, box, inside, colour_at, opacity=1.0):
    """Paints an anti-aliased shape over the pixels of `box` (x0, y0, x1, y1).

    inside(x, y) is the signed distance in pixels from the pixel centre to
    the outline, positive inside; colour_at(x, y, depth) gives the colour,
    depth being that distance. Half a pixel either side of the outline is
    blended, which is all the smoothing a small picture needs.
    """
    x0, y0, x1, y1 = box
    x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
    x1, y1 = min(picture.width - 1, int(math.ceil(x1))), min(picture.height - 1, int(math.ceil(y1)))
    for py in range(y0, y1 + 1):
        y = py + 0.5
        for px in range(x0, x1 + 1):
            x = px + 0.5
            depth = inside(x, y)
            coverage = fmt.clamp01(depth + 0.5)
            if coverage > 0.0:
                picture.blend(px, py, colour_at(x, y, depth), coverage * opacity)


def glow(picture, cx, cy, radius, colour, strength=1.0):
    """A soft round halo that fades to nothing at `radius`."""
    def shade(dx, dy, distance):
        fade = 1.0 - distance / radius
        return (colour, strength * fade * fade) if fade > 0.0 else None

    picture.paint(cx, cy, radius, shade)


def star(picture, cx, cy, radius, colour, points=5, turn=0.0, opacity=1.0, core=(255, 255, 240)):
    """A small pointed star with a white-hot centre."""
    def edge(angle):
        return 0.42 + 0.58 * abs(math.cos(points * (angle - turn) / 2.0)) ** 3

    picture.disc(cx, cy, radius, lambda t, dx, dy: fmt.mix(core, colour, fmt.clamp01(t * 1.6)), opacity=opacity,
                 edge=edge)


def hue(h, saturation=1.0, value=1.0):
    """An RGB colour (0..255) from a hue in turns (0..1)."""
    return tuple(c * 255.0 for c in colorsys.hsv_to_rgb(h % 1.0, saturation, value))


def shade(colour, light):
    """The colour lit by `light`: 0 deep shadow, 0.5 as given, 1 white highlight."""
    light = fmt.clamp01(light)
    if light < 0.5:
        return fmt.mix((0.0, 0.0, 0.0), colour, 0.35 + 1.3 * light)
    return fmt.mix(colour, (255.0, 255.0, 255.0), (light - 0.5) * 1.2)


# --- Sound ------------------------------------------------------------------


def seconds(count):
    return count / kit.RATE


def looped_noise(rng, count, smoothing, overlap):
    """Low-passed noise of `count` samples whose end runs on into its start:
    the last `overlap` samples of a longer run are cross-faded into the
    first ones, so the sound repeats without a seam."""
    raw = []
    low = 0.0
    for _ in range(count + overlap):
        low += smoothing * (rng.uniform(-1.0, 1.0) - low)
        raw.append(low)
    out = raw[:count]
    for i in range(overlap):
        mix = i / overlap
        out[i] = raw[i] * mix + raw[count + i] * (1.0 - mix)
    return out
