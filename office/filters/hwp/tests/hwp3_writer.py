"""Writes HWP 3.0 documents from the published format description: the 30-byte signature,
the 128-byte document information, the 1008-byte summary, the information block, then the
body (raw deflate when compressed): font names of the seven language groups, styles, the
paragraph list (headers, shapes, line records, per-unit shapes and the text in the HWP
character code, special characters with their data) and the added information blocks.

A layout: {"version": 3, "compressed": bool, "password": n, "revision": n, "paper": {...},
"info_block": hex, "fonts": [[names] x 7], "styles": [names], "paragraphs": [...],
"blocks": [{"id": n, "hex": data, "length": n}], "body_tail": hex, "raw_body": hex}.
A paragraph: {"text": [piece, ...] or a string, "char": {...}, "shape": {...} (null keeps
the previous one), "lines": [heights], "breaks": n, "per_unit": [char shapes or null]}; a
piece is a string, or {"code": n, "units": n, "data": hex, "list": [paragraphs]} for a
special character, {"tab": true}, {"date": {...}}."""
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
    out += bytes([0, 0, 0]) + struct.pack("<H", s.get("above", 0)) + bytes(2)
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
        data = bytes.fromhex(b.get("hex", ""))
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
