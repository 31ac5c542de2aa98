#!/usr/bin/env python3
"""Writes HWP 5.0 documents from the published format description, for the HWP tests: a
compound file (version 3, 512-byte sectors, small streams in the mini stream) holding
"FileHeader", "DocInfo" (document properties, ID mappings, face names, character and
paragraph shapes) and "BodyText/Section<n>" (paragraph headers, texts, character-shape runs,
a section's page definition and column definition), each record stream raw-deflated when the
document is compressed. Usage: make_hwp.py LAYOUT.json OUT.hwp, the layout naming the
document's pieces (see `document` below); olefile reads the result back. A layout of
"version" 3 is an HWP 3.0 document instead (see hwp3_writer.py)."""
import json
import os
import struct
import sys
import zlib

FREE, END, FAT_SECTOR = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD


def record(tag, level, body):
    size = len(body)
    if size >= 0xFFF:
        return struct.pack("<II", tag | level << 10 | 0xFFF << 20, size) + body
    return struct.pack("<I", tag | level << 10 | size << 20) + body


def utf16(text):
    return struct.pack("<H", len(text)) + text.encode("utf-16-le")


def face_name(name):
    return record(19, 1, b"\x00" + utf16(name))


def char_shape(faces=(0, 0), size=1000, bold=False, italic=False, underline=False, colour=0, shade=0xFFFFFFFF,
               border=0):
    ids = list(faces) + [0] * 5
    prop = (1 if italic else 0) | (2 if bold else 0) | (4 if underline else 0)
    body = struct.pack("<7H", *ids) + bytes([100] * 7) + bytes(7) + bytes([100] * 7) + bytes(7)
    body += struct.pack("<iIbbIIII", size, prop, 0, 0, colour, 0, shade, 0) + struct.pack("<H", border)
    return record(21, 1, body)


def para_shape(align=0, left=0, right=0, indent=0, above=0, below=0, spacing=160, tabs=0, border=0, head=0,
               level=0, head_id=0):
    """`head` 1 outline, 2 numbering, 3 bullet, of numbering or bullet `head_id` (from 1)."""
    prop = (align & 7) << 2 | head << 23 | level << 25
    body = struct.pack("<I5ii3H4hII", prop, left, right, indent, above, below, spacing, tabs, head_id, border, 0, 0, 0,
                       0, 0, 0)
    return record(25, 1, body)


def tab_def(property=0, tabs=(), cut=0):
    """A tab definition: its tabs as [position, type, fill]; `cut` bytes dropped from its end."""
    body = struct.pack("<II", property, len(tabs))
    body += b"".join(struct.pack("<iBBH", pos, kind, fill, 0) for pos, kind, fill in tabs)
    return record(22, 1, body[:len(body) - cut])


def border_fill(sides=(), solid=None, gradient=None, image=False, cut=0):
    """A border/fill: its sides left, right, top, bottom as [type, width class, colour];
    `solid` [background, pattern colour, pattern type]; `gradient` its colour count (two
    colours are written whatever it says); `cut` bytes dropped from its end."""
    sides = list(sides) + [[0, 0, 0]] * (4 - len(sides))
    body = struct.pack("<H", 0) + b"".join(struct.pack("<BBI", *side) for side in sides) + struct.pack("<BBI", 0, 0, 0)
    kind = (1 if solid else 0) | (2 if image else 0) | (4 if gradient else 0)
    body += struct.pack("<I", kind)
    if solid:
        body += struct.pack("<IIi", *solid)
    if gradient:
        body += struct.pack("<B5i", 1, 0, 0, 0, 0, gradient) + struct.pack("<II", 0x0000FF, 0xFF0000)
    if image:
        body += struct.pack("<4BH", 0, 0, 0, 0, 1)
    return record(20, 1, body[:len(body) - cut])


def numbering(levels, start=1):
    """A numbering of seven levels, each [number format, format text]; missing ones empty."""
    levels = list(levels) + [[0, ""]] * (7 - len(levels))
    body = b"".join(struct.pack("<IHHI", fmt << 5, 0, 0, 0) + utf16(text) for fmt, text in levels)
    return record(23, 1, body + struct.pack("<H", start))


