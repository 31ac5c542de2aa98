#!/usr/bin/env python3
"""A decoder and encoder of the KDW page stream, written from its byte layouts alone with
struct and zlib: the independent judge of the model's writer and readers.

  kdw_codec.py decode STREAM            prints the stream as JSON
  kdw_codec.py encode JSON OUT          writes the stream a JSON description gives
  kdw_codec.py reencode STREAM OUT      decodes and encodes again
  kdw_codec.py boundaries STREAM        prints the offset of every record and header
  kdw_codec.py packed STREAM            prints, per compressed block or sub-block, its
                                        header's offset, its page block's (or -1) and
                                        the record boundaries inside its inflated bytes

A record in a description may carry "cut": n (its body is cut to n bytes, an older writer)
or "extra": hex (bytes appended to its body, a newer writer); a block, sub-block or record
may also be {"raw": hex} (bytes written as they stand, for kinds no reader knows); a raw
block or sub-block may declare a "size" of its own, as a newer writer's compressed one would.
"""
import json
import struct
import sys
import zlib

HEADER = "KDW-Quenlith-1.0"
STORE_LIMIT = 1024
EQUAL_MARK = 32


class Reader:
    def __init__(self, data, start=0, end=None):
        self.data = data
        self.pos = start
        self.end = len(data) if end is None else end

    def left(self):
        return self.end - self.pos

    def take(self, fmt):
        n = struct.calcsize("<" + fmt)
        if self.left() < n:
            raise EOFError(fmt)
        v = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += n
        return v if len(v) > 1 else v[0]

    def units(self, n):
        return [self.take("H") for _ in range(n)]

    def raw(self, n):
        if self.left() < n:
            raise EOFError("raw")
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b


def text(units):
    return "".join(chr(u) for u in units)


def units_of(s):
    return [ord(c) for c in s]


class Writer:
    def __init__(self):
        self.out = bytearray()

    def put(self, fmt, *values):
        self.out += struct.pack("<" + fmt, *values)

    def units(self, values):
        for u in values:
            self.put("H", u)


# ---- record bodies: (decode(reader) -> dict, encode(writer, dict))
# Optional groups are read while bytes remain; a group that is absent stays out of the dict.

def optional(r, rec, names_fmt):
    if r.left() <= 0:
        return False
    for name, fmt in names_fmt:
        rec[name] = r.take(fmt)
    return True


def fixed(r, rec, names_fmt):
    for name, fmt in names_fmt:
        rec[name] = r.take(fmt)


def put_fields(w, rec, names_fmt):
    for name, fmt in names_fmt:
        w.put(fmt, rec[name])


RECT = [("x", "i"), ("y", "i"), ("width", "i"), ("height", "i")]

FONT_FIXED = [("size", "h"), ("bold", "b"), ("italic", "b"), ("underline", "b"), ("strikeOut", "b"), ("color", "i")]
FONT_GROUPS = [[("outline", "b"), ("shadowColor", "i"), ("emboss", "b"), ("engrave", "b")],
               [("widthRatio", "H"), ("backColor", "i")], [("position", "b")]]


def dec_font(r):
    rec = {"faceName": text(u for u in r.units(32)).rstrip("\0")}
    fixed(r, rec, FONT_FIXED)
    for g in FONT_GROUPS:
        optional(r, rec, g)
    return rec


def enc_font(w, rec):
    face = units_of(rec["faceName"])[:32]
    w.units(face + [0] * (32 - len(face)))
    put_fields(w, rec, FONT_FIXED)
    for g in FONT_GROUPS:
        if all(n in rec for n, _ in g):
            put_fields(w, rec, g)


FORMAT = [("penWidth", "H"), ("lineStyle", "b"), ("penColor", "i"), ("fillColor", "i"), ("extra", "h"),
          ("penType", "b")]

SHEETFMT_FIXED = [("hAlign", "b"), ("vAlign", "b"), ("fillPattern", "h"), ("fontId", "h"), ("textOption", "b"),
                  ("wrap", "b"), ("fillColor", "i"), ("reserved", "b"), ("leftStyle", "b"), ("topStyle", "b"),
                  ("rightStyle", "b"), ("bottomStyle", "b"), ("leftColor", "i"), ("topColor", "i"),
                  ("rightColor", "i"), ("bottomColor", "i")]
SHEETFMT_GROUPS = [[("fillBackColor", "i")], [("diagonalKind", "b"), ("diagonalStyle", "b"), ("diagonalColor", "i")],
                   [("numberFormat", "h"), ("extraFlag", "b")]]


