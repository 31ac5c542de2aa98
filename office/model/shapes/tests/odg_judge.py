#!/usr/bin/env python3
"""Judges the shape engine's custom geometries with LibreOffice.

`odg_judge.py table` prints the geometries for the test, one record a line:
    shape NAME KIND / adjust A0..A9 / guide OP P1 P2 P3 FLAGS / word X Y / segment KIND COUNT / done
`odg_judge.py judge MASKS` reads the test's masks (per geometry a fill mask and a line mask,
SIZE x SIZE bytes each, the ink's coverage from 0 to 255), writes every geometry as ODF enhanced geometry
(`draw:equation`, `draw:enhanced-path`) into a flat ODG, one page for its fill and one for
its line, has `soffice --headless --convert-to pdf` make a PDF of it, rasterises that with
`pdftoppm -r 96 -gray` and prints, per geometry, NAME FILL_IOU LINE_IOU.

The ODF is written from the geometry model alone: guide operations become formulas,
references the formula names (scaleX is logwidth/width), vertex words their coordinates,
segments path commands. Quadratics are written as ODF's own quadratic curves, quadrants as
ODF's own quarter ellipses (X and Y), arcs as arcs through their ray points. The box lies at (OFFSET, OFFSET)
pixels, so the coordinates that are not relative to the box are moved by it.

KIND says what a geometry is: 3 straight edges between vertices that lie on whole pixels
(device points lose nothing there), 2 straight edges between constant vertices, 1 straight
edges between computed vertices, 0 curves. The engine's device points are whole pixels,
LibreOffice keeps the fractions: up to half a pixel at each vertex off the pixel grid.
"""
import math
import os
import sys
import tempfile

import numpy

import odg_render
from odg_render import cm

SIZE = 256
OFFSET = 8
BOX = 240
GRID = 21600
PER_PIXEL = GRID / BOX  # grid units per pixel
TWIPS_PER_PIXEL = 15
LINE_PIXELS = 8

R1, R2, R3 = 0x2000, 0x4000, 0x8000


def G(n):
    return 0x80000000 | n


def GN(n):  # guide without the origin
    return 0xC0000000 | n


def GU(n):  # guide unscaled, as twips
    return 0xA0000000 | n


def L(v):  # a length: scaled, without the origin
    return 0x40000000 | v


def T(twips):
    return 0x20000000 | twips


ADJUST = [2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000, 20000]

