#!/usr/bin/env python3
"""Checks the resources of the built Kablam.exe and Pling.dll.

    check_resources.py --version X.Y.Z --exe Kablam.exe --dll Pling.dll

Reads each file's resource section itself (no Windows needed) and checks
that both carry the version record with the project's version and their own
names, that the program carries its manifest (as invoker, Windows 7 to 11,
per-monitor DPI aware), that its icon has every size the shell asks for
in 32 bits with alpha (the largest as PNG), and that the program holds the
about box's text of the same version. Prints every problem and exits 1 when
there is one.
"""

import argparse
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24
VS_FIXEDFILEINFO_SIGNATURE = 0xFEEF04BD
VFT_APP = 1
VFT_DLL = 2

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PeError(Exception):
    pass


def read_resources(path):
    """Returns {(type id, name id): data} of the file's resources (first language)."""
    with open(path, "rb") as f:
        image = f.read()
    if image[:2] != b"MZ":
        raise PeError("not an MZ executable")
    (pe_offset,) = struct.unpack_from("<I", image, 0x3C)
    if image[pe_offset:pe_offset + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    sections, optional_size = struct.unpack_from("<2xH12xH2x", image, pe_offset + 4)
    optional = pe_offset + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", image, directories + 2 * 8)
    if rsrc_rva == 0 or rsrc_size == 0:
        return {}

    section_table = optional + optional_size
    spans = []
    for i in range(sections):
        virtual_size, rva, raw_size, raw_offset = struct.unpack_from(
            "<8xIIII", image, section_table + 40 * i)
        spans.append((rva, max(virtual_size, raw_size), raw_offset))

    def offset_of(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return rva - start + raw
        raise PeError("RVA 0x%x lies in no section" % rva)

    base = offset_of(rsrc_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<12xHH", image, base + directory)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", image, base + directory + 16 + 8 * i)
            yield name, target

    found = {}
    for type_id, type_target in entries(0):
        if not type_target & 0x80000000:
            continue
        for name_id, name_target in entries(type_target & 0x7FFFFFFF):
            if not name_target & 0x80000000:
                continue
            for _, leaf in entries(name_target & 0x7FFFFFFF):
                data_rva, data_size = struct.unpack_from("<II", image, base + leaf)
                start = offset_of(data_rva)
                found.setdefault((type_id, name_id), image[start:start + data_size])
    return found


def parse_version_node(data, offset):
    """One node of a VS_VERSIONINFO tree: (key, value bytes, is text, children, end)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_start = offset + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    position = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = data[position:position + value_bytes]
    position = (position + value_bytes + 3) & ~3
    children = []
    while position < end:
        child = parse_version_node(data, position)
        children.append(child)
        position = (child[4] + 3) & ~3
    return key, value, value_type == 1, children, end


def read_version(data):
    """Returns (fixed file version tuple, product version tuple, file type, {name: text})."""
    key, value, _, children, _ = parse_version_node(data, 0)
    if key != "VS_VERSION_INFO":
        raise PeError("version record key is %r" % key)
    fields = struct.unpack_from("<13I", value)
    if fields[0] != VS_FIXEDFILEINFO_SIGNATURE:
        raise PeError("no VS_FIXEDFILEINFO signature")

    def split(high, low):
        return (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF)

    strings = {}
    for child_key, _, _, tables, _ in children:
        if child_key != "StringFileInfo":
            continue
        for _, _, _, entries, _ in tables:
            for name, text, _, _, _ in entries:
                strings[name] = text.decode("utf-16-le").rstrip("\0")
    return split(fields[2], fields[3]), split(fields[4], fields[5]), fields[9], strings


def check_version(problems, label, resources, version, description, original_name, file_type):
    data = resources.get((RT_VERSION, 1))
    if data is None:
        problems.append("%s: no version record" % label)
        return
    file_version, product_version, actual_type, strings = read_version(data)
    numbers = tuple(int(part) for part in version.split(".")) + (0,)
    text = "%d.%d.%d.%d" % numbers
    if file_version != numbers:
        problems.append("%s: fixed file version %s, expected %s" % (label, file_version, numbers))
    if product_version != numbers:
        problems.append("%s: fixed product version %s, expected %s" % (label, product_version, numbers))
    if actual_type != file_type:
        problems.append("%s: file type %d, expected %d" % (label, actual_type, file_type))
    expected = {
        "CompanyName": "The Kablam developers",
        "FileDescription": description,
        "FileVersion": text,
        "LegalCopyright": "Copyright (C) 2026 The Kablam developers",
        "OriginalFilename": original_name,
        "ProductName": "Kablam",
        "ProductVersion": text,
    }
    for name, value in expected.items():
        if strings.get(name) != value:
            problems.append("%s: %s is %r, expected %r" % (label, name, strings.get(name), value))


def check_manifest(problems, resources, version):
    data = resources.get((RT_MANIFEST, 1))
    if data is None:
        problems.append("Kablam.exe: no manifest (RT_MANIFEST 1)")
        return
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        problems.append("Kablam.exe: manifest is not XML: %s" % error)
        return
    v1 = "{urn:schemas-microsoft-com:asm.v1}"
    v3 = "{urn:schemas-microsoft-com:asm.v3}"
    compat = "{urn:schemas-microsoft-com:compatibility.v1}"
    identity = root.find(v1 + "assemblyIdentity")
    if identity is None or identity.get("version") != version + ".0":
        problems.append("Kablam.exe: manifest identity version is not %s.0" % version)
    levels = [e.get("level") for e in root.iter(v3 + "requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        problems.append("Kablam.exe: requested execution levels %s, expected asInvoker" % levels)
    ids = {e.get("Id", "").lower() for e in root.iter(compat + "supportedOS")}
    for guid, name in SUPPORTED_OS.items():
        if guid not in ids:
            problems.append("Kablam.exe: manifest does not name %s" % name)
    settings = {}
    for element in root.iter():
        name = element.tag.split("}")[-1]
        if name in ("dpiAware", "dpiAwareness"):
            settings[name] = (element.text or "").strip()
    if settings.get("dpiAware", "").lower() != "true/pm":
        problems.append("Kablam.exe: manifest dpiAware is %r, expected true/pm" % settings.get("dpiAware"))
    awareness = [a.strip().lower() for a in settings.get("dpiAwareness", "").split(",")]
    if awareness[:1] != ["permonitorv2"]:
        problems.append("Kablam.exe: manifest dpiAwareness is %r, expected PerMonitorV2 first"
                        % settings.get("dpiAwareness"))


def icon_image_format(data):
    """(width, height, bits, has partial alpha, format) of one RT_ICON image."""
    if data.startswith(PNG_SIGNATURE):
        width, height, depth, colour_type = struct.unpack_from(">IIBB", data, 16)
        # A PNG of colour type 6 is RGBA; its alpha is not decoded here.
        return width, height, depth * 4 if colour_type == 6 else depth, colour_type == 6, "PNG"
    size, width, double_height, _, bits = struct.unpack_from("<IiiHH", data, 0)
    height = double_height // 2
    alphas = set()
    if bits == 32:
        pixels = data[size:size + width * height * 4]
        alphas = set(pixels[3::4])
    partial = any(0 < a < 255 for a in alphas) and 0 in alphas and 255 in alphas
    return width, height, bits, partial, "BMP"


def check_icon(problems, resources):
    """Icon group 1: every size in ICON_SIZES, 32-bit, with smooth alpha edges."""
    group = resources.get((RT_GROUP_ICON, 1))
    if group is None:
        problems.append("Kablam.exe: no icon group 1")
        return []
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    found = []
    for i in range(count):
        width, height, _, _, _, bits, _, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        width, height = width or 256, height or 256
        image = resources.get((RT_ICON, icon_id))
        if image is None:
            problems.append("Kablam.exe: icon %dx%d has no image %d" % (width, height, icon_id))
            continue
        real_width, real_height, real_bits, partial, fmt = icon_image_format(image)
        found.append((width, real_bits, fmt))
        if (real_width, real_height) != (width, height) or bits != 32 or real_bits != 32:
            problems.append("Kablam.exe: icon entry %dx%d %d-bit holds a %dx%d %d-bit image"
                            % (width, height, bits, real_width, real_height, real_bits))
        if not partial:
            problems.append("Kablam.exe: icon %dx%d has no alpha edge" % (width, height))
        if (fmt == "PNG") != (width == 256):
            problems.append("Kablam.exe: icon %dx%d is stored as %s" % (width, height, fmt))
    sizes = sorted(width for width, _, _ in found)
    if sizes != sorted(ICON_SIZES):
        problems.append("Kablam.exe: icon sizes %s, expected %s" % (sizes, list(ICON_SIZES)))
    return found


def check_about(problems, exe_path, version):
    """The about box's "Version X.Y" is a string of the program's own."""
    with open(exe_path, "rb") as f:
        body = f.read()
    major_minor = ".".join(version.split(".")[:2])
    shown = re.findall(rb"Version ([0-9]+\.[0-9]+)\0", body)
    if not shown:
        problems.append("Kablam.exe: no about box version text")
    elif {s.decode() for s in shown} != {major_minor}:
        problems.append("about box shows version %s, the project is %s"
                        % (", ".join(sorted({s.decode() for s in shown})), version))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True, help="the project version, e.g. 1.6.0")
    parser.add_argument("--exe", required=True)
    parser.add_argument("--dll", required=True)
    args = parser.parse_args()

    problems = []
    exe = read_resources(args.exe)
    dll = read_resources(args.dll)
    check_version(problems, "Kablam.exe", exe, args.version, "Kablam", "Kablam.exe", VFT_APP)
    check_version(problems, "Pling.dll", dll, args.version, "Kablam sound library", "Pling.dll", VFT_DLL)
    check_manifest(problems, exe, args.version)
    icons = check_icon(problems, exe)
    check_about(problems, args.exe, args.version)
    for problem in problems:
        print(problem)
    if not problems:
        print("Kablam.exe and Pling.dll carry version %s; the manifest is in place" % args.version)
        print("Kablam.exe icon: %s" % ", ".join("%d px %d-bit %s" % icon for icon in icons))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
