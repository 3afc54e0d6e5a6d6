"""Bubble, for the left button: a soap bubble that wobbles along with the
cursor while the button is held and pops where it is on release."""

import math
import random

import skinformats as fmt
import skinkit as kit
from skinset import paint

SIZE = 64
RADIUS = 23.0
# A pale sky grey: the colour-keyed rim blends into it, and it sits well on
# light and dark desktops alike.
MATTE = (176, 192, 214)
CUTOFF = 0.45
WOBBLE_FRAMES = 6


# --- Sounds -----------------------------------------------------------------


def blow_sound(seed=31):
    """A soft breath through the bubble ring."""
    rng = random.Random(seed)
    count = int(0.32 * kit.RATE)
    out = []
    low = slow = 0.0
    for i in range(count):
        t = i / kit.RATE
        low += 0.12 * (rng.uniform(-1.0, 1.0) - low)
        slow += 0.01 * (low - slow)
        swell = math.sin(math.pi * t / paint.seconds(count)) ** 2
        out.append((low - slow) * swell)
    return kit.normalise(kit.fade_edges(out, int(0.005 * kit.RATE), int(0.02 * kit.RATE)), 0.4)


def pop_sound():
    """A tiny pop: a falling blip over a short tick of air."""
    count = int(0.09 * kit.RATE)
    rng = random.Random(32)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / kit.RATE
        phase += 2.0 * math.pi * (520.0 + 700.0 * math.exp(-t / 0.008)) / kit.RATE
        blip = math.sin(phase) * math.exp(-t / 0.018)
        air = rng.uniform(-1.0, 1.0) * math.exp(-t / 0.004)
        out.append(blip + 0.5 * air)
    return kit.normalise(kit.fade_edges(out, int(0.003 * kit.RATE), int(0.02 * kit.RATE)), 0.6)


# --- Pictures ---------------------------------------------------------------


def draw_bubble(picture, cx, cy, radius, squash, swirl, keyed, seed=33):
    """A soap bubble: an almost clear film whose rim catches rainbow colours
    that swirl with `swirl`, squashed by `squash` (0 = round), with the
    reflection of a bright window at the top left.

    A colour key cannot show a faint film, so the keyed version is a
    clear-cut rainbow rim a few pixels wide round a see-through middle."""
    rx, ry = radius * (1.0 + squash), radius * (1.0 - squash)

    def inside(x, y):
        rho = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (1.0 - rho) * radius

    def film(x, y):
        rho = min(1.0, math.hypot((x - cx) / rx, (y - cy) / ry))
        angle = math.atan2(y - cy, x - cx)
        flow = fmt.turbulence(math.cos(angle) * 1.3 + swirl, math.sin(angle) * 1.3 + rho * 1.5, seed, octaves=2)
        colour = paint.hue(angle / (2.0 * math.pi) + 1.2 * flow + 0.3 * rho, 0.45 + 0.4 * rho ** 4, 1.0)
        # Brighter towards the top left, where the light comes from.
        lit = 0.55 + 0.25 * (-(x - cx) - (y - cy)) / (1.414 * radius)
        if keyed:
            return paint.shade(colour, lit - 0.08), fmt.clamp01((rho - 1.0 + 3.2 / radius) * radius + 0.5)
        return paint.shade(colour, lit), 0.06 + 0.9 * rho ** 7

    for py in range(max(0, int(cy - ry - 1)), min(picture.height, int(cy + ry + 2))):
        for px in range(max(0, int(cx - rx - 1)), min(picture.width, int(cx + rx + 2))):
            x, y = px + 0.5, py + 0.5
            coverage = fmt.clamp01(inside(x, y) + 0.5)
            if coverage > 0.0:
                colour, alpha = film(x, y)
                picture.blend(px, py, colour, alpha * coverage)

    # The window reflection: a bright rounded pane, and a faint second one
    # on the far side.
    pane_x, pane_y = cx - 0.45 * rx, cy - 0.45 * ry
    half, corner = 0.09 * radius, 0.07 * radius

    def pane(x, y):
        # A rounded square, a little wider than high.
        qx = max(0.0, abs(x - pane_x) / 1.2 - half)
        qy = max(0.0, abs(y - pane_y) - half)
        return corner - math.hypot(qx, qy)

    paint.fill(picture, (pane_x - 6, pane_y - 6, pane_x + 6, pane_y + 6), pane,
               lambda x, y, d: (255, 255, 255), opacity=0.95)
    paint.glow(picture, pane_x, pane_y, 0.32 * radius, (255, 255, 255), 0.5)
    picture.disc(cx + 0.5 * rx, cy + 0.52 * ry, 0.09 * radius, lambda t, dx, dy: (250, 252, 255), opacity=0.8)


