"""Bomb, the default skin for both buttons: an explosion on press and a
puff of smoke on release."""

import math
import random

import skinformats as fmt
import skinkit as kit


def explosion_sound(seconds=0.6, seed=1):
    """A boom: low-passed noise whose brightness falls away, over a falling
    low thump."""
    rng = random.Random(seed)
    count = int(seconds * kit.RATE)
    out = []
    low = 0.0
    phase = 0.0
    for i in range(count):
        t = i / kit.RATE
        # One-pole low-pass; its cut-off slides from about 5 kHz to 250 Hz.
        cutoff = 250.0 + 4750.0 * math.exp(-t / 0.08)
        k = 1.0 - math.exp(-2.0 * math.pi * cutoff / kit.RATE)
        low += k * (rng.uniform(-1.0, 1.0) - low)
        noise = low * math.exp(-t / 0.16)
        phase += 2.0 * math.pi * (40.0 + 80.0 * math.exp(-t / 0.07)) / kit.RATE
        thump = 0.9 * math.sin(phase) * math.exp(-t / 0.18)
        out.append(noise * 2.2 + thump)
    return kit.fade_edges(kit.normalise(out, 0.85), int(0.003 * kit.RATE), int(0.05 * kit.RATE))


def puff_sound(seconds=0.28, seed=2):
    """A soft breath of air: band-limited noise that swells and dies."""
    rng = random.Random(seed)
    count = int(seconds * kit.RATE)
    out = []
    low = high_input = 0.0
    for i in range(count):
        t = i / kit.RATE
        low += 0.18 * (rng.uniform(-1.0, 1.0) - low)
        band = low - high_input  # minus a slower average: no rumble
        high_input += 0.02 * (low - high_input)
        swell = min(1.0, t / 0.03) * math.exp(-max(0.0, t - 0.03) / 0.07)
        out.append(band * swell)
    return kit.fade_edges(kit.normalise(out, 0.35), int(0.004 * kit.RATE), int(0.04 * kit.RATE))


# --- Pictures ---------------------------------------------------------------

# Colour by temperature: cold soot to white heat.
FIRE = [
    (0.00, (52, 44, 40)),
    (0.18, (96, 62, 44)),
    (0.34, (176, 48, 14)),
    (0.52, (238, 104, 20)),
    (0.70, (255, 176, 48)),
    (0.86, (255, 232, 130)),
    (1.00, (255, 255, 236)),
]
FIRE_MATTE = (84, 24, 10)
SMOKE_MATTE = (74, 72, 70)


def explosion_frame(size, step, steps, seed=7):
    """One frame of the press effect: a ragged fireball that swells, throws
    a shock ring and sparks, then cools into soot."""
    picture = fmt.Picture(size, size)
    centre = size / 2.0
    age = step / (steps - 1)
    grow = 1.0 - (1.0 - age) ** 2.4
    radius = size * (0.12 + 0.31 * grow)
    rng = random.Random(seed)
    lobes = [(rng.uniform(0, 2 * math.pi), rng.randint(4, 13), rng.uniform(0.03, 0.08)) for _ in range(5)]

    def ragged(angle):
        return 1.0 + sum(depth * math.sin(count * angle + offset + step * 0.45) for offset, count, depth in lobes)

    def fire(t, dx, dy):
        billow = fmt.turbulence(dx * 0.11 + 40.0, dy * 0.11 + step * 0.35, seed)
        heat = (1.0 - t * t) * (1.15 - 0.95 * age) + 0.45 * (billow - 0.5) + 0.12
        return fmt.gradient(FIRE, heat)

    picture.disc(centre, centre, radius, fire, edge=ragged)

    # The shock ring runs ahead of the fireball and fades.
    if 0.1 < age < 0.8:
        ring_age = (age - 0.1) / 0.7
        picture.ring(centre, centre, min(size / 2.0 - 3.0, radius * (1.12 + 0.25 * ring_age)),
                     3.0 - 1.5 * ring_age, (255, 238, 180), opacity=0.85 * (1.0 - ring_age))

    # Sparks: short bright streaks flying outwards.
    if 0.05 < age < 0.75:
        for index in range(14):
            angle = index * 2.0 * math.pi / 14 + rng.uniform(-0.2, 0.2)
            reach = radius * (1.0 + 0.45 * age) + rng.uniform(0, 5)
            for trail in range(3):
                r = reach - trail * 2.2
                x, y = centre + math.cos(angle) * r, centre + math.sin(angle) * r
                if 3.0 < x < size - 3.0 and 3.0 < y < size - 3.0:
                    picture.disc(x, y, 1.7 - 0.4 * trail, lambda t, dx, dy: (255, 224, 120),
                                 opacity=(1.0 - age) * (1.0 - 0.3 * trail))
    return picture


