"""Sparkle, for both buttons: a star burst of glitter that changes colour
with every click, and a chime."""

import math
import random

import skinformats as fmt
import skinkit as kit

# Each colour pattern: white-hot core, the glitter's colour, its deep shade.
PALETTES = [
    ("gold", (255, 252, 228), (255, 206, 72), (150, 96, 16)),
    ("ice", (244, 252, 255), (132, 204, 255), (30, 84, 176)),
    ("rose", (255, 240, 248), (255, 128, 188), (150, 30, 96)),
    ("jade", (238, 255, 244), (104, 232, 150), (16, 120, 64)),
]
PRESS_FRAMES = 7
RELEASE_FRAMES = 3


def twinkle(picture, cx, cy, radius, palette, turn=0.0, opacity=1.0):
    """A four-pointed twinkle: long thin rays over a soft round glow, hot
    white at the middle and the palette's colour towards the tips."""
    _, core, colour, deep = palette
    if radius < 0.6:
        return

    def glow(dx, dy, distance):
        fade = 1.0 - distance / (radius * 0.6)
        return (colour, 0.9 * opacity * fade) if fade > 0.0 else None

    picture.paint(cx, cy, radius * 0.6, glow)

    def rays(angle):
        return 0.3 + 0.7 * abs(math.cos(2.0 * (angle - turn))) ** 6

    def hue(t, dx, dy):
        # Lit from the top left: that side of each ray is a little brighter.
        light = -(dx + dy) / (1.414 * radius)
        return fmt.gradient([(0.0, core), (0.35, colour), (1.0, deep)], t - 0.15 * light)

    picture.disc(cx, cy, radius, hue, opacity=opacity, edge=rays)
    picture.disc(cx, cy, max(0.8, radius * 0.2), lambda t, dx, dy: core, opacity=opacity)


def burst_frame(size, step, palette, seed=21):
    """One frame of the press effect: a flash that opens into a cross of
    light and throws glitter outwards; the glitter slows, twinkles and
    fades."""
    picture = fmt.Picture(size, size)
    centre = size / 2.0
    age = step / (PRESS_FRAMES - 1)
    rng = random.Random(seed)

    # The central flare: big and bright at once, then shrinking away.
    flare = size * 0.48 * (1.0 - age) ** 1.2 * min(1.0, 0.6 + step * 0.4)
    twinkle(picture, centre, centre, flare, palette, turn=math.pi / 4 * age * 0.5, opacity=1.0 - 0.5 * age)

    # Glitter: each grain flies out along its own line, slowing down like
    # something thrown through air, and flickers as it turns.
    travel = 1.0 - (1.0 - age) ** 2.2
    for grain in range(14):
        angle = grain * 2.0 * math.pi / 14 + rng.uniform(-0.15, 0.15)
        reach = size * rng.uniform(0.22, 0.44) * travel
        x = centre + math.cos(angle) * reach
        y = centre + math.sin(angle) * reach + size * 0.06 * age * age  # a little fall
        flicker = 0.7 + 0.3 * math.cos(step * 2.1 + grain * 1.7)
        radius = rng.uniform(4.5, 7.5) * flicker * (1.0 - 0.35 * age)
        if step > 0:
            twinkle(picture, x, y, radius, palette, turn=grain * 0.4)
    return picture


def glint_frame(size, step, palette):
    """One frame of the release effect: a single glint that flares and
    closes."""
    picture = fmt.Picture(size, size)
    scale = (0.7, 1.0, 0.5)[step]
    twinkle(picture, size / 2.0, size / 2.0, size * 0.48 * scale, palette, turn=0.3 * step)
    return picture


