"""Rocket, for the right button: a firework rocket that climbs while the
button is held and bursts into stars where it is when the button comes up."""

import math
import random

import skinformats as fmt
import skinkit as kit
from skinset import paint

ROCKET_W, ROCKET_H = 32, 72
BURST = 96
LOOP_SECONDS = 0.36

BODY_RED = (206, 40, 36)
BODY_WHITE = (236, 232, 220)
NOSE_GOLD = (236, 184, 60)
FIN_RED = (150, 26, 30)
FLAME = [(0.0, (255, 90, 20)), (0.45, (255, 180, 50)), (0.8, (255, 240, 170)), (1.0, (255, 255, 250))]
ROCKET_MATTE = (70, 36, 24)
STAR_COLOURS = [(255, 70, 60), (80, 230, 90), (90, 150, 255), (255, 210, 60), (210, 90, 255), (255, 255, 255)]
BURST_MATTE = (44, 30, 56)


# --- Sounds -----------------------------------------------------------------


def whistle_sound(seed=21):
    """The climbing whistle, one loop long: a warbling tone over the hiss of
    the motor. Its tone and warble make whole cycles in the loop and its
    hiss runs on into its start; the loudness sputters down to nothing at
    the join, so the repeat has no seam and the file starts and ends at 0."""
    rng = random.Random(seed)
    count = int(LOOP_SECONDS * kit.RATE)
    loop = paint.seconds(count)
    base = round(2300.0 * loop) / loop  # whole cycles in the loop
    warble = round(9.0 * loop) / loop
    depth = 140.0
    hiss = paint.looped_noise(rng, count, 0.45, int(0.05 * kit.RATE))
    dip = 0.022
    out = []
    for i in range(count):
        t = i / kit.RATE
        # Phase of f(t) = base + depth * sin(2 pi warble t), integrated.
        phase = 2.0 * math.pi * base * t - depth / warble * math.cos(2.0 * math.pi * warble * t)
        tone = math.sin(phase) + 0.25 * math.sin(2.0 * phase)
        edge = min(t, loop - t) / dip
        swell = 1.0 if edge >= 1.0 else math.sin(0.5 * math.pi * edge) ** 2
        out.append(swell * (0.55 * tone + 0.9 * hiss[i]))
    out = kit.normalise(out, 0.5)
    out[0] = out[-1] = 0.0
    return out


def burst_sound(seed=22):
    """A bang, then a spray of crackles dying away."""
    rng = random.Random(seed)
    count = int(0.9 * kit.RATE)
    out = [0.0] * count
    low = 0.0
    phase = 0.0
    for i in range(int(0.35 * kit.RATE)):
        t = i / kit.RATE
        low += 0.35 * (rng.uniform(-1.0, 1.0) - low)
        phase += 2.0 * math.pi * (55.0 + 90.0 * math.exp(-t / 0.03)) / kit.RATE
        out[i] = (1.6 * low * math.exp(-t / 0.05) + 0.8 * math.sin(phase) * math.exp(-t / 0.09))
    for _ in range(70):
        start = int(rng.uniform(0.08, 0.75) * kit.RATE)
        loudness = rng.uniform(0.25, 0.7) * math.exp(-(start / kit.RATE - 0.08) / 0.35)
        length = rng.randint(40, 160)
        for j in range(length):
            if start + j < count:
                out[start + j] += loudness * rng.uniform(-1.0, 1.0) * (1.0 - j / length) ** 2
    return kit.normalise(kit.fade_edges(out, int(0.002 * kit.RATE), int(0.06 * kit.RATE)), 0.85)


# --- Pictures ---------------------------------------------------------------