def dec_fields(layout, groups=()):
    def dec(r):
        rec = {}
        fixed(r, rec, layout)
        for g in groups:
            optional(r, rec, g)
        return rec
    return dec


def enc_fields(layout, groups=()):
    def enc(w, rec):
        put_fields(w, rec, layout)
        for g in groups:
            if all(n in rec for n, _ in g):
                put_fields(w, rec, g)
    return enc


def dec_hyperlink(r):
    kind, n = r.take("b"), r.take("h")
    return {"linkKind": kind, "target": text(r.units(n)), "page": r.take("h")}


def enc_hyperlink(w, rec):
    w.put("bh", rec["linkKind"], len(rec["target"]))
    w.units(units_of(rec["target"]))
    w.put("h", rec["page"])


def dec_bitmapfont(r):
    rec = {"width": r.take("h"), "height": r.take("h")}
    n = r.take("h")
    rec["data"] = r.raw(n).hex() if n > 0 else ""
    return rec


def enc_bitmapfont(w, rec):
    data = bytes.fromhex(rec["data"])
    w.put("hhh", rec["width"], rec["height"], len(data))
    w.out += data


def dec_image_body(r):
    n = r.take("i")
    rec = {"length": n}
    if n > 0:
        rec["data"] = r.raw(n).hex()
        rec["imageType"] = r.take("i")
    rec["renderer"] = r.take("I")
    return rec


def enc_image_body(w, rec):
    data = bytes.fromhex(rec.get("data", ""))
    w.put("i", len(data))
    if data:
        w.out += data
        w.put("i", rec["imageType"])
    w.put("I", rec.get("renderer", 0))


def dec_image_list(r):
    n = r.take("H")
    return [read_record(r, {81: (dec_image_body, enc_image_body)})["fields"] for _ in range(n)]


def enc_image_list(w, images):
    w.put("H", len(images))
    for img in images:
        write_record(w, {"kind": 81, "fields": img}, {81: (dec_image_body, enc_image_body)})


def dec_run(r):
    rec = {}
    fixed(r, rec, [("fontId", "h"), ("charCount", "h"), ("linkId", "h"), ("runMode", "h"), ("runFlag", "B")])
    rec["text"] = text(r.units(max(rec.pop("charCount"), 0)))
    pc = r.take("h")
    rec["positions"] = r.units(max(pc, 0))
    return rec


def enc_run(w, rec):
    w.put("hhhhB", rec["fontId"], len(rec["text"]), rec["linkId"], rec["runMode"], rec["runFlag"])
    w.units(units_of(rec["text"]))
    w.put("h", len(rec["positions"]))
    w.units(rec["positions"])


TEXTLINE_GROUPS = [[("horzScale", "H")], [("rotation", "H")], [("vertical", "b")], [("centerX", "i"), ("centerY", "i")],
                   [("bulletFlag", "b"), ("lineGap", "H"), ("descent", "H")]]


def dec_textline(r):
    rec = {}
    fixed(r, rec, RECT + [("align", "b")])
    rec["runs"] = [dec_run(r) for _ in range(max(r.take("b"), 0))]
    optional(r, rec, [("decoration", "b")])
    if r.left() > 0:
        m = r.take("h")
        rec["bidi"] = [list(r.take("hhhh")) for _ in range(max(m, 0))]
        rec["rightToLeft"] = r.take("b")
    for g in TEXTLINE_GROUPS:
        optional(r, rec, g)
    return rec


def enc_textline(w, rec):
    put_fields(w, rec, RECT + [("align", "b")])
    w.put("b", len(rec["runs"]))
    for run in rec["runs"]:
        enc_run(w, run)
    w.put("b", rec["decoration"])
    w.put("h", len(rec["bidi"]))
    for b in rec["bidi"]:
        w.put("hhhh", *b)
    w.put("b", rec["rightToLeft"])
    for g in TEXTLINE_GROUPS:
        put_fields(w, rec, g)


def dec_bitmapline(r):
    rec = {}
    fixed(r, rec, RECT)
    runs = []
    for _ in range(max(r.take("b"), 0)):
        n, color = r.take("h"), r.take("i")
        n = max(n, 0)
        run = {"color": color, "glyphIds": r.units(n)}
        run["origins"] = [list(r.take("hh")) for _ in range(n)]
        run["extents"] = [list(r.take("hh")) for _ in range(n)]
        run["chars"] = text(r.units(n))
        runs.append(run)
    rec["runs"] = runs
    fixed(r, rec, [("linkId", "h"), ("extra2", "H")])
    return rec