def chime_sound(seconds=0.8, seed=5):
    """Two bell strikes a fifth apart, with a spray of tiny high tinkles:
    inharmonic partials that die away, the higher ones sooner."""
    rng = random.Random(seed)
    count = int(seconds * kit.RATE)
    out = [0.0] * count
    strikes = [(0.0, 880.0, 1.0), (0.07, 1318.5, 0.7)]
    partials = [(1.0, 1.0, 0.26), (2.0, 0.5, 0.18), (3.01, 0.25, 0.1), (4.23, 0.2, 0.06)]
    for start, pitch, level in strikes:
        first = int(start * kit.RATE)
        for ratio, weight, decay in partials:
            step = 2.0 * math.pi * pitch * ratio / kit.RATE
            for i in range(first, count):
                t = (i - first) / kit.RATE
                envelope = math.exp(-t / decay) * min(1.0, t / 0.002)
                out[i] += level * weight * math.sin(step * (i - first)) * envelope
    for _ in range(9):
        first = int(rng.uniform(0.02, 0.4) * kit.RATE)
        pitch = rng.uniform(3000.0, 6000.0)
        for i in range(first, min(count, first + int(0.05 * kit.RATE))):
            t = (i - first) / kit.RATE
            out[i] += 0.12 * math.sin(2.0 * math.pi * pitch * t) * math.exp(-t / 0.012) * min(1.0, t / 0.003)
    return kit.fade_edges(kit.normalise(out, 0.7), int(0.002 * kit.RATE), int(0.08 * kit.RATE))


def ting_sound(seconds=0.25):
    """A single soft, high ting."""
    count = int(seconds * kit.RATE)
    out = [math.sin(2.0 * math.pi * 2637.0 * i / kit.RATE) * math.exp(-i / kit.RATE / 0.06)
           for i in range(count)]
    return kit.fade_edges(kit.normalise(out, 0.35), int(0.002 * kit.RATE), int(0.05 * kit.RATE))


def make_sparkle(aero=True):
    """Sparkle, for both buttons: a flash that throws a star burst of
    glitter, with a chime; the release leaves one glint of the same colour
    and size. Shows patterns chosen in sequence: four colours in turn, and
    after the last the sequence goes on at the second (`SeqPtnLoopIndex`
    1), shared by both buttons when both use Sparkle (`SeqPtnShareType` 2),
    starting again with gold after three idle seconds (`SeqPtnClearTimer`).
    Each press draws a size factor (`ChangeSize`, `Range0..3`): usually as
    drawn, sometimes bigger and slower, sometimes smaller and quicker
    (`ChangeSpeed`), and the chime's pitch follows the size
    (`ChangeFrequency`). The release takes the press's pattern and size
    (`InheritPattern`, `InheritSize`). Alpha images are included (`Aero`).
    """
    skin = kit.Skin("Sparkle")
    skin.config["DATA"] = kit.data_section("Sparkle", left=True, right=True, aero=aero, select=1,
                                           SeqPtnShareType=2, SeqPtnClearTimer=3000, SeqPtnLoopIndex=1)
    patterns = str(len(PALETTES))

    def images(prefix, frames, draw, size):
        files, options = [], {"ImageScale": "100"}
        for palette in PALETTES:
            pictures = [draw(size, step, palette) for step in range(frames)]
            matte = tuple(int(c * 0.6) for c in palette[3])
            named, aero_names = kit.add_image_set(skin, "%s_%s" % (prefix, palette[0]), pictures, matte, aero,
                                              start=len(files))
            files += named
            options.update(aero_names)
        return files, options

    down_images, down_options = images("burst", PRESS_FRAMES, burst_frame, 64)
    alphas = [255, 255, 255, 240, 210, 160, 100]
    times = [30, 35, 40, 45, 50, 55, 60]
    skin.add_phase(
        "_DOWN", down_images,
        [(i, alphas[i], times[i], 0, 0) for i in range(PRESS_FRAMES)],
        sound=("chime.wav", fmt.encode_wav_pcm16(chime_sound())),
        image_options=down_options,
        frame_options={
            "EndAction": "0",
            "Pattern": patterns,
            "ChangeSize": "1",
            "ChangeSpeed": "1",
            "ChangeFrequency": "1",
            # 40%: as drawn; 25%: up to 40% bigger, slower and lower;
            # 25%: up to a third smaller, quicker and higher; 10%: huge.
            "Range0": "40,100,1",
            "Range1": "65,72,21",
            "Range2": "90,115,36",
            "Range3": "100,50,16",
        })

    up_images, up_options = images("glint", RELEASE_FRAMES, glint_frame, 32)
    skin.add_phase(
        "_UP", up_images,
        [(0, 230, 40, 0, 0), (1, 210, 50, 0, 0), (2, 140, 60, 0, 0)],
        sound=("ting.wav", fmt.encode_wav_pcm16(ting_sound())),
        image_options=up_options,
        frame_options={
            "InitialPos": "0",
            "InheritPattern": "1",
            "Pattern": patterns,
            "InheritSize": "1",
            "ChangeSpeed": "1",
            "ChangeFrequency": "1",
        })
    return skin
