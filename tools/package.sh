#!/bin/sh
# Makes Kablam's release packages from a program folder.
#
#   tools/package.sh [--version X.Y.Z] [--icon Kablam.ico] STAGE OUTDIR
#
# STAGE holds Kablam.exe, Pling.dll, Kablam_ENG.chm, Kablam_JPN.chm and
# skin\ (build/stage, or the Windows build's bin folder with its skins).
# Writes into OUTDIR:
#   Kablam-<version>-portable.zip  the program folder, ReadMe.txt (the users'
#                                  read-me, resources/ReadMe.txt) and LICENSE
#                                  under Kablam\, to unpack anywhere writable
#   Kablam-<version>-setup.exe     a per-user installer (resources/Kablam.nsi)
# The version defaults to the project's, from the file VERSION. Needs python3
# and makensis (Debian's nsis).
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=
icon=

usage() {
    echo "usage: $0 [--version X.Y.Z] [--icon FILE] STAGE OUTDIR" >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
        --version) [ $# -ge 2 ] || usage; version=$2; shift 2 ;;
        --icon) [ $# -ge 2 ] || usage; icon=$2; shift 2 ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ $# -eq 2 ] || usage
stage=$1
out=$2

if [ -z "$version" ]; then
    version=$(head -n 1 "$source_dir/VERSION")
fi
case $version in
    [0-9]*.[0-9]*.[0-9]*) ;;
    *) echo "$0: no version of the form X.Y.Z (got '$version')" >&2; exit 1 ;;
esac

for file in Kablam.exe Pling.dll Kablam_ENG.chm Kablam_JPN.chm; do
    if [ ! -f "$stage/$file" ]; then
        echo "$0: $stage/$file is missing" >&2
        exit 1
    fi
done
if [ ! -f "$stage/skin/Bomb/config.ini" ]; then
    echo "$0: $stage/skin has no default skin (skin/Bomb/config.ini)" >&2
    exit 1
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$out/.package-$version
rm -rf "$work"
mkdir -p "$work/Kablam" "$work/lists"

# The one program folder both packages are made from.
cp "$stage/Kablam.exe" "$stage/Pling.dll" "$stage/Kablam_ENG.chm" "$stage/Kablam_JPN.chm" \
    "$source_dir/LICENSE" "$work/Kablam/"
# The read-me with Windows line ends, so that every Notepad shows its lines.
python3 -c 'import sys; data = open(sys.argv[1], "rb").read().replace(b"\r\n", b"\n");
open(sys.argv[2], "wb").write(data.replace(b"\n", b"\r\n"))' \
    "$source_dir/resources/ReadMe.txt" "$work/Kablam/ReadMe.txt"
cp -R "$stage/skin" "$work/Kablam/skin"

# The zip and the installer's file lists, written by one small program so
# that both see the same files in the same order.
python3 - "$work/Kablam" "$out/Kablam-$version-portable.zip" "$work/lists" <<'EOF'
import os
import sys
import zipfile

folder, archive, lists = sys.argv[1:4]
files = []
for root, dirs, names in os.walk(folder):
    dirs.sort()
    for name in sorted(names):
        files.append(os.path.relpath(os.path.join(root, name), folder))

# Fixed time stamps: the same input gives the same archive.
with zipfile.ZipFile(archive + ".tmp", "w", zipfile.ZIP_DEFLATED) as zip_file:
    for relative in files:
        info = zipfile.ZipInfo("Kablam/" + relative.replace(os.sep, "/"), (2026, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        with open(os.path.join(folder, relative), "rb") as data:
            zip_file.writestr(info, data.read())
os.replace(archive + ".tmp", archive)

def windows(relative):
    return relative.replace(os.sep, "\\")

for relative in files:
    if '"' in relative or "$" in relative:
        sys.exit("cannot package a file named %r" % relative)

with open(os.path.join(lists, "install-files.nsh"), "w", encoding="utf-8") as out:
    current = None
    for relative in files:
        parent = os.path.dirname(relative)
        if parent != current:
            target = "$INSTDIR" + ("\\" + windows(parent) if parent else "")
            out.write('SetOutPath "%s"\n' % target)
            current = parent
        out.write('File "%s"\n' % os.path.join(folder, relative))
    out.write('SetOutPath "$INSTDIR"\n')

folders = set()
for relative in files:
    parent = os.path.dirname(relative)
    while parent:
        folders.add(parent)
        parent = os.path.dirname(parent)
with open(os.path.join(lists, "uninstall-files.nsh"), "w", encoding="utf-8") as out:
    for relative in files:
        out.write('Delete "$INSTDIR\\%s"\n' % windows(relative))
    # Deepest first; RMDir leaves a folder that still holds the user's files.
    for parent in sorted(folders, key=lambda f: (-f.count(os.sep), f)):
        out.write('RMDir "$INSTDIR\\%s"\n' % windows(parent))
EOF

set -- -V2 -DVERSION="$version" -DSOURCE="$work/Kablam" -DFILES="$work/lists" \
    -DOUTFILE="$out/Kablam-$version-setup.exe"
if [ -n "$icon" ]; then
    set -- "$@" -DICON="$(cd "$(dirname "$icon")" && pwd)/$(basename "$icon")"
fi
makensis "$@" "$source_dir/resources/Kablam.nsi"

rm -rf "$work"
echo "$out/Kablam-$version-portable.zip"
echo "$out/Kablam-$version-setup.exe"