def enc_bitmapline(w, rec):
    put_fields(w, rec, RECT)
    w.put("b", len(rec["runs"]))
    for run in rec["runs"]:
        w.put("hi", len(run["chars"]), run["color"])
        w.units(run["glyphIds"])
        for p in run["origins"] + run["extents"]:
            w.put("hh", *p)
        w.units(units_of(run["chars"]))
    put_fields(w, rec, [("linkId", "h"), ("extra2", "H")])


def dec_figures(r, n):
    counts = [max(r.take("h"), 0) for _ in range(n)]
    points = [list(r.take("ii")) for _ in range(sum(counts))]
    return counts, points


def dec_poly(r):
    rec = {}
    fixed(r, rec, RECT + [("formatId", "h"), ("type", "b"), ("extra", "b")])
    rec["counts"], rec["points"] = dec_figures(r, max(r.take("h"), 0))
    optional(r, rec, [("fillAlpha", "B")])
    return rec


def enc_poly(w, rec):
    put_fields(w, rec, RECT + [("formatId", "h"), ("type", "b"), ("extra", "b")])
    w.put("h", len(rec["counts"]))
    for c in rec["counts"]:
        w.put("h", c)
    for p in rec["points"]:
        w.put("ii", *p)
    w.put("B", rec["fillAlpha"])


def dec_curve(r):
    rec = {}
    fixed(r, rec, RECT + [("formatId", "h"), ("byte1", "b"), ("byte2", "b")])
    figures, vc = r.take("h"), r.take("h")
    rec["values"] = [r.take("h") for _ in range(vc)] if vc >= 2 else []
    rec["valueCount"] = vc
    rec["counts"], rec["points"] = dec_figures(r, max(figures, 0))
    rec["kinds"] = [r.take("h") for _ in range(len(rec["points"]))]
    optional(r, rec, [("fillAlpha", "B")])
    return rec


def enc_curve(w, rec):
    put_fields(w, rec, RECT + [("formatId", "h"), ("byte1", "b"), ("byte2", "b")])
    w.put("hh", len(rec["counts"]), rec["valueCount"])
    for v in rec["values"]:
        w.put("h", v)
    for c in rec["counts"]:
        w.put("h", c)
    for p in rec["points"]:
        w.put("ii", *p)
    for k in rec["kinds"]:
        w.put("h", k)
    w.put("B", rec["fillAlpha"])


# ---- shape template properties

def prop_value(fmt):
    return dec_fields([("value", fmt)]), enc_fields([("value", fmt)])


IMAGEINFO_PROP = ([("value1", "I"), ("imageId", "h"), ("imageType", "h"), ("value2", "I"), ("transparentColor", "i")] +
                  [("v%d" % i, "I") for i in range(4)] +
                  [("brightness", "h"), ("contrast", "h"), ("sharpen", "H"), ("effectValue", "H"), ("value3", "I")] +
                  [("effect%d" % i, "B") for i in range(4)] + [("isFill", "B"), ("rotateWithShape", "B")])
SHADOW_PROP = [("on", "b"), ("preset", "b")] + [("v%d" % i, "i") for i in range(14)] + [("value", "h")]


def dec_linepoints(r):
    closed, n = r.take("b"), r.take("H")
    return {"closed": closed, "points": [list(r.take("ii")) for _ in range(n)], "extra": r.take("i")}


def enc_linepoints(w, rec):
    w.put("bH", rec["closed"], len(rec["points"]))
    for p in rec["points"]:
        w.put("ii", *p)
    w.put("i", rec["extra"])


WORDART_HEAD = [("size", "h"), ("bold", "b"), ("italic", "b"), ("underline", "b"), ("strikeOut", "b"), ("color", "i")]


def dec_wordart(r):
    rec = {"alignment": r.take("H"), "faceName": text(r.units(32)).rstrip("\0")}
    fixed(r, rec, WORDART_HEAD)
    rec["text"] = text(r.units(r.take("H")))
    rec["styleByte"] = r.take("b")
    return rec


def enc_wordart(w, rec):
    w.put("H", rec["alignment"])
    face = units_of(rec["faceName"])
    w.units(face + [0] * (32 - len(face)))
    put_fields(w, rec, WORDART_HEAD)
    w.put("H", len(rec["text"]))
    w.units(units_of(rec["text"]))
    w.put("b", rec["styleByte"])


GEOMETRY_LISTS = {1: ("guides", "Hhhh", 8), 2: ("vertices", "hihi", 12), 3: ("segments", "hH", 6), 6: ("shading", "i", 4)}


