#!/usr/bin/python3
"""Makes PPTX presentations for the viewer's judges: LibreOffice's and ones written here.

Usage: make_pptx_presentations.py FOLDER

Writes into FOLDER, as make_presentations.py of the PowerPoint 97 tests does for .ppt: the
flat ODP presentations of that script saved by `soffice --convert-to pptx`, and PPTX
packages written here with zipfile from a template (placeholders inheriting from their
layout and master, shape styles referring to the theme, theme colours with transforms,
tables with a table style's first row and bands and merged cells, groups and rotated
shapes). For each NAME.pptx: NAME.pdf (LibreOffice's PDF of it), NAME.page-N.txt and
NAME.raw-N.txt (pdftotext of slide N) and NAME.json (what the judges look for: the page size
in centimetres and per slide the texts, the flat-coloured shapes, gradients and pictures).
One LibreOffice start saves the ODP presentations, one makes every PDF. Exit 0 when all are
made and LibreOffice's PDF of each holds what was asked.
"""
import colorsys
import json
import os
import random
import sys
import zipfile
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ppt", "tests"))
import make_presentations as odp  # noqa: E402  (the PowerPoint 97 tests' presentations)

EMU_PER_CM = 360000
PAGE_WIDTH, PAGE_HEIGHT = 25.4, 19.05  # 9144000 x 6858000 EMU

NS = ('xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"')
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
CT = "application/vnd.openxmlformats-officedocument."
SCHEME = {"dk1": "000000", "lt1": "FFFFFF", "dk2": "1F497D", "lt2": "EEECE1", "accent1": "4F81BD",
          "accent2": "C0504D", "accent3": "9BBB59", "accent4": "8064A2", "accent5": "4BACC6",
          "accent6": "F79646", "hlink": "0000FF", "folHlink": "800080"}
COLOUR_MAP = {"bg1": "lt1", "tx1": "dk1", "bg2": "lt2", "tx2": "dk2"}
TABLE_STYLE = "{2D5ABB26-0587-4C30-8999-92F81FD0307C}"


def emu(cm):
    return int(round(cm * EMU_PER_CM))


def hex_colour(rgb):
    return "#" + rgb.lower()


def transformed(rgb, lum_mod=100000, lum_off=0):
    """A scheme colour with `lumMod` and `lumOff` applied in HSL, as "RRGGBB"."""
    r, g, b = (int(rgb[i:i + 2], 16) / 255 for i in (0, 2, 4))
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    l = min(max(l * lum_mod / 100000 + lum_off / 100000, 0), 1)
    return "".join("%02X" % int(round(c * 255)) for c in colorsys.hls_to_rgb(h, l, s))


def xfrm(x, y, w, h, rot=0, flip_h=False, tag="a:xfrm", children=""):
    attributes = (' rot="%d"' % (rot * 60000) if rot else "") + (' flipH="1"' if flip_h else "")
    return ('<%s%s><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/>%s</%s>' %
            (tag, attributes, emu(x), emu(y), emu(w), emu(h), children, tag))


def paragraphs(texts, size=None):
    run = ('<a:rPr lang="en-US" sz="%d" dirty="0"/>' % size) if size else '<a:rPr lang="en-US" dirty="0"/>'
    return "".join("<a:p><a:r>%s<a:t>%s</a:t></a:r></a:p>" % (run, escape(t)) for t in texts)