def rocket_frame(step, seed=23):
    """The rocket, nose up, with its flame and a trail of sparks below. Step
    0 is the lit fuse on the ground; the others flicker for the climb."""
    picture = fmt.Picture(ROCKET_W, ROCKET_H)
    rng = random.Random(seed + 97 * step)
    cx = ROCKET_W / 2.0
    body_top, body_bottom, half = 12.0, 38.0, 5.0

    # Trail first, so the flame and the rocket cover its top.
    sparks = 6 if step == 0 else 22
    for _ in range(sparks):
        depth = rng.random() ** 1.4
        y = 44.0 + depth * (ROCKET_H - 50.0) * (0.35 if step == 0 else 1.0)
        x = cx + rng.gauss(0.0, 1.0 + 3.5 * depth)
        # Sparks cool from white to deep orange; they stay opaque, since a
        # faint pixel turns into matte colour in the colour-keyed set.
        colour = fmt.mix((255, 250, 210), (230, 110, 30), depth)
        if rng.random() < 0.25:
            paint.glow(picture, x, y, 4.0, colour, 0.35)
            paint.star(picture, x, y, 3.0 - depth, colour, points=4, turn=rng.random())
        else:
            picture.disc(x, y, 1.0 + 0.5 * rng.random() - 0.4 * depth, lambda t, dx, dy, c=colour: c)

    # Flame from the nozzle, longer and ragged while it climbs.
    length = (5.0 if step == 0 else 11.0) + rng.uniform(-1.5, 2.5)
    top = body_bottom + 3.0

    def flame_inside(x, y):
        s = (y - top) / length
        if s < 0.0:
            return s * length
        width = 3.2 * (1.0 - s) ** 0.7 if s < 1.0 else 0.0
        return min(width - abs(x - cx), (1.0 - s) * length)

    def flame_colour(x, y, depth):
        s = fmt.clamp01((y - top) / length)
        return fmt.gradient(FLAME, 1.0 - s * 0.9 - abs(x - cx) * 0.12)

    paint.glow(picture, cx, top + length * 0.4, length * 0.9, (255, 170, 60), 0.35)
    paint.fill(picture, (cx - 4, top, cx + 4, top + length + 1), flame_inside, flame_colour)

    # Fins, then the body and nozzle, then the nose cone.
    def fin_inside(x, y):
        dx = abs(x - cx) - half
        if dx < -0.5:
            return -1.0
        # A swept triangle: from the body side at y 28..38 out to 4 px.
        inner = min(y - (28.0 + dx * 1.2), body_bottom + 3.0 - y)
        return min(inner, 4.2 - dx)

    paint.fill(picture, (cx - half - 5, 27, cx + half + 5, body_bottom + 4), fin_inside,
               lambda x, y, d: paint.shade(FIN_RED, 0.62 - (x - cx) * 0.035 - (y - 32.0) * 0.02))

    def cylinder_light(x):
        n = max(-1.0, min(1.0, (x - cx) / half))
        return 0.5 + 0.45 * (-0.75 * n + 0.66 * math.sqrt(1.0 - n * n)) - 0.1

    def body_inside(x, y):
        return min(half - abs(x - cx), y - body_top, body_bottom - y)

    def body_colour(x, y, depth):
        band = BODY_WHITE if 22.0 <= y < 26.0 else BODY_RED
        return paint.shade(band, cylinder_light(x))

    paint.fill(picture, (cx - half, body_top, cx + half, body_bottom), body_inside, body_colour)
    paint.fill(picture, (cx - 3.5, body_bottom, cx + 3.5, body_bottom + 3),
               lambda x, y: min(3.2 - abs(x - cx), y - body_bottom + 0.5, body_bottom + 3.0 - y),
               lambda x, y, d: paint.shade((120, 120, 128), cylinder_light(x)))

    nose_tip = 2.0

    def nose_inside(x, y):
        s = (y - nose_tip) / (body_top - nose_tip)
        return min(half * math.sqrt(max(0.0, s)) - abs(x - cx), y - nose_tip, body_top + 0.6 - y)

    paint.fill(picture, (cx - half, nose_tip, cx + half, body_top + 1), nose_inside,
               lambda x, y, d: paint.shade(NOSE_GOLD, cylinder_light(x) + 0.05))
    return picture


