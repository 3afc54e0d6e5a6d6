#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets.

    python3 tools/fuzz_seeds.py OUTDIR

OUTDIR/skin_config_fuzz/ gets every shipped skin's config.ini and a few
small files that show the reader's corners (byte order marks, duplicate
sections, quotes, NUL bytes); OUTDIR/wave_parse_fuzz/ gets the head of every
shipped skin's wave files (the header whole, the data chunk cut short, as a
fuzzer keeps its inputs small) and small hand-built waves. The output is the
same on every run.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from skinset import SKINS  # noqa: E402
import skinformats as fmt  # noqa: E402

# What a wave seed keeps of a shipped file: its header and the first samples.
WAVE_HEAD = 256

CONFIG_FIXTURES = {
    "bom_utf8.ini": b"\xef\xbb\xbf[DATA]\r\nEnable_Down=1\r\nEnable_Up=0\r\n",
    "bom_utf16le.ini": b"\xff\xfe" + "[DATA]\r\nEnable_Down=1\r\n".encode("utf-16-le"),
    "bom_utf16be.ini": b"\xfe\xff" + "[DATA]\r\nEnable_Down=1\r\n".encode("utf-16-be"),
    "duplicates.ini": b"X=0\n[DATA]\nEnable_Down=1\nenable_down=0\n[data]\nEnable_Up=1\n[]\nA=1\n",
    "quotes_nul.ini": b"[DATA]\nEnable_Down=\"1\"\nEnable_Up='0'\nAero=1\x002\n  [ IMAGE_DOWN ] \nNum = 1 \n",
    "no_equals.ini": b"[DATA]\nEnable_Down\n[FRAME_DOWN\nNum=1\n",
}


def chunk(kind, data, claimed=None):
    size = len(data) if claimed is None else claimed
    return kind + struct.pack("<I", size) + data + (b"\0" if len(data) % 2 else b"")


def riff(*chunks, form=b"WAVE"):
    body = form + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm_format(channels=1, rate=22050, bits=16):
    align = channels * bits // 8
    return struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits)


def wave_fixtures():
    samples = bytes(range(64))
    extensible = struct.pack("<HHIIHHH", 0xFFFE, 2, 44100, 176400, 4, 16, 22) + bytes(22)
    return {
        "plain.wav": riff(chunk(b"fmt ", pcm_format()), chunk(b"data", samples)),
        "data_first.wav": riff(chunk(b"data", samples), chunk(b"fmt ", pcm_format(2, 11025, 8))),
        "extensible.wav": riff(chunk(b"fmt ", extensible), chunk(b"data", samples)),
        "odd_chunks.wav": riff(chunk(b"junk", b"abc"), chunk(b"fmt ", pcm_format(1, 8000, 8)),
                               chunk(b"data", samples[:7])),
        "long_claim.wav": riff(chunk(b"fmt ", pcm_format()), chunk(b"data", samples[:2], 0x0FFFFFFE)),
        "empty_chunks.wav": riff(*([chunk(b"LIST", b"")] * 16), chunk(b"fmt ", pcm_format()),
                                 chunk(b"data", samples)),
    }


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = argv[1]
    configs = os.path.join(out, "skin_config_fuzz")
    waves = os.path.join(out, "wave_parse_fuzz")
    for name, make in SKINS.items():
        skin = make()
        write(configs, name + ".ini", fmt.encode_ini(skin.config))
        for relative, data in skin.files.items():
            if relative.lower().endswith(".wav"):
                write(waves, name + "_" + relative.replace("/", "_"), data[:WAVE_HEAD])
    for name, data in CONFIG_FIXTURES.items():
        write(configs, name, data)
    for name, data in wave_fixtures().items():
        write(waves, name, data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