def bubble_frame(step, keyed):
    """Images 0 and 1 blow the bubble up; the rest wobble round a cycle."""
    picture = fmt.Picture(SIZE, SIZE)
    centre = SIZE / 2.0
    if step < 2:
        draw_bubble(picture, centre, centre + 4 - 3 * step, RADIUS * (0.5 + 0.28 * step), 0.12 - 0.1 * step, 0.0, keyed)
        return picture
    phase = 2.0 * math.pi * (step - 2) / WOBBLE_FRAMES
    draw_bubble(picture, centre, centre, RADIUS * (1.0 + 0.02 * math.sin(2 * phase)), 0.06 * math.sin(phase),
                0.5 * (step - 2), keyed)
    return picture


def pop_frame(step, steps, keyed, seed=34):
    """The pop: the film tears from one side, its rim flies apart in
    coloured shreds, and droplets spray out and fall."""
    picture = fmt.Picture(SIZE, SIZE)
    centre = SIZE / 2.0
    rng = random.Random(seed)
    if step == 0:
        draw_bubble(picture, centre, centre, RADIUS, 0.0, 0.0, keyed)
        return picture
    age = step / (steps - 1)
    # Shreds of the rim: short rainbow arcs thrown outwards.
    for shred in range(9):
        start = shred * 2.0 * math.pi / 9 + rng.uniform(-0.2, 0.2)
        span = rng.uniform(0.25, 0.45) * (1.0 - age)
        reach = RADIUS * (1.0 + 0.45 * age ** 0.7)
        colour = paint.hue(0.55 + shred * 0.13, 0.5, 1.0)
        for i in range(6):
            a = start + span * i / 5
            x, y = centre + math.cos(a) * reach, centre + math.sin(a) * reach + 6.0 * age * age
            picture.disc(x, y, 1.1 * (1.0 - 0.5 * age), lambda t, dx, dy, c=colour: c)
    # Droplets: water beads lit from the top left; the first few start from
    # the middle, where the film snaps together.
    for index in range(14):
        a = rng.uniform(0, 2.0 * math.pi)
        reach = RADIUS * (rng.uniform(0.0, 0.15) if index < 3 else rng.uniform(0.3, 1.1)) * (0.2 + 1.1 * age ** 0.6)
        x = centre + math.cos(a) * reach
        y = centre + math.sin(a) * reach + 14.0 * age * age
        r = rng.uniform(1.2, 2.2) * (1.0 - 0.4 * age)

        def bead(t, dx, dy, r=r):
            lit = 0.5 + 0.5 * (-(dx + dy)) / (1.414 * r)
            return paint.shade((150, 196, 236), 0.35 + 0.6 * lit)

        picture.disc(x, y, r, bead)
    return picture


def make_bubble():
    """Bubble, for the left button: pressing blows a shimmering soap bubble
    (a clear film with rainbow colours swirling round its rim and a window
    reflection) that wobbles and follows the cursor for as long as the
    button is held; releasing pops it where it is into coloured shreds and
    droplets, with a tiny pop. Format features: cursor chasing
    (`ChaseCursor` 1), a press script that loops while the button is down
    (`EndAction` 2, `LoopIndex`) and moves a pixel each step so the bubble
    drifts in a small circle, a release at the press window's current
    centre (`InitialPos` 2: wherever the cursor has dragged the bubble
    and its drift has carried it), see-through
    film on a pale matte in the colour-keyed set and real transparency in
    the alpha set (`Aero`)."""
    skin = kit.Skin("Bubble")
    skin.config["DATA"] = kit.data_section("Bubble", left=True, right=False)
    bubbles = [bubble_frame(step, False) for step in range(2 + WOBBLE_FRAMES)]
    keyed = [bubble_frame(step, True) for step in range(2 + WOBBLE_FRAMES)]
    images, options = kit.add_image_set(skin, "bubble", bubbles, MATTE, cutoff=CUTOFF, keyed=keyed)
    # The looping steps trace a small circle that ends where it began, so
    # the bubble drifts around the cursor without wandering off.
    orbit = [(1, -1), (1, 1), (1, 1), (-1, 1), (-1, -1), (-1, -1)]
    steps = [(0, 230, 60, 0, 0), (1, 230, 60, 0, -1)]
    steps += [(2 + i, 230, 80, dx, dy) for i, (dx, dy) in enumerate(orbit)]
    skin.add_phase(
        "_DOWN", images, steps,
        sound=("blow.wav", fmt.encode_wav_pcm16(blow_sound())),
        image_options={"ImageScale": "100", **options},
        frame_options={
            "EndAction": "2",
            "LoopIndex": "2",
            "ChaseCursor": "1",
        })

    pop_count = 6
    pops = [pop_frame(step, pop_count, False) for step in range(pop_count)]
    keyed = [pop_frame(0, pop_count, True)] + pops[1:]
    images, options = kit.add_image_set(skin, "pop", pops, MATTE, cutoff=CUTOFF, keyed=keyed)
    alphas = [230, 240, 220, 190, 150, 100]
    skin.add_phase(
        "_UP", images,
        [(i, alphas[i], 30 if i == 0 else 55, 0, 0) for i in range(pop_count)],
        sound=("pop.wav", fmt.encode_wav_pcm16(pop_sound())),
        image_options={"ImageScale": "100", **options},
        frame_options={"InitialPos": "2"})
    return skin