def bullet(char):
    return record(24, 1, struct.pack("<IHHIH", 0, 0, 0, 0, ord(char)))


def style(name, english="", next=0, para=0, char=0):
    body = utf16(name) + utf16(english) + struct.pack("<BBHHH", 0, next, 0, para, char)
    return record(26, 1, body)


def doc_info(layout):
    faces = layout.get("faces", ["Batang"])
    shapes = layout.get("char_shapes", [{}])
    paras = layout.get("para_shapes", [{}])
    tabs = layout.get("tab_defs", [])
    fills = layout.get("border_fills", [])
    styles = layout.get("styles", [])
    numberings = layout.get("numberings", [])
    bullets = layout.get("bullets", [])
    out = record(16, 0, struct.pack("<7H", layout.get("section_count", len(layout["sections"])), 1, 1, 1, 1, 1, 1)
                 + struct.pack("<I", 0) * 3)
    mappings = [len(layout.get("bin_data", [])), len(faces), len(faces), 0, 0, 0, 0, 0, len(fills), len(shapes), len(tabs), len(numberings), len(bullets), len(paras), len(styles)]
    out += record(17, 0, struct.pack("<%dI" % len(mappings), *mappings))
    for i, entry in enumerate(layout.get("bin_data", []), 1):
        if entry.get("link"):
            out += record(18, 1, struct.pack("<H", 0) + utf16(entry["link"]) + utf16(""))
        else:
            out += record(18, 1, struct.pack("<HH", 1, entry.get("id", i)) + utf16(entry["ext"]))
    for name in faces + faces:  # the Hangul faces, then the Latin ones
        out += face_name(name)
    for fill in fills:
        out += border_fill(**fill)
    for shape in shapes:
        out += char_shape(**shape)
    for tab in tabs:
        out += tab_def(**tab)
    for entry in numberings:
        out += numbering(**entry)
    for entry in bullets:
        out += bullet(**entry)
    for shape in paras:
        out += para_shape(**shape)
    for entry in styles:
        out += style(**entry)
    return out


def is_extended(code):
    """The controls that take 8 code units: the code, 6 units of their own, the code again."""
    return 1 <= code <= 9 or code in (11, 12) or 14 <= code <= 23