def burst_frame(step, steps, seed=24):
    """The burst: a flash, then stars that fly out, droop and fade,
    trailing sparks, and twinkle as they go."""
    picture = fmt.Picture(BURST, BURST)
    centre = BURST / 2.0
    age = step / (steps - 1)
    rng = random.Random(seed)
    stars = []
    for ring, count in ((1.0, 18), (0.6, 11)):
        for index in range(count):
            angle = (index + rng.uniform(-0.25, 0.25)) * 2.0 * math.pi / count + ring
            stars.append((angle, ring * rng.uniform(0.88, 1.0), STAR_COLOURS[rng.randrange(len(STAR_COLOURS))],
                          rng.random()))
    twinkle = random.Random(seed + step)

    def place(angle, speed, when):
        reach = 38.0 * speed * (1.0 - (1.0 - when) ** 2.2)
        return centre + math.cos(angle) * reach, centre + math.sin(angle) * reach + 9.0 * when * when

    if age < 0.4:
        flash = 1.0 - age / 0.4
        paint.glow(picture, centre, centre, 10.0 + 30.0 * age, (255, 244, 200), 0.9 * flash)
        picture.disc(centre, centre, 9.0 * flash, lambda t, dx, dy: fmt.mix((255, 255, 240), (255, 220, 120), t))
    if step == 0:
        return picture  # the flash alone: the stars are still inside it
    for angle, speed, colour, phase in stars:
        # Stars shrink and cool rather than turn see-through: the step's
        # opacity fades the whole burst.
        cool = age ** 1.5
        x, y = place(angle, speed, age)
        for back in range(1, 4):
            tx, ty = place(angle, speed, max(0.0, age - back * 0.07))
            picture.disc(tx, ty, 1.5 - 0.3 * back - 0.5 * cool, lambda t, dx, dy: (255, 200, 110))
        sparkle = 0.6 + 0.4 * twinkle.random()
        paint.glow(picture, x, y, 7.0, colour, 0.35 * (1.0 - cool))
        paint.star(picture, x, y, (5.0 - 2.6 * cool) * sparkle + 0.6, fmt.mix(colour, (150, 60, 30), 0.6 * cool),
                   points=5, turn=phase + age, core=fmt.mix((255, 255, 240), colour, cool))
    return picture


def make_rocket():
    """Rocket, for the right button: pressing lights a small firework rocket
    that lifts off and keeps climbing, with a sparkling exhaust, for as long
    as the button is held; its whistle loops until the button comes up.
    Releasing bursts it into a shower of coloured stars, with a bang and a
    crackle, exactly where the rocket has climbed to. Format features: a
    press script that loops while the button is down (`EndAction` 2,
    `LoopIndex` at the climbing steps, which move up with a negative
    `MoveY`), a looping press sound (`Loop` 1), random sideways drift in
    either direction (`XGain` with a negative `XGainVal` and `XGainMin` 0),
    a release that starts at the moving press window's centre
    (`InitialPos` 2) moved up to the rocket's body (`AdjustY`), and alpha
    images for glass (`Aero`)."""
    skin = kit.Skin("Rocket")
    skin.config["DATA"] = kit.data_section("Rocket", left=False, right=True)

    climb = [rocket_frame(step) for step in range(5)]
    images, options = kit.add_image_set(skin, "rocket", climb, ROCKET_MATTE)
    # Lit on the ground, lifting off, then four climbing steps round and
    # round; one of them also drifts sideways by the launch's gain.
    steps = [(0, 255, 140, 0, 0), (1, 255, 60, 0, -3), (2, 255, 40, 0, -5),
             (3, 255, 40, 2, -6), (4, 255, 40, 0, -6), (1, 255, 40, 0, -6)]
    skin.add_phase(
        "_DOWN", images, steps,
        sound=("whistle.wav", fmt.encode_wav_pcm16(whistle_sound())),
        sound_options={"Loop": "1"},
        image_options={"ImageScale": "100", **options},
        frame_options={
            "XGain": "1",
            "XGainVal": "-100",
            "XGainMin": "0",
            "EndAction": "2",
            "LoopIndex": "2",
        })

    burst_count = 8
    bursts = [burst_frame(step, burst_count) for step in range(burst_count)]
    images, options = kit.add_image_set(skin, "burst", bursts, BURST_MATTE)
    alphas = [255, 255, 255, 250, 230, 200, 160, 110]
    times = [40, 50, 60, 70, 80, 90, 100, 110]
    skin.add_phase(
        "_UP", images,
        [(i, alphas[i], times[i], 0, 0) for i in range(burst_count)],
        sound=("burst.wav", fmt.encode_wav_pcm16(burst_sound())),
        image_options={"ImageScale": "100", **options},
        frame_options={
            "InitialPos": "2",
            # The press window's centre is the rocket's tail: burst at its body.
            "AdjustY": "-12",
        })
    return skin
