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
SOOT_MATTE = (30, 27, 25)


SOOT = [
    (0.00, (26, 22, 20)),
    (0.55, (62, 54, 48)),
    (1.00, (118, 106, 96)),
]


def explosion_frame(size, step, steps, seed=7):
    """One frame of the press effect: a fireball with a billowing, ragged
    edge that swells, throws a shock ring and sparks, then chokes into soot
    with embers glowing in its folds."""
    picture = fmt.Picture(size, size)
    centre = size / 2.0
    age = step / (steps - 1)
    grow = 1.0 - (1.0 - age) ** 2.4
    radius = size * (0.12 + 0.28 * grow)
    rng = random.Random(seed)
    # Scallops of different sizes make the rim a cluster of billows; they
    # roll slowly round as the cloud grows, and deepen with age.
    billows = [(rng.uniform(0, 2 * math.pi), count, rng.uniform(0.5, 1.0)) for count in (5, 8, 13)]
    depth = 0.05 + 0.09 * grow
    soot = fmt.smoothstep(0.35, 1.0, age)

    def ragged(angle):
        edge = 1.0
        for offset, count, weight in billows:
            edge += depth * weight * (abs(math.sin(count * angle / 2.0 + offset + step * 0.3)) - 0.62)
        # Noise round the rim (seamless: sampled on a circle) breaks the symmetry.
        wobble = fmt.value_noise(2.2 * math.cos(angle) + 9.0, 2.2 * math.sin(angle) + step * 0.2, seed + 3)
        return edge + (0.06 + 0.1 * grow) * (wobble - 0.5)

    def fire(t, dx, dy):
        billow = fmt.turbulence(dx * 0.11 + 40.0, dy * 0.11 + step * 0.35, seed)
        light = -(dx + dy) / (1.414 * radius)  # +1 towards the top left
        heat = (1.0 - t * t) * (1.15 - 0.95 * age) + 0.45 * (billow - 0.5) + 0.12 + 0.12 * light
        flame = fmt.gradient(FIRE, heat)
        if soot <= 0.0:
            return flame
        # Soot gathers on the outside and in the dark folds first; embers
        # keep glowing where the noise runs hot.
        cover = fmt.clamp01(soot * (1.2 + 0.9 * t) - 2.2 * (billow - 0.45) * (1.0 - t))
        smoke = fmt.gradient(SOOT, 0.35 + 0.45 * light + 0.8 * (billow - 0.5))
        return fmt.mix(flame, smoke, cover)

    picture.disc(centre, centre, radius, fire, edge=ragged)

    # The shock ring runs ahead of the fireball and fades.
    if 0.1 < age < 0.8:
        ring_age = (age - 0.1) / 0.7
        picture.ring(centre, centre, min(size / 2.0 - 3.0, radius * (1.15 + 0.25 * ring_age)),
                     3.0 - 1.5 * ring_age, (255, 238, 180), opacity=0.85 * (1.0 - ring_age))

    # Sparks: short bright streaks flying outwards.
    if 0.05 < age < 0.75:
        for index in range(14):
            angle = index * 2.0 * math.pi / 14 + rng.uniform(-0.2, 0.2)
            reach = radius * (1.05 + 0.45 * age) + rng.uniform(0, 5)
            for trail in range(3):
                r = reach - trail * 2.2
                x, y = centre + math.cos(angle) * r, centre + math.sin(angle) * r
                if 3.0 < x < size - 3.0 and 3.0 < y < size - 3.0:
                    picture.disc(x, y, 1.7 - 0.4 * trail, lambda t, dx, dy: (255, 224, 120),
                                 opacity=(1.0 - age) * (1.0 - 0.3 * trail))
    return picture


def explosion_matte(step, steps):
    """The rim colour the keyed frame blends onto: dark red while it burns,
    soot once it has cooled."""
    cooled = fmt.smoothstep(0.35, 1.0, step / (steps - 1))
    return tuple(int(round(c)) for c in fmt.mix(FIRE_MATTE, SOOT_MATTE, cooled))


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


def make_bomb(aero=True):
    """Bomb, the default skin for both buttons: a press throws a fireball
    that billows out with a shock ring and sparks and chokes into soot, with
    a boom; the release leaves a puff of smoke that drifts up with a soft
    breath. Shows a size factor drawn for each bang (`ChangeSize`,
    `Range0..3`: mostly near full size, some smaller, some bigger) with the
    boom's pitch following it (`ChangeFrequency`), a release that takes the
    bang's size (`InheritSize`) and moves (`MoveY`), and both image sets:
    colour-keyed bitmaps and, for glass, alpha images (`Aero`; `aero=False`
    leaves them out).
    """
    skin = kit.Skin("Bomb")
    skin.config["DATA"] = kit.data_section("Bomb", left=True, right=True, aero=aero)

    def images(prefix, frames, draw, matte):
        files, options = kit.add_image_set(skin, prefix, [draw(step) for step in range(frames)], matte, aero)
        return files, dict({"ImageScale": "100"}, **options)

    down_count = 8
    down_images, down_options = images("bomb", down_count, lambda s: explosion_frame(96, s, down_count),
                                       lambda s: explosion_matte(s, down_count))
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
