"""What every generated skin is made of: the `Skin` folder model and the
small sound helpers the skins share."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import skinformats as fmt  # noqa: E402

RATE = 22050


class Skin:
    """One skin folder: its config.ini sections and its other files."""

    def __init__(self, name):
        self.name = name
        self.config = {}  # section -> {key: value}, written in order
        self.files = {}  # relative path (forward slashes) -> bytes

    def write(self, folder):
        """Writes the skin into `folder` (created when missing)."""
        os.makedirs(folder, exist_ok=True)
        for relative, data in self.files.items():
            path = os.path.join(folder, *relative.split("/"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(data)
        with open(os.path.join(folder, "config.ini"), "wb") as out:
            out.write(fmt.encode_ini(self.config))

    def add_phase(self, suffix, images, frames, sound=None, sound_options=None, frame_options=None,
                  image_options=None):
        """Adds the IMAGE, SOUND and FRAME sections of one phase.

        images: [(file name, bytes)]; frames: [(image, alpha, time, move x,
        move y)]; sound: (file name, bytes) or None; the option mappings add
        keys in order (SOUND keys after Play and WavFile, FRAME keys after
        Num and the steps).
        """
        image_section = {"Num": str(len(images))}
        image_section.update(image_options or {})
        for index, (name, data) in enumerate(images):
            image_section[str(index)] = name
            self.files[name] = data
        self.config["IMAGE" + suffix] = image_section

        sound_section = {"Play": "1" if sound else "0"}
        if sound:
            sound_section["WavFile"] = sound[0]
            self.files[sound[0]] = sound[1]
        sound_section.update(sound_options or {})
        self.config["SOUND" + suffix] = sound_section

        frame_section = {"Num": str(len(frames))}
        for index, step in enumerate(frames):
            frame_section[str(index)] = ",".join(str(item) for item in step)
        frame_section.update(frame_options or {})
        self.config["FRAME" + suffix] = frame_section


# --- Sound synthesis --------------------------------------------------------


def fade_edges(samples, fade_in, fade_out):
    """Ramps the ends to silence so the sound starts and stops without a click."""
    count = len(samples)
    for i in range(min(fade_in, count)):
        samples[i] *= i / fade_in
    for i in range(min(fade_out, count)):
        samples[count - 1 - i] *= i / fade_out
    return samples


def normalise(samples, peak):
    loudest = max(abs(s) for s in samples) or 1.0
    return [s * peak / loudest for s in samples]



def data_section(name, left, right, release=True, aero=True, probability=10000, select=0, **more):
    """The [DATA] section of a skin: its menu name, the buttons it is offered
    for, whether it has a release effect and alpha images, its Probability
    and PtnSelectType; `more` adds further keys (SeqPtn...) in order. Every
    skin has a press effect."""
    section = {
        "Name": name,
        "ForL": "1" if left else "0",
        "ForR": "1" if right else "0",
        "Enable_Down": "1",
        "Enable_Up": "1" if release else "0",
        "Aero": "1" if aero else "0",
        "Probability": str(probability),
        "PtnSelectType": str(select),
    }
    section.update((key, str(value)) for key, value in more.items())
    return section


# --- Images -----------------------------------------------------------------


def add_image_set(skin, prefix, pictures, matte, aero=True, start=0, cutoff=0.4, keyed=None):
    """Encodes one phase's pictures as <prefix><n>.bmp and, with aero, the
    alpha images <prefix><n>.png for glass mode.

    matte: the rim colour the bitmaps' soft edges are blended onto (see
    Picture.to_keyed_rgb): one colour, a list with one per picture, or a
    function of the picture's index. keyed: other pictures for the bitmaps,
    for looks a colour key cannot show. Returns ([(bmp name, bytes)], the
    IMAGE options naming the alpha images, numbered from `start` as in the
    IMAGE section); the PNGs go straight into the skin's files.
    """
    def rim(index):
        if callable(matte):
            return matte(index)
        return matte[index] if isinstance(matte, list) else matte

    files, options = [], {}
    for index, picture in enumerate(keyed or pictures):
        name = "%s%d.bmp" % (prefix, index)
        files.append((name, fmt.encode_bmp24(picture.width, picture.height,
                                             picture.to_keyed_rgb(rim(index), cutoff=cutoff))))
    if aero:
        for index, picture in enumerate(pictures):
            name = "%s%d.png" % (prefix, index)
            skin.files[name] = fmt.encode_png_rgba(picture.width, picture.height, picture.to_rgba())
            options["Aero%d" % (start + index)] = name
    return files, options