def paragraph(p, controls=(), records=b"", level=0):
    """A paragraph: its header, its text (the controls' 8 units each first, a tab as one),
    its runs shifted past the controls, then the controls' own records."""
    units = list(p.get("text", "").encode("utf-16-le", "surrogatepass"))
    codes = []
    for code in controls:
        codes += [code[0]] + list(code[1:]) + [code[0]]
    # The objects' codes before the text, unless the pieces place them.
    if not any(not isinstance(piece, str) and piece[0] == 11 for piece in p.get("pieces", [])):
        for obj in p.get("objects", []):
            ident = fourcc(OBJECT_IDS[next(k for k in OBJECT_IDS if k in obj)])
            codes += [11, ident & 0xFFFF, ident >> 16, 0, 0, 0, 0, 11]
    for c in (units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)):
        codes += [c, 0, 0, 0, 0, 0, 0, c] if is_extended(c) else [c]
    # Text and controls in turn: a string, or [code, control id] for a control of 8 units.
    for piece in p.get("pieces", []):
        if isinstance(piece, str):
            data = piece.encode("utf-16-le", "surrogatepass")
            codes += list(struct.unpack("<%dH" % (len(data) // 2), data))
        else:
            code, ident = piece
            codes += [code, ident & 0xFFFF, ident >> 16, 0, 0, 0, 0, code]
    codes += [13]
    shift = 8 * len(controls)
    runs = [[0 if i == 0 else a + shift, b] for i, (a, b) in enumerate(p.get("runs", [[0, 0]]))]
    header = struct.pack("<IIHBBHHHI", len(codes), 0, p.get("shape", 0), p.get("style", 0), p.get("break", 0), len(runs), 0, 0, 0)
    out = record(66, level, header)
    if len(codes) > 1:
        out += record(67, level + 1, struct.pack("<%dH" % len(codes), *codes))
    out += record(68, level + 1, b"".join(struct.pack("<II", a, b) for a, b in runs))
    # Its automatic numbers' controls, [kind, number] in the order of their codes 18.
    for kind, number in p.get("numbers", []):
        out += record(71, level + 1, struct.pack("<IIH", 0x61746E6F, kind, number) + bytes(6))
    # Its overlapping characters' controls in the order of their codes 23: a ruby's
    # ["tdut", base, ruby], an overlap's ["tcps"].
    for overlap in p.get("overlaps", []):
        ident = struct.unpack(">I", overlap[0].encode())[0]
        body = struct.pack("<I", ident)
        if overlap[0] == "tdut":
            body += utf16(overlap[1]) + utf16(overlap[2]) + bytes(20)
        else:
            body += bytes(8)
        out += record(71, level + 1, body)
    # Its notes, in the order of their references ([17, id] among the pieces): a control
    # each, its paragraph list below it. A note is its paragraphs, or an endnote's
    # {"endnote": true, "paragraphs": [...]}.
    for note in p.get("notes", []):
        ident = 0x656E2020 if isinstance(note, dict) else 0x666E2020
        note = note["paragraphs"] if isinstance(note, dict) else note
        out += record(71, level + 1, struct.pack("<I", ident) + bytes(8))
        out += record(72, level + 2, struct.pack("<HI", len(note), 0) + bytes(4))
        out += b"".join(paragraph(n, level=level + 2) for n in note)
    # Its objects (tables, drawings, equations) in the order of their codes 11.
    for obj in p.get("objects", []):
        out += object_records(obj, level + 1)
    return out + records


def fourcc(text):
    return struct.unpack(">I", text.encode())[0]


OBJECT_IDS = {"table": "tbl ", "shape": "gso ", "equation": "eqed", "form": "form"}


def object_records(obj, level):
    """An object's control header (its common properties: offsets, size in HWP units,
    z-order, margins) and its records below it: a table, a drawing or an equation."""
    kind = next(k for k in OBJECT_IDS if k in obj)
    if "raw" in obj:
        return bytes.fromhex(obj["raw"])  # the control and its records as given
    prop = obj.get("property", 1)  # treated as a character unless told otherwise
    width, height = obj.get("size", [0, 0])
    horizontal, vertical = obj.get("offset", [0, 0])
    body = struct.pack("<IIiiiii4hI", fourcc(OBJECT_IDS[kind]), prop, vertical, horizontal, width, height,
                       obj.get("zorder", 0), *obj.get("margins", [0, 0, 0, 0]), 0)
    out = record(71, level, body)
    if "caption" in obj:
        out += caption_records(obj["caption"], level + 1)
    if kind == "table":
        out += table_records(obj["table"], level + 1)
    elif kind == "shape":
        out += shape_records(obj["shape"], level + 1, top=True)
    elif kind == "equation":
        script = obj["equation"]
        out += record(88, level + 1, struct.pack("<I", 0) + utf16(script) + struct.pack("<III", 1000, 0, 800))
    return out + bytes.fromhex(obj.get("tail", ""))


def paragraph_list(paragraphs, level):
    return b"".join(paragraph(p, level=level) for p in paragraphs)


def caption_records(c, level):
    paragraphs = c.get("paragraphs", [])
    body = struct.pack("<IIIiHi", len(paragraphs), 0, c.get("side", 3), c.get("width", 0), c.get("gap", 0), 0)
    return record(72, level, body) + paragraph_list(paragraphs, level)


def table_records(t, level):
    """A table: its record (rows, columns, spacing, margins, cells per row, outline, a zone)
    and each cell's list header and paragraphs."""
    cells = t["cells"]
    rows = t.get("rows", 1 + max(c.get("row", 0) for c in cells))
    per_row = t.get("cells_per_row") or [sum(1 for c in cells if c.get("row", 0) == r) for r in range(rows)]
    body = struct.pack("<IHHH4H", t.get("property", 0), rows, t.get("columns", 1), t.get("spacing", 0),
                       *t.get("margins", [510, 510, 141, 141]))
    body += struct.pack("<%dH" % len(per_row), *per_row) + struct.pack("<H", t.get("border_fill", 0))
    zone = t.get("zone")
    body += struct.pack("<H", 1) + struct.pack("<5H", *zone) if zone else struct.pack("<H", 0)
    out = record(77, level, body)
    for c in cells:
        paragraphs = c.get("paragraphs", [{"text": ""}])
        cell = struct.pack("<II4Hii4H2HH", len(paragraphs), c.get("property", 0), c.get("col", 0), c.get("row", 0),
                           c.get("colspan", 1), c.get("rowspan", 1), c.get("width", 7200), c.get("height", 0),
                           *c.get("margins", [0, 0, 0, 0]), 0, 0, c.get("border_fill", 0))
        out += record(72, level, cell) + paragraph_list(paragraphs, level)
    return out


def shape_records(d, level, top):
    """A drawing: its shape component (geometry in HWP units, a top-level one's line and
    fill) and the record that says what it is, one level below; a container's children
    follow it, each one level below it."""
    kind = d["kind"]
    ident = fourcc("$con") if kind == "container" else fourcc(d.get("id", "$rec"))
    x, y, w, h = d.get("box", [0, 0, 7200, 7200])
    body = struct.pack("<I", ident) + (struct.pack("<I", ident) if top else b"")
    body += struct.pack("<iiHHiiiiIHiiH", x, y, 0, 1, w, h, w, d.get("current_height", h), d.get("flip", 0), 0, 0, 0, 0)
    body += struct.pack("<6d", 1, 0, 0, 0, 1, 0)
    if kind == "container":
        children = d["children"]
        body += struct.pack("<H", len(children)) + b"".join(struct.pack("<I", 100 + i) for i in range(len(children)))
        return record(76, level, body) + b"".join(shape_records(c, level + 1, top=False) for c in children)
    colour, width, line_type = d.get("line", [0, 0, 1])
    body += struct.pack("<IiIB", colour, width, line_type | d.get("arrows", 0), 0)
    fill = d.get("fill")
    if fill is None:
        body += struct.pack("<I", 0)
    elif "solid" in fill:
        background, pattern, pattern_type = fill["solid"]
        body += struct.pack("<IIIhH", 1, background, pattern, pattern_type, 0)
    elif "gradient" in fill:
        body += struct.pack("<IB5iII", 4, fill.get("type", 1), 0, 0, 0, 0, 2, *fill["gradient"])
    out = record(76, level, body)
    out += shape_body(d, level + 1)
    return out


def shape_body(d, level):
    kind = d["kind"]
    x, y, w, h = d.get("box", [0, 0, 7200, 7200])
    if kind == "line":
        return record(78, level, struct.pack("<iiiiH", *d.get("coords", [0, 0, w, h]), 0))
    if kind == "rect":
        corners = d.get("corners", [0, 0, w, 0, w, h, 0, h])
        return record(79, level, struct.pack("<B8i", d.get("curvature", 0), *corners))
    if kind == "ellipse":
        return record(80, level, struct.pack("<I14i", d.get("arc", 0), *([0] * 14)))
    if kind == "arc":
        return record(81, level, struct.pack("<IB5i", 0, 0, *([0] * 5)))
    if kind in ("polygon", "curve"):
        points = d["points"]
        body = struct.pack("<I", len(points)) + b"".join(struct.pack("<ii", *pt) for pt in points)
        if kind == "curve":
            body += bytes(len(points) - 1)
        return record(82 if kind == "polygon" else 83, level, body)
    if kind == "picture":
        corners = d.get("corners", [0, 0, w, 0, w, h, 0, h])
        crop = d.get("crop", [0, 0, w, h])
        body = struct.pack("<IiI8i4i4H3BH", 0, 0, 0, *corners, *crop, 0, 0, 0, 0, 0, 0, 0, d["bin"])
        return record(85, level, body + bytes(max(0, 73 - len(body))))
    if kind == "ole":
        return record(84, level, struct.pack("<IiiHIiHH", 0, w, h, d["bin"], 0, 0, 0, 0))
    if kind == "textbox":
        paragraphs = d.get("paragraphs", [])
        body = struct.pack("<II4hI", len(paragraphs), d.get("list_property", 0), *d.get("margins", [283, 283, 283, 283]),
                           w)
        under = dict(d, kind=d.get("on", "rect"))
        return record(72, level, body) + paragraph_list(paragraphs, level) + shape_body(under, level)
    if kind == "unknown":
        return record(d["tag"], level, bytes(8))
    raise ValueError(kind)


def ole_object(picture, header=40):
    """An OLE object's BinData: 4 bytes, then a compound file whose presentation stream is a
    header of `header` bytes and the picture."""
    presentation = bytes(header) + picture
    return b"\0\0\0\0" + compound_file({"\x02OlePres000": presentation}, {})


def section(s):
    # The section's definitions stand as controls at the start of its first paragraph, each
    # followed by its records: the section's with its page definition below it, the columns'.
    controls, records = [], b""
    if "page" in s:
        controls.append((2, 0x6365, 0x7364, 0, 0, 0, 0))
        records += record(71, 1, struct.pack("<I", 0x73656364) + bytes(8))
        width, height, landscape = s["page"]
        margins = [8504, 8504, 5668, 4252, 4252, 4252, 0]
        records += record(73, 2, struct.pack("<9iI", width, height, *margins, 1 if landscape else 0))
    if "columns" in s:
        controls.append((2, 0x6f6c, 0x6463, 0, 0, 0, 0))
        records += record(71, 1, struct.pack("<IHH", 0x636F6C64, (s["columns"] & 0xFF) << 2 | 0x1000, 1134))
    # Headers and footers: a control each, its paragraph list below it (place 0 both sides'
    # pages, 1 even, 2 odd).
    for kind, ident in (("headers", 0x68656164), ("footers", 0x666F6F74)):
        for h in s.get(kind, []):
            controls.append((16, ident & 0xFFFF, ident >> 16, 0, 0, 0, 0))
            records += record(71, 1, struct.pack("<II", ident, h.get("place", 0)))
            records += record(72, 2, struct.pack("<HI", 1, 0) + bytes(4))
            records += paragraph(h, level=2)
    out = b""
    for i, p in enumerate(s["paragraphs"]):
        out += paragraph(p, controls, records) if i == 0 else paragraph(p)
    return out + bytes.fromhex(s.get("tail", ""))


def deflate(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def compound_file(root_streams, storages):
    """The streams by name, and storages holding streams by name, as a compound file."""
    entries = [{"name": "Root Entry", "type": 5, "data": b"", "children": []}]
    for name, data in root_streams.items():
        entries.append({"name": name, "type": 2, "data": data})
        entries[0]["children"].append(len(entries) - 1)
    for storage, streams in storages.items():
        entries.append({"name": storage, "type": 1, "data": b"", "children": []})
        index = len(entries) - 1
        entries[0]["children"].append(index)
        for name, data in streams.items():
            entries.append({"name": name, "type": 2, "data": data})
            entries[index]["children"].append(len(entries) - 1)
    mini = bytearray()
    minifat = []
    big = []
    for e in entries[1:]:
        if e["type"] != 2:
            continue
        if len(e["data"]) < 4096:
            e["start"] = len(mini) // 64 if e["data"] else END
            count = (len(e["data"]) + 63) // 64
            minifat += [len(minifat) + i + 1 for i in range(count)]
            if count:
                minifat[-1] = END
            mini += e["data"] + bytes(-len(e["data"]) % 64)
        else:
            big.append(e)
    sectors = []  # the sectors' contents in order, FAT chains beside them

    def place(data):
        first = len(sectors)
        for i in range(0, len(data), 512):
            sectors.append(data[i:i + 512].ljust(512, b"\0"))
        return first, (len(data) + 511) // 512

    chains = []
    for e in big:
        e["start"], n = place(e["data"])
        chains.append((e["start"], n))
    if mini:
        entries[0]["start"], n = place(bytes(mini))
        chains.append((entries[0]["start"], n))
    else:
        entries[0]["start"] = END
    entries[0]["size"] = len(mini)
    minifat_start, n = place(b"".join(struct.pack("<I", v) for v in minifat)) if minifat else (END, 0)
    if n:
        chains.append((minifat_start, n))
    minifat_count = n
    # The directory: each storage's children as a chain of right siblings in the tree's order.
    for e in entries:
        if "children" in e:
            kids = sorted(e["children"], key=lambda i: (len(entries[i]["name"]), entries[i]["name"].upper()))
            e["child"] = kids[0] if kids else FREE
            for a, b in zip(kids, kids[1:]):
                entries[a]["right"] = b
    directory = b""
    for e in entries:
        name = e["name"].encode("utf-16-le") + b"\0\0"
        directory += name.ljust(64, b"\0") + struct.pack("<HBB", len(name), e["type"], 1)
        directory += struct.pack("<III", FREE, e.get("right", FREE), e.get("child", FREE))
        directory += bytes(16 + 4 + 16)
        directory += struct.pack("<IIi", e.get("start", END) if e["type"] != 1 else 0,
                                 e.get("size", len(e["data"])), 0)
    directory += bytes(-len(directory) % 512)
    directory_start, n = place(directory)
    chains.append((directory_start, n))
    data_sectors = len(sectors)
    fat_count = 1
    while (data_sectors + fat_count) * 4 > fat_count * 512:
        fat_count += 1
    fat = [FREE] * (fat_count * 128)
    for first, count in chains:
        for i in range(count):
            fat[first + i] = first + i + 1 if i + 1 < count else END
    for i in range(fat_count):
        fat[data_sectors + i] = FAT_SECTOR
    difat = [data_sectors + i for i in range(fat_count)] + [FREE] * (109 - fat_count)
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(16) + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6)
    header += bytes(6) + struct.pack("<IIIIIIIII", 0, fat_count, directory_start, 0, 4096, minifat_start,
                                     minifat_count, END, 0)
    header += b"".join(struct.pack("<I", v) for v in difat)
    fat_bytes = b"".join(struct.pack("<I", v) for v in fat)
    return header + b"".join(sectors) + fat_bytes


def document(layout):
    compressed = layout.get("compressed", True)
    properties = (1 if compressed else 0) | (2 if layout.get("password") else 0)
    header = b"HWP Document File".ljust(32, b"\0") + struct.pack("<II", 0x05000300, properties) + bytes(216)
    pack = deflate if compressed else (lambda data: data)
    info = pack(doc_info(layout) + bytes.fromhex(layout.get("doc_info_tail", "")))
    sections = {}
    for i, s in enumerate(layout["sections"]):
        if s is not None:
            sections["Section%d" % i] = bytes.fromhex(s["raw"]) if "raw" in s else pack(section(s))
    storages = {"BodyText": sections}
    if layout.get("bin_data"):
        # Each embedded entry's stream: its bytes given in hex, or an OLE object around them.
        storages["BinData"] = {}
        for i, entry in enumerate(layout["bin_data"], 1):
            data = bytes.fromhex(entry.get("hex", ""))
            if "ole" in entry:
                data = ole_object(bytes.fromhex(entry["ole"]), entry.get("header", 40))
            if entry.get("stream", True) and not entry.get("link"):
                # "raw": the stream's bytes as stored, compressed or not.
                stored = bytes.fromhex(entry["raw"]) if "raw" in entry else pack(data)
                storages["BinData"]["BIN%04X.%s" % (entry.get("id", i), entry["ext"])] = stored
    return compound_file({"FileHeader": header, "DocInfo": info}, storages)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) == 2 else 2)
    with open(sys.argv[1]) as f:
        layout = json.load(f)
    with open(sys.argv[2], "wb") as out:
        if layout.get("version") == 3:
            sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
            import hwp3_writer
            out.write(hwp3_writer.document(layout))
        else:
            out.write(document(layout))