def dec_geometry(r):
    rec = {"order": [], "slack": None}
    while r.left() >= 4:
        kind, length = header(r.take("I"))
        rec["order"].append(kind)
        if kind == 0:
            rec["rect"] = list(r.take("iiii"))
        elif kind in GEOMETRY_LISTS:
            name, fmt, declared = GEOMETRY_LISTS[kind]
            n = r.take("I")
            if length != 4 + declared * n:
                raise ValueError("geometry sub-record %d declares %d" % (kind, length))
            rec[name] = [list(v) if isinstance(v, tuple) else [v] for v in (r.take(fmt) for _ in range(n))]
        elif kind in (4, 5):
            rec["xLock" if kind == 4 else "yLock"] = r.take("i")
        else:
            r.raw(length)
        if kind == 3:
            # Declared 6 bytes a segment, stored 4: the record's body ends 2 per segment later.
            rec["slack"] = 2 * len(rec["segments"])
            r.end -= rec["slack"]
    if rec["slack"]:
        r.end += rec["slack"]
        rec["slackBytes"] = r.raw(rec["slack"]).hex()
    return rec


def enc_geometry(w, rec):
    for kind in rec["order"]:
        if kind == 0:
            w.put("Iiiii", 16, *rec["rect"])
        elif kind in GEOMETRY_LISTS:
            name, fmt, declared = GEOMETRY_LISTS[kind]
            items = rec[name]
            w.put("II", (kind << 24) | (4 + declared * len(items)), len(items))
            for v in items:
                w.put(fmt, *v)
        elif kind in (4, 5):
            w.put("Ii", (kind << 24) | 4, rec["xLock" if kind == 4 else "yLock"])
    if rec.get("slack"):
        w.out += bytes(rec["slack"])


PROPS = {
    0: prop_value("H"), 1: prop_value("H"), 2: prop_value("h"), 3: prop_value("i"), 4: prop_value("i"),
    5: (dec_fields(IMAGEINFO_PROP), enc_fields(IMAGEINFO_PROP)),
    6: (dec_fields([("gradientType", "b"), ("gradientVariant", "b")]),
        enc_fields([("gradientType", "b"), ("gradientVariant", "b")])),
    7: (dec_fields(SHADOW_PROP, [[("opacity", "B")]]), enc_fields(SHADOW_PROP, [[("opacity", "B")]])),
    8: (dec_fields([("index", "b"), ("value", "I")]), enc_fields([("index", "b"), ("value", "I")])),
    9: prop_value("h"), 10: prop_value("B"), 11: prop_value("b"), 12: prop_value("b"), 13: prop_value("i"),
    14: prop_value("i"), 15: prop_value("H"),
    16: (dec_fields([("arrowKind", "b"), ("arrowSize", "b")]), enc_fields([("arrowKind", "b"), ("arrowSize", "b")])),
    17: (dec_fields([("arrowKind", "b"), ("arrowSize", "b")]), enc_fields([("arrowKind", "b"), ("arrowSize", "b")])),
    18: (dec_linepoints, enc_linepoints), 19: (dec_wordart, enc_wordart),
    20: (lambda r: {"segments": [r.take("I") for _ in range(r.take("H"))]},
         lambda w, rec: (w.put("H", len(rec["segments"])), [w.put("I", s) for s in rec["segments"]])),
    21: prop_value("H"),
    22: (dec_fields([("bulletKind", "b"), ("color", "i"), ("bulletValue", "H")]),
         enc_fields([("bulletKind", "b"), ("color", "i"), ("bulletValue", "H")])),
    23: (dec_geometry, enc_geometry),
}

TEMPLATE_HEAD = [("shapeType", "h")] + RECT + [("fromDrawingML", "b"), ("keepBox", "b"), ("linkId", "h")]


def dec_template(r):
    rec = {}
    fixed(r, rec, TEMPLATE_HEAD)
    rec["props"] = read_records(r, PROPS)
    return rec


def enc_template(w, rec):
    put_fields(w, rec, TEMPLATE_HEAD)
    write_records(w, rec["props"], PROPS)


def dec_group(r):
    rec = {}
    fixed(r, rec, [("width", "i"), ("height", "i"), ("value1", "H"), ("value2", "H")])
    rec["templates"] = read_records(r, {101: (dec_template, enc_template)})
    return rec


def enc_group(w, rec):
    put_fields(w, rec, [("width", "i"), ("height", "i"), ("value1", "H"), ("value2", "H")])
    write_records(w, rec["templates"], {101: (dec_template, enc_template)})


# ---- sheets

SHEETINFO_FIXED = [("defaultColWidth", "h"), ("defaultRowHeight", "h"), ("showGridLines", "b"), ("view1", "h"),
                   ("view2", "h"), ("view3", "h"), ("view4", "h"), ("rowCount", "I")]
