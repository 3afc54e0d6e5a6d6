"""Leaves, for both buttons: a gust blows a few autumn leaves away across
the screen."""

import math
import random

import skinformats as fmt
import skinkit as kit
from skinset import paint

SIZE = 64
TURN_FRAMES = 8
# Per pattern: the leaves' colours (one per leaf) and the matte their
# colour-keyed outline blends into.
PALETTES = [
    ([(200, 52, 28), (222, 96, 34), (184, 40, 40)], (92, 30, 18)),  # maple red
    ([(236, 172, 40), (214, 140, 32), (200, 178, 60)], (110, 74, 20)),  # gold
    ([(164, 90, 40), (186, 112, 44), (134, 72, 36)], (72, 40, 20)),  # rust brown
]
# Per leaf: place in the window, length, half width, turns and flips per
# cycle of TURN_FRAMES images (whole numbers, so the cycle repeats
# smoothly), and phases.
LEAVES = [
    (20.0, 22.0, 26.0, 8.0, 1, 1, 0.3, 0.0),
    (45.0, 21.0, 22.0, 7.0, -1, 2, 2.1, 1.3),
    (31.0, 40.0, 24.0, 7.5, 1, 1, 4.0, 2.4),
]


def rustle_sound(seed=41):
    """Wind in dry leaves: a rising and falling whoosh with a patter of
    papery crackles."""
    rng = random.Random(seed)
    count = int(0.8 * kit.RATE)
    length = paint.seconds(count)
    out = []
    low = slow = 0.0
    for i in range(count):
        t = i / kit.RATE
        low += 0.25 * (rng.uniform(-1.0, 1.0) - low)
        slow += 0.03 * (low - slow)
        gust = math.sin(math.pi * t / length) ** 1.5
        out.append(0.55 * (low - slow) * gust)
    for _ in range(160):
        start = int(rng.uniform(0.02, 0.72) * kit.RATE)
        gust = math.sin(math.pi * start / count)
        loudness = rng.uniform(0.15, 0.5) * gust
        grain = rng.randint(25, 90)
        for j in range(grain):
            if start + j < count:
                out[start + j] += loudness * rng.uniform(-1.0, 1.0) * math.sin(math.pi * j / grain)
    return kit.normalise(kit.fade_edges(out, int(0.01 * kit.RATE), int(0.06 * kit.RATE)), 0.6)


def draw_leaf(picture, cx, cy, length, width, angle, flip, colour):
    """One leaf seen at `angle`, tipped about its midrib by `flip` so that
    its width narrows as it tumbles; past edge-on its paler back shows.
    Lit from the top left across the curl of its blade, with a midrib,
    side veins and a stem."""
    facing = math.cos(flip)
    squeeze = 0.3 + 0.7 * abs(facing)
    along = (math.cos(angle), math.sin(angle))
    across = (-math.sin(angle), math.cos(angle))
    # How much the blade's +v half faces the light from the top left.
    towards_light = -(across[0] + across[1]) * 0.707 * (1.0 if facing >= 0.0 else -1.0)
    if facing < 0.0:
        colour = fmt.mix(colour, (226, 206, 150), 0.35)

    def local(x, y):
        dx, dy = x - cx, y - cy
        return dx * along[0] + dy * along[1], (dx * across[0] + dy * across[1]) / squeeze

    def half_width(s):
        # Broadest a little below the middle, with a drawn-out tip.
        return width * math.sin(math.pi * s ** 0.8) ** 0.75

    def inside(x, y):
        u, v = local(x, y)
        s = u / length + 0.5
        stem = min(0.6 - abs(v) * squeeze, u + length * 0.5 + 4.0, -u - length * 0.5 + 1.0)
        if 0.0 < s < 1.0:
            blade = min((half_width(s) - abs(v)) * squeeze, s * length, (1.0 - s) * length)
            return max(blade, stem)
        return max(stem, -abs(s - 0.5) * length)

    def colour_at(x, y, depth):
        u, v = local(x, y)
        s = fmt.clamp01(u / length + 0.5)
        if s <= 0.0 or abs(v) > half_width(s) + 1.0:
            return paint.shade(fmt.mix(colour, (90, 60, 30), 0.5), 0.45)  # the stem
        rim = abs(v) / max(half_width(s), 0.5)
        light = 0.52 + 0.28 * towards_light * (v / max(width, 1.0)) + 0.1 * (squeeze - 0.6)
        vein = abs(v) < 0.55
        side = (s * 5.0 - rim * 0.9) % 1.0 < 0.12 and rim < 0.85
        light -= 0.12 if vein else 0.06 if side else 0.0
        light -= 0.1 * rim ** 3  # the edge curls away from the light
        return paint.shade(colour, light)

    reach = length * 0.5 + 5.0
    paint.fill(picture, (cx - reach, cy - reach, cx + reach, cy + reach), inside, colour_at)


def leaves_frame(step, palette):
    """Three leaves turning and tumbling; TURN_FRAMES images make one cycle."""
    picture = fmt.Picture(SIZE, SIZE)
    cycle = 2.0 * math.pi * step / TURN_FRAMES
    for (x, y, length, width, turns, flips, turn0, flip0), colour in zip(LEAVES, palette):
        bob = 2.0 * math.sin(cycle + turn0)
        draw_leaf(picture, x + bob, y + 0.6 * bob, length, width, turn0 + turns * cycle,
                  flip0 + flips * cycle, colour)
    return picture


def gust():
    """The script: the leaves lift off and ride a gust that swells, then
    thins out. Rightward and with an upward flutter as written; the
    launch's gains turn it any way round."""
    steps = []
    count = 40
    for i in range(count):
        t = i / (count - 1)
        speed = 6 + int(26 * math.sin(math.pi * (0.1 + 0.8 * t)) ** 0.7) if i else 0
        flutter = int(round(-3 - 8 * math.sin(2.0 * math.pi * t * 3.5))) if i else 0
        alpha = 255 if t < 0.8 else int(255 - (t - 0.8) / 0.2 * 175)
        steps.append((i % TURN_FRAMES, alpha, 45, speed, flutter))
    return steps


def make_leaves():
    """Leaves, for both buttons: a gust of wind blows three tumbling autumn
    leaves away across the screen with a rustle. The leaves are maple red,
    gold or rust brown, chosen at random for each click, and turn and flip
    as they fly. Format features: patterns chosen at random, never the same
    twice running (`Pattern` 3, `PtnSelectType` 0), random movement gains in
    either direction on both axes (`XGain`/`YGain` with negative
    `XGainVal`/`YGainVal`), moves large enough to leave the screen, which
    then brings the leaves back on the other side (`WrapImage` 1), a script
    that cycles its images several times, and alpha images for glass
    (`Aero`)."""
    skin = kit.Skin("Leaves")
    skin.config["DATA"] = kit.data_section("Leaves", left=True, right=True, release=False)
    pictures, mattes = [], []
    for colours, matte in PALETTES:
        pictures += [leaves_frame(step, colours) for step in range(TURN_FRAMES)]
        mattes += [matte] * TURN_FRAMES
    images, options = kit.add_image_set(skin, "leaves", pictures, mattes)
    skin.add_phase(
        "_DOWN", images, gust(),
        sound=("rustle.wav", fmt.encode_wav_pcm16(rustle_sound())),
        image_options={"ImageScale": "100", **options},
        frame_options={
            "XGain": "1",
            "XGainVal": "-150",
            "XGainMin": "60",
            "YGain": "1",
            "YGainVal": "-120",
            "YGainMin": "40",
            "Pattern": str(len(PALETTES)),
            "WrapImage": "1",
        })
    return skin
