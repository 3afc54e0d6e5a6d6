"""Confetti, for the right button: now and then a click pops a party
popper's worth of confetti that flutters down."""

import math
import random

import skinformats as fmt
import skinkit as kit

SIZE = 80
FRAMES = 10
PAPER = [(232, 40, 52), (255, 200, 30), (40, 186, 84), (36, 120, 230), (250, 110, 180), (255, 132, 24),
         (150, 80, 220), (40, 200, 210)]
MATTE = (60, 40, 60)


def flake(picture, x, y, length, width, turn, flip, colour):
    """A paper flake seen while it tumbles: a small rectangle turned by
    `turn`, narrowed by how far it has flipped; the face turned to the light
    (top left) is bright, the other side darker."""
    facing = math.cos(flip)
    half_w = max(0.7, width * abs(facing)) / 2.0
    half_l = length / 2.0
    c, s = math.cos(turn), math.sin(turn)
    corners = [(x + c * u - s * v, y + s * u + c * v) for u, v in
               ((-half_l, -half_w), (half_l, -half_w), (half_l, half_w), (-half_l, half_w))]
    light = 0.78 + 0.32 * facing * (0.6 + 0.4 * -(c + s) / 1.414)
    shaded = tuple(min(255.0, channel * light + 40.0 * max(0.0, facing - 0.7)) for channel in colour)
    picture.polygon(corners, shaded)


def burst_frame(step, seed=43):
    """One frame: a pop of light, then a fan of flakes thrown up and out
    that slow, turn over and over and begin to fall."""
    picture = fmt.Picture(SIZE, SIZE)
    rng = random.Random(seed)
    cx, cy = SIZE / 2.0, SIZE * 0.7
    t = step / (FRAMES - 1)

    if step < 2:
        # The pop: a hot spiky flash at the popper's mouth.
        radius = 7.0 + 5.0 * step
        picture.disc(cx, cy, radius,
                     lambda u, dx, dy: fmt.gradient([(0.0, (255, 255, 240)), (0.5, (255, 236, 150)),
                                                     (1.0, (255, 170, 60))], u),
                                          edge=lambda a: 0.55 + 0.45 * abs(math.cos(4.0 * a)) ** 3)

    for index in range(34):
        angle = -math.pi / 2 + rng.uniform(-0.8, 0.8)
        speed = SIZE * rng.uniform(0.35, 1.05)
        drag = rng.uniform(2.2, 3.2)
        # Thrown against air: the throw dies away and gravity takes over.
        travel = (1.0 - math.exp(-drag * t)) / drag * 2.2
        x = cx + math.cos(angle) * speed * travel + rng.uniform(-2.0, 2.0) * t
        y = cy + math.sin(angle) * speed * travel + SIZE * 0.22 * t * t
        spin = rng.uniform(2.0, 4.5) * (1 if rng.random() < 0.5 else -1)
        turn = rng.uniform(0, math.pi) + spin * 0.2 * step
        flip = rng.uniform(0, math.pi) + spin * step
        colour = PAPER[index % len(PAPER)]
        length, width = rng.uniform(4.0, 6.5), rng.uniform(2.2, 3.4)
        if step == 0:
            x, y = cx + (x - cx) * 0.3, cy + (y - cy) * 0.3
        if 2.0 < x < SIZE - 2.0 and 2.0 < y < SIZE - 2.0:
            flake(picture, x, y, length, width, turn, flip, colour)
    return picture


def pop_sound(seconds=0.8, seed=8):
    """A popper's bang, then paper rustling as the confetti falls."""
    rng = random.Random(seed)
    count = int(seconds * kit.RATE)
    out = []
    low = band = slow = 0.0
    for i in range(count):
        t = i / kit.RATE
        low += 0.5 * (rng.uniform(-1.0, 1.0) - low)
        bang = low * math.exp(-t / 0.012) + 0.6 * math.sin(2.0 * math.pi * 110.0 * t) * math.exp(-t / 0.025)
        # Rustle: bright noise in grains, thinning out as the paper settles.
        band += 0.6 * (rng.uniform(-1.0, 1.0) - band)
        slow += 0.1 * (band - slow)
        grain = 1.0 if rng.random() < 0.35 * math.exp(-t / 0.35) else 0.3
        rustle = (band - slow) * grain * 0.18 * min(1.0, t / 0.05) * math.exp(-t / 0.3)
        out.append(bang + rustle)
    return kit.fade_edges(kit.normalise(out, 0.75), int(0.002 * kit.RATE), int(0.1 * kit.RATE))


def make_confetti(aero=True):
    """Confetti, for the right button: a rare surprise. Most clicks show
    nothing; about one in four (`Probability` 2500) pops a fan of paper
    flakes that tumble, catching the light on one face, and flutter down,
    with a bang and a rustle. Shows `Probability` below 10000, a skin
    without a release effect (`Enable_Up` 0), movement in the script
    (`MoveY`: the window sinks as the confetti falls) and alpha images
    (`Aero`).
    """
    skin = kit.Skin("Confetti")
    skin.config["DATA"] = kit.data_section("Confetti", left=False, right=True, release=False, aero=aero, probability=2500)
    files, options = kit.add_image_set(skin, "confetti", [burst_frame(step) for step in range(FRAMES)], MATTE, aero)
    options = dict({"ImageScale": "100"}, **options)
    # Thrown up at once, then drifting down: the window sinks faster as
    # the flakes reach their falling speed, and fades.
    times = [30, 35, 40, 45, 50, 60, 70, 80, 90, 100]
    alphas = [255, 255, 255, 255, 255, 255, 235, 200, 150, 90]
    falls = [0, 0, 0, 0, 1, 2, 3, 4, 4, 5]
    skin.add_phase(
        "_DOWN", files,
        [(i, alphas[i], times[i], 0, falls[i]) for i in range(FRAMES)],
        sound=("pop.wav", fmt.encode_wav_pcm16(pop_sound())),
        image_options=options,
        frame_options={"EndAction": "0", "Pattern": "1"})
    return skin
