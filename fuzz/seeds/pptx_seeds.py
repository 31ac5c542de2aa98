#!/usr/bin/python3
"""Writes the PPTX harness's seeds from the PPTX tests' presentations.

Usage: pptx_seeds.py FIXTURES OUTDIR

FIXTURES is the folder office/filters/pptx/tests/make_pptx_presentations.py filled. Its
template decks and a few of LibreOffice's presentations (whose dozen layouts make each some
70 KB) are written again stored (uncompressed, so that mutations reach the XML), without
thumbnails; then hostile variants of the template table deck: a master without its
theme, a master background of a one-stop gradient, `bgRef` indices 0, 1000 and none, a
table whose cells span past its grid and rows, a layout that names itself as its master,
and a slide of groups nested 300 deep.
"""
import os
import re
import sys
import zipfile

LIBREOFFICE = ("shapes", "tables", "pictures", "notes")
TEMPLATES = ("placeholders", "themecolours", "tablestyles", "templategroups")


def entries(path):
    with zipfile.ZipFile(path) as package:
        return {item.filename: package.read(item.filename) for item in package.infolist()
                if "thumbnail" not in item.filename}


def write(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as out:
        for name, data in parts.items():
            out.writestr(name, data)


def replaced(parts, name, pattern, replacement):
    changed = dict(parts)
    changed[name] = re.sub(pattern, replacement, parts[name].decode("utf-8"), count=1).encode("utf-8")
    return changed


def nested_groups(depth):
    group = ('<p:grpSp><p:nvGrpSpPr><p:cNvPr id="%d" name="G"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>'
             '<a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/><a:chOff x="0" y="0"/>'
             '<a:chExt cx="914400" cy="914400"/></a:xfrm></p:grpSpPr>')
    leaf = ('<p:sp><p:nvSpPr><p:cNvPr id="9999" name="S"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>'
            '<a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm><a:prstGeom prst="rect"/></p:spPr></p:sp>')
    return "".join(group % (i + 10) for i in range(depth)) + leaf + "</p:grpSp>" * depth


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    fixtures, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name in LIBREOFFICE + TEMPLATES:
        write(os.path.join(out, name + ".pptx"), entries(os.path.join(fixtures, name + ".pptx")))
    deck = entries(os.path.join(fixtures, "tablestyles.pptx"))
    master = "ppt/slideMasters/slideMaster1.xml"
    background = r'<p:bg>.*?</p:bg>'
    no_theme = {k: v for k, v in deck.items() if k != "ppt/theme/theme1.xml"}
    variants = {
        "no-theme": replaced(no_theme, "ppt/slideMasters/_rels/slideMaster1.xml.rels", r'<Relationship Id="rId2"[^>]*/>',
                             ""),
        "one-stop": replaced(deck, master, background, '<p:bg><p:bgPr><a:gradFill><a:gsLst><a:gs pos="0">'
                             '<a:srgbClr val="336699"/></a:gs></a:gsLst></a:gradFill></p:bgPr></p:bg>'),
        "bgref-0": replaced(deck, master, background, '<p:bg><p:bgRef idx="0"><a:schemeClr val="bg1"/></p:bgRef></p:bg>'),
        "bgref-1000": replaced(deck, master, background,
                               '<p:bg><p:bgRef idx="1000"><a:schemeClr val="bg1"/></p:bgRef></p:bg>'),
        "bgref-none": replaced(deck, master, background, '<p:bg><p:bgRef><a:schemeClr val="bg1"/></p:bgRef></p:bg>'),
        "spans": replaced(deck, "ppt/slides/slide1.xml", r'<a:tc>', '<a:tc gridSpan="9" rowSpan="9">'),
        "self-layout": replaced(deck, "ppt/slideLayouts/_rels/slideLayout1.xml.rels", r'\.\./slideMasters/slideMaster1',
                                '../slideLayouts/slideLayout1'),
        "deep-groups": replaced(deck, "ppt/slides/slide1.xml", r'<p:grpSpPr/>', '<p:grpSpPr/>' + nested_groups(300)),
    }
    for name, parts in variants.items():
        write(os.path.join(out, name + ".pptx"), parts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