# name, kind (above), guides (op, p1, p2, p3, reference flags), vertex words, segments
WHOLE, EXACT, COMPUTED, CURVED = 3, 2, 1, 0
GEOMETRIES = [
    # The control: every vertex on a whole pixel (90 grid units a pixel), where device points
    # lose nothing, so the line row must be met too.
    ("whole pixels", WHOLE, [],
     [(1980, 1980), (18990, 2970), (19980, 18990), (2970, 17910)],
     [(4, 1), (1, 3), (16, 0), (17, 0)]),
    ("lines", EXACT, [],
     [(2000, 2000), (19000, 3000), (20000, 19000), (3000, 18000)],
     [(4, 1), (1, 3), (16, 0), (17, 0)]),
    ("arithmetic", COMPUTED, [
        (0, 5000, 3000, 1000, 0),           # 0: 7000
        (14, 0x400, 1000, 0, R1),            # 1: guide 0 + 1000
        (1, 11, 3, 4, R1),                   # 2: width x 3 / 4
        (1, 0x401, 1, 0, R1),                # 3: no division (constant 1)
        (2, 12, 0x402, 0, R1 | R2),          # 4: (height + guide 2) / 2
        (3, -4000, 0, 0, 0),                 # 5: 4000
        (4, 0x405, 327, 0, R1 | R2),         # 6: min(guide 5, adj1)
        (5, 328, 0x405, 0, R1 | R2),         # 7: max(adj2, guide 5)
        (6, -5, 329, 330, R2 | R3),          # 8: adj4
        (17, 322, 321, 2, R1 | R2),          # 9: (right + top) / 2
        (20, 331, 332, 333, R1 | R2 | R3),   # 10: adj6 pinned
        (23, 1500, 3, 3, 0),                 # 11: 1500
        (1, 0x40B, 12, 323, R1 | R2 | R3),   # 12: guide 11 x height / bottom
        (0, 334, 320, 0, R1 | R2),           # 13: adj8 + left
        (0, 335, 336, 0x40D, R1 | R2 | R3),  # 14: adj9 + adj10 - guide 13
        (0, 0x400, 0, 0, R1),                # 15: guide 0 again
    ], [(G(5), G(11)), (G(1), G(6)), (G(9), G(8)), (G(2), G(12)), (G(13), G(15)),
        (G(4), G(3)), (G(7), G(14)), (G(6), G(10))],
     [(4, 1), (1, 7), (16, 0), (17, 0)]),
    ("trigonometry", COMPUTED, [
        (7, 3000, 4000, 0, 0),            # 0: 5000
        (8, 1, 1, 0, 0),                  # 1: 45 degrees
        (9, 8000, 0x401, 0, R2),          # 2: 8000 sin 45
        (10, 8000, 60, 0, 0),             # 3: 4000
        (11, 9000, 3, 4, 0),              # 4: 5400
        (12, 9000, 3, 4, 0),              # 5: 7200
        (13, 29504, 0, 0, 0),             # 6: sqrt(29504)
        (15, 3000, 5000, 10000, 0),       # 7: 8000
        (16, 4000, 1, 0, 0),              # 8: 4000 tan 1
        (18, 1, 1, 0, 0),                 # 9: pi / 4
        (19, 9000, 0x409, 0, R2),         # 10: 9000 sin(pi / 4)
        (21, 9000, 0x409, 0, R2),         # 11: 9000 cos(pi / 4)
        (22, 5000, 30, 0, 0),             # 12: 5000 tan 30
        (24, 12000, 20000, 0, 0),         # 13: 20000/65536 degrees
        (25, 12000, 20000, 0, 0),
        (128, 6000, 0, 10000, 0),         # 15: 8000
        (129, 16000, 5000, 30, 0),        # 16
        (130, 16000, 5000, 30, 0),        # 17
        (1, 3, 4000, 1, R1),              # 18: pi x 4000
        (1, 10000, 1, 0, R2),             # 19: 10000 x scaleX
        (1, 10000, 2, 0, R2),             # 20: 10000 x scaleY
        (1, 0x413, 3, 1, R1),             # 21: scaled back up
        (1, 0x414, 3, 1, R1),
    ], [(G(12), G(3)), (G(6), G(13)), (G(21), G(17)), (G(14), G(6)), (G(18), G(4)), (G(16), G(7)),
        (G(22), G(8)), (G(15), G(5)), (G(17), G(16)), (G(10), G(11)), (G(0), G(2))],
     [(4, 1), (1, 10), (16, 0), (17, 0)]),
    ("vertex kinds", EXACT, [(0, 9000, 0, 0, 0), (0, 1500, 0, 0, 0), (0, 3300, 0, 0, 0)],
     [(L(3000), L(2500)), (GN(0), L(3000)), (T(3300), GU(1)), (GU(2), GU(2)), (G(1), T(2700))],
     [(4, 1), (1, 4), (16, 0), (17, 0)]),
    ("cubics", CURVED, [],
     [(2000, 10800), (2000, 0), (19600, 0), (19600, 10800), (19600, 21600), (2000, 21600), (2000, 10800)],
     [(4, 1), (2, 2), (16, 0), (17, 0)]),
    ("quadratics", CURVED, [],
     [(2000, 19000), (10800, 0), (19600, 19000), (10800, 14000), (2000, 19000)],
     [(4, 1), (3, 2), (16, 0), (17, 0)]),
    # A quarter of an elliptic ring: counter-clockwise outside, clockwise back inside.
    ("angle arcs", CURVED, [],
     [(2000, 10800), (10800, 10800), (L(8800), L(7000)), (T(180), T(90)), (10800, 10800), (L(4000), L(3000)),
      (T(90), T(180))],
     [(4, 1), (5, 1), (8, 1), (16, 0), (17, 0)]),
    ("box arcs", CURVED, [],
     [(2000, 10800), (2000, 2000), (19600, 19600), (2000, 10800), (10800, 19600),
      (6000, 6000), (15600, 15600), (10800, 15600), (6000, 10800)],
     [(4, 1), (9, 1), (11, 1), (16, 0), (17, 0)]),
    ("quadrants", CURVED, [],
     [(5800, 6800), (9800, 10800), (5800, 14800), (1800, 10800), (5800, 6800),
      (19800, 10800), (15800, 14800), (11800, 10800), (15800, 6800), (19800, 10800)],
     [(4, 1), (14, 4), (16, 0), (17, 0), (4, 1), (15, 4), (16, 0), (17, 0)]),
    ("sub-paths", EXACT, [],
     [(2000, 2000), (9000, 2000), (9000, 9000), (2000, 9000), (0, 0), (5, 5),
      (12000, 12000), (19600, 12000), (19600, 19600), (12000, 19600),
      (12000, 2000), (19600, 2000), (19600, 9000)],
     [(4, 1), (1, 3), (16, 0), (17, 0), (13, 1), (4, 1), (1, 3), (16, 0), (19, 0), (17, 0),
      (4, 1), (1, 2), (16, 0), (18, 0), (17, 0)]),
]


