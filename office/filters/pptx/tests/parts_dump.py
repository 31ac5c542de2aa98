"""Every XML part under a folder, as xml.etree reads it: one line per element.

    parts_dump.py FOLDER

Each line is the part's path, the element's name with its usual prefix, its attributes
(prefixed the same way, "name=value" parted by U+001F) and its text (newlines as "\\n"),
parted by tabs. A part that does not parse fails the run.
"""
import os
import sys
import xml.etree.ElementTree as E

PREFIXES = {
    "http://schemas.openxmlformats.org/drawingml/2006/main": "a",
    "http://schemas.openxmlformats.org/presentationml/2006/main": "p",
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships": "r",
    "http://schemas.openxmlformats.org/package/2006/relationships": "",
}


def named(tag):
    if tag.startswith("{"):
        uri, local = tag[1:].split("}", 1)
        prefix = PREFIXES.get(uri, "?")
        return prefix + ":" + local if prefix else local
    return tag


def main(folder):
    for top, _, files in sorted(os.walk(folder)):
        for name in sorted(files):
            path = os.path.join(top, name)
            part = os.path.relpath(path, folder)
            for element in E.parse(path).iter():
                attributes = "\x1f".join(named(k) + "=" + v for k, v in element.attrib.items())
                text = (element.text or "").replace("\n", "\\n")
                print("\t".join([part, named(element.tag), attributes, text]))


if __name__ == "__main__":
    main(sys.argv[1])