class Deck:
    """One PPTX package being written, with what the judges are to find in it."""

    def __init__(self, rng):
        self.rng = rng
        self.slides = []  # the judges' record, one a slide
        self.parts = []  # slide parts' shape trees
        self.next_id = 2
        self.table_styles = ""
        self.layout_shapes = ""

    def slide(self):
        self.slides.append({"texts": [], "shapes": [], "gradients": [], "pictures": [], "notes": [], "cells": []})
        self.parts.append([])

    def add(self, xml):
        self.parts[-1].append(xml)

    def shape_id(self):
        self.next_id += 1
        return self.next_id

    def placeholder(self, kind, texts, index=None, box=None):
        """A placeholder of the layout's kind; its place from the layout when `box` is None."""
        self.slides[-1]["texts"].extend(texts)
        ph = '<p:ph type="%s"%s/>' % (kind, ' idx="%d"' % index if index is not None else "")
        sp_pr = xfrm(*box) if box else ""
        self.add('<p:sp><p:nvSpPr><p:cNvPr id="%d" name="%s %d"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr>'
                 '<p:nvPr>%s</p:nvPr></p:nvSpPr><p:spPr>%s</p:spPr><p:txBody><a:bodyPr/><a:lstStyle/>%s</p:txBody>'
                 '</p:sp>' % (self.shape_id(), kind, self.next_id, ph, sp_pr, paragraphs(texts)))

    def rectangle(self, box, fill_xml, colour, text=None, style="", rot=0, flip_h=False, record_box=None,
                  geometry="rect"):
        """A preset shape; `colour` ("RRGGBB") what it shows, recorded with its box."""
        body = ('<p:txBody><a:bodyPr anchor="ctr"/><a:lstStyle/>%s</p:txBody>' % paragraphs([text], 1400)
                if text else "")
        if text:
            self.slides[-1]["texts"].append(text)
        self.slides[-1]["shapes"].append({"kind": "rect", "box": list(record_box or box), "fill": hex_colour(colour),
                                          "shadow": False})
        self.add('<p:sp><p:nvSpPr><p:cNvPr id="%d" name="Shape %d"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>%s'
                 '<a:prstGeom prst="%s"><a:avLst/></a:prstGeom>%s<a:ln><a:noFill/></a:ln></p:spPr>%s%s</p:sp>' %
                 (self.shape_id(), self.next_id, xfrm(*box, rot=rot, flip_h=flip_h), geometry, fill_xml, style,
                  body))

    def table(self, x, y, widths, heights, cells, merges=(), style=TABLE_STYLE, properties=None, wrapping=(),
              style_fills=True):
        """A table of text cells under table style `style` with its first row and bands; every
        cell not covered by a merge recorded with its box (merged areas whole) and its own
        border's colour under "cells". `properties` gives some cells (row, column) their own
        fill and border colours ("RRGGBB", or None for the style's); the texts of the
        `wrapping` cells, broken over lines, are recorded word by word. With `style_fills` the
        template style's fills are recorded too, for the cells of the first row and the bands."""
        properties = properties or {}
        grid = "".join('<a:gridCol w="%d"/>' % emu(w) for w in widths)
        rows = ""
        for r, height in enumerate(heights):
            row = ""
            for c in range(len(widths)):
                span = ""
                for (mr, mc, rs, cs) in merges:
                    if (r, c) == (mr, mc):
                        span = (' gridSpan="%d"' % cs if cs > 1 else "") + (' rowSpan="%d"' % rs if rs > 1 else "")
                    elif mr <= r < mr + rs and mc <= c < mc + cs:
                        span = (' hMerge="1"' if c > mc else "") + (' vMerge="1"' if r > mr else "")
                text = cells[r][c]
                fill, border = properties.get((r, c), (None, None))
                if text and "Merge" not in span:
                    self.slides[-1]["texts"].extend(text.split() if (r, c) in wrapping else [text])
                if "Merge" not in span:
                    self.slides[-1]["cells"].append({"row": r, "column": c, "box": self.cell_box(
                        x, y, widths, heights, r, c, merges), "text": text, "border": hex_colour(border) if border else None})
                row += ('<a:tc%s><a:txBody><a:bodyPr/><a:lstStyle/>%s</a:txBody><a:tcPr>%s</a:tcPr></a:tc>' %
                        (span, paragraphs([text], 1400) if text else "<a:p><a:endParaRPr/></a:p>",
                         cell_properties(fill, border)))
            rows += '<a:tr h="%d">%s</a:tr>' % (emu(height), row)
        top = y
        for r, height in enumerate(heights if style_fills else ()):
            fill = "4F81BD" if r == 0 else ("D0A060" if r % 2 == 1 else "A0B0D0")
            # The cells' fills, inside their borders, as LibreOffice and the viewer draw them.
            left = x
            for c, width in enumerate(widths):
                merged = any(mr <= r < mr + rs and mc <= c < mc + cs and (rs > 1 or cs > 1)
                             for (mr, mc, rs, cs) in merges)
                if not merged:
                    self.slides[-1]["shapes"].append({"kind": "cell", "box": [left + 0.1, top + 0.1, width - 0.2,
                                                                              height - 0.2],
                                                      "fill": hex_colour(fill), "shadow": False})
                left += width
            top += height
        self.add('<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="%d" name="Table %d"/><p:cNvGraphicFramePr>'
                 '<a:graphicFrameLocks noGrp="1"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr>%s'
                 '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl>'
                 '<a:tblPr firstRow="1" bandRow="1"><a:tableStyleId>%s</a:tableStyleId></a:tblPr>'
                 '<a:tblGrid>%s</a:tblGrid>%s</a:tbl></a:graphicData></a:graphic></p:graphicFrame>' %
                 (self.shape_id(), self.next_id, xfrm(x, y, sum(widths), sum(heights), tag="p:xfrm"), style,
                  grid, rows))

    @staticmethod
    def cell_box(x, y, widths, heights, r, c, merges):
        """The box (centimetres) of the cell at (r, c) with the merge it starts, as written."""
        rs, cs = next(((rs, cs) for (mr, mc, rs, cs) in merges if (mr, mc) == (r, c)), (1, 1))
        return [x + sum(widths[:c]), y + sum(heights[:r]), sum(widths[c:c + cs]), sum(heights[r:r + rs])]

    def group(self, box, child_box, children):
        """A group mapping its child space `child_box` onto `box`; `children` (box, colour)
        in child space, recorded where the group puts them."""
        gx, gy, gw, gh = box
        cx, cy, cw, ch = child_box
        members = ""
        for (x, y, w, h), colour in children:
            mapped = [gx + (x - cx) * gw / cw, gy + (y - cy) * gh / ch, w * gw / cw, h * gh / ch]
            self.slides[-1]["shapes"].append({"kind": "rect", "box": mapped, "fill": hex_colour(colour),
                                              "shadow": False})
            members += ('<p:sp><p:nvSpPr><p:cNvPr id="%d" name="Member %d"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>'
                        '<p:spPr>%s<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="%s"/>'
                        '</a:solidFill><a:ln><a:noFill/></a:ln></p:spPr></p:sp>' %
                        (self.shape_id(), self.next_id, xfrm(x, y, w, h), colour))
        child = '<a:chOff x="%d" y="%d"/><a:chExt cx="%d" cy="%d"/>' % (emu(cx), emu(cy), emu(cw), emu(ch))
        self.add('<p:grpSp><p:nvGrpSpPr><p:cNvPr id="%d" name="Group %d"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
                 '<p:grpSpPr>%s</p:grpSpPr>%s</p:grpSp>' %
                 (self.shape_id(), self.next_id, xfrm(*box, children=child), members))

    def package(self, path):
        master_shapes = ('<p:sp><p:nvSpPr><p:cNvPr id="2" name="Title"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr>'
                         '<p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr><p:spPr>%s</p:spPr><p:txBody><a:bodyPr '
                         'anchor="ctr"/><a:lstStyle/><a:p><a:endParaRPr/></a:p></p:txBody></p:sp>'
                         '<p:sp><p:nvSpPr><p:cNvPr id="3" name="Body"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr>'
                         '<p:nvPr><p:ph type="body" idx="1"/></p:nvPr></p:nvSpPr><p:spPr>%s</p:spPr><p:txBody>'
                         '<a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr/></a:p></p:txBody></p:sp>' %
                         (xfrm(1.5, 1, 22.4, 3), xfrm(1.5, 4.5, 22.4, 13)))
        levels = "".join('<a:lvl%dpPr marL="%d" indent="-342900"><a:buFont typeface="Arial"/><a:buChar char="&#8226;"/>'
                         '<a:defRPr sz="%d"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:latin '
                         'typeface="+mn-lt"/></a:defRPr></a:lvl%dpPr>' % (n, 342900 * n, 3200 - 400 * n, n)
                         for n in range(1, 6))
        tx_styles = ('<p:txStyles><p:titleStyle><a:lvl1pPr algn="ctr"><a:defRPr sz="4400"><a:solidFill><a:schemeClr '
                     'val="tx1"/></a:solidFill><a:latin typeface="+mj-lt"/></a:defRPr></a:lvl1pPr></p:titleStyle>'
                     '<p:bodyStyle>%s</p:bodyStyle><p:otherStyle><a:lvl1pPr><a:defRPr sz="1800"/></a:lvl1pPr>'
                     '</p:otherStyle></p:txStyles>' % levels)
        clr_map = " ".join('%s="%s"' % (k, COLOUR_MAP.get(k, k)) for k in
                           ("bg1", "tx1", "bg2", "tx2", "accent1", "accent2", "accent3", "accent4", "accent5",
                            "accent6", "hlink", "folHlink"))

        def tree(shapes):
            return ('<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
                    '<p:grpSpPr/>%s</p:spTree></p:cSld>' % shapes)

        def rels(items):
            return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="http://schemas.'
                    'openxmlformats.org/package/2006/relationships">%s</Relationships>' %
                    "".join('<Relationship Id="%s" Type="%s%s" Target="%s"/>' % (i, REL, t, target)
                            for i, t, target in items))

        head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        scheme = "".join('<a:%s><a:srgbClr val="%s"/></a:%s>' % (k, v, k) for k, v in SCHEME.items())
        solid = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
        line = '<a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
        theme = (head + '<a:theme %s name="Template"><a:themeElements><a:clrScheme name="Template">%s</a:clrScheme>'
                 '<a:fontScheme name="Template"><a:majorFont><a:latin typeface="DejaVu Sans"/><a:ea typeface=""/>'
                 '<a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="DejaVu Sans"/><a:ea typeface=""/>'
                 '<a:cs typeface=""/></a:minorFont></a:fontScheme><a:fmtScheme name="Template"><a:fillStyleLst>%s%s%s'
                 '</a:fillStyleLst><a:lnStyleLst>%s%s%s</a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/>'
                 '</a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/>'
                 '</a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>%s%s%s</a:bgFillStyleLst></a:fmtScheme>'
                 '</a:themeElements></a:theme>' % (NS, scheme, solid, solid, solid, line, line, line, solid, solid,
                                                   solid))
        types = ['<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
                 '<Default Extension="xml" ContentType="application/xml"/>',
                 '<Override PartName="/ppt/presentation.xml" ContentType="%spresentationml.presentation.main+xml"/>' % CT,
                 '<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="%spresentationml.slideMaster'
                 '+xml"/>' % CT,
                 '<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="%spresentationml.slideLayout'
                 '+xml"/>' % CT,
                 '<Override PartName="/ppt/theme/theme1.xml" ContentType="%stheme+xml"/>' % CT,
                 '<Override PartName="/ppt/tableStyles.xml" ContentType="%spresentationml.tableStyles+xml"/>' % CT]
        presentation_rels = [("rIdM", "slideMaster", "slideMasters/slideMaster1.xml"),
                             ("rIdT", "tableStyles", "tableStyles.xml"), ("rIdH", "theme", "theme/theme1.xml")]
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            for n, shapes in enumerate(self.parts, 1):
                z.writestr("ppt/slides/slide%d.xml" % n, head + "<p:sld %s>%s<p:clrMapOvr><a:masterClrMapping/>"
                           "</p:clrMapOvr></p:sld>" % (NS, tree("".join(shapes))))
                z.writestr("ppt/slides/_rels/slide%d.xml.rels" % n,
                           rels([("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml")]))
                types.append('<Override PartName="/ppt/slides/slide%d.xml" ContentType="%spresentationml.slide+xml"/>'
                             % (n, CT))
                presentation_rels.append(("rIdS%d" % n, "slide", "slides/slide%d.xml" % n))
            z.writestr("ppt/slideMasters/slideMaster1.xml", head + '<p:sldMaster %s><p:cSld><p:bg><p:bgRef idx="1001">'
                       '<a:schemeClr val="bg1"/></p:bgRef></p:bg>%s<p:clrMap %s/><p:sldLayoutIdLst><p:sldLayoutId '
                       'id="2147483649" r:id="rId1"/></p:sldLayoutIdLst>%s</p:sldMaster>' %
                       (NS, tree(master_shapes)[len("<p:cSld>"):], clr_map, tx_styles))
            z.writestr("ppt/slideMasters/_rels/slideMaster1.xml.rels",
                       rels([("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"),
                             ("rId2", "theme", "../theme/theme1.xml")]))
            z.writestr("ppt/slideLayouts/slideLayout1.xml", head + '<p:sldLayout %s type="obj" preserve="1">%s'
                       '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>' % (NS, tree(self.layout_shapes)))
            z.writestr("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                       rels([("rId1", "slideMaster", "../slideMasters/slideMaster1.xml")]))
            z.writestr("ppt/theme/theme1.xml", theme)
            z.writestr("ppt/tableStyles.xml", head + '<a:tblStyleLst %s def="%s">%s</a:tblStyleLst>' %
                       (NS, TABLE_STYLE, self.table_styles))
            slide_ids = "".join('<p:sldId id="%d" r:id="rIdS%d"/>' % (255 + n, n) for n in range(1, len(self.parts) + 1))
            z.writestr("ppt/presentation.xml", head + '<p:presentation %s><p:sldMasterIdLst><p:sldMasterId '
                       'id="2147483648" r:id="rIdM"/></p:sldMasterIdLst><p:sldIdLst>%s</p:sldIdLst><p:sldSz '
                       'cx="9144000" cy="6858000" type="screen4x3"/><p:notesSz cx="6858000" cy="9144000"/>'
                       '</p:presentation>' % (NS, slide_ids))
            z.writestr("ppt/_rels/presentation.xml.rels", rels(presentation_rels))
            z.writestr("_rels/.rels", rels([("rId1", "officeDocument", "ppt/presentation.xml")]))
            z.writestr("[Content_Types].xml", head + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                       'content-types">%s</Types>' % "".join(types))


def make_placeholders(d):
    # Titles and bodies placed by the master (the layout names them without a place), one
    # body placed by the slide itself. The bodies take the master's bulleted body style
    # through the layout's body: LibreOffice gives a slide's body without one on its layout
    # no body style (no bullets, no indent), where the format inherits the master's.
    d.layout_shapes = "".join(
        '<p:sp><p:nvSpPr><p:cNvPr id="%d" name="%s"/><p:cNvSpPr/><p:nvPr>%s</p:nvPr></p:nvSpPr><p:spPr/>'
        '<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr/></a:p></p:txBody></p:sp>' % (n, name, ph)
        for n, name, ph in ((2, "Title", '<p:ph type="title"/>'), (3, "Body", '<p:ph type="body" idx="1"/>')))
    for n in range(2):
        d.slide()
        d.placeholder("title", [odp.words(d.rng, 2, 4)])
        box = None if n == 0 else (3, 6, 18, 10)
        d.placeholder("body", [odp.words(d.rng, 2, 6) for _ in range(3)], index=1, box=box)


def make_theme_colours(d):
    d.slide()
    d.placeholder("title", [odp.words(d.rng, 2, 4)])
    for i, (slot, mod, off) in enumerate((("accent1", 100000, 0), ("accent2", 75000, 0), ("accent3", 60000, 40000),
                                          ("accent6", 50000, 0))):
        colour = transformed(SCHEME[slot], mod, off)
        transforms = ('<a:lumMod val="%d"/>' % mod if mod != 100000 else "") + (
            '<a:lumOff val="%d"/>' % off if off else "")
        d.rectangle((1.5 + 6 * i, 5, 5, 4), '<a:solidFill><a:schemeClr val="%s">%s</a:schemeClr></a:solidFill>' %
                    (slot, transforms), colour, text=odp.words(d.rng, 1, 2))
    # Fills from the shape's style: the theme's first fill style, its colour the reference's.
    for i, slot in enumerate(("accent4", "accent5")):
        style = ('<p:style><a:lnRef idx="1"><a:schemeClr val="%s"/></a:lnRef><a:fillRef idx="1"><a:schemeClr val="%s"/>'
                 '</a:fillRef><a:effectRef idx="0"><a:schemeClr val="%s"/></a:effectRef><a:fontRef idx="minor">'
                 '<a:schemeClr val="lt1"/></a:fontRef></p:style>' % (slot, slot, slot))
        d.rectangle((3 + 10 * i, 11, 8, 5), "", SCHEME[slot], style=style)


def make_table_styles(d):
    d.table_styles = (
        '<a:tblStyle styleId="%s" styleName="Template"><a:wholeTbl><a:tcTxStyle><a:fontRef idx="minor"/>'
        '<a:schemeClr val="dk1"/></a:tcTxStyle><a:tcStyle><a:tcBdr/><a:fill><a:solidFill><a:srgbClr val="A0B0D0"/>'
        '</a:solidFill></a:fill></a:tcStyle></a:wholeTbl><a:band1H><a:tcStyle><a:tcBdr/><a:fill><a:solidFill>'
        '<a:srgbClr val="D0A060"/></a:solidFill></a:fill></a:tcStyle></a:band1H><a:firstRow><a:tcTxStyle b="on">'
        '<a:fontRef idx="minor"/><a:schemeClr val="lt1"/></a:tcTxStyle><a:tcStyle><a:tcBdr/><a:fill><a:solidFill>'
        '<a:schemeClr val="accent1"/></a:solidFill></a:fill></a:tcStyle></a:firstRow></a:tblStyle>' % TABLE_STYLE)
    d.slide()
    d.placeholder("title", [odp.words(d.rng, 2, 4)])
    cells = [[odp.words(d.rng, 1, 2) for _ in range(3)] for _ in range(4)]
    d.table(2, 5, [7, 7, 7], [1.5, 1.5, 1.5, 1.5], cells)
    d.slide()
    d.placeholder("title", [odp.words(d.rng, 2, 4)])
    cells = [[odp.words(d.rng, 1, 2) for _ in range(3)] for _ in range(3)]
    cells[1][2] = cells[2][1] = cells[2][2] = ""
    d.table(2, 5, [7, 7, 7], [1.5, 1.5, 1.5], cells, merges=((1, 1, 2, 2),))


# Two of the built-in table styles, as a package holding them writes them: "Medium Style 2"
# on accent 1 (the one a new table takes) and on accent 2.
BUILT_IN_STYLES = {"accent1": "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}",
                   "accent2": "{F5AB1C69-6EDB-4FF4-983F-18BD219EF322}"}


def medium_style_2(accent):
    def line(width):
        return '<a:ln w="%d" cmpd="sng"><a:solidFill><a:schemeClr val="lt1"/></a:solidFill></a:ln>' % width

    def edges(names, width):
        return "<a:tcBdr>%s</a:tcBdr>" % "".join("<a:%s>%s</a:%s>" % (n, line(width), n) for n in names)

    def cell(borders, transform=""):
        return ('<a:tcStyle>%s<a:fill><a:solidFill><a:schemeClr val="%s">%s</a:schemeClr></a:solidFill></a:fill>'
                '</a:tcStyle>' % (borders, accent, transform))

    def text(colour, bold=""):
        return ('<a:tcTxStyle%s><a:fontRef idx="minor"><a:prstClr val="black"/></a:fontRef><a:schemeClr val="%s"/>'
                '</a:tcTxStyle>' % (bold, colour))

    banded = cell("<a:tcBdr/>", '<a:tint val="40000"/>')
    plain = '<a:tcStyle><a:tcBdr/></a:tcStyle>'
    strong = text("lt1", ' b="on"')
    parts = (("wholeTbl", text("dk1") + cell(edges(("left", "right", "top", "bottom", "insideH", "insideV"), 12700),
                                            '<a:tint val="20000"/>')),
             ("band1H", banded), ("band2H", plain), ("band1V", banded), ("band2V", plain),
             ("lastCol", strong + cell("<a:tcBdr/>")), ("firstCol", strong + cell("<a:tcBdr/>")),
             ("lastRow", strong + cell(edges(("top",), 38100))), ("firstRow", strong + cell(edges(("bottom",), 38100))))
    return '<a:tblStyle styleId="%s" styleName="Medium Style 2 - Accent %s">%s</a:tblStyle>' % (
        BUILT_IN_STYLES[accent], accent[-1], "".join("<a:%s>%s</a:%s>" % (n, xml, n) for n, xml in parts))


def cell_properties(fill=None, border=None):
    """A cell's `tcPr` children: its four borders of 3 points in `border` and its `fill`."""
    sides = "".join('<a:%s w="38100"><a:solidFill><a:srgbClr val="%s"/></a:solidFill></a:%s>' % (side, border, side)
                    for side in ("lnL", "lnR", "lnT", "lnB")) if border else ""
    return sides + ('<a:solidFill><a:srgbClr val="%s"/></a:solidFill>' % fill if fill else "")


def make_built_in_table_styles(d):
    d.table_styles = "".join(medium_style_2(accent) for accent in BUILT_IN_STYLES)
    # 3 x 3: a cell of its own fill and borders, and one whose text takes two lines of its
    # narrow column, in the last row (its growth moves no other row).
    d.slide()
    d.placeholder("title", [odp.words(d.rng, 2, 4)])
    cells = [[odp.words(d.rng, 1, 2) for _ in range(3)] for _ in range(3)]
    cells[2][1] = "plan for the growth"
    d.table(2, 5, [7, 4, 7], [1.5, 1.5, 1.0], cells, style=BUILT_IN_STYLES["accent1"], style_fills=False,
            properties={(1, 0): ("F2DCDB", "203060"), (2, 1): ("E0F0C0", None)},
            wrapping={(2, 1)})
    # 4 x 5: merged across, down and both, a header cell and a body cell of their own fills.
    d.slide()
    d.placeholder("title", [odp.words(d.rng, 2, 4)])
    merges = ((1, 0, 1, 2), (2, 0, 2, 2), (1, 3, 2, 1))
    cells = [[odp.words(d.rng, 1, 1) for _ in range(5)] for _ in range(4)]
    for r, c in ((1, 1), (2, 1), (3, 0), (3, 1), (2, 3)):
        cells[r][c] = ""
    d.table(2, 5, [4.2] * 5, [1.5] * 4, cells, merges=merges, style=BUILT_IN_STYLES["accent2"], style_fills=False,
            properties={(0, 4): ("FFE080", None), (3, 4): ("C0E0F0", "602030")})


def make_groups(d):
    d.slide()
    d.placeholder("title", [odp.words(d.rng, 2, 4)])
    d.group((2, 5, 10, 6), (0, 0, 5, 3), [((0, 0, 2, 1), "C04020"), ((3, 2, 2, 1), "20A040")])
    # A quarter turn shows the box with its sides swapped about its centre.
    d.rectangle((15, 6, 6, 2), '<a:solidFill><a:srgbClr val="4040C0"/></a:solidFill>', "4040C0", rot=90,
                record_box=(17, 4, 2, 6))
    d.rectangle((14, 13, 6, 3), '<a:solidFill><a:srgbClr val="C0C020"/></a:solidFill>', "C0C020", rot=180,
                flip_h=True)


DECKS = {
    "placeholders": make_placeholders,
    "themecolours": make_theme_colours,
    "tablestyles": make_table_styles,
    "templategroups": make_groups,
    "builtintables": make_built_in_table_styles,
}


def deck_record(d):
    """The judges' account of a deck written here."""
    return {"page": [PAGE_WIDTH, PAGE_HEIGHT], "page_numbers": False, "master_fill": "#ffffff", "slides": d.slides}


def recorded_and_checked(program, folder, records):
    """Each NAME.pptx's record written as NAME.json, then LibreOffice's PDF of all made (one
    start) and checked against them; the exit code."""
    for name, record in records.items():
        with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(record, f, indent=1)
    return odp.printed_and_checked(program, folder, records, ".pptx")


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    folder = os.path.abspath(sys.argv[1])
    records, written = odp.flat_presentations(folder)
    odp.soffice(folder, "pptx:Impress MS PowerPoint 2007 XML", folder, written)
    for seed, (name, make) in enumerate(DECKS.items(), 100):
        d = Deck(random.Random(seed))
        make(d)
        d.package(os.path.join(folder, name + ".pptx"))
        records[name] = deck_record(d)
    return recorded_and_checked("make_pptx_presentations.py", folder, records)


if __name__ == "__main__":
    sys.exit(main())
