"""Writes HWP 3.0 documents from the published format description: the 30-byte signature,
the 128-byte document information, the 1008-byte summary, the information block, then the
body (raw deflate when compressed): font names of the seven language groups, styles, the
paragraph list (headers, shapes, line records, per-unit shapes and the text in the HWP
character code, special characters with their data) and the added information blocks.

A layout: {"version": 3, "compressed": bool, "password": n, "revision": n, "paper": {...},
"info_block": hex, "fonts": [[names] x 7], "styles": [names], "paragraphs": [...],
"blocks": [{"id": n, "hex": data, "zeros": n, "length": n}], "body_tail": hex, "raw_body": hex}.
A paragraph: {"text": [piece, ...] or a string, "char": {...}, "shape": {...} (null keeps
the previous one), "lines": [heights], "breaks": n, "per_unit": [char shapes or null]}; a
piece is a string, or {"code": n, "units": n, "data": hex, "list": [paragraphs]} for a
special character, {"tab": true}, {"date": {...}}, {"box": {...}}, {"picture": {...}},
{"line": {...}} (see box_data, picture_data, line_data). Blocks: {"id": 1, "picture": name,
"hex": data} an embedded picture, {"id": 2, "ole": {storage: picture hex}} OLE objects
whose presentation streams hold the pictures."""
import struct
import zlib

SIGNATURE = b"HWP Document File V3.00 \x1a\x01\x02\x03\x04\x05"
# Medial (vowel) index to the combination code's medial code; final index to final code.
MEDIALS = [3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29]
FINALS = list(range(1, 18)) + list(range(19, 30))


def hchar(ch):
    """The HWP character code of one character."""
    c = ord(ch)
    if c <= 0x7E:
        return c
    if 0xAC00 <= c <= 0xD7A3:
        s = c - 0xAC00
        initial, medial, final = s // 588, s % 588 // 28, s % 28
        return 0x8000 | (initial + 2) << 10 | MEDIALS[medial] << 5 | FINALS[final]
    if 0x3041 <= c <= 0x3093 or 0x30A1 <= c <= 0x30F6:
        return c - 0x1140
    if 0xFF01 <= c <= 0xFF5E:
        return c - 0xFF01 + 0x34C1
    code = ch.encode("cp949")
    if len(code) == 2 and 0xCA <= code[0] <= 0xFD:
        # A hanja: its place among the national set's rows 74 to 125.
        return 0x4000 + (code[0] - 0xCA) * 94 + code[1] - 0xA1
    raise ValueError("no HWP code written for %r" % ch)


def kchars(text, width):
    out = b""
    for ch in text:
        code = hchar(ch)
        out += bytes([code]) if code < 0x80 else struct.pack(">H", code)
    return out[:width].ljust(width, b"\0")


def char_shape(c=None):
    c = c or {}
    bits = sum(1 << i for i, name in enumerate(("italic", "bold", "underline", "outline", "shadow", "super", "sub"))
               if c.get(name))
    fonts = c.get("fonts", [0] * 7)
    return (struct.pack("<H", c.get("size", 1000)) + bytes(fonts) + bytes([100] * 7) + bytes(7) +
            bytes([c.get("shade_index", 0), c.get("colour", 0), c.get("shade", 0), bits]) + bytes(4))


def para_shape(s):
    out = struct.pack("<hhhHH", s.get("left", 0), s.get("right", 0), s.get("indent", 0), s.get("spacing", 160),
                      s.get("below", 0))
    out += bytes([0, s.get("align", 0)])
    tabs = s.get("tabs", [])
    for i in range(40):
        kind, leader, at = tabs[i] if i < len(tabs) else (0, 0, 0)
        out += struct.pack("<BBH", kind, leader, at)
    out += struct.pack("<BBH", s.get("columns", 1), 0, s.get("gap", 0)) + bytes(4)
    out += bytes(s.get("border", [0, 0]) + [0]) + struct.pack("<H", s.get("above", 0)) + bytes(2)
    assert len(out) == 187
    return out


def date_data(d):
    fmt = b"".join(struct.pack("<H", hchar(ch)) for ch in d["format"])[:80].ljust(80, b"\0")
    fields = [d.get(k, 0) for k in ("year", "month", "weekday", "day", "hour", "minute")]
    return fmt + struct.pack("<6H", *fields) + bytes(2)


def text_units(pieces):
    """The text's bytes, its unit count and whether a special character stands in it."""
    data, units, special = b"", 0, False
    for piece in pieces:
        if isinstance(piece, str):
            for ch in piece:
                data += struct.pack("<H", hchar(ch))
                units += 1
            continue
        special = True
        if piece.get("tab"):
            piece = {"code": 9, "units": 4, "data": "00" * 6}
        if "date" in piece:
            piece = {"code": 8, "units": 48, "data": date_data(piece["date"]).hex()}
        for key, code, write in (("box", 10, box_data), ("picture", 11, picture_data), ("line", 14, line_data)):
            if key in piece:
                data += struct.pack("<H", code) + bytes(6) + write(piece[key])
                units += 4
                break
        if any(key in piece for key in ("box", "picture", "line")):
            continue
        data += struct.pack("<H", piece["code"]) + bytes.fromhex(piece.get("data", ""))
        data += paragraph_list(piece["list"]) if "list" in piece else b""
        units += piece["units"]
    return data + struct.pack("<H", 13), units + 1, special