def print_table():
    out = [f"line_pixels {LINE_PIXELS}"]
    for name, straight, guides, words, segments in GEOMETRIES:
        out.append(f"shape {name.replace(' ', '_')} {straight}")
        out.append("adjust " + " ".join(str(a) for a in ADJUST))
        for op, p1, p2, p3, refs in guides:
            out.append(f"guide {op | refs} {p1} {p2} {p3}")
        for x, y in words:
            out.append(f"word {x & 0xFFFFFFFF} {y & 0xFFFFFFFF}")
        for kind, count in segments:
            out.append(f"segment {kind} {count}")
        out.append("done")
    print("\n".join(out))


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def reference(v):
    v = s16(v)
    if v & 0x400:
        return f"?f{v & 0xFF}"
    names = {1: "(logwidth/width)", 2: "(logheight/height)", 3: "pi", 11: "width", 12: "height",
             320: "left", 321: "top", 322: "right", 323: "bottom"}
    if v in names:
        return names[v]
    if 327 <= v <= 336:
        return f"${v - 327}"
    return str(v)


def formula(op, p1, p2, p3, refs):
    a = reference(p1) if refs & R1 else str(s16(p1))
    b = reference(p2) if refs & R2 else str(s16(p2))
    c = reference(p3) if refs & R3 else str(s16(p3))
    d = "(pi/180)"
    table = {
        0: f"{a}+{b}-{c}", 14: f"{a}+{b}-{c}",
        1: f"{a}*{b}" if not refs & R3 and (p3 & 0xFFFF) < 2 else f"{a}*{b}/{c}",
        2: f"({a}+{b})/2", 3: f"abs({a})", 4: f"min({a},{b})", 5: f"max({a},{b})",
        6: f"if({a},{b},{c})", 7: f"sqrt({a}*{a}+{b}*{b}+{c}*{c})", 8: f"atan2({b},{a})/{d}",
        9: f"{a}*sin({b}*{d})", 10: f"{a}*cos({b}*{d})", 11: f"{a}*cos(atan2({c},{b}))",
        12: f"{a}*sin(atan2({c},{b}))", 13: f"sqrt({a})", 15: f"{c}*sqrt(1-({a}/{b})*({a}/{b}))",
        16: f"{a}*tan({b})", 17: f"({a}+{b})/{c}", 18: f"atan2({b},{a})", 19: f"{a}*sin({b})",
        20: f"if({a}-{b},{a},if({b}-{c},{c},{b}))", 21: f"{a}*cos({b})", 22: f"{a}*tan({b}*{d})",
        23: f"{a}+{b}*65536-{c}*65536", 24: f"{a}*sin({b}/65536*{d})", 25: f"{a}*cos({b}/65536*{d})",
        128: f"sqrt({c}*{c}-{a}*{a})",
        129: f"10800+cos({c}*{d})*({a}-10800)+sin({c}*{d})*({b}-10800)",
        130: f"10800-sin({c}*{d})*({a}-10800)+cos({c}*{d})*({b}-10800)",
    }
    return table.get(op, "0")