def smoke_frame(size, step, steps, seed=11):
    """One frame of the release effect: a grey puff, lit from the top left,
    that swells and thins."""
    picture = fmt.Picture(size, size)
    centre = size / 2.0
    age = step / (steps - 1)
    rng = random.Random(seed)
    puffs = [(rng.uniform(-0.16, 0.16), rng.uniform(-0.10, 0.16), rng.uniform(0.55, 0.8)) for _ in range(5)]
    radius = size * (0.17 + 0.19 * (1.0 - (1.0 - age) ** 2))
    # Back to front, so the upper puffs overlap the lower ones.
    for dx, dy, scale in sorted(puffs, key=lambda p: -p[1]):
        r = radius * scale

        def shade(t, px, py, r=r):
            light = 0.5 + 0.5 * (-(px + py) / (1.414 * r))  # 1 at the top-left rim
            grain = fmt.turbulence(px * 0.2, py * 0.2 + step, seed)
            return fmt.gradient([(0.0, (112, 108, 104)), (0.6, (176, 172, 168)), (1.0, (232, 230, 226))],
                                0.25 + 0.6 * light * (1.0 - 0.3 * t) + 0.2 * (grain - 0.5))

        picture.disc(centre + dx * size * (0.6 + age), centre + dy * size * (0.6 + age), r, shade)
    return picture


def make_bomb(aero=False):
    """The default skin: an explosion on press and a puff of smoke on release.

    With aero, the alpha image set (PNG with straight alpha) is added for
    glass mode.
    """
    skin = kit.Skin("Bomb")
    skin.config["DATA"] = {
        "Name": "Bomb",
        "ForL": "1",
        "ForR": "1",
        "Enable_Down": "1",
        "Enable_Up": "1",
        "Aero": "1" if aero else "0",
        "Probability": "10000",
        "PtnSelectType": "0",
    }

    def images(prefix, frames, draw, matte):
        pictures = [draw(step) for step in range(frames)]
        files = [("%s%d.bmp" % (prefix, i), fmt.encode_bmp24(p.width, p.height, p.to_keyed_rgb(matte)))
                 for i, p in enumerate(pictures)]
        options = {"ImageScale": "100"}
        if aero:
            for i, p in enumerate(pictures):
                name = "%s%d.png" % (prefix, i)
                skin.files[name] = fmt.encode_png_rgba(p.width, p.height, p.to_rgba())
                options["Aero%d" % i] = name
        return files, options

    down_count = 8
    down_images, down_options = images("bomb", down_count, lambda s: explosion_frame(96, s, down_count), FIRE_MATTE)
    alphas = [255, 255, 255, 255, 240, 210, 160, 100]
    times = [30, 35, 40, 40, 45, 50, 55, 60]
    skin.add_phase(
        "_DOWN", down_images,
        [(i, alphas[i], times[i], 0, 0) for i in range(down_count)],
        sound=("bomb.wav", fmt.encode_wav_pcm16(explosion_sound())),
        image_options=down_options,
        frame_options={
            "EndAction": "0",
            "Pattern": "1",
            # A little variety: most bangs near full size, some small, some big.
            "ChangeSize": "1",
            "ChangeFrequency": "1",
            "Range0": "60,90,21",
            "Range1": "80,120,31",
            "Range2": "100,70,20",
            "Range3": "100,100,0",
        })

    up_count = 6
    up_images, up_options = images("smoke", up_count, lambda s: smoke_frame(64, s, up_count), SMOKE_MATTE)
    skin.add_phase(
        "_UP", up_images,
        [(i, 200 - 28 * i, 60, 0, -2) for i in range(up_count)],
        sound=("puff.wav", fmt.encode_wav_pcm16(puff_sound())),
        image_options=up_options,
        frame_options={
            "InitialPos": "0",
            # The puff takes the size drawn for the bang before it.
            "InheritSize": "1",
        })
    return skin