MARGINS = [("printGridLines", "b"), ("leftMargin", "i"), ("rightMargin", "i"), ("topMargin", "i"),
           ("bottomMargin", "i"), ("headerMargin", "i"), ("footerMargin", "i")]


def dec_sheetinfo(r):
    rec = {}
    fixed(r, rec, SHEETINFO_FIXED)
    optional(r, rec, [("viewFlag", "b")])
    optional(r, rec, [("sheetFlag", "b")])
    if optional(r, rec, MARGINS):
        rec["header"] = text(r.units(r.take("H")))
        rec["footer"] = text(r.units(r.take("H")))
    return rec


def enc_sheetinfo(w, rec):
    put_fields(w, rec, SHEETINFO_FIXED + [("viewFlag", "b"), ("sheetFlag", "b")] + MARGINS)
    for name in ("header", "footer"):
        w.put("H", len(rec[name]))
        w.units(units_of(rec[name]))


RC = [("isRow", "b"), ("first", "I"), ("last", "I"), ("size16", "h"), ("formatId", "h"), ("hidden", "b")]


def dec_cell(r):
    rec = {"formatWord": r.take("h")}
    n = r.take("h")
    rec["numeric"] = r.take("b")
    rec["text"] = text(r.units(max(n, 0)))
    if r.left() > 0:
        rec["runs"] = [list(r.take("hH")) for _ in range(max(r.take("i"), 0))]
    optional(r, rec, [("cellValue", "h")])
    return rec


def enc_cell(w, rec):
    w.put("hhb", rec["formatWord"], len(rec["text"]), rec["numeric"])
    w.units(units_of(rec["text"]))
    w.put("i", len(rec["runs"]))
    for run in rec["runs"]:
        w.put("hH", *run)
    w.put("h", rec["cellValue"])


def dec_row(r):
    n = r.take("h")
    cells = []
    for _ in range(max(n, 0)):
        kind, length = header(r.take("I"))
        if kind != 62:
            raise ValueError("row slot of kind %d" % kind)
        cells.append(dec_cell(Reader(r.data, r.pos, r.pos + length)) if length else None)
        r.pos += length
    return {"cells": cells}


def enc_row(w, rec):
    w.put("h", len(rec["cells"]))
    for cell in rec["cells"]:
        write_record(w, {"kind": 62, "fields": cell} if cell is not None else {"kind": 62, "empty": True},
                     {62: (dec_cell, enc_cell)})


SHEET_PARTS = {59: (dec_sheetinfo, enc_sheetinfo), 60: (dec_fields(RC, [[("size", "i")]]), enc_fields(RC, [[("size", "i")]])),
               61: (dec_row, enc_row), 63: (dec_fields([("firstCol", "i"), ("firstRow", "i"), ("lastCol", "i"), ("lastRow", "i")]),
                                           enc_fields([("firstCol", "i"), ("firstRow", "i"), ("lastCol", "i"), ("lastRow", "i")]))}


def dec_sheet(r):
    return {"parts": read_records(r, SHEET_PARTS)}


def enc_sheet(w, rec):
    write_records(w, rec["parts"], SHEET_PARTS)


# ---- links, tags, media and PDF

def dec_bookmark(r):
    x, y, n = r.take("i"), r.take("i"), r.take("h")
    return {"x": x, "y": y, "name": text(r.units(max(n, 0)))}


def enc_bookmark(w, rec):
    w.put("iih", rec["x"], rec["y"], len(rec["name"]))
    w.units(units_of(rec["name"]))


PARAGRAPH = [("first", "i"), ("left", "i"), ("top", "i"), ("right", "i"), ("bottom", "i"), ("align", "B"),
             ("v1", "i"), ("v2", "i"), ("v3", "i"), ("last", "B")]


def dec_tag(r):
    rec = {}
    fixed(r, rec, RECT + [("tagKind", "I"), ("hasParagraph", "B")])
    if r.left() >= 34:
        rec["paragraph"] = {}
        fixed(r, rec["paragraph"], PARAGRAPH)
    return rec


def enc_tag(w, rec):
    put_fields(w, rec, RECT + [("tagKind", "I"), ("hasParagraph", "B")])
    if "paragraph" in rec:
        put_fields(w, rec["paragraph"], PARAGRAPH)


def dec_media(r):
    rec = {}
    fixed(r, rec, RECT + [("mediaKind", "B")])
    rec["path"] = text(r.units(r.take("I")))
    return rec


def enc_media(w, rec):
    put_fields(w, rec, RECT + [("mediaKind", "B")])
    w.put("I", len(rec["path"]))
    w.units(units_of(rec["path"]))