class Odf:
    def __init__(self, guides):
        self.equations = [formula(*g) for g in guides]

    def extra(self, text):
        self.equations.append(text)
        return f"?f{len(self.equations) - 1}"

    def coordinate(self, word):
        upper, low = (word >> 16) & 0xFFFF, word & 0xFFFF
        shift = OFFSET * PER_PIXEL
        if upper == 0x8000:
            return f"?f{low}"
        if upper == 0x4000:
            return repr(low - shift)
        if upper == 0x2000:
            return repr((low / TWIPS_PER_PIXEL - OFFSET) * PER_PIXEL)
        if upper == 0xC000:
            return self.extra(f"?f{low}-{shift}")
        if upper == 0xA000:
            return self.extra(f"(?f{low}/{TWIPS_PER_PIXEL}-{OFFSET})*{PER_PIXEL}")
        return str(word - (1 << 32) if word & 0x80000000 else word)


def ray(cx, cy, rx, ry, degrees):
    a = math.radians(degrees)
    return cx + rx * math.cos(a), cy + ry * math.sin(a)


def fmt(p):
    return f"{p[0]!r} {p[1]!r}"


def path(odf, words, segments):
    """The ODF path of a segment list; constant vertices where curves need their values."""
    tokens = [(odf.coordinate(x), odf.coordinate(y)) for x, y in words]
    # The numbers of constant words: grid coordinates, lengths and the angles of arcs.
    values = [(x & 0xFFFF if x >> 16 else x, y & 0xFFFF if y >> 16 else y) for x, y in words]
    out = []
    s = 0
    for kind, n in segments:
        if kind == 1:
            out.append("L " + " ".join(f"{x} {y}" for x, y in tokens[s:s + n]))
            s += n
        elif kind == 2:
            out.append("C " + " ".join(f"{x} {y}" for x, y in tokens[s:s + 3 * n]))
            s += 3 * n
        elif kind == 3:
            out.append("Q " + " ".join(f"{x} {y}" for x, y in tokens[s:s + 2 * n]))
            s += 2 * n
        elif kind == 4:
            out.append("M " + " ".join(f"{x} {y}" for x, y in tokens[s:s + n]))
            s += n
        elif kind in (5, 6, 7, 8):
            for i in range(n):
                (cx, cy), (rx, ry), (a0, a1) = values[s + 3 * i:s + 3 * i + 3]
                start, end = ray(cx, cy, rx, ry, a0), ray(cx, cy, rx, ry, a1)
                command = "W" if kind >= 7 else "A"
                out.append(f"{command} {cx - rx} {cy - ry} {cx + rx} {cy + ry} {fmt(start)} {fmt(end)}")
            s += 3 * n
        elif kind in (9, 10, 11, 12):
            command = "W" if kind >= 11 else "A"
            out.append(command + " " + " ".join(f"{x} {y}" for x, y in tokens[s:s + 4 * n]))
            s += 4 * n
        elif kind == 13:
            s += 2 * n
        elif kind in (14, 15):
            q = values[s - 1]
            first_horizontal = kind == 14
            first_same = None
            for i in range(n):
                p = values[s + i]
                same = (p[0] - q[0] < 0) == (p[1] - q[1] < 0)
                if first_same is None:
                    first_same = same
                    horizontal = first_horizontal
                else:
                    horizontal = first_horizontal if same == first_same else not first_horizontal
                # ODF's own quarter ellipses, one command each so that they do not alternate:
                # X leaves the current point horizontally, Y vertically.
                out.append(f"{'X' if horizontal else 'Y'} {fmt(p)}")
                q = p
            s += n
        elif kind == 16:
            out.append("Z")
        elif kind == 17:
            out.append("N")
        elif kind == 18:
            out.append("F")
        elif kind == 19:
            out.append("S")
    return " ".join(out)


