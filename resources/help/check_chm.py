#!/usr/bin/env python3
"""Checks a compiled help file against the staged sources it was built from.

    python3 check_chm.py HELP.chm STAGED_DIR

Unpacks the .chm with extract_chmLib (Debian package libchm-bin) and checks:

- the project's table of contents, default topic and every file of its
  [FILES] list are inside, byte for byte as staged;
- every page of the staged folder is listed in [FILES] and in the contents;
- every entry of the contents has a name that reads in the help file's code
  page and points at a page (and an anchor) that exists;
- every link and picture of every page points at something inside;
- the window title is recorded in the file's system data;
- the pages declare the character set they are written in.

Prints each problem and exits with 1 when there is any.
"""
import html.parser
import os
import re
import subprocess
import sys
import tempfile

# The languages the project writes, by their help language id.
CODE_PAGES = {0x409: ("cp1252", "windows-1252"), 0x411: ("cp932", "shift_jis")}


def read_project(path):
    """The [OPTIONS] of a .hhp file as a dict, and its [FILES] as a list."""
    options, files, section = {}, [], None
    with open(path, "rb") as f:
        for raw in f.read().split(b"\r\n"):
            line = raw.strip()
            if not line or line.startswith(b";"):
                continue
            if line.startswith(b"[") and line.endswith(b"]"):
                section = line[1:-1].decode("ascii").upper()
            elif section == "OPTIONS" and b"=" in line:
                key, value = line.split(b"=", 1)
                options[key.decode("ascii").strip()] = value.strip()
            elif section == "FILES":
                files.append(line.decode("ascii"))
    return options, files


class PageScanner(html.parser.HTMLParser):
    """Collects a page's anchors, its links, its sitemap entries and its
    declared character set."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.anchors, self.links, self.entries, self.charset = set(), [], [], None
        self._entry = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for name in ("id", "name"):
            if tag != "param" and attrs.get(name):
                self.anchors.add(attrs[name])
        if tag == "a" and attrs.get("href"):
            self.links.append(attrs["href"])
        if tag in ("img", "script") and attrs.get("src"):
            self.links.append(attrs["src"])
        if tag == "link" and attrs.get("href"):
            self.links.append(attrs["href"])
        if tag == "meta" and "charset=" in (attrs.get("content") or "").lower():
            self.charset = attrs["content"].lower().split("charset=", 1)[1].strip()
        if tag == "object" and (attrs.get("type") or "").lower() == "text/sitemap":
            self._entry = {}
        if tag == "param" and self._entry is not None:
            self._entry[(attrs.get("name") or "").lower()] = attrs.get("value") or ""

    def handle_endtag(self, tag):
        if tag == "object" and self._entry is not None:
            self.entries.append(self._entry)
            self._entry = None


def scan(path, encoding):
    scanner = PageScanner()
    with open(path, "rb") as f:
        scanner.feed(f.read().decode(encoding))
    return scanner


def is_local(target):
    return not re.match(r"^[a-z][a-z0-9+.-]*:", target, re.IGNORECASE)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    chm, staged = sys.argv[1], sys.argv[2]
    problems = []
    hhp = [name for name in os.listdir(staged) if name.lower().endswith(".hhp")]
    if len(hhp) != 1:
        sys.exit("%s: expected one .hhp project, found %d" % (staged, len(hhp)))
    options, files = read_project(os.path.join(staged, hhp[0]))
    language = int(options["Language"].split()[0], 16)
    encoding, charset = CODE_PAGES[language]
    contents = options["Contents file"].decode("ascii")
    default_topic = options["Default topic"].decode("ascii")

    with tempfile.TemporaryDirectory() as unpacked:
        result = subprocess.run(["extract_chmLib", chm, unpacked], capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit("%s: extract_chmLib failed: %s" % (chm, result.stderr.strip()))

        def inside(name):
            return os.path.join(unpacked, name)

        # The project's files, byte for byte.
        for name in [contents] + files:
            if not os.path.isfile(inside(name)):
                problems.append("%s is missing from the help file" % name)
                continue
            with open(inside(name), "rb") as f, open(os.path.join(staged, name), "rb") as g:
                if f.read() != g.read():
                    problems.append("%s differs from the staged source" % name)
        if default_topic not in files:
            problems.append("the default topic %s is not a page of the project" % default_topic)

        staged_pages = sorted(n for n in os.listdir(staged) if n.lower().endswith((".html", ".htm")))
        for page in staged_pages:
            if page not in files:
                problems.append("%s is not listed in [FILES], so it is not in the help" % page)

        # Anchors of every page, for the links below.
        pages = {}
        for page in staged_pages:
            if os.path.isfile(inside(page)):
                pages[page] = scan(inside(page), encoding)

        def check_target(where, target):
            name, _, anchor = target.partition("#")
            if not name:
                return
            if not os.path.isfile(inside(name)):
                problems.append("%s: %s is not in the help file" % (where, target))
            elif anchor and name in pages and anchor not in pages[name].anchors:
                problems.append("%s: %s has no anchor %s" % (where, name, anchor))

        # The table of contents: every entry named and pointing at a page,
        # every page reachable from it.
        if os.path.isfile(inside(contents)):
            toc = scan(inside(contents), encoding)
            if not toc.entries:
                problems.append("%s has no entries" % contents)
            listed = set()
            for entry in toc.entries:
                if not entry.get("name", "").strip():
                    problems.append("%s: an entry without a name" % contents)
                local = entry.get("local", "")
                if not local:
                    problems.append("%s: %r points nowhere" % (contents, entry.get("name")))
                    continue
                check_target(contents, local)
                listed.add(local.partition("#")[0])
            for page in staged_pages:
                if page not in listed:
                    problems.append("%s is not in the table of contents" % page)

        # Links, pictures and character sets of the pages.
        for page, scanner in sorted(pages.items()):
            if scanner.charset != charset:
                problems.append("%s declares charset %s, not %s" % (page, scanner.charset, charset))
            for link in scanner.links:
                if is_local(link):
                    check_target(page, link)
                    if link.startswith("#") and link[1:] not in scanner.anchors:
                        problems.append("%s: no anchor %s" % (page, link))

        # The viewer's window title lives in the #SYSTEM data.
        title = options.get("Title", b"")
        try:
            title.decode(encoding)
        except UnicodeDecodeError:
            problems.append("the title is not %s text" % encoding)
        with open(inside("#SYSTEM"), "rb") as f:
            if title not in f.read():
                problems.append("the title %r is not in #SYSTEM" % title)

    for problem in problems:
        print("%s: %s" % (os.path.basename(chm), problem))
    if problems:
        sys.exit(1)
    print("%s: contents, %d pages and all their links are in place" % (os.path.basename(chm), len(pages)))


if __name__ == "__main__":
    main()
