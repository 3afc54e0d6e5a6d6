"""Splash, for the left button: a drop lands and throws up a crown of
droplets; the release sends ripples out from the cursor."""

import math
import random

import skinformats as fmt
import skinkit as kit

# The liquids, as gradients over the shading drawn in grey: deep shadow,
# body, lit side, highlight. Each is one pattern.
LIQUIDS = [
    ("water", [(0.0, (8, 44, 104)), (0.45, (46, 128, 214)), (0.8, (160, 214, 255)), (1.0, (255, 255, 255))]),
    ("ink", [(0.0, (4, 4, 18)), (0.45, (28, 30, 78)), (0.8, (84, 96, 168)), (1.0, (232, 236, 255))]),
    ("paint", [(0.0, (84, 0, 8)), (0.45, (206, 28, 36)), (0.8, (255, 124, 112)), (1.0, (255, 246, 240))]),
]
PRESS_SIZE = 72
PRESS_FRAMES = 8
RIPPLE_SIZE = (80, 40)
RIPPLE_FRAMES = 6
SURFACE = 0.64  # height of the liquid's surface in the press images, as a fraction


def grey(level):
    level = 255.0 * fmt.clamp01(level)
    return (level, level, level)


def bead_shade(radius):
    """Shading of a round drop lit from the top left: a dark rim, a bright
    side and a small hard highlight."""
    def shade(t, dx, dy):
        light = -(dx + dy) / (1.414 * max(radius, 0.5))
        spot = math.hypot(dx + 0.38 * radius, dy + 0.38 * radius) / max(radius, 0.5)
        level = 0.5 + 0.28 * light - 0.25 * max(0.0, t - 0.7) / 0.3
        if spot < 0.3:
            level = max(level, 1.0 - spot)
        return grey(level)
    return shade


def bead(picture, x, y, radius):
    if radius >= 0.5:
        picture.disc(x, y, radius, bead_shade(radius))


def crown_frame(step, seed=31):
    """One frame of the press effect, in grey: the drop, then a crown whose
    points grow beads that break away, rise and fall outwards while the
    crown sinks and a jet rises from the middle."""
    size = PRESS_SIZE
    picture = fmt.Picture(size, size)
    rng = random.Random(seed)
    cx, base = size / 2.0, size * SURFACE
    age = step / (PRESS_FRAMES - 1)

    if step == 0:
        # The falling drop, stretched by its speed, just above a dimple.
        picture.ellipse(cx, base, 7.0, 2.2, lambda t, dx, dy: grey(0.42 + 0.25 * (dy < 0)))
        picture.polygon([(cx - 3.6, base - 10.0), (cx + 3.6, base - 10.0), (cx, base - 22.0)], grey(0.5))
        bead(picture, cx, base - 9.0, 4.0)
        return picture

    # The spreading pool under the crown.
    spread = size * (0.22 + 0.16 * age)
    picture.ellipse(cx, base, spread, spread * 0.3,
                    lambda t, dx, dy: grey(0.35 + 0.2 * t + 0.12 * (dy < 0)), opacity=0.9)

    points = 14
    rim = size * (0.13 + 0.12 * (1.0 - (1.0 - age) ** 2))
    rise = math.sin(math.pi * min(1.0, age * 1.25))  # up and back down
    spikes = []
    for k in range(points):
        angle = 2.0 * math.pi * (k + rng.uniform(-0.2, 0.2)) / points
        height = size * 0.3 * rise * rng.uniform(0.75, 1.15)
        spikes.append((math.sin(angle), angle, height, rng.uniform(0.8, 1.2)))

    # The crown: a thin wall round the rim, drawn as a band of quads
    # between neighbouring points, rising to a spike at each. The far half
    # shows its shadowed inside; the near half, drawn last, its lit outside.
    def foot(angle):
        return cx + math.cos(angle) * rim, base + math.sin(angle) * rim * 0.3

    def tip(angle, height, scale=1.0):
        x, y = foot(angle)
        return x + math.cos(angle) * height * 0.25 * scale, y - height * scale

    order = sorted(range(points), key=lambda k: spikes[k][0] + spikes[(k + 1) % points][0])
    for k in order:
        depth, angle, height, weight = spikes[k]
        _, angle2, height2, _ = spikes[(k + 1) % points]
        if angle2 < angle:
            angle2 += 2.0 * math.pi
        near = depth + math.sin(angle2) > 0.0
        light = 0.5 + 0.2 * -math.cos(angle + math.pi / 4)  # the side facing the top left
        colour = grey(light if near else 0.28 + 0.1 * light)
        wall = 0.45 * min(height, height2)
        picture.polygon([foot(angle), foot(angle2), tip(angle2, wall, 1.0), tip(angle, wall, 1.0)], colour)
    for k in sorted(range(points), key=lambda k: spikes[k][0]):
        depth, angle, height, weight = spikes[k]
        x0, y0 = foot(angle)
        x1, y1 = tip(angle, height)
        half = 2.2 * weight
        light = 0.55 + 0.2 * -math.cos(angle + math.pi / 4)
        colour = grey(light if depth > 0 else 0.32 + 0.1 * light)
        picture.polygon([(x0 - half, y0), (x0 + half, y0), (x1 + 0.7, y1), (x1 - 0.7, y1)], colour)
        # The bead at the tip, until it breaks away.
        if 0.1 < age < 0.6:
            bead(picture, x1, y1 - 1.0, 2.2 * weight)

    # Droplets thrown off the points: up and out, then falling.
    if age > 0.3:
        fly = (age - 0.3) / 0.7
        for depth, angle, height, weight in spikes[::2]:
            lift = size * 0.34 * weight
            x = cx + math.cos(angle) * (rim + size * 0.22 * fly)
            y = base + math.sin(angle) * rim * 0.3 - lift * (1.0 - (2.0 * fly - 0.6) ** 2 * 0.8) * (1.0 - fly * 0.3)
            bead(picture, x, y, 2.1 * weight * (1.0 - 0.3 * fly))

    # The jet that rises from the middle as the crown falls.
    if age > 0.5:
        jet = math.sin(math.pi * (age - 0.5) / 0.6) * size * 0.22
        picture.polygon([(cx - 3.2, base), (cx + 3.2, base), (cx + 1.2, base - jet), (cx - 1.2, base - jet)],
                        grey(0.55))
        bead(picture, cx, base - jet - 3.0, 2.8)
    return picture