GRAPHIC_STYLES = f"""
  <style:style style:name="fill" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="solid" draw:fill-color="#000000" draw:shadow="hidden"/>
  </style:style>
  <style:style style:name="line" style:family="graphic">
   <style:graphic-properties draw:stroke="solid" svg:stroke-color="#000000" svg:stroke-width="{cm(LINE_PIXELS)}"
     draw:stroke-linejoin="miter" svg:stroke-linecap="butt" draw:fill="none" draw:shadow="hidden"/>
  </style:style>"""


def flat_odg(pages):
    bodies = []
    for style, equations, enhanced in pages:
        eq = "".join(f'<draw:equation draw:name="f{k}" draw:formula="{f}"/>' for k, f in enumerate(equations))
        bodies.append(f"""
   <draw:custom-shape draw:style-name="{style}" svg:x="{cm(OFFSET)}" svg:y="{cm(OFFSET)}" svg:width="{cm(BOX)}"
     svg:height="{cm(BOX)}">
    <draw:enhanced-geometry svg:viewBox="0 0 {GRID} {GRID}" draw:modifiers="{' '.join(map(str, ADJUST))}"
      draw:enhanced-path="{enhanced}">{eq}</draw:enhanced-geometry>
   </draw:custom-shape>""")
    return odg_render.flat_odg(SIZE, SIZE, GRAPHIC_STYLES, bodies)


def judge(masks_path):
    masks = numpy.fromfile(masks_path, dtype=numpy.uint8)
    pages = []
    for name, straight, guides, words, segments in GEOMETRIES:
        odf = Odf(guides)
        enhanced = path(odf, words, segments)
        pages.append(("fill", odf.equations, enhanced))
        pages.append(("line", odf.equations, enhanced))
    with tempfile.TemporaryDirectory() as work:
        images = odg_render.render(flat_odg(pages), work)
        if len(images) != len(pages):
            print(f"pages {len(images)} of {len(pages)}")
            return
        plane = SIZE * SIZE
        for i, (name, straight, *_rest) in enumerate(GEOMETRIES):
            ours_fill = masks[(2 * i) * plane:(2 * i + 1) * plane].reshape(SIZE, SIZE) / 255.0
            # The context strokes at its stroke gamma: a pixel's ink is its coverage squared
            # (fills are linear). The root gives the line's coverage back, so both masks say
            # how much of each pixel the stroke covers, as pdftoppm's do.
            ours_line = numpy.sqrt(masks[(2 * i + 1) * plane:(2 * i + 2) * plane].reshape(SIZE, SIZE) / 255.0)
            theirs_fill = (255 - images[2 * i][:SIZE, :SIZE]) / 255.0
            theirs_line = (255 - images[2 * i + 1][:SIZE, :SIZE]) / 255.0
            print(f"{name.replace(' ', '_')} {odg_render.iou(ours_fill, theirs_fill):.4f} {odg_render.iou(ours_line, theirs_line):.4f}")
            dump = os.environ.get("ODG_JUDGE_DUMP")
            if dump:
                for kind, ours, theirs in (("fill", ours_fill, theirs_fill), ("line", ours_line, theirs_line)):
                    odg_render.write_difference(os.path.join(dump, f"{name.replace(' ', '_')}_{kind}.pgm"), ours, theirs)


if __name__ == "__main__":
    if sys.argv[1] == "table":
        print_table()
    else:
        judge(sys.argv[2])
