"""Every XML part a manifest names, as xml.etree reads it: one line per element.

    parts_dump.py MANIFEST

The manifest's lines are a part name and the file holding it, parted by a tab. Each line
printed is the part's name, the element's name with its usual prefix, its attributes
(prefixed the same way, "name=value" parted by U+001F) and its text (newlines as "\\n"),
parted by tabs. A part that does not parse fails the run.
"""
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


def main(manifest):
    with open(manifest, encoding="utf-8") as listing:
        for line in listing.read().splitlines():
            part, path = line.split("\t")
            for element in E.parse(path).iter():
                attributes = "\x1f".join(named(k) + "=" + v for k, v in element.attrib.items())
                text = (element.text or "").replace("\n", "\\n")
                print("\t".join([part, named(element.tag), attributes, text]))

if __name__ == "__main__":
    main(sys.argv[1])
