#!/usr/bin/env python3
"""Judges what the engine writes, by python's own readers.

  --part FILE   parses one XML part with xml.etree and prints each element in document
                order: its tag, then each attribute as name=value (repr of the value) and
                its text (repr), one element a line.
  --zip FILE    runs zipfile's testzip, parses every .xml and .rels entry with xml.etree
                and prints "ok NAME" for each entry, in the archive's order.
  --theme FILE  parses a theme part and prints its name and the number of fill, line,
                effect and background fill styles.
"""
import argparse
import sys
import zipfile
import xml.etree.ElementTree as ET

A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


def dump(root):
    for element in root.iter():
        fields = [element.tag]
        fields += ["%s=%r" % (k, v) for k, v in element.attrib.items()]
        fields.append("text=%r" % (element.text,))
        print(" ".join(fields))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--part")
    group.add_argument("--zip")
    group.add_argument("--theme")
    options = parser.parse_args()
    if options.part:
        dump(ET.parse(options.part).getroot())
        return 0
    if options.theme:
        root = ET.parse(options.theme).getroot()
        print("name=%s" % root.get("name"))
        scheme = root.find(A + "themeElements/" + A + "fmtScheme")
        for name in ("fillStyleLst", "lnStyleLst", "effectStyleLst", "bgFillStyleLst"):
            print("%s=%d" % (name, len(list(scheme.find(A + name)))))
        return 0
    with zipfile.ZipFile(options.zip) as archive:
        bad = archive.testzip()
        if bad is not None:
            print("bad entry %s" % bad)
            return 1
        for info in archive.infolist():
            if info.filename.endswith((".xml", ".rels")):
                ET.fromstring(archive.read(info))
            print("ok %s" % info.filename)
    return 0


if __name__ == "__main__":
    sys.exit(main())
