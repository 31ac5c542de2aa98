#!/usr/bin/python3
"""LibreOffice's reading of shapes the DrawingML writer made.

Usage: drawing_judge.py FOLDER SHAPES_XML

SHAPES_XML is the text of the children of a slide's shape tree. It is packaged as the one
slide of a PPTX (the template of the presentation tests, make_pptx_presentations.py), which
one LibreOffice start saves as a flat ODP presentation. FOLDER/shapes.txt then holds one
line per shape LibreOffice drew, in drawing order, a group's children indented under it:

  KIND name=NAME box=X,Y,W,H rotate=DEGREES type=TYPE modifiers=M1 M2 ...

KIND is the ODF element (custom-shape, connector, line, g, frame); the box is in hundredths
of a millimetre as LibreOffice positions the shape (its transform's translation when turned);
rotate, type (the geometry's name) and modifiers (the adjust values) only when it has them.
Exit 0 when LibreOffice saved the presentation.
"""
import os
import random
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "pptx", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "ppt", "tests"))
import make_pptx_presentations as pptx  # noqa: E402
import make_presentations as odp  # noqa: E402

DRAW = "{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}"
SVG = "{urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0}"
KINDS = ("custom-shape", "connector", "line", "g", "frame", "rect", "ellipse")


def hundredths(length):
    """An ODF length ("2.54cm", "1in", "-0.5cm") in hundredths of a millimetre."""
    match = re.fullmatch(r"(-?[0-9.]+)(cm|mm|in|pt)?", length or "")
    if not match:
        return None
    scale = {"cm": 1000, "mm": 100, "in": 2540, "pt": 2540 / 72, None: 1000}[match.group(2)]
    return round(float(match.group(1)) * scale)


def described(element):
    kind = element.tag[len(DRAW):]
    fields = [kind, "name=" + element.get(DRAW + "name", "")]
    x, y = hundredths(element.get(SVG + "x")), hundredths(element.get(SVG + "y"))
    transform = element.get(DRAW + "transform", "")
    rotate = re.search(r"rotate\s*\(\s*(-?[0-9.e-]+)\s*\)", transform)
    translate = re.search(r"translate\s*\(\s*(\S+)\s+(\S+?)\s*\)", transform)
    if translate:
        x, y = hundredths(translate.group(1)), hundredths(translate.group(2))
    if kind in ("connector", "line"):
        ends = [hundredths(element.get(SVG + n)) for n in ("x1", "y1", "x2", "y2")]
        fields.append("ends=" + ",".join(str(v) for v in ends))
    else:
        w, h = hundredths(element.get(SVG + "width")), hundredths(element.get(SVG + "height"))
        if None not in (x, y, w, h):
            fields.append("box=%d,%d,%d,%d" % (x, y, w, h))
    if rotate:
        # ODF turns counter-clockwise in radians.
        degrees = round(-float(rotate.group(1)) * 180 / 3.141592653589793) % 360
        fields.append("rotate=%d" % degrees)
    geometry = element.find(DRAW + "enhanced-geometry")
    if geometry is not None:
        if geometry.get(DRAW + "type"):
            fields.append("type=" + geometry.get(DRAW + "type"))
        if geometry.get(DRAW + "modifiers"):
            fields.append("modifiers=" + " ".join(geometry.get(DRAW + "modifiers").split()))
    return " ".join(fields)


def lines(parent, depth):
    out = []
    for element in parent:
        if element.tag.startswith(DRAW) and element.tag[len(DRAW):] in KINDS:
            out.append(" " * depth + described(element))
            if element.tag == DRAW + "g":
                out += lines(element, depth + 1)
    return out


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    folder = os.path.abspath(sys.argv[1])
    deck = pptx.Deck(random.Random(1))
    deck.slide()
    deck.add(sys.argv[2])
    package = os.path.join(folder, "shapes.pptx")
    deck.package(package)
    odp.soffice(folder, "fodp", folder, [package])
    root = ET.parse(os.path.join(folder, "shapes.fodp")).getroot()
    page = root.find(".//" + DRAW + "page")
    with open(os.path.join(folder, "shapes.txt"), "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines(page, 0)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