def ripple_frame(step, seed=37):
    """One frame of the release effect, in grey: rings spreading over the
    surface, each a lit crest with a shadowed trough behind it."""
    width, height = RIPPLE_SIZE
    picture = fmt.Picture(width, height)
    cx, cy = width / 2.0, height / 2.0
    age = step / (RIPPLE_FRAMES - 1)
    for ring in range(3):
        grow = age * 1.1 - ring * 0.22
        if grow <= 0.0:
            continue
        radius = 4.0 + grow * (width / 2.0 - 6.0)
        if radius > width / 2.0 - 2.0:
            continue
        fade = fmt.clamp01(1.2 - grow)
        thick = 2.6 - 1.2 * grow

        def crest(angle):
            # The side facing the top-left light catches it.
            return grey(0.72 + 0.28 * -math.cos(angle + math.pi / 4))

        picture.ellipse_ring(cx, cy + 1.0, radius, radius * 0.38, thick, grey(0.18), opacity=0.8 * fade)
        picture.ellipse_ring(cx, cy, radius, radius * 0.38, thick, crest, opacity=fade)
    # The drop's mark at the centre, closing.
    if age < 0.6:
        picture.ellipse(cx, cy, 4.0 * (1.0 - age), 1.6 * (1.0 - age), lambda t, dx, dy: grey(0.5 + 0.3 * (dy < 0)),
                        opacity=1.0 - age)
    return picture


def tinted(picture, stops, body=0.88):
    """The grey picture in a liquid's colours; the body is a little see-
    through in the alpha images, highlights are not."""
    out = fmt.Picture(picture.width, picture.height)
    pixels = []
    for r, _, _, a in picture.pixels:
        level = r / 255.0
        colour = fmt.gradient(stops, level)
        pixels.append((colour[0], colour[1], colour[2], a * (body + (1.0 - body) * level)))
    out.pixels = pixels
    return out