def dec_pdfcontent(r):
    value, n = r.take("I"), r.take("I")
    return {"value": value, "data": r.raw(n).hex()}


def enc_pdfcontent(w, rec):
    data = bytes.fromhex(rec["data"])
    w.put("II", rec["value"], len(data))
    w.out += data


def dec_pdfobject(r):
    kind = r.take("I")
    rec = {"objectKind": kind}
    if kind in (0, 1):
        rec["value"] = r.take("i")
    elif kind == 2:
        rec["value"] = r.take("d")
    elif kind == 9:
        rec["value"] = list(r.take("ii"))
    elif kind in (3, 4, 10):
        rec["value"] = r.raw(r.take("I")).hex()
    return rec


def enc_pdfobject(w, rec):
    kind = rec["objectKind"]
    w.put("I", kind)
    if kind in (0, 1):
        w.put("i", rec["value"])
    elif kind == 2:
        w.put("d", rec["value"])
    elif kind == 9:
        w.put("ii", *rec["value"])
    elif kind in (3, 4, 10):
        data = bytes.fromhex(rec["value"])
        w.put("I", len(data))
        w.out += data


PLACEMENT = RECT + [("imageId", "h")]

DATA_KINDS = {
    55: (dec_textline, enc_textline),
    56: (dec_fields(PLACEMENT, [[("linkId", "h")], [("flipH", "b"), ("flipV", "b")]]),
         enc_fields(PLACEMENT, [[("linkId", "h")], [("flipH", "b"), ("flipV", "b")]])),
    57: (dec_fields(RECT + [("formatId", "h"), ("kind", "b")], [[("linkId", "h")], [("fillAlpha", "B")]]),
         enc_fields(RECT + [("formatId", "h"), ("kind", "b")], [[("linkId", "h")], [("fillAlpha", "B")]])),
    58: (dec_sheet, enc_sheet),
    64: (dec_poly, enc_poly),
    78: (dec_bookmark, enc_bookmark),
    79: (dec_fields(RECT + [("linkId", "h")]), enc_fields(RECT + [("linkId", "h")])),
    94: (dec_bitmapline, enc_bitmapline),
    96: (dec_fields(RECT + [("value1", "h"), ("value2", "h"), ("imageId", "h")], [[("linkId", "h")]]),
         enc_fields(RECT + [("value1", "h"), ("value2", "h"), ("imageId", "h")], [[("linkId", "h")]])),
    98: (dec_fields(PLACEMENT, [[("linkId", "h")]]), enc_fields(PLACEMENT, [[("linkId", "h")]])),
    101: (dec_template, enc_template),
    102: (dec_group, enc_group),
    104: (dec_curve, enc_curve),
    105: (dec_fields([("pageNum", "I")]), enc_fields([("pageNum", "I")])),
    106: (dec_pdfcontent, enc_pdfcontent),
    107: (dec_pdfobject, enc_pdfobject),
    108: (dec_tag, enc_tag),
    109: (dec_media, enc_media),
}

DOC_KINDS = {
    50: (lambda r: {"type": r.take("b"), "pageCount": r.take("i"), "resolution": r.take("i"),
                    "currentPage": r.take("i"), "charsetName": text(r.units(r.take("h")))},
         lambda w, rec: (w.put("biiih", rec["type"], rec["pageCount"], rec["resolution"], rec["currentPage"],
                               len(rec["charsetName"])), w.units(units_of(rec["charsetName"])))),
    51: (dec_font, enc_font),
    52: (dec_fields(FORMAT), enc_fields(FORMAT)),
    53: (dec_fields(SHEETFMT_FIXED, SHEETFMT_GROUPS), enc_fields(SHEETFMT_FIXED, SHEETFMT_GROUPS)),
    77: (dec_hyperlink, enc_hyperlink),
    83: (dec_fields([("first", "h"), ("second", "h")]), enc_fields([("first", "h"), ("second", "h")])),
    95: (dec_bitmapfont, enc_bitmapfont),
    97: (dec_image_list, enc_image_list),
}
PAGE_PROPERTY = ([("width", "i"), ("height", "i")], [[("masterFlags", "b")], [("backColor", "i")], [("masterNumber", "i")]])


# ---- framing

def header(v):
    return v >> 24, v & 0xFFFFFF


def read_record(r, kinds):
    at = r.pos
    kind, length = header(r.take("I"))
    body = Reader(r.data, r.pos, r.pos + length)
    r.pos += length
    if r.pos > r.end:
        raise EOFError("record at %d passes its block" % at)
    if length == 0:
        return {"kind": kind, "empty": True}
    if kind not in kinds:
        return {"kind": kind, "raw": r.data[at:r.pos].hex()}
    fields = kinds[kind][0](body)
    rec = {"kind": kind, "fields": fields}
    if body.left() > 0:
        rec["extra"] = body.raw(body.left()).hex()
    return rec


