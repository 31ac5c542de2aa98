#!/usr/bin/python3
"""Prints the floating drawings of a DOCX's body, read from its XML.

Usage: docx_anchors.py FILE.docx

One line a drawing: "H-REFERENCE H-OFFSET V-REFERENCE V-OFFSET WIDTH HEIGHT WRAP ROTATION
PRESETS [behind] [picture] [group]", in the order of the file, offsets and sizes in twips (rounded), the rotation in degrees,
the preset geometries of the drawing and its members joined by commas. Exit 0.
"""
import sys
import zipfile

from lxml import etree

WP = "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
WPG = "{http://schemas.microsoft.com/office/word/2010/wordprocessingGroup}"


def twips(emu):
    return round(int(emu) / 635)


def main():
    with zipfile.ZipFile(sys.argv[1]) as z:
        body = etree.fromstring(z.read("word/document.xml"))
    for anchor in body.iter(WP + "anchor"):
        h, v = anchor.find(WP + "positionH"), anchor.find(WP + "positionV")
        extent = anchor.find(WP + "extent")
        wraps = [c.tag.replace(WP, "") for c in anchor if c.tag.startswith(WP + "wrap")]
        rotation = max([int(x.get("rot", "0")) for x in anchor.iter(A + "xfrm")] or [0]) // 60000
        presets = ",".join(g.get("prst") for g in anchor.iter(A + "prstGeom")) or "-"
        fields = [h.get("relativeFrom"), twips(h.findtext(WP + "posOffset")), v.get("relativeFrom"),
                  twips(v.findtext(WP + "posOffset")), twips(extent.get("cx")), twips(extent.get("cy")),
                  wraps[0] if wraps else "-", rotation, presets]
        if anchor.get("behindDoc") in ("1", "true"):
            fields.append("behind")
        if next(anchor.iter(A + "blip"), None) is not None:
            fields.append("picture")
        if next(anchor.iter(WPG + "wgp"), None) is not None:
            fields.append("group")
        print(" ".join(str(f) for f in fields))
    return 0


if __name__ == "__main__":
    sys.exit(main())