def plop_sound(seconds=0.55, seed=3):
    """A drip landing: a short rising 'plink' over a splash of noise."""
    rng = random.Random(seed)
    count = int(seconds * kit.RATE)
    out = []
    phase = low = 0.0
    for i in range(count):
        t = i / kit.RATE
        # A resonating bubble: its pitch sweeps up as it closes.
        phase += 2.0 * math.pi * (420.0 + 1100.0 * min(1.0, t / 0.06) ** 0.7) / kit.RATE
        plink = math.sin(phase) * math.exp(-t / 0.05) * min(1.0, t / 0.004)
        low += 0.35 * (rng.uniform(-1.0, 1.0) - low)
        splash = low * (0.5 * math.exp(-t / 0.015) + 0.25 * math.exp(-max(0.0, t - 0.08) / 0.09) * min(1.0, t / 0.08))
        out.append(plink + splash)
    return kit.fade_edges(kit.normalise(out, 0.8), int(0.002 * kit.RATE), int(0.06 * kit.RATE))


def ripple_sound(seconds=0.6, seed=4):
    """Water lapping: two soft low bloops over a breath of filtered noise."""
    rng = random.Random(seed)
    count = int(seconds * kit.RATE)
    out = []
    low = slow = 0.0
    bloops = [(0.0, 260.0), (0.16, 340.0)]
    for i in range(count):
        t = i / kit.RATE
        value = 0.0
        for start, pitch in bloops:
            if t >= start:
                u = t - start
                value += 0.6 * math.sin(2.0 * math.pi * pitch * (1.0 + 0.8 * u) * u) * math.exp(-u / 0.06) \
                    * min(1.0, u / 0.01)
        low += 0.08 * (rng.uniform(-1.0, 1.0) - low)
        slow += 0.01 * (low - slow)
        value += 1.5 * (low - slow) * math.sin(math.pi * t / seconds)
        out.append(value)
    return kit.fade_edges(kit.normalise(out, 0.4), int(0.01 * kit.RATE), int(0.08 * kit.RATE))


def make_splash(aero=True):
    """Splash, for the left button: a drop lands and throws up a crown whose
    droplets break away and fall while a jet rises from the middle, with a
    plop; the release sends ripples over the surface at the cursor with a
    soft lapping sound. Shows patterns chosen at random (`PtnSelectType` 0:
    water, ink or paint, never the same twice running), a release effect in
    the press effect's liquid (`InheritPattern`) and placed by `AdjustY` on
    the level of the splash's surface; images of different sizes and shapes
    for the two effects, and alpha images (`Aero`).
    """
    skin = kit.Skin("Splash")
    skin.config["DATA"] = kit.data_section("Splash", left=True, right=False, aero=aero)
    patterns = str(len(LIQUIDS))

    def images(prefix, greys):
        files, options = [], {"ImageScale": "100"}
        for name, stops in LIQUIDS:
            matte = tuple(int(c) for c in fmt.gradient(stops, 0.2))
            named, aero_names = kit.add_image_set(skin, "%s_%s" % (prefix, name),
                                              [tinted(g, stops) for g in greys], matte, aero, start=len(files))
            files += named
            options.update(aero_names)
        return files, options

    down_images, down_options = images("crown", [crown_frame(step) for step in range(PRESS_FRAMES)])
    times = [40, 35, 40, 45, 50, 55, 60, 70]
    alphas = [255, 255, 255, 255, 255, 240, 200, 140]
    skin.add_phase(
        "_DOWN", down_images,
        [(i, alphas[i], times[i], 0, 0) for i in range(PRESS_FRAMES)],
        sound=("plop.wav", fmt.encode_wav_pcm16(plop_sound())),
        image_options=down_options,
        frame_options={"EndAction": "0", "Pattern": patterns})

    up_images, up_options = images("ripple", [ripple_frame(step) for step in range(RIPPLE_FRAMES)])
    skin.add_phase(
        "_UP", up_images,
        [(i, 230 - 30 * i, 70, 0, 0) for i in range(RIPPLE_FRAMES)],
        sound=("ripple.wav", fmt.encode_wav_pcm16(ripple_sound())),
        image_options=up_options,
        frame_options={
            "InitialPos": "0",
            # The ripples spread on the surface the crown stood on: below
            # the press image's centre.
            "AdjustY": str(int(round(PRESS_SIZE * (SURFACE - 0.5)))),
            "InheritPattern": "1",
            "Pattern": patterns,
        })
    return skin