def read_records(r, kinds):
    records = []
    while r.left() > 0:
        records.append(read_record(r, kinds))
    return records


def write_record(w, rec, kinds):
    if "raw" in rec:
        w.out += bytes.fromhex(rec["raw"])
        return
    if rec.get("empty"):
        w.put("I", rec["kind"] << 24)
        return
    body = Writer()
    kinds[rec["kind"]][1](body, rec["fields"])
    data = bytes(body.out)
    if "cut" in rec:
        data = data[:rec["cut"]]
    data += bytes.fromhex(rec.get("extra", ""))
    w.put("I", (rec["kind"] << 24) | len(data))
    w.out += data


def write_records(w, records, kinds):
    for rec in records:
        write_record(w, rec, kinds)


def bytes_of(fn, *args):
    w = Writer()
    fn(w, *args)
    return bytes(w.out)


# ---- blocks

def decode_packed(stored, size, block):
    if len(stored) == size:
        return stored
    data = zlib.decompress(stored)
    block["compressed"] = True
    if len(data) != size:
        if size != len(data) + EQUAL_MARK or len(stored) != len(data):
            raise ValueError("inflated %d bytes, size field %d" % (len(data), size))
        block["equalMark"] = True
    return data


def decode_page(data):
    r = Reader(data)
    page = {"property": read_record(r, {54: (dec_fields(*PAGE_PROPERTY), enc_fields(*PAGE_PROPERTY))})}
    page["note"] = text(r.units(r.take("I")))
    page["subs"] = []
    while r.left() > 0:
        t, flag, index, stored, size = r.take("BBIII")
        content = r.raw(stored)
        sub = {"type": t, "flag": flag, "index": index, "stored": stored, "size": size}
        if t in (3, 4, 16):
            content = decode_packed(content, size, sub)
        elif stored != size and t in (8, 12):
            raise ValueError("sub-block %d stored %d size %d" % (t, stored, size))
        c = Reader(content)
        if t == 3:
            sub["records"] = read_records(c, DATA_KINDS)
        elif t in (4, 16, 12):
            sub["images"] = dec_image_list(c)
        elif t == 8:
            present = c.take("H")
            sub["thumbnail"] = read_record(c, {81: (dec_image_body, enc_image_body)})["fields"] if present else None
        else:
            sub["raw"] = content.hex()
        if c.left() != 0 and "raw" not in sub:
            raise ValueError("sub-block %d has %d bytes after its content" % (t, c.left()))
        page["subs"].append(sub)
    return page


def decode(data):
    r = Reader(data)
    units = r.take("H")
    doc = {"header": text(r.units(units)), "blocks": []}
    while r.left() > 0:
        t, flag, index, stored, size = r.take("BBIII")
        block = {"type": t, "flag": flag, "index": index, "stored": stored, "size": size}
        content = r.raw(stored)
        if t == 1:
            inflated = zlib.decompress(content)
            block["compressed"] = True
            if len(inflated) != size:
                raise ValueError("block 1 inflates to %d, size %d" % (len(inflated), size))
            block["records"] = read_records(Reader(inflated), DOC_KINDS)
        elif t == 2:
            block["page"] = decode_page(content)
        elif t == 13:
            c = Reader(content)
            block["images"] = dec_image_list(c)
        else:
            block["raw"] = content.hex()
        doc["blocks"].append(block)
    return doc


def pack(w, t, index, content, mode):
    n = len(content)
    stored, size = content, n
    if mode == "always" or (mode == "above" and n > STORE_LIMIT):
        stored = zlib.compress(content)
        size = n + EQUAL_MARK if (mode == "above" and len(stored) == n) else n
    w.put("BBIII", t, 1, index, len(stored), size)
    w.out += stored


def encode_page(page):
    w = Writer()
    write_record(w, page["property"], {54: (dec_fields(*PAGE_PROPERTY), enc_fields(*PAGE_PROPERTY))})
    w.put("I", len(page["note"]))
    w.units(units_of(page["note"]))
    for sub in page["subs"]:
        t = sub["type"]
        if "raw" in sub:
            content = bytes.fromhex(sub["raw"])
            w.put("BBIII", t, 1, 0, len(content), sub.get("size", len(content)))
            w.out += content
        elif t == 3:
            pack(w, t, 0, bytes_of(write_records, sub["records"], DATA_KINDS), "above")
        elif t in (4, 16):
            pack(w, t, 0, bytes_of(enc_image_list, sub["images"]), "above")
        elif t == 12:
            pack(w, t, 0, bytes_of(enc_image_list, sub["images"]), "never")
        elif t == 8:
            c = Writer()
            c.put("H", 1 if sub["thumbnail"] is not None else 0)
            if sub["thumbnail"] is not None:
                write_record(c, {"kind": 81, "fields": sub["thumbnail"]}, {81: (dec_image_body, enc_image_body)})
            pack(w, t, 0, bytes(c.out), "never")
    return bytes(w.out)