def paragraph(p, first):
    pieces = [p["text"]] if isinstance(p.get("text", ""), str) else p["text"]
    text, units, special = text_units(pieces)
    units = p.get("units", units)
    shape = p.get("shape", {} if first else None)
    lines = p.get("lines", [0])
    per_unit = p.get("per_unit")
    out = bytes([0 if shape is not None else 1]) + struct.pack("<HHBBI", units, p.get("line_count", len(lines)), 1 if per_unit else 0,
                                                               p.get("breaks", 0), 1 if special else 0)
    out += b"\0" + char_shape(p.get("char"))
    if shape is not None:
        out += para_shape(shape)
    out += b"".join(struct.pack("<IHHHHH", 0, h, 0, 0, 0, 0) for h in lines)
    if per_unit:
        for entry in per_unit:
            out += b"\x01" if entry is None else b"\x00" + char_shape(entry)
    return out + text


def placement(o):
    """The bytes at 8 to 13 of a box, picture or line record: position kind, wrap, x and y."""
    return bytes([o.get("position", 0), o.get("wrap", 0)]) + struct.pack("<hh", o.get("x", 0), o.get("y", 0))


def box_data(b):
    """A box: its 84-byte head, a 27-byte record per cell, each cell's paragraph list, then
    the caption's list. A cell: {"x", "y", "width", "height", "borders": [l, r, t, b],
    "shade", "colour", "diagonal", "paragraphs"}; "cells_said" overrides the count."""
    cells = b.get("cells", [])
    margins = b.get("margins", [0, 0, 0, 0])
    inner = b.get("inner", [0, 0, 0, 0])
    head = bytes(8) + placement(b) + struct.pack("<HH", b.get("flags", 0), 0)
    head += struct.pack("<4H", *margins) + bytes(8) + struct.pack("<4H", *inner)
    head += struct.pack("<HH", b.get("width", 0), b.get("height", 0)) + bytes(78 - 46)
    head += struct.pack("<HHH", b.get("kind", 0), b.get("cells_said", len(cells)), 0)
    assert len(head) == 84
    out = head
    for c in cells:
        rec = bytes(2) + struct.pack("<H", c.get("colour", 0))
        rec += struct.pack("<4H", c.get("x", 0), c.get("y", 0), c.get("width", 0), c.get("height", 0))
        rec += struct.pack("<HH", *c.get("heights", [0, 0])) + bytes(3) + bytes([c.get("layout", 0)])
        rec += bytes(c.get("borders", [0, 0, 0, 0])) + bytes([c.get("shade", 0), c.get("diagonal", 0), 0])
        assert len(rec) == 27
        out += rec
    for c in cells[:b.get("lists", len(cells))]:
        out += paragraph_list(c.get("paragraphs", []))
    return out + paragraph_list(b.get("caption", []))


def picture_data(p):
    """A picture: its 348-byte record, its data (a drawing's objects for kind 3, else
    "hex"), then the caption's list."""
    data = drawing_data(p["drawing"]) if "drawing" in p else bytes.fromhex(p.get("hex", ""))
    rec = struct.pack("<I", p.get("length", len(data))) + bytes(4) + placement(p) + bytes(4)
    rec += struct.pack("<4H", *p.get("margins", [0, 0, 0, 0])) + bytes(16)
    rec += struct.pack("<HH", p.get("width", 0), p.get("height", 0)) + bytes(74 - 46)
    rec += bytes([p.get("kind", 0)]) + bytes(8) + kchars(p.get("name", ""), 256) + bytes(9)
    assert len(rec) == 348
    return rec + data + paragraph_list(p.get("caption", []))


def line_data(l):
    """A line: 84 bytes, its ends, width, shade (100 a line) and colour."""
    rec = bytes(8) + placement(l) + bytes(2 + 2 + 24) + struct.pack("<HH", l.get("width", 0), l.get("height", 0))
    rec += bytes(10 + 5 + 9) + struct.pack("<4h", *l.get("ends", [0, 0, 0, 0]))
    rec += struct.pack("<HHH", l.get("line_width", 0), l.get("shade", 100), l.get("colour", 0))
    assert len(rec) == 84
    return rec


def colour(c):
    """A drawing colour [r, g, b], or None: no line or fill."""
    return 0x10 << 24 if c is None else c[0] | c[1] << 8 | c[2] << 16