def encode(doc):
    w = Writer()
    name = doc.get("header", HEADER)
    w.put("H", len(name))
    w.units(units_of(name))
    for block in doc["blocks"]:
        t = block["type"]
        if "raw" in block:
            content = bytes.fromhex(block["raw"])
            w.put("BBIII", t, 1, block.get("index", 0), len(content), block.get("size", len(content)))
            w.out += content
        elif t == 1:
            pack(w, 1, 0, bytes_of(write_records, block["records"], DOC_KINDS),
                 "always" if block.get("compressed", True) else "never")
        elif t == 2:
            pack(w, 2, block["index"], encode_page(block["page"]), "never")
        elif t == 13:
            pack(w, 13, 0, bytes_of(enc_image_list, block["images"]), "never")
    return bytes(w.out)


def boundaries(data):
    """Offsets at which a cut lands on a header or record boundary, outside compressed blocks."""
    cuts = set()

    def records(r, base):
        while r.left() >= 4:
            cuts.add(base + r.pos)
            kind, length = header(r.take("I"))
            r.pos += length
        cuts.add(base + r.pos)

    r = Reader(data)
    r.pos = 2 + 2 * r.take("H")
    while r.left() >= 14:
        cuts.add(r.pos)
        t, flag, index, stored, size = r.take("BBIII")
        start = r.pos
        cuts.add(start)
        if t == 2:
            p = Reader(data, start, start + stored)
            kind, length = header(p.take("I"))
            p.pos += length
            cuts.add(p.pos)
            p.pos += 4 + 2 * p.take("I")
            while p.left() >= 14:
                cuts.add(p.pos)
                st, _, _, sstored, ssize = p.take("BBIII")
                if sstored == ssize and st in (3, 4, 16, 12):
                    records(Reader(data, p.pos + (0 if st == 3 else 2), p.pos + sstored), 0)
                p.pos += sstored
        r.pos = start + stored
    cuts.add(len(data))
    return sorted(cuts)


def record_offsets(content, start):
    """Offsets of every record header in a run of records from start, and of its end."""
    offsets = []
    r = Reader(content, start)
    while r.left() >= 4:
        offsets.append(r.pos)
        kind, length = header(r.take("I"))
        r.pos += length
    offsets.append(min(r.pos, len(content)))
    return offsets


def packed(data):
    """Compressed blocks and sub-blocks: (header offset, page block header offset or -1,
    record boundaries inside the inflated content)."""
    pieces = []
    r = Reader(data)
    r.pos = 2 + 2 * r.take("H")
    while r.left() >= 14:
        at = r.pos
        t, flag, index, stored, size = r.take("BBIII")
        start = r.pos
        if t == 1 and stored != size:
            pieces.append((at, -1, record_offsets(zlib.decompress(data[start:start + stored]), 0)))
        elif t == 2:
            p = Reader(data, start, start + stored)
            kind, length = header(p.take("I"))
            p.pos += length
            units = p.take("I")
            p.pos += 2 * units
            while p.left() >= 14:
                sub = p.pos
                st, _, _, sstored, ssize = p.take("BBIII")
                if st in (3, 4, 16) and sstored != ssize:
                    content = zlib.decompress(data[p.pos:p.pos + sstored])
                    pieces.append((sub, at, record_offsets(content, 0 if st == 3 else 2)))
                p.pos += sstored
        r.pos = start + stored
    return pieces


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    command = argv[1]
    if command == "decode":
        print(json.dumps(decode(open(argv[2], "rb").read()), indent=1, sort_keys=True))
    elif command == "encode":
        open(argv[3], "wb").write(encode(json.load(open(argv[2]))))
    elif command == "reencode":
        open(argv[3], "wb").write(encode(decode(open(argv[2], "rb").read())))
    elif command == "boundaries":
        print(" ".join(str(c) for c in boundaries(open(argv[2], "rb").read())))
    elif command == "packed":
        for at, parent, offsets in packed(open(argv[2], "rb").read()):
            print(at, parent, " ".join(str(o) for o in offsets))
    else:
        print("unknown command: " + command, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