def draw_object(o):
    """A drawing object: its header (92 bytes and the optional blocks) and its data. Types:
    0 container ("children"), 1 line ("direction"), 2 rectangle, 3 ellipse, 4 arc, 5 polygon,
    6 text box, 7 curve ("points"); "paragraphs" gives an object text."""
    kind = o["type"]
    flags = o.get("flags", 0) | (1 << 19 if "paragraphs" in o and kind != 6 else 0)
    blocks = b""
    if "gradient" in o:
        flags |= 1 << 16
        g = o["gradient"]
        blocks += struct.pack("<III", colour(g[0]), colour(g[1]), g[2]) + bytes(16)
    if "picture" in o:
        flags |= 1 << 18
        blocks += bytes(16) + kchars(o["picture"], 261) + bytes([0])
    head = struct.pack("<HH", kind, o.get("links", 0)) + bytes(8)
    head += struct.pack("<4i", o.get("width", 0), o.get("height", 0), o.get("x", 0), o.get("y", 0)) + bytes(16)
    head += struct.pack("<iII", o.get("line_style", 0), *o.get("arrows", [0, 0]))
    head += struct.pack("<Ii", colour(o.get("line", [0, 0, 0])), o.get("line_width", 0))
    head += struct.pack("<III", colour(o.get("fill")), o.get("hatch", 0), colour(o.get("pattern", [0, 0, 0])))
    head += struct.pack("<iiI", o.get("margins", [0, 0])[0], o.get("margins", [0, 0])[1], flags)
    size = o.get("size", len(head) + len(blocks))
    out = struct.pack("<I", size) + head + blocks
    block = lambda data: struct.pack("<I", len(data)) + data
    if kind == 0:
        out += block(b"") + block(b"")
        children = o.get("children", [])
        for i, child in enumerate(children):
            child = dict(child)
            child.setdefault("links", (1 if i + 1 < len(children) else 0) | (2 if child["type"] == 0 else 0))
            out += draw_object(child)
        return out
    text = paragraph_list(o.get("paragraphs", [])) if "paragraphs" in o else b""
    if kind == 1:
        return out + block(bytes([o.get("direction", 0)])) + block(b"")
    if kind in (2, 3):
        return out + (bytes(8) + text if text else b"") + block(b"") + block(b"")
    if kind == 4:
        return out + (bytes(8) + text if text else b"") + block(bytes([o.get("direction", 2)])) + block(b"")
    if kind in (5, 7):
        points = o.get("points", [])
        out += struct.pack("<III", 0, len(points), 8 * len(points))
        return out + b"".join(struct.pack("<ii", *p) for p in points)
    if kind == 6:
        return out + struct.pack("<II", 0, o.get("framed", 1)) + paragraph_list(o.get("paragraphs", []))
    return out + block(b"") + block(b"")


def drawing_data(d):
    """A drawing: its 28-byte frame header, then its top object."""
    return struct.pack("<I", 24) + struct.pack("<I", d.get("attribute", 0)) + bytes(20) + draw_object(d["top"])


def ole_block(objects):
    """The OLE block: its signature, then a compound file with a storage per object whose
    presentation stream holds a 40-byte header and the picture."""
    import make_hwp
    storages = {name: {"\x02OlePres000": bytes(40) + bytes.fromhex(data)} for name, data in objects.items()}
    return struct.pack("<I", 0xF8995568) + make_hwp.compound_file({}, storages)


def paragraph_list(paragraphs):
    out = b"".join(paragraph(p, i == 0) for i, p in enumerate(paragraphs))
    return out + bytes(kParaHeader)


kParaHeader = 43


def body(layout):
    fonts = layout.get("fonts", [["Batang"], ["Times"]])
    out = b""
    for group in range(7):
        names = fonts[group] if group < len(fonts) else []
        out += struct.pack("<H", len(names)) + b"".join(kchars(n, 40) for n in names)
    styles = layout.get("styles", ["Normal"])
    out += struct.pack("<H", len(styles))
    out += b"".join(kchars(n, 20) + char_shape() + para_shape({}) for n in styles)
    out += paragraph_list(layout.get("paragraphs", []))
    for b in layout.get("blocks", []):
        data = bytes.fromhex(b.get("hex", "")) + bytes(b.get("zeros", 0))
        if "picture" in b:
            data = kchars(b["picture"], 16) + bytes(16) + data
        if "ole" in b:
            data = ole_block(b["ole"])
        out += struct.pack("<II", b["id"], b.get("length", len(data))) + data
    return out + bytes.fromhex(layout.get("body_tail", ""))


def doc_info(layout, info_block):
    p = layout.get("paper", {})
    out = bytes(4) + bytes([p.get("kind", 3), 1 if p.get("landscape") else 0])
    out += struct.pack("<8H", p.get("length", 21047), p.get("width", 14882), p.get("top", 3600), p.get("bottom", 2700),
                       p.get("left", 5400), p.get("right", 5400), p.get("header", 2700), p.get("footer", 2700))
    out = out.ljust(96, b"\0") + struct.pack("<H", layout.get("password", 0))
    out = out.ljust(124, b"\0") + bytes([1 if layout.get("compressed", True) else 0, layout.get("revision", 1)])
    return out + struct.pack("<H", layout.get("info_length", len(info_block)))


def document(layout):
    info_block = bytes.fromhex(layout.get("info_block", ""))
    if "raw_body" in layout:
        data = bytes.fromhex(layout["raw_body"])
    else:
        data = body(layout)
    if layout.get("compressed", True) and "raw_body" not in layout:
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        data = packer.compress(data) + packer.flush()
    return SIGNATURE + doc_info(layout, info_block) + bytes(1008) + info_block + data
