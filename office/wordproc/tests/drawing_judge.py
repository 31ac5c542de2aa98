#!/usr/bin/env python3
"""Judges exported drawing objects with LibreOffice.

`drawing_judge.py CASES` reads the test's cases, one a line, lengths in pixels at 96 dpi:
    page WIDTH HEIGHT
    line NAME PNG STROKE X1 Y1 X2 Y2
    rect NAME PNG STYLE STROKE X Y W H            (STYLE fill, line or shadow:DX:DY:RRGGBB;
                                                   ellipse alike)
    polygon NAME PNG STYLE STROKE X1 Y1 X2 Y2 ... (closed; polyline: open)
    roundrect NAME PNG STYLE STROKE X Y W H ROUNDING   (percent of the half sides, at most 99)
    arc NAME PNG STYLE STROKE X Y W H QUADRANT         (the box bounds the quarter ellipse)
    pie NAME PNG STYLE STROKE X Y W H START END        (degrees anticlockwise from 3 o'clock)
    curve NAME PNG STYLE STROKE CLOSED X0 Y0 X1 Y1 ... (a cubic Bezier chain: 3n + 1 points)
    preset NAME PNG STYLE STROKE X Y W H TYPE [MODIFIERS...] [drawingml PRESET [square] [NAME=VALUE...]] [shaded]
    arrow NAME PNG STROKE X1 Y1 X2 Y2 KIND SIZE        (a line with that head at both ends)
    polyarrow NAME PNG STROKE KIND SIZE X1 Y1 X2 Y2 ... (an open polyline with the heads)
    arcarrow NAME PNG STROKE X Y W H QUADRANT KIND SIZE (a quarter arc, as `arc`, with the heads)
    dash NAME PNG STROKE X1 Y1 X2 Y2 STYLE             (a line of the pen's dash style 2 to 9)
    leader NAME PNG STROKE LEFT TOP W H A1 A2 A3 A4 [accent]  (a one-leader callout: box in
                                  twips, its leader's adjust values, its accent bar; --exact only)
where PNG is the page painter's picture of the exported page holding that object alone. It
writes each object from its geometry as LibreOffice's own shape (draw:line, draw:rect,
draw:ellipse, draw:polygon, draw:polyline, draw:custom-shape with the preset's type and
modifiers; rounded rectangles, arcs and curves as draw:path from their own geometry, pies as
ellipse sections), one page an object, renders them and prints NAME IOU per case: the fill masks'
IoU for filled objects, the stroke masks' for outlined ones. A preset with a `drawingml` part is
also written as that DrawingML preset (`a:prstGeom` with the adjust values as its `a:avLst`, the
same box, fill or line; with `square`, filled only, drawn in a square as wide as the box and its
rendering stretched to the box) into a PPTX (tests/pptx_render.py), rendered the same way, and its line
carries a second IoU against that rendering: NAME IOU DRAWINGML_IOU. A `shaded` preset (faces
drawn lighter or darker, by each renderer's own arithmetic on black) is judged by silhouettes:
a pixel of half ink or more counts whole, ours and theirs. Each dash case on a slant also gets a line
`exact NAME OURS THEIRS INK`: both renderings against the dashes' exact outline, and
LibreOffice's ink over the exact outline's.

A closed polygon whose name starts with `join_`, and an outlined pie narrower than a right
angle, also gets a line
    join NAME OURS_IOU THEIRS_IOU THEIRS_OWN_IOU
against the exact outline of its stroke: both renderings against the viewer's stroker's join
(a mitre cut at twice the half width), LibreOffice's also against its own (a mitre, bevelled
beyond its limit).

A line
    circulararrow NAME X Y W H INNER
gives the outlined binary circular arrow NAME at its default angles (the band's upper half,
the head at the right), and a line
    heart NAME X Y W H
the binary heart NAME, a line
    wave NAME X Y W H AMPLITUDE SHIFT
the binary wave NAME at its slot values, the line
    textoutline NAME OURS_IOU THEIRS_IOU
against the exact stroke or fill of the outline its definition draws in that box
(`circular_arrow_outline`, `heart_outline`, `wave_outline`).

A line
    inking NAME
asks for the line `inking NAME INKED EXACT`: LibreOffice's raster of that case against its page's
strokes (filled, its fills) as poppler inks them (`poppler_inked`) and against their exact outline.

`drawing_judge.py --exact CASES` judges the dash and leader cases alone against their exact
outline: a leader's is the stroke through its points rounded to whole device pixels.
"""
import math
import os
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../model/shapes/tests"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import binary_outlines  # noqa: E402
import exact_curves  # noqa: E402
import odg_render  # noqa: E402
import pdf_vectors  # noqa: E402
import pptx_render  # noqa: E402
from remembered import remembered  # noqa: E402
from odg_render import cm  # noqa: E402


# The dash styles: (dash, gap) pairs in multiples of the pen's width, as the viewer's pen makes
# them; every gap of a pattern is equal, so LibreOffice's two dot groups and one distance hold
# each.
DASHES = {2: [(1, 1)], 3: [(1, 1)], 4: [(4, 2)], 5: [(4, 2), (1, 2)], 6: [(8, 2)], 7: [(8, 2), (1, 2)],
          8: [(8, 2), (1, 2), (1, 2)], 9: [(8, 2), (1, 2), (1, 2)]}


def dash_styles(dashes):
    """The stroke-dash elements and the line styles of (dash style, stroke) pairs."""
    common, graphic = [], []
    for style, stroke in sorted(dashes):
        width = float(stroke)
        pairs = DASHES[style]
        first, rest = pairs[0], pairs[1:]
        dots2 = (f'draw:dots2="{len(rest)}" draw:dots2-length="{cm(rest[0][0] * width)}" ' if rest else "")
        common.append(f"""
  <draw:stroke-dash draw:name="dash{style}" draw:style="rect" draw:dots1="1"
    draw:dots1-length="{cm(first[0] * width)}" {dots2}draw:distance="{cm(first[1] * width)}"/>""")
        graphic.append(f"""
  <style:style style:name="dash{style}_{stroke}" style:family="graphic">
   <style:graphic-properties draw:stroke="dash" draw:stroke-dash="dash{style}" svg:stroke-color="#000000"
     svg:stroke-width="{cm(width)}" svg:stroke-linecap="butt" draw:fill="none" draw:shadow="hidden"/>
  </style:style>""")
    return "".join(common), "".join(graphic)


def style_name(style, stroke):
    if style.startswith("shadow"):
        return style.replace(":", "_").replace("-", "m").replace(".", "p")
    return "fill" if style == "fill" else f"line{stroke}"


def graphic_styles(strokes, shadows):
    out = ["""
  <style:style style:name="fill" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="solid" draw:fill-color="#000000" draw:shadow="hidden"/>
  </style:style>"""]
    # shadow:DX:DY:COLOUR, a filled shape with a shadow of the colour at (DX, DY) pixels.
    for shadow in sorted(shadows):
        _, dx, dy, colour = shadow.split(":")
        out.append(f"""
  <style:style style:name="{style_name(shadow, 0)}" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="solid" draw:fill-color="#000000" draw:shadow="visible"
     draw:shadow-offset-x="{cm(float(dx))}" draw:shadow-offset-y="{cm(float(dy))}" draw:shadow-color="#{colour}"
     draw:shadow-opacity="100%"/>
  </style:style>""")
    for stroke in sorted(strokes):
        out.append(f"""
  <style:style style:name="line{stroke}" style:family="graphic">
   <style:graphic-properties draw:stroke="solid" svg:stroke-color="#000000" svg:stroke-width="{cm(float(stroke))}"
     draw:stroke-linejoin="miter" svg:stroke-linecap="butt" draw:fill="none" draw:shadow="hidden"/>
  </style:style>""")
    return "".join(out)


def points_attribute(values):
    xs, ys = values[0::2], values[1::2]
    left, top = min(xs), min(ys)
    width, height = max(max(xs) - left, 1), max(max(ys) - top, 1)
    # The view box in hundredths of a pixel, so fractions survive.
    points = " ".join(f"{round((x - left) * 100)},{round((y - top) * 100)}" for x, y in zip(xs, ys))
    return (f'svg:x="{cm(left)}" svg:y="{cm(top)}" svg:width="{cm(width)}" svg:height="{cm(height)}" '
            f'svg:viewBox="0 0 {round(width * 100)} {round(height * 100)}" draw:points="{points}"')


def path_xml(name, d, left, top, width, height):
    """A draw:path of an SVG path in pixels, its view box in hundredths of a pixel; arc flags
    are written f0 and f1, so that they are not scaled."""
    def scaled(word):
        if word.startswith("f"):
            return word[1:]
        try:
            return str(round(float(word) * 100))
        except ValueError:
            return word
    d = " ".join(scaled(w) for w in d.replace(",", " ").split())
    return (f'<draw:path draw:style-name="{name}" svg:x="{cm(left)}" svg:y="{cm(top)}" svg:width="{cm(width)}" '
            f'svg:height="{cm(height)}" svg:viewBox="0 0 {round(width * 100)} {round(height * 100)}" svg:d="{d}"/>')


def round_rect_d(w, h, rounding):
    # The corner ellipse spans rounding percent of each half side.
    rx, ry = w * min(rounding, 99) / 400, h * min(rounding, 99) / 400
    return (f"M {rx} 0 L {w - rx} 0 A {rx} {ry} f0 f0 f1 {w} {ry} L {w} {h - ry} A {rx} {ry} f0 f0 f1 {w - rx} {h} "
            f"L {rx} {h} A {rx} {ry} f0 f0 f1 0 {h - ry} L 0 {ry} A {rx} {ry} f0 f0 f1 {rx} 0 Z")


def ellipse_point(cx, cy, rx, ry, degrees):
    a = math.radians(degrees)
    return cx + rx * math.cos(a), cy - ry * math.sin(a)


def arc_d(w, h, quadrant, closed):
    # Quadrant q runs from 90q to 90q + 90 degrees about the centre at the box's corner
    # opposite that quarter.
    cx, cy = {0: (0, h), 1: (w, h), 2: (w, 0), 3: (0, 0)}[quadrant]
    (x0, y0), (x1, y1) = (ellipse_point(cx, cy, w, h, 90 * quadrant + t) for t in (0, 90))
    d = f"M {x0} {y0} A {w} {h} f0 f0 f0 {x1} {y1}"
    return d + (f" L {cx} {cy} Z" if closed else "")


def curve_d(points, closed):
    xs, ys = points[0::2], points[1::2]
    words = [f"M {xs[0]} {ys[0]}"]
    for i in range(1, len(xs) - 2, 3):
        words.append(f"C {xs[i]} {ys[i]} {xs[i + 1]} {ys[i + 1]} {xs[i + 2]} {ys[i + 2]}")
    return " ".join(words) + (" Z" if closed else "")


def head_dimensions(kind, size, c):
    """Length, half width, the cut and the line's shortening of a head of kind 1 to 5 and size 1
    to 9 on a pen whose base length is c: the size's width class is (size - 1) / 3, its length
    class (size - 1) mod 3."""
    width_class, length_class = (size - 1) // 3, (size - 1) % 3
    half = (1, 1.5, 7 / 3)[width_class] * c
    if kind <= 3:
        length = (2, 3, 14 / 3)[length_class] * c
        cut = {1: length, 2: c, 3: (1, 2, 3)[length_class] * c}[kind]
        shortening = c if kind == 2 else cut - 1
    else:
        length = (1, 1.5, 7 / 3)[length_class] * c
        cut, shortening = length, 0
    return length, half, cut, shortening


def head_outline(kind, length, half, cut, c):
    """The head in its own frame: x from the tip back along the line, y across it."""
    if kind == 1:
        return [(0, 0), (length, -half), (length, half)]
    if kind == 2:
        return [(c + length, -half), (c, 0), (c + length, half)]
    if kind == 3:
        return [(0, 0), (length, -half), (cut, 0), (length, half)]
    if kind == 4:
        return [(-length, 0), (0, -half), (length, 0), (0, half)]
    return [(length * math.cos(t), half * math.sin(t)) for t in (i * math.pi / 64 for i in range(128))]


# The viewer's stroker limits a mitre to twice the half width; LibreOffice has no such
# attribute, so the open head's join is written as the polygon that stroker fills beyond a
# bevel, and its two strokes as a polyline with round caps and a bevel join.
MITER_LIMIT = 2
TWIPS_PER_PIXEL = 15  # at 96 dpi


def open_head_styles(strokes):
    return "".join(f"""
  <style:style style:name="open{stroke}" style:family="graphic">
   <style:graphic-properties draw:stroke="solid" svg:stroke-color="#000000" svg:stroke-width="{cm(float(stroke))}"
     draw:stroke-linejoin="bevel" svg:stroke-linecap="round" draw:fill="none" draw:shadow="hidden"/>
  </style:style>""" for stroke in sorted(strokes))


def outer_join(corner, previous, following, half, limit, clipped):
    """The convex polygon a join adds outside the two strokes' bands at `corner`, between the
    segments from `previous` and to `following`: a mitre while its tip lies within `limit`
    half widths of the corner; beyond that the mitre cut square to its bisector at that
    distance (`clipped`) or a bevel."""
    (cx, cy), (px, py), (fx, fy) = corner, previous, following
    l0, l1 = math.hypot(cx - px, cy - py), math.hypot(fx - cx, fy - cy)
    u0, u1 = ((cx - px) / l0, (cy - py) / l0), ((fx - cx) / l1, (fy - cy) / l1)
    turn = u0[0] * u1[1] - u0[1] * u1[0]
    side = -1 if turn > 0 else 1
    n0, n1 = (-u0[1] * side, u0[0] * side), (-u1[1] * side, u1[0] * side)
    corner1 = (cx + half * n0[0], cy + half * n0[1])
    corner2 = (cx + half * n1[0], cy + half * n1[1])
    sx, sy = n0[0] + n1[0], n0[1] + n1[1]
    squared = sx * sx + sy * sy
    if squared < 1e-12:
        # The outline turns straight back: the mitre's tip lies at infinity along the way in,
        # so the limited mitre is the band's end carried on to the cut, or nothing bevelled.
        if not clipped:
            return [corner, corner1, corner2]
        reach = half * limit
        return [corner1, (corner1[0] + u0[0] * reach, corner1[1] + u0[1] * reach),
                (corner2[0] + u0[0] * reach, corner2[1] + u0[1] * reach), corner2]
    miter = 2 * half / math.sqrt(squared)  # the tip's distance from the corner
    tip = (cx + 2 * half * sx / squared, cy + 2 * half * sy / squared)
    if miter <= half * limit:
        return [corner, corner1, tip, corner2]
    if not clipped:
        return [corner, corner1, corner2]
    bevel = half * math.sqrt(squared) / 2
    f = (half * limit - bevel) / (miter - bevel)
    cut = [(x + (tip[0] - x) * f, y + (tip[1] - y) * f) for x, y in (corner1, corner2)]
    return [corner, corner1, cut[0], cut[1], corner2]


def open_head_join(length, half, c, width):
    """The open head's mitre beyond its bevel, in the head's frame: the apex at (c, 0), its
    arms running back to (c + length, -half) and (c + length, half)."""
    return outer_join((c, 0), (c + length, -half), (c + length, half), width / 2, MITER_LIMIT, True)


def head_xml(stroke, kind, size, tip, aim):
    """One head of the kind and size at the tip, turned to run back towards the aim point."""
    c = float(stroke)
    length, half, cut, _ = head_dimensions(kind, size, c)
    (tx, ty), (ax, ay) = tip, aim
    d = math.hypot(ax - tx, ay - ty)
    ux, uy = (ax - tx) / d, (ay - ty) / d

    def placed(outline):
        return [v for hx, hy in outline for v in (tx + ux * hx - uy * hy, ty + uy * hx + ux * hy)]

    element = "polyline" if kind == 2 else "polygon"
    out = [f'<draw:{element} draw:style-name="{"open" + stroke if kind == 2 else "fill"}" '
           f'{points_attribute(placed(head_outline(kind, length, half, cut, c)))}/>']
    if kind == 2:
        out.append(f'<draw:polygon draw:style-name="fill" '
                   f'{points_attribute(placed(open_head_join(length, half, c, c)))}/>')
    return "".join(out)


def pulled_in(tip, toward, distance):
    (tx, ty), (bx, by) = tip, toward
    d = math.hypot(bx - tx, by - ty)
    return tx + (bx - tx) / d * distance, ty + (by - ty) / d * distance


def arrow_xml(stroke, values):
    x1, y1, x2, y2, kind, size = values
    return polyline_arrow_xml(stroke, [kind, size, x1, y1, x2, y2])


def polyline_arrow_xml(stroke, values):
    """An open polyline (a line: two points) with the head at both ends, each turned along its
    own end segment and the line shortened under it."""
    kind, size, points = int(values[0]), int(values[1]), list(zip(values[2::2], values[3::2]))
    shortening = head_dimensions(kind, size, float(stroke))[3]
    ends = [(points[0], points[1]), (points[-1], points[-2])]
    line = list(points)
    line[0], line[-1] = (pulled_in(tip, toward, shortening) for tip, toward in ends)
    element = "line" if len(line) == 2 else "polyline"
    if element == "line":
        (ax, ay), (bx, by) = line
        body = (f'<draw:line draw:style-name="line{stroke}" svg:x1="{cm(ax)}" svg:y1="{cm(ay)}" '
                f'svg:x2="{cm(bx)}" svg:y2="{cm(by)}"/>')
    else:
        body = f'<draw:polyline draw:style-name="line{stroke}" {points_attribute([v for p in line for v in p])}/>'
    return body + "".join(head_xml(stroke, kind, size, tip, toward) for tip, toward in ends)


def arc_arrow_xml(stroke, values):
    """A quarter arc (as `arc`) with the head at both ends: the stroke ends where the chord from
    the tip reaches the head's shortening, and the head is aimed at the point of the arc whose
    chord from the tip is the head's cut."""
    x, y, w, h, quadrant, kind, size = values
    quadrant, kind, size = int(quadrant), int(kind), int(size)
    _, _, cut, shortening = head_dimensions(kind, size, float(stroke))
    cx, cy = {0: (0, h), 1: (w, h), 2: (w, 0), 3: (0, 0)}[quadrant]

    def at(degrees):
        return ellipse_point(x + cx, y + cy, w, h, degrees)

    def along(end, other, chord):
        # The angle from `end` towards `other` at which the chord from end's point is `chord`.
        low, high = end, other
        for _ in range(60):
            middle = (low + high) / 2
            if math.dist(at(middle), at(end)) < chord:
                low = middle
            else:
                high = middle
        return (low + high) / 2

    first, last = 90.0 * quadrant, 90.0 * quadrant + 90
    start = along(first, last, shortening) if shortening > 0 else first
    end = along(last, first, shortening) if shortening > 0 else last
    steps = 256
    stroke_points = [v for i in range(steps + 1) for v in at(start + (end - start) * i / steps)]
    body = f'<draw:polyline draw:style-name="line{stroke}" {points_attribute(stroke_points)}/>'
    heads = [head_xml(stroke, kind, size, at(tip), at(along(tip, other, cut))) for tip, other in
             ((first, last), (last, first))]
    return body + "".join(heads)


def shape_xml(kind, style, stroke, values, extra):
    name = style_name(style, stroke)
    if kind == "arrow":
        return arrow_xml(stroke, values)
    if kind == "polyarrow":
        return polyline_arrow_xml(stroke, values)
    if kind == "arcarrow":
        return arc_arrow_xml(stroke, values)
    if kind == "dash":
        x1, y1, x2, y2, dash = values
        return (f'<draw:line draw:style-name="dash{int(dash)}_{stroke}" svg:x1="{cm(x1)}" svg:y1="{cm(y1)}" '
                f'svg:x2="{cm(x2)}" svg:y2="{cm(y2)}"/>')
    if kind == "curve":
        closed, points = values[0] != 0, values[1:]
        left, top = min(points[0::2]), min(points[1::2])
        width, height = max(points[0::2]) - left, max(points[1::2]) - top
        moved = [v - (left if i % 2 == 0 else top) for i, v in enumerate(points)]
        return path_xml(name, curve_d(moved, closed), left, top, width, height)
    if kind == "pie":
        # A section of the box's ellipse: a path's own bounds would be moved to the box's corner.
        x, y, w, h, start, end = values[:6]
        return (f'<draw:ellipse draw:style-name="{name}" svg:x="{cm(x)}" svg:y="{cm(y)}" svg:width="{cm(w)}" '
                f'svg:height="{cm(h)}" draw:kind="section" draw:start-angle="{start}" draw:end-angle="{end}"/>')
    if kind in ("roundrect", "arc"):
        x, y, w, h = values[:4]
        d = {"roundrect": lambda: round_rect_d(w, h, values[4]),
             "arc": lambda: arc_d(w, h, int(values[4]), style != "line")}[kind]()
        return path_xml(name, d, x, y, w, h)
    if kind == "line":
        x1, y1, x2, y2 = values
        return (f'<draw:line draw:style-name="{name}" svg:x1="{cm(x1)}" svg:y1="{cm(y1)}" svg:x2="{cm(x2)}" '
                f'svg:y2="{cm(y2)}"/>')
    if kind in ("polygon", "polyline"):
        return f'<draw:{kind} draw:style-name="{name}" {points_attribute(values)}/>'
    x, y, w, h = values[:4]
    box = f'svg:x="{cm(x)}" svg:y="{cm(y)}" svg:width="{cm(w)}" svg:height="{cm(h)}"'
    if kind in ("rect", "ellipse"):
        return f'<draw:{kind} draw:style-name="{name}" {box}/>'
    preset, modifiers = extra[0], " ".join(extra[1:])
    return (f'<draw:custom-shape draw:style-name="{name}" {box}><draw:enhanced-geometry '
            f'draw:type="{preset}" draw:modifiers="{modifiers}"/></draw:custom-shape>')


# A shaded preset's ink, on both sides alike: half black or more, as the difference pictures
# count it (LibreOffice's shaded faces of black lie at 0.6 to 0.8, ours stay black).
SHADED_INK = 0.5


def coverage(pixels):
    return (255 - pixels.astype(numpy.float64)) / 255.0


def drawingml_slide(style, stroke, values, extra):
    """The DrawingML part of a preset's words (after `drawingml`: the preset, `square` or not,
    then NAME=VALUE adjust values) as a slide's shape and, for a square one, the box (y, width,
    height) its rendering is stretched to; or None."""
    if "drawingml" not in extra:
        return None
    words = extra[extra.index("drawingml") + 1:]
    x, y, w, h = values[:4]
    guides = [tuple(word.split("=")) for word in words[1:] if "=" in word]
    stroke = None if style == "fill" else float(stroke)
    if "squarepath" in words:
        return pptx_render.shape(words[0], x, y, w, w, guides, stroke), None
    if "square" not in words:
        return pptx_render.shape(words[0], x, y, w, h, guides, stroke), None
    return pptx_render.shape(words[0], x, y, w, w, guides, stroke), (y, w, h)


def stretched_path(painted, y, side, height):
    """LibreOffice's stroked paths of a preset drawn in a square (top y, the side) with each
    point stretched to the height, as (points, closed) polylines: the preset's own geometry on
    the square grid scaled to the box, where its raster cannot be (a stretch thins the stroke)."""
    scale = height / side
    return [([(px, y + (py - y) * scale) for px, py in points], closed)
            for p in pdf_vectors.inked(painted) if p.stroked for points, closed in painted_polylines(p)]


def stretched_path_verdict(name, painted, whole, unrounded, stroke, ours, box):
    """`stretchedpath NAME OURS DISTANCE X Y BOUND UNROUNDED`: for an outlined preset whose
    DrawingML rendering is drawn in a square and stretched to the box, ours against the exact
    stroke (the viewer's pen: its width, butt ends, the mitre cut at twice the half width) of
    the path LibreOffice drew stretched so (`stretched_path`); the largest distance of that path
    from the engine's whole-pixel paths, where, and GEOMETRY_BOUND; the largest distance of the
    engine's unrounded paths from it. Or `stretchedpath NAME unread WHY`."""
    theirs_lines = stretched_path(painted, *box)
    if not theirs_lines:
        return f"stretchedpath {name} unread no stroke in LibreOffice's slide"
    every = [p for points, _ in theirs_lines for p in points]
    reach = float(stroke) * MITER_LIMIT + 2
    left, top = max(int(min(x for x, _ in every) - reach), 0), max(int(min(y for _, y in every) - reach), 0)
    right = min(int(max(x for x, _ in every) + reach), ours.shape[1])
    bottom = min(int(max(y for _, y in every) + reach), ours.shape[0])
    ys, xs = numpy.mgrid[top:bottom, left:right].astype(numpy.float64)
    exact = numpy.zeros(ours.shape)
    exact[top:bottom, left:right] = polylines_coverage(xs, ys, theirs_lines, float(stroke) / 2, MITER_LIMIT, True)
    distance, at_x, at_y = outline_distance(theirs_lines, recorded_outline(whole, False))
    off_path = outline_distance(recorded_outline(unrounded, False), theirs_lines)[0]
    # Away from the corners, where the joins of one path and of separate strokes part.
    every_y, every_x = numpy.mgrid[0:ours.shape[0], 0:ours.shape[1]].astype(numpy.float64)
    away = numpy.ones(ours.shape, dtype=bool)
    for cx, cy in turns(theirs_lines, CORNER_TURN):
        away &= numpy.hypot(every_x + 0.5 - cx, every_y + 0.5 - cy) > float(stroke)
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.stretchedpath.pgm"), ours, exact)
    return (f"stretchedpath {name} {odg_render.iou(ours, exact):.4f} {odg_render.iou(ours * away, exact * away):.4f} "
            f"{distance:.3f} {at_x:.1f} {at_y:.1f} {GEOMETRY_BOUND:.3f} {off_path:.3f}")


def stretched(pixels, y, side, height):
    """A rendering of a preset in a square (top y, the side) stretched to the height, each row's
    ink the exact area average of the square's rows it covers: the binary format's square grid
    scaled to the box, which LibreOffice does not do for a DrawingML preset (it evaluates the
    preset again in the scaled box). Only fills can be stretched so: a stroke would thin."""
    ink = 255.0 - pixels.astype(numpy.float64)
    rows = numpy.concatenate([numpy.zeros((1, ink.shape[1])), numpy.cumsum(ink, axis=0)])
    scale = side / height

    def integral(t):
        t = numpy.clip(t, 0, ink.shape[0])
        k = numpy.minimum(numpy.floor(t).astype(int), ink.shape[0] - 1)
        return rows[k] + (t - k)[:, None] * ink[k]

    j = numpy.arange(ink.shape[0], dtype=numpy.float64)
    top, bottom = y + (j - y) * scale, y + (j + 1 - y) * scale
    out = (integral(bottom) - integral(top)) / scale
    return numpy.clip(255.0 - out, 0, 255)


def judged(ours_pixels, theirs_pixels, style, shaded):
    """The coverage masks of ours and theirs over the part both pictures cover."""
    rows = min(ours_pixels.shape[0], theirs_pixels.shape[0])
    columns = min(ours_pixels.shape[1], theirs_pixels.shape[1])
    ours = coverage(ours_pixels[:rows, :columns])
    theirs = coverage(theirs_pixels[:rows, :columns])
    if shaded:
        return (ours >= SHADED_INK).astype(float), (theirs >= SHADED_INK).astype(float)
    if style == "line":
        # The context strokes at its stroke gamma (a pixel's ink is its coverage squared): the
        # root gives the stroke's coverage back, as poppler's is.
        ours = numpy.sqrt(ours)
    return ours, theirs


def render_both(width, height, document, slides, vectors=False):
    """The ODG's pages and the PPTX's slides (if any), each rendered in a folder of its own,
    both conversions at once; with `vectors`, also the paths LibreOffice drew on each page and
    slide, read from its PDFs (`pdf_vectors.read`)."""
    with tempfile.TemporaryDirectory() as odg_work, tempfile.TemporaryDirectory() as pptx_work:
        with ThreadPoolExecutor(max_workers=2) as pool:
            odg = pool.submit(odg_render.render, document, odg_work)
            pptx = pool.submit(pptx_render.render, width, height, slides, pptx_work) if slides else None
            images, slide_images = odg.result(), (pptx.result() if pptx else [])
        if not vectors:
            return images, slide_images, None, None
        drawn = pdf_vectors.read(os.path.join(odg_work, "shapes.pdf"))
        slides_drawn = pdf_vectors.read(os.path.join(pptx_work, "presets.pdf")) if slides else []
        return images, slide_images, drawn, slides_drawn


def main(cases_path):
    width = height = 0
    cases = []
    dash_lines = {}
    recorded = {}
    vector_cases = {}  # NAME: the reference it is held to (odg or drawingml), its recorded paths' words
    unrounded = {}
    wedges = {}
    texts = {}
    frames = {}
    boxes = {}
    text_outlines = {}
    square_paths = {}  # NAME: the box (y, width, height) its square DrawingML slide's path is stretched to
    reversals = set()  # outlines judged where they turn straight back
    scroll_curls = {}  # NAME: the horizontal scroll's thickness, for its far curl by the unit outline
    text_pieces = {}  # NAME: its text outline as the strokes the drawing context makes of it
    icons = {}
    bubbles = {}  # NAME: the box and the tip of a cloud callout, for the text's bubbles
    defined = {}  # NAME: its preset, box and the binary values both renderers were given
    inking = set()  # outlined cases whose LibreOffice raster is judged against poppler's inking
    seals = {}  # NAME: the box and the unit list's indices of the vertices given only by the list
    for line in open(cases_path, encoding="utf-8"):
        words = line.split()
        if not words:
            continue
        if words[0] == "page":
            width, height = float(words[1]), float(words[2])
            continue
        if words[0] == "pieces":
            recorded[words[1]] = parse_pieces(words[2:])
            continue
        if words[0] == "vectors":
            vector_cases[words[1]] = parse_vectors(words[2:])
            continue
        if words[0] == "unrounded":
            unrounded[words[1]] = words[2:]
            continue
        if words[0] == "inking":
            inking.add(words[1])
            continue
        if words[0] == "seal":
            seals[words[1]] = ([float(v) for v in words[2:6]], [int(v) for v in words[6:]])
            continue
        if words[0] == "circulararrow":
            text_outlines[words[1]] = circular_arrow_outline(*(float(v) for v in words[2:7]))
            continue
        if words[0] == "heart":
            text_outlines[words[1]] = heart_outline(*(float(v) for v in words[2:6]))
            continue
        if words[0] == "wave":
            text_outlines[words[1]] = wave_outline(*(float(v) for v in words[2:8]), *(int(v) for v in words[8:9]))
            text_pieces[words[1]] = wave_strokes(text_outlines[words[1]])
            continue
        if words[0] == "icon":
            icons[words[1]] = words[2:]
            continue
        if words[0] == "bubbles":
            bubbles[words[1]] = ([float(v) for v in words[2:8]], words[8:])
            continue
        if words[0] == "scrollcurl":
            scroll_curls[words[1]] = float(words[2])
            continue
        if words[0] == "reversal":
            reversals.add(words[1])
            continue
        kind, name, png = words[0], words[1], words[2]
        if kind in ("line", "arrow", "dash", "polyarrow", "arcarrow"):
            style, stroke, rest = "line", words[3], words[4:]
        else:
            style, stroke, rest = words[3], words[4], words[5:]
        count = {"line": 4, "rect": 4, "ellipse": 4, "preset": 4, "roundrect": 5, "arc": 5, "pie": 6,
                 "arrow": 6, "dash": 5, "arcarrow": 7}.get(
            kind, len(rest))
        if "wedge" in rest:
            at = rest.index("wedge")
            wedges[name] = [int(v) for v in rest[at + 1:at + 3]]
            rest = rest[:at] + rest[at + 3:]
        if "frame" in rest:
            at = rest.index("frame")
            frames[name] = int(rest[at + 1])
            rest = rest[:at] + rest[at + 2:]
        outline = None
        if "text" in rest:
            at = rest.index("text")
            n = int(rest[at + 2])
            outline = (rest[at + 1], [int(v) for v in rest[at + 3:at + 3 + n]])
            rest = rest[:at] + rest[at + 3 + n:]
        shaded = kind == "preset" and rest[-1] == "shaded"
        rest = rest[:-1] if shaded else rest
        values = [float(v) for v in rest[:count]]
        boxes[name] = values
        if outline:
            texts[name] = outline
        extra = rest[count:]
        if kind == "dash" and values[0] != values[2] and values[1] != values[3]:
            dash_lines[name] = values  # on a slant: level dashes lie on whole pixels
        odg_extra = extra[:extra.index("drawingml")] if "drawingml" in extra else extra
        if kind == "preset" and odg_extra[0] in binary_outlines.DEFINED:
            defined[name] = (odg_extra[0], values[:4], binary_outlines.adjusts(odg_extra[0], odg_extra[1:]))
        if kind == "preset" and "squarepath" in extra:
            square_paths[name] = (values[1], values[2], values[3])
        cases.append((name, png, style, join_corners(name, kind, style, values),
                      shape_xml(kind, style, stroke, values, odg_extra), stroke,
                      drawingml_slide(style, stroke, values, extra) if kind == "preset" else None, shaded))
        if style != "fill" and cases[-1][6] is not None and cases[-1][6][1] is not None:
            raise ValueError(f"{name}: a stretched square rendering thins the stroke")
    strokes = {case[5] for case in cases}
    shadows = {case[2] for case in cases if case[2].startswith("shadow")}
    dashes = {(int(float(words[-1])), words[3]) for words in (line.split() for line in open(cases_path, encoding="utf-8"))
              if words and words[0] == "dash"}
    common, dashed = dash_styles(dashes)
    document = odg_render.flat_odg(width, height, graphic_styles(strokes, shadows) + dashed + open_head_styles(strokes),
                                   [case[4] for case in cases], common)
    slides = [case[6][0] for case in cases if case[6] is not None]
    read = bool(vector_cases or recorded or texts or frames or square_paths or inking or any(case[3] for case in cases))
    images, slide_images, drawn, slides_drawn = render_both(width, height, document, slides, read)
    if len(images) != len(cases) or len(slide_images) != len(slides):
        print(f"pages {len(images)} of {len(cases)}, slides {len(slide_images)} of {len(slides)}")
        return
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    slide = iter(slide_images)
    slide_number = 0
    for page, ((name, png, style, corners, _xml, stroke, drawingml, shaded), theirs_pixels) in enumerate(zip(cases, images)):
        ours_pixels = numpy.asarray(Image.open(png).convert("L"))
        ours, theirs = judged(ours_pixels, theirs_pixels, style, shaded)
        verdict = f"{name} {odg_render.iou(ours, theirs):.4f}"
        vectors = None
        if name in vector_cases and vector_cases[name][0] == "odg":
            vectors = vector_verdicts(name, drawn[page], *vector_cases[name][1:], style, stroke, ours, theirs)
        reversal = (reversal_verdict(name, vector_cases[name][1], stroke, ours, theirs, declared_limit(drawn[page]))
                    if name in reversals and name in vector_cases else None)
        joins = join_verdicts(name, corners, stroke, ours, theirs, declared_limit(drawn[page])) if corners else None
        if name in recorded:
            joins = piece_verdicts(name, recorded[name], stroke, ours, theirs, declared_limit(drawn[page]))
        outline_verdict = None
        if name in text_outlines:
            outline_verdict = text_outline_verdict(name, style, stroke, ours, theirs, text_outlines[name],
                                                   text_pieces.get(name))
        if dump:
            odg_render.write_difference(os.path.join(dump, f"{name}.pgm"), ours, theirs)
        slide_pixels = None
        slide_limit = None
        stretched_verdict = None
        if drawingml is not None:
            slide_pixels = next(slide)
            if name in texts and style != "fill":
                slide_limit = declared_limit(slides_drawn[slide_number])
            if name in square_paths:
                # Its raster is not judged: only the path it drew, stretched.
                stretched_verdict = (stretched_path_verdict(name, slides_drawn[slide_number],
                                                            *vector_cases[name][1:], stroke, ours,
                                                            square_paths[name])
                                     if name in vector_cases else f"stretchedpath {name} unread no recorded paths")
                slide_number += 1
                slide_pixels = None
                drawingml = None
        if drawingml is not None:
            if drawingml[1] is not None:
                slide_pixels = stretched(slide_pixels, *drawingml[1])
            ours, theirs = judged(ours_pixels, slide_pixels, style, shaded)
            verdict += f" {odg_render.iou(ours, theirs):.4f}"
            if name in vector_cases and vector_cases[name][0] == "drawingml" and drawingml[1] is None:
                vectors = vector_verdicts(name, slides_drawn[slide_number], *vector_cases[name][1:], style, stroke,
                                          ours, theirs)
            slide_number += 1
            if dump:
                odg_render.write_difference(os.path.join(dump, f"{name}.drawingml.pgm"), ours, theirs)
        if name in wedges and slide_pixels is not None:
            # Before the case's own line: it decides which reference the case is held to.
            print(wedge_verdict(name, style, stroke, values, wedges[name], ours_pixels, slide_pixels))
        if name in frames:
            print(frame_verdict(name, stroke, boxes[name], frames[name], declared_limit(drawn[page]),
                                *judged(ours_pixels, theirs_pixels, style, shaded)))
            print(icon_place_verdict(name, stroke, boxes[name], frames[name],
                                     *judged(ours_pixels, theirs_pixels, style, shaded)))
        if name in bubbles:
            print(bubbles_verdict(name, stroke, bubbles[name][0][:4], *bubbles[name][0][4:], bubbles[name][1],
                                  *judged(ours_pixels, theirs_pixels, style, shaded)))
            print(cloud_body_verdict(name, stroke, bubbles[name][0][:4], *bubbles[name][0][4:], bubbles[name][1],
                                     *judged(ours_pixels, theirs_pixels, style, shaded), drawn[page],
                                     vector_cases[name][2] if name in vector_cases else None))
        if name in texts and slide_pixels is not None:
            print(text_verdict(name, style, stroke, boxes[name], texts[name], slide_pixels, shaded, slide_limit))
        print(verdict)
        if stretched_verdict:
            print(stretched_verdict)
        if name in dash_lines:
            print(exact_verdict(name, ours_pixels, theirs_pixels, stroke, dash_lines[name]))
        if joins:
            print(joins)
        if vectors:
            print(vectors)
        if reversal:
            print(reversal)
        if name in scroll_curls and name in vector_cases:
            print(scroll_curl_verdict(name, drawn[page], *vector_cases[name][1:], boxes[name][:4], scroll_curls[name],
                                      stroke))
        if name in seals and name in vector_cases:
            print(seal_verdict(name, drawn[page], vector_cases[name][2], *seals[name]))
        if name in inking:
            print(inking_verdict(name, drawn[page], style, judged(ours_pixels, theirs_pixels, style, shaded)[1]))
        if name in unrounded:
            print(unrounded_verdict(name, unrounded[name], ours_pixels, theirs_pixels, style, shaded))
        if name in icons:
            print(icon_verdict(name, icons[name], ours_pixels, theirs_pixels, style, shaded))
        if name in defined:
            print(defined_verdict(name, *defined[name], ours_pixels, theirs_pixels, style, stroke))
            if name in vector_cases and defined[name][0] in binary_outlines.RIBBONS:
                print(unit_path_verdict(name, *defined[name], drawn[page], vector_cases[name][2], style))

        if outline_verdict:
            print(outline_verdict)

def wedge_polygon(s1, s2, tie_down=False):
    """The binary wedge rectangle callout's 16 points in its 21600 grid, from the given tip by the
    tip test and the wedge equation: a tip inside the square gets no wedge, one outside is taken
    from the centre; top or bottom carries the wedge only when abs(dy) exceeds abs(dx) scaled (on
    the diagonal a side does), unless `tie_down` breaks that tie to the top or bottom."""
    if 0 <= s1 <= 21600 and 0 <= s2 <= 21600:
        s1, s2 = 10800, 0
    else:
        s1, s2 = s1 - 10800, s2 - 10800
    side = 21600

    def pick(a, b, c):
        return b if a > 0 else c

    x, y = 10800 + s1, 10800 + s2
    g8 = abs(s2) - abs(s1 * side // side)
    if tie_down and g8 == 0:
        g8 = 1
    near_x, far_x = side * pick(s1, 7, 2) // 12, side * pick(s1, 10, 5) // 12
    near_y, far_y = side * pick(s2, 7, 2) // 12, side * pick(s2, 10, 5) // 12
    top = (pick(g8, pick(s2, near_x, x), near_x), pick(g8, pick(s2, 0, y), 0))
    right = (pick(g8, side, pick(s1, x, side)), pick(g8, near_y, pick(s1, y, near_y)))
    bottom = (pick(g8, pick(s2, x, near_x), near_x), pick(g8, pick(s2, y, side), side))
    left = (pick(g8, 0, pick(s1, 0, x)), pick(g8, near_y, pick(s1, near_y, y)))
    return [(0, 0), (near_x, 0), top, (far_x, 0), (side, 0), (side, near_y), right, (side, far_y), (side, side),
            (far_x, side), bottom, (near_x, side), (0, side), (0, far_y), left, (0, near_y)]


def wedge_verdict(name, style, stroke, values, tip, ours_pixels, slide_pixels):
    """`wedge NAME OURS DRAWINGML DRAWINGML_TIED_DOWN`: the painted callout and LibreOffice's
    DrawingML rendering against the exact coverage of the text's binary outline through the
    engine's whole-pixel device points, and the rendering against that outline with a diagonal
    tip's tie broken to the top or bottom instead."""
    left, top, width, height = (round(v * TWIPS_PER_PIXEL) for v in values[:4])

    def exact(shape, tie_down):
        twips = [v for x, y in wedge_polygon(*tip, tie_down)
                 for v in (grid_to_twips(x, left, width), grid_to_twips(y, top, height))]
        points = device_outline(twips)
        if style == "fill":
            return exact_fill_coverage(shape, points)
        return exact_outline_coverage(shape, points, stroke, MITER_LIMIT, True)

    ours, theirs = judged(ours_pixels, slide_pixels, style, False)
    text, tied_down = exact(ours.shape, False), exact(ours.shape, True)
    return (f"wedge {name} {odg_render.iou(ours, text):.4f} {odg_render.iou(theirs, text):.4f} "
            f"{odg_render.iou(theirs, tied_down):.4f}")


def quadrant_corner(corner, before, after, radius, steps=16):
    """A corner rounded by a quadrant of `radius` grid units each way along its two sides, from
    the side towards `before` to the side towards `after`."""
    def toward(p):
        dx, dy = p[0] - corner[0], p[1] - corner[1]
        length = math.hypot(dx, dy)
        return corner[0] + dx / length * radius, corner[1] + dy / length * radius

    start, end = toward(before), toward(after)
    centre = (start[0] + end[0] - corner[0], start[1] + end[1] - corner[1])
    return [(centre[0] + (start[0] - centre[0]) * math.cos(t) + (end[0] - centre[0]) * math.sin(t),
             centre[1] + (start[1] - centre[1]) * math.cos(t) + (end[1] - centre[1]) * math.sin(t))
            for t in (math.pi / 2 * k / steps for k in range(steps + 1))]


def rounded_wedge_polygon(s1, s2, s3=3590):
    """The binary rounded wedge callout (square grid): the wedge equation's points on the sides
    and each of the four corners a quadrant of the corner value s3."""
    corners = wedge_polygon(s1, s2)
    out = []
    for i, p in enumerate(corners):
        if i % 4 == 0:
            out.extend(quadrant_corner(p, corners[i - 1], corners[(i + 1) % len(corners)], s3))
        else:
            out.append(p)
    return out


def text_outline(kind, args, left, top, width, height):
    """The binary outline the engine's text gives in full, in unrounded device pixels of the box
    (twips): (the filled figure, the stroked polylines as (points, closed))."""
    def at(x, y):
        return ((left + x * width / 21600) / TWIPS_PER_PIXEL, (top + y * height / 21600) / TWIPS_PER_PIXEL)

    box = [at(0, 0), at(21600, 0), at(21600, 21600), at(0, 21600)]
    if kind == "bevel":
        # The aspect locks hold the bevel to the shorter side on all four sides.
        inset = args[0] * 21599 / 21600 * min(width, height) / 21600 / TWIPS_PER_PIXEL
        (l, t), (r, _), (_, b), _ = box
        inner = [(l + inset, t + inset), (r - inset, t + inset), (r - inset, b - inset), (l + inset, b - inset)]
        frame = [box] + [[box[k], box[(k + 1) % 4], inner[(k + 1) % 4], inner[k]] for k in range(4)]
        return box, [(figure, True) for figure in frame]
    if kind == "callout2":
        # No border: the box is filled, the leader alone stroked.
        return box, [([at(args[k], args[k + 1]) for k in range(0, len(args), 2)], False)]
    if kind == "rwedge":
        figure = [at(x, y) for x, y in rounded_wedge_polygon(*args)]
        return figure, [(figure, True)]
    raise ValueError(f"no text outline {kind}")


def whole_polylines(polylines):
    """The polylines without repeated points, a closed one's last side kept."""
    return [ends_joined(points + points[:1]) if closed else (flattened("L", points), False)
            for points, closed in polylines]


def text_verdict(name, style, stroke, values, outline, theirs_pixels, shaded, limit):
    """`text NAME THEIRS`: LibreOffice's DrawingML rendering against the exact coverage of the
    binary outline the text gives in full, at the unrounded points LibreOffice draws through:
    whether its DrawingML preset is that outline. A stroke is compared away from the outline's
    sharp corners, where the join (the renderer's, not the outline's) sets the ink."""
    left, top, width, height = (round(v * TWIPS_PER_PIXEL) for v in values[:4])
    figure, polylines = text_outline(outline[0], outline[1], left, top, width, height)
    _, theirs = judged(theirs_pixels, theirs_pixels, style, shaded)
    if style == "fill":
        # Only the pixels about the figure are sampled: the rest has no share of it.
        left_px, top_px = (max(int(min(p[k] for p in figure)) - 1, 0) for k in (0, 1))
        right_px = min(int(max(x for x, _ in figure)) + 2, theirs.shape[1])
        bottom_px = min(int(max(y for _, y in figure)) + 2, theirs.shape[0])
        exact = numpy.zeros(theirs.shape)
        exact[top_px:bottom_px, left_px:right_px] = exact_fill_coverage(
            (bottom_px - top_px, right_px - left_px), [v for x, y in figure for v in (x - left_px, y - top_px)])
    else:
        ys, xs = numpy.mgrid[0:theirs.shape[0], 0:theirs.shape[1]].astype(numpy.float64)
        whole = whole_polylines(polylines)
        exact = polylines_coverage(xs, ys, whole, float(stroke) / 2, limit, False)
        away = numpy.ones(theirs.shape, dtype=bool)
        for cx, cy in sharp_corners(whole):
            away &= numpy.hypot(xs + 0.5 - cx, ys + 0.5 - cy) > 2 * float(stroke)
        theirs, exact = theirs * away, exact * away
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.text.pgm"), theirs, exact)
    return f"text {name} {odg_render.iou(theirs, exact):.4f}"


def frame_verdict(name, stroke, values, bevel, limit, ours, theirs):
    """`frame NAME OURS THEIRS_TEXT`: an action button's bevelled frame, the pixels within the
    bevel and the stroke's half width of the box's edge (the icon lies further in): the painted
    stroke against LibreOffice's there, and LibreOffice's against the exact stroke of the frame
    the text gives in full (unrounded points, its own join)."""
    left, top, width, height = (round(v * TWIPS_PER_PIXEL) for v in values[:4])
    _, polylines = text_outline("bevel", [bevel], left, top, width, height)
    inset = bevel * 21599 / 21600 * min(width, height) / 21600 / TWIPS_PER_PIXEL
    ys, xs = numpy.mgrid[0:ours.shape[0], 0:ours.shape[1]].astype(numpy.float64)
    l, t = left / TWIPS_PER_PIXEL, top / TWIPS_PER_PIXEL
    r, b = l + width / TWIPS_PER_PIXEL, t + height / TWIPS_PER_PIXEL
    reach = inset + float(stroke) / 2 + 1
    inner = (xs + 0.5 > l + reach) & (xs + 0.5 < r - reach) & (ys + 0.5 > t + reach) & (ys + 0.5 < b - reach)
    near = ~inner & (xs + 0.5 > l - reach) & (xs + 0.5 < r + reach) & (ys + 0.5 > t - reach) & (ys + 0.5 < b + reach)
    at = numpy.nonzero(near)
    exact = numpy.zeros(ours.shape)
    exact[at] = polylines_coverage(xs[at], ys[at], whole_polylines(polylines), float(stroke) / 2,
                                   limit, False, 4)
    return f"frame {name} {odg_render.iou(ours * near, theirs * near):.4f} {odg_render.iou(theirs * near, exact):.4f}"


def icon_face(values, bevel):
    """The face inside an action button's bevels by the text's frame guides, in device pixels:
    g0 = s1 x 21599 / 21600 of the shorter side (the aspect locks keep it so on all four sides),
    g1 = the geometry's right less g0, g2 = its bottom less g0; and the face's inner square, the
    square of its shorter side about the face's centre: (left, top, right, bottom) each."""
    left, top, width, height = (round(v * TWIPS_PER_PIXEL) for v in values[:4])
    inset = bevel * 21599 / 21600 * min(width, height) / 21600 / TWIPS_PER_PIXEL
    l, t = left / TWIPS_PER_PIXEL + inset, top / TWIPS_PER_PIXEL + inset
    r, b = (left + width) / TWIPS_PER_PIXEL - inset, (top + height) / TWIPS_PER_PIXEL - inset
    half = min(r - l, b - t) / 2
    cx, cy = (l + r) / 2, (t + b) / 2
    return (l, t, r, b), (cx - half, cy - half, cx + half, cy + half)


def icon_placement(ink, face, square, stroke):
    """An icon's ink (the pixels of the face further in than the frame's stroke) within the
    face's inner square grown by the half stroke and a pixel: the share inside it, and its
    extent's middle off the face's centre, over the square's side, across and down."""
    (l, t, r, b), (sl, st, sr, sb) = face, square
    reach = float(stroke) / 2 + 1
    ys, xs = numpy.mgrid[0:ink.shape[0], 0:ink.shape[1]].astype(numpy.float64)
    xs, ys = xs + 0.5, ys + 0.5
    icon = ink * ((xs > l + reach) & (xs < r - reach) & (ys > t + reach) & (ys < b - reach))
    inside = icon * ((xs > sl - reach) & (xs < sr + reach) & (ys > st - reach) & (ys < sb + reach))
    total = icon.sum()
    if total == 0:
        return 0.0, 1.0, 1.0
    at = numpy.nonzero(icon >= 0.5)
    side = sr - sl
    across = ((xs[at].min() - 0.5 + xs[at].max() + 0.5) / 2 - (l + r) / 2) / side
    down = ((ys[at].min() - 0.5 + ys[at].max() + 0.5) / 2 - (t + b) / 2) / side
    return inside.sum() / total, across, down


def icon_place_verdict(name, stroke, values, bevel, ours, theirs):
    """`iconplace NAME OURS_INSIDE OURS_ACROSS OURS_DOWN THEIRS_INSIDE THEIRS_ACROSS THEIRS_DOWN`:
    an action button's icon placed by the text's frame guides alone (the icon's own points are
    not in the text): each rendering's icon within the face's inner square, and its middle off
    the face's centre."""
    face, square = icon_face(values, bevel)
    words = [f"{v:.4f}" for pixels in (ours, theirs) for v in icon_placement(pixels, face, square, stroke)]
    return f"iconplace {name} " + " ".join(words)


# The binary cloud callout's thought bubbles by the text: in thousandths of the box along the ray
# from the centre to the tip (a1, a2), the big bubble r/3 + 315 from the centre and the middle one
# 2r/3 + 185 (r the tip's distance), the small one at the tip; their radii 1800, 1200 and 700
# of the 21600 grid, stretched to the box as the grid is.
CLOUD_BUBBLE_RADII = (1800, 1200, 700)


def cloud_bubbles(s1, s2, radii=CLOUD_BUBBLE_RADII):
    """The three bubbles' boxes in the 21600 grid, the big one first: (left, top, right, bottom)."""
    a1, a2 = s1 / 21.6, s2 / 21.6
    g, h = abs(a1 - 500), abs(a2 - 500)
    r = math.hypot(g, h)
    sx, sy = (-1 if a1 <= 500 else 1), (-1 if a2 <= 500 else 1)
    along = [((r - 810) / 3 + 585) / r, ((r - 810) * 2 / 3 + 725) / r, 1.0]
    boxes = []
    for f, radius in zip(along, radii):
        cx, cy = (500 + sx * g * f) * 21.6, (500 + sy * h * f) * 21.6
        boxes.append((cx - radius, cy - radius, cx + radius, cy + radius))
    return boxes


def bubbles_verdict(name, stroke, box, s1, s2, drawn, ours, theirs):
    """`bubbles NAME OURS THEIRS`: both renderings against the exact stroke (the viewer's stroker)
    of the text's three bubbles, ours through their boxes' whole device pixels (each corner in
    twips, then rounded as twips2DeviceX does), LibreOffice's unrounded, on the pixels about the
    bubbles alone (within the stroke's width of each) that the cloud's body, which the text does
    not give, leaves free: the body is the `drawn` paths (`|`-separated words as the drawing
    context was handed them) but the bubbles' ellipses."""
    x, y, w, h = (v * TWIPS_PER_PIXEL for v in box)
    grid = cloud_bubbles(s1, s2)
    unrounded = [(x / TWIPS_PER_PIXEL + l * box[2] / 21600, y / TWIPS_PER_PIXEL + t * box[3] / 21600,
                  x / TWIPS_PER_PIXEL + r * box[2] / 21600, y / TWIPS_PER_PIXEL + b * box[3] / 21600)
                 for l, t, r, b in grid]
    whole = [tuple(twips_to_device(grid_to_twips(g, origin, size))
                   for g, origin, size in zip(corners, (x, y, x, y), (w, h, w, h))) for corners in grid]
    ys, xs = numpy.mgrid[0:ours.shape[0], 0:ours.shape[1]].astype(numpy.float64)
    near = numpy.zeros(ours.shape, dtype=bool)
    reach = float(stroke)
    for l, t, r, b in unrounded:
        cx, cy, rx, ry = (l + r) / 2, (t + b) / 2, (r - l) / 2 + reach, (b - t) / 2 + reach
        near |= ((xs + 0.5 - cx) / rx) ** 2 + ((ys + 0.5 - cy) / ry) ** 2 <= 1
    body = [p for p in " ".join(drawn).split("|") if p.split() and p.split()[0] != "E"]
    near &= recorded_coverage(ours.shape, " | ".join(body).split(), stroke) == 0

    def exact(boxes, viewer):
        words = " | ".join("E " + " ".join(f"{v:.6f}" for v in b) for b in boxes).split()
        return recorded_coverage(ours.shape, words, stroke, viewer) * near

    text_whole, text_unrounded = exact(whole, True), exact(unrounded, False)
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.bubbles-ours.pgm"), ours * near, text_whole)
        odg_render.write_difference(os.path.join(dump, f"{name}.bubbles-theirs.pgm"), theirs * near, text_unrounded)
    return (f"bubbles {name} {odg_render.iou(ours * near, text_whole):.4f} "
            f"{odg_render.iou(theirs * near, text_unrounded):.4f}")

def cloud_body_verdict(name, stroke, box, s1, s2, drawn, ours, theirs, painted, unrounded_words):
    """`cloudbody NAME OURS WHOLE THEIRS PATH THEIR_PATH X Y`: both renderings against the exact
    stroke (the viewer's mitre, flat ends where the path object starts and ends) of the unit
    outline's closed body (binary_outlines.cloud_callout_paths), ours unrounded and through whole
    device pixels, LibreOffice's unrounded, on the pixels the inner lines leave free: farther than
    the stroke's width from the text's creases and bubbles and from ours's inner arcs and bubbles
    (the `drawn` paths after the first), whose number and places the two texts give apart. Then
    the geometry, where the rounding cannot blur it: the Hausdorff distance of the engine's
    unrounded body (its first recorded path) from the unit body, and the largest distance of a
    point of the unit body from the paths LibreOffice stroked (read from its PDF), and where (-1
    for either not read)."""
    stroke = float(stroke)
    x, y, w, h = (v * TWIPS_PER_PIXEL for v in box)
    whole = lambda g: (twips_to_device(grid_to_twips(g[0], x, w)), twips_to_device(grid_to_twips(g[1], y, h)))
    unrounded = binary_outlines.exactly(box)
    half = stroke / 2
    join = lambda corner, previous, following: outer_join(corner, previous, following, half, MITER_LIMIT, True)
    paths = binary_outlines.cloud_callout_paths()

    def lines(to_device, which):
        return [(exact_curves.without_repeats(binary_outlines.flattened(pieces, to_device)), closed)
                for pieces, closed, _, _ in which]

    reach = lambda c, p, f: outer_join(c, p, f, stroke, MITER_LIMIT, True)
    inner = exact_curves.stroke_coverage(ours.shape, lines(unrounded, paths[1:]), stroke, reach)
    ys, xs = numpy.mgrid[0:ours.shape[0], 0:ours.shape[1]].astype(numpy.float64)
    keep = inner == 0
    for l, t, r, b in cloud_bubbles(s1, s2):
        cx, cy = (unrounded(((l + r) / 2, (t + b) / 2)))
        rx, ry = (r - l) / 2 * box[2] / 21600 + stroke, (b - t) / 2 * box[3] / 21600 + stroke
        keep &= ((xs + 0.5 - cx) / rx) ** 2 + ((ys + 0.5 - cy) / ry) ** 2 > 1
    chunks = [p for p in " ".join(drawn).split("|") if p.split()]
    keep &= recorded_coverage(ours.shape, " | ".join(chunks[1:]).split(), 2 * stroke) == 0

    def exact(to_device):
        # The drawing context strokes the body as the one path object it is handed, from the first
        # arc's start round to it again, with flat ends there and no join.
        body = [(points + points[:1], False) for points, _ in lines(to_device, paths[:1])]
        return exact_curves.stroke_coverage(ours.shape, body, half, join) * keep

    engine, rounded = exact(unrounded), exact(whole)
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.cloudbody-ours.pgm"), ours * keep, rounded)
        odg_render.write_difference(os.path.join(dump, f"{name}.cloudbody-theirs.pgm"), theirs * keep, engine)
    body = lines(unrounded, paths[:1])
    first = next((chunk.split() for chunk in " ".join(unrounded_words or []).split("|") if chunk.split()), None)
    on_body = outline_distance(recorded_outline(first, False), body)[0] if first else -1.0
    stroked = [line for p in pdf_vectors.inked(painted) if p.stroked for line in painted_polylines(p)]
    off, at_x, at_y = -1.0, 0.0, 0.0
    if stroked:
        samples = polyline_samples(body, 0.1)
        distances = nearest_distances(samples, stroked)
        i = int(numpy.argmax(distances))
        off, at_x, at_y = float(distances[i]), float(samples[i, 0]), float(samples[i, 1])
    return (f"cloudbody {name} {odg_render.iou(ours * keep, engine):.4f} {odg_render.iou(ours * keep, rounded):.4f} "
            f"{odg_render.iou(theirs * keep, engine):.4f} {on_body:.3f} {off:.3f} {at_x:.1f} {at_y:.1f}")


def exact_verdict(name, ours_pixels, theirs_pixels, stroke, values):
    """`exact NAME OURS THEIRS INK`: both dashed lines against the dashes' exact outline, and
    LibreOffice's ink over the exact outline's, so that which of the two strays is measured."""
    ours, theirs = judged(ours_pixels, theirs_pixels, "line", False)
    x1, y1, x2, y2, style = values
    exact = exact_dash_coverage(ours.shape, x1, y1, x2, y2, stroke, int(style))
    return (f"exact {name} {odg_render.iou(ours, exact):.4f} {odg_render.iou(theirs, exact):.4f} "
            f"{theirs.sum() / exact.sum():.4f}")


def exact_dash_coverage(shape, x1, y1, x2, y2, stroke, style, samples=16):
    """Each pixel's share of the dashed line's exact outline: butt ends, the style's dashes and
    gaps from the start point on, sampled `samples` times each way within the line's box."""
    width = float(stroke)
    return exact_line_coverage(shape, x1, y1, x2, y2, width,
                               [length * width for pair in DASHES[style] for length in pair], samples)


def exact_line_coverage(shape, x1, y1, x2, y2, width, pattern=None, samples=16):
    """Each pixel's share of a butt-ended line's exact outline, dashed by the (dash, gap, ...)
    lengths of `pattern` from the start point on, or solid without one."""
    run = math.hypot(x2 - x1, y2 - y1)
    pattern = pattern or [run + 1, 0]
    period = sum(pattern)
    ux, uy = (x2 - x1) / run, (y2 - y1) / run
    out = numpy.zeros(shape)
    left, right = int(max(min(x1, x2) - width, 0)), int(min(max(x1, x2) + width + 1, shape[1]))
    top, bottom = int(max(min(y1, y2) - width, 0)), int(min(max(y1, y2) + width + 1, shape[0]))
    ys, xs = numpy.mgrid[top:bottom, left:right].astype(numpy.float64)
    starts = numpy.cumsum([0] + pattern[:-1])
    inked = numpy.zeros((bottom - top, right - left))
    for i in range(samples):
        for j in range(samples):
            px, py = xs + (j + 0.5) / samples - x1, ys + (i + 0.5) / samples - y1
            along, across = px * ux + py * uy, numpy.abs(py * ux - px * uy)
            phase = numpy.mod(along, period)
            on = numpy.zeros(along.shape, dtype=bool)
            for k in range(0, len(pattern), 2):
                on |= (phase >= starts[k]) & (phase < starts[k] + pattern[k])
            inked += on & (along >= 0) & (along <= run) & (across <= width / 2)
    out[top:bottom, left:right] = inked / samples ** 2
    return out


# The engine's arithmetic of a device point, in single precision where it computes so.
def engine_round(v):
    """Halves away from zero."""
    return int(v + 0.5) if v > 0 else -int(-v + 0.5)


def engine_mul_div(a, b, c):
    return engine_round(numpy.float32(numpy.float32(a * b) / numpy.float32(c)))


def twips_to_device(twips, zoom=100, dpi=96):
    """A whole device pixel: trunc(((x * 10) / 144000 + 5) / 10) of x = twips * dpi * zoom."""
    x = numpy.float32(twips * dpi * zoom)
    return int((numpy.float32(numpy.float32(x * 10) / 144000) + 5) / 10)


def grid_to_twips(g, origin, size):
    """A 21600-grid coordinate in page twips: the scale over the grid's 720/1270 twips, then the
    grid value scaled, truncated, and taken back by 720/1270."""
    scale = size / engine_mul_div(21600, 720, 1270)
    return engine_mul_div(math.trunc(g * scale), 720, 1270) + origin


def leader_points(left, top, width, height, adjusts):
    """A line callout's leader in whole device pixels: adjust slots 2k - 1 and 2k are its k-th
    point, x then y, in the box's 21600 grid; each point rounded to the pixel grid."""
    return [(twips_to_device(grid_to_twips(adjusts[k], left, width)),
             twips_to_device(grid_to_twips(adjusts[k + 1], top, height))) for k in range(0, len(adjusts), 2)]


def device_outline(twips):
    """A closed figure's (x, y, ...) twips points as the engine's device points: each rounded
    to a whole pixel, a point equal to the one before (or, last, to the first) left out."""
    points = []
    for x, y in zip(twips[0::2], twips[1::2]):
        p = (twips_to_device(x), twips_to_device(y))
        if not points or p != points[-1]:
            points.append(p)
    if len(points) > 1 and points[-1] == points[0]:
        points.pop()
    return [v for p in points for v in p]


def exact_fill_coverage(shape, points, samples=8):
    """Each pixel's share of a closed polygon's inside, by the even-odd rule. Only the pixels
    within a pixel of the polygon's box are sampled: a sample beyond it crosses no side, or
    every side its scanline crosses, and lies outside either way."""
    corners = list(zip(points[0::2], points[1::2]))
    out = numpy.zeros(shape)
    if not corners:
        return out
    left = int(max(math.floor(min(x for x, _ in corners)) - 1, 0))
    right = int(min(math.ceil(max(x for x, _ in corners)) + 1, shape[1]))
    top = int(max(math.floor(min(y for _, y in corners)) - 1, 0))
    bottom = int(min(math.ceil(max(y for _, y in corners)) + 1, shape[0]))
    if left >= right or top >= bottom:
        return out
    ys, xs = numpy.mgrid[top:bottom, left:right].astype(numpy.float64)
    inked = numpy.zeros(xs.shape)
    for i in range(samples):
        for j in range(samples):
            px, py = xs + (j + 0.5) / samples, ys + (i + 0.5) / samples
            inside = numpy.zeros(xs.shape, dtype=bool)
            for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
                if ay == by:
                    continue
                crosses = (ay > py) != (by > py)
                inside ^= crosses & (px < ax + (py - ay) * (bx - ax) / (by - ay))
            inked += inside
    out[top:bottom, left:right] = inked / samples ** 2
    return out


def exact_outline_coverage(shape, points, stroke, limit, clipped, samples=8, closed=True):
    """Each pixel's share of a polygon's stroke: every side's band of the stroke's width and,
    at every corner, the outer join of `outer_join`; open (not `closed`), butt ends at the
    first and last points and no side back to the first."""
    half = float(stroke) / 2
    corners = list(zip(points[0::2], points[1::2]))
    sides = list(zip(corners, corners[1:] + corners[:1]))[:len(corners) if closed else len(corners) - 1]
    reach = half * max(limit, 1) + 1
    left, top = int(max(min(x for x, _ in corners) - reach, 0)), int(max(min(y for _, y in corners) - reach, 0))
    right = int(min(max(x for x, _ in corners) + reach + 1, shape[1]))
    bottom = int(min(max(y for _, y in corners) + reach + 1, shape[0]))
    joins = [outer_join(c, corners[i - 1], corners[(i + 1) % len(corners)], half, limit, clipped)
             for i, c in enumerate(corners) if closed or 0 < i < len(corners) - 1]
    ys, xs = numpy.mgrid[top:bottom, left:right].astype(numpy.float64)
    out = numpy.zeros(shape)
    out[top:bottom, left:right] = band_coverage(xs, ys, sides, joins, half, samples)
    return out


@remembered(4096)
def band_coverage(xs, ys, sides, joins, half, samples):
    """Each pixel's share (the pixels whose top-left corners are xs, ys) of the bands `half`
    each side of the sides and of the convex joins, sampled `samples` times each way. Only the
    pixels some band's or join's box reaches are sampled."""
    boxes = [(min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half)
             for (ax, ay), (bx, by) in sides]
    boxes += [(min(x for x, _ in j), min(y for _, y in j), max(x for x, _ in j), max(y for _, y in j)) for j in joins]
    touched = numpy.flatnonzero(exact_curves.pixels_reached(xs.ravel(), ys.ravel(),
                                                            numpy.array(boxes, dtype=numpy.float64).reshape(-1, 4)))
    shares = numpy.zeros(xs.size)
    shares[touched] = sampled_band_coverage(xs.ravel()[touched], ys.ravel()[touched], sides, joins, half, samples)
    return shares.reshape(xs.shape)


def sampled_band_coverage(xs, ys, sides, joins, half, samples):
    """band_coverage of every pixel given."""
    offsets = [((j + 0.5) / samples, (i + 0.5) / samples) for i in range(samples) for j in range(samples)]
    # The samples go in batches, each batch's offsets stacked on a leading axis (a few million
    # points at most), so that the sides and joins are looped over once a batch.
    batch = max(1, (1 << 21) // max(xs.size, 1))
    inked = numpy.zeros(xs.shape)
    for first in range(0, len(offsets), batch):
        ox, oy = (numpy.array(v).reshape((-1,) + (1,) * xs.ndim) for v in zip(*offsets[first:first + batch]))
        px, py = xs + ox, ys + oy
        on = numpy.zeros(px.shape, dtype=bool)
        for (ax, ay), (bx, by) in sides:
            run = math.hypot(bx - ax, by - ay)
            ux, uy = (bx - ax) / run, (by - ay) / run
            rx, ry = px - ax, py - ay
            along, across = rx * ux + ry * uy, ry * ux - rx * uy
            on |= (along >= 0) & (along <= run) & (numpy.abs(across) <= half)
        if joins:
            # Only the samples no band covers are tried against the joins.
            rest = numpy.flatnonzero(~on)
            rest_x, rest_y = px.ravel()[rest], py.ravel()[rest]
            joined = numpy.zeros(rest.size, dtype=bool)
            for join in joins:
                joined |= exact_curves.inside_convex(rest_x, rest_y, join)
            on.ravel()[rest] = joined
        inked += on.sum(axis=0)
    return inked / samples ** 2


def declared_limit(painted):
    """The mitre limit (the mitre's length over the width) LibreOffice's content stream set for
    the page's black strokes, beyond which a mitre join is bevelled; 0 for a bevel join."""
    limits = {p.limit if p.join == 0 else 0 for p in pdf_vectors.inked(painted) if p.stroked}
    if len(limits) != 1 or 1 in {p.join for p in pdf_vectors.inked(painted) if p.stroked}:
        raise ValueError(f"LibreOffice's page strokes with mitre limits {limits} and joins other than mitre and bevel")
    return limits.pop()


def near_sharp_corners(shape, points, stroke):
    """The pixels within reach of any join at the corners sharper than a right angle, where
    the joins' definitions part; elsewhere both strokes are the same bands."""
    corners = list(zip(points[0::2], points[1::2]))
    reach = 4 * float(stroke)
    ys, xs = numpy.mgrid[0:shape[0], 0:shape[1]].astype(numpy.float64) + 0.5
    near = numpy.zeros(shape, dtype=bool)
    for i, (cx, cy) in enumerate(corners):
        (px, py), (fx, fy) = corners[i - 1], corners[(i + 1) % len(corners)]
        if (px - cx) * (fx - cx) + (py - cy) * (fy - cy) > 0:
            near |= numpy.hypot(xs - cx, ys - cy) <= reach
    return near


def join_corners(name, kind, style, values):
    """The corners whose joins are judged exactly: a `join_` polygon's, and an outlined pie's
    two radii and centre when the centre is sharper than a right angle (the arc lies beyond
    the centre's reach)."""
    if kind == "polygon" and name.startswith("join_"):
        return values
    if kind != "pie" or style != "line" or (values[5] - values[4]) % 360 >= 90:
        return None
    x, y, w, h, start, end = values[:6]
    cx, cy = x + w / 2, y + h / 2
    return [*ellipse_point(cx, cy, w / 2, h / 2, start), cx, cy, *ellipse_point(cx, cy, w / 2, h / 2, end)]


def join_verdicts(name, points, stroke, ours, theirs, limit):
    """A `join_` case against the exact outline of each join near its sharp corners: the
    painted stroke and LibreOffice's against the viewer's stroker's mitre (cut at
    MITER_LIMIT), LibreOffice's also against its own (a bevel beyond the `limit` its PDF
    declares)."""
    near = near_sharp_corners(ours.shape, points, stroke)
    ours, theirs = ours * near, theirs * near
    viewer = exact_outline_coverage(ours.shape, points, stroke, MITER_LIMIT, True) * near
    bevelled = exact_outline_coverage(theirs.shape, points, stroke, limit, False) * near
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.exact.pgm"), ours, viewer)
        odg_render.write_difference(os.path.join(dump, f"{name}.exact-theirs.pgm"), theirs, bevelled)
    return (f"join {name} {odg_render.iou(ours, viewer):.4f} {odg_render.iou(theirs, viewer):.4f} "
            f"{odg_render.iou(theirs, bevelled):.4f}")


def flattened(kind, points, steps=32):
    """A recorded piece's device points as the polyline its stroke follows: a Bezier run's
    cubics each in `steps` straight pieces, repeated points dropped."""
    if kind == "C":
        out = [points[0]]
        for i in range(0, len(points) - 3, 3):
            (x0, y0), (x1, y1), (x2, y2), (x3, y3) = points[i:i + 4]
            for k in range(1, steps + 1):
                t = k / steps
                a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
                out.append((a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3))
        points = out
    kept = [points[0]]
    for p in points[1:]:
        if math.hypot(p[0] - kept[-1][0], p[1] - kept[-1][1]) > 1e-9:
            kept.append(p)
    return kept


def parse_pieces(words):
    """`pieces NAME [PIECE]...`: the outline's recorded pieces in device pixels, each flattened
    by its curve's own definition (exact_curves.recorded_piece gives the words of each kind)."""
    return exact_curves.recorded_pieces(words)


def ends_joined(points):
    """The points without repeats, and whether they close: a last point on the first is dropped."""
    kept = flattened("L", points)
    closed = len(kept) > 2 and math.hypot(kept[0][0] - kept[-1][0], kept[0][1] - kept[-1][1]) < 1e-9
    return (kept[:-1] if closed else kept), closed


def sharp_corners(polylines):
    """The vertices whose turn is sharper than a right angle, along each outline taken whole."""
    sharp = []
    for points, closed in polylines:
        n = len(points)
        for i in range(0 if closed else 1, n if closed else n - 1):
            (cx, cy), (px, py), (fx, fy) = points[i], points[i - 1], points[(i + 1) % n]
            if (px - cx) * (fx - cx) + (py - cy) * (fy - cy) > 0:
                sharp.append((cx, cy))
    return sharp


# A vertex turning by more than this (radians) is a corner, where joins matter.
CORNER_TURN = math.radians(20)


def turns(polylines, least):
    """The vertices where the polylines' direction turns by more than `least` radians."""
    out = []
    for points, closed in polylines:
        n = len(points)
        for i in range(0 if closed else 1, n if closed else n - 1):
            (cx, cy), (px, py), (fx, fy) = points[i], points[i - 1], points[(i + 1) % n]
            a, b = math.atan2(cy - py, cx - px), math.atan2(fy - cy, fx - cx)
            if abs((b - a + math.pi) % (2 * math.pi) - math.pi) > least:
                out.append((cx, cy))
    return out


def polylines_coverage(xs, ys, polylines, half, limit, clipped, samples=8, tile=16):
    """Each pixel's (at xs, ys) share of the strokes of the polylines, each its own stroke:
    butt ends, the sides' bands and at each joint `outer_join`'s polygon. Pixels go in tiles,
    each against the bands and joins that reach it."""
    bands, joins = [], []
    for points, closed in polylines:
        n = len(points)
        bands.extend(list(zip(points, points[1:] + points[:1])) if closed else list(zip(points, points[1:])))
        for i in range(0 if closed else 1, n if closed else n - 1):
            joins.append(outer_join(points[i], points[i - 1], points[(i + 1) % n], half, limit, clipped))
    band_boxes = numpy.array([(min(a[0], b[0]) - half, max(a[0], b[0]) + half, min(a[1], b[1]) - half,
                                max(a[1], b[1]) + half) for a, b in bands]).reshape(-1, 4)
    join_boxes = numpy.array([(min(x for x, _ in j), max(x for x, _ in j), min(y for _, y in j), max(y for _, y in j))
                              for j in joins]).reshape(-1, 4)

    def reaching(boxes, l, r, t, b):
        return numpy.flatnonzero((boxes[:, 1] >= l) & (boxes[:, 0] <= r) & (boxes[:, 3] >= t) & (boxes[:, 2] <= b))

    out = numpy.zeros(xs.shape)
    tiles = (xs // tile).astype(numpy.int64) * 100000 + (ys // tile).astype(numpy.int64)
    # Each tile's pixels in their order in xs: a stable sort groups them.
    if not tiles.size:
        return out
    order = numpy.argsort(tiles, axis=None, kind="stable")
    keys = tiles.ravel()[order]
    starts = numpy.flatnonzero(numpy.concatenate(([True], keys[1:] != keys[:-1])))
    flat_x, flat_y, flat_out = xs.ravel(), ys.ravel(), out.reshape(-1)
    for first, last in zip(starts, numpy.append(starts[1:], keys.size)):
        at = order[first:last]
        tx, ty = flat_x[at], flat_y[at]
        l, r, t, b = tx.min(), tx.max() + 1, ty.min(), ty.max() + 1
        near_bands = [bands[k] for k in reaching(band_boxes, l, r, t, b)]
        near_joins = [joins[k] for k in reaching(join_boxes, l, r, t, b)]
        flat_out[at] = band_coverage(tx, ty, near_bands, near_joins, half, samples)
    return out


def piece_verdicts(name, pieces, stroke, ours, theirs, limit):
    """`corners NAME OURS THEIRS_OWN AWAY SHARP`: near the sharp corners of the outline the
    engine records, the painted stroke against the exact stroke of the recorded pieces, each its
    own stroke (the viewer's mitre cut at MITER_LIMIT, butt ends where a piece ends), and
    LibreOffice's against the same corners stroked as one outline (its mitre, a bevel beyond
    the `limit` its PDF declares); elsewhere ours against LibreOffice's; SHARP the corners' count."""
    half = float(stroke) / 2
    # LibreOffice strokes each subpath whole: pieces that continue one another are joined.
    whole, run = [], []
    for kind, closed, points in pieces:
        if run and math.hypot(points[0][0] - run[-1][0], points[0][1] - run[-1][1]) < 1e-9:
            run.extend(points[1:])
        else:
            if run:
                whole.append(run)
            run = list(points)
        if closed:
            run.append(run[0])
    whole.append(run)
    outlines = [ends_joined(points) for points in whole if points]
    corners = sharp_corners(outlines)
    ys, xs = numpy.mgrid[0:ours.shape[0], 0:ours.shape[1]].astype(numpy.float64)
    near = numpy.zeros(ours.shape, dtype=bool)
    for cx, cy in corners:
        near |= numpy.hypot(xs + 0.5 - cx, ys + 0.5 - cy) <= 4 * float(stroke)
    at = numpy.nonzero(near)
    viewer = numpy.zeros(ours.shape)
    bevelled = numpy.zeros(ours.shape)
    if corners:
        recorded = [(ends_joined(points)[0], True) if closed else (points, False) for _kind, closed, points in pieces]
        viewer[at] = polylines_coverage(xs[at], ys[at], recorded, half, MITER_LIMIT, True)
        bevelled[at] = polylines_coverage(xs[at], ys[at], outlines, half, limit, False)
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.exact.pgm"), ours * near, viewer)
        odg_render.write_difference(os.path.join(dump, f"{name}.exact-theirs.pgm"), theirs * near, bevelled)
    return (f"corners {name} {odg_render.iou(ours * near, viewer):.4f} {odg_render.iou(theirs * near, bevelled):.4f} "
            f"{odg_render.iou(ours * ~near, theirs * ~near):.4f} {len(corners)}")


# How far the engine's outline may lie from the unrounded one: each device point rounded to a
# whole pixel (half a pixel each way) from twips truncated from the shape's grid (a twip, a
# fifteenth of a pixel, each way), plus LibreOffice's own rounding to hundredths of a millimetre
# and the flattening of curves (a twentieth of a pixel in all).
GEOMETRY_BOUND = math.hypot(0.5 + 1 / 15, 0.5 + 1 / 15) + 0.05


def painted_polylines(painted):
    """A painted path's subpaths as (points, closed) polylines, repeated points dropped: closed
    only where the content stream closed the subpath (an open one that ends at its start has
    butt ends there)."""
    out = []
    for subpath in painted.subpaths:
        points = subpath.points()
        if subpath.closed:
            points = points + [points[0]]
        kept, closed = ends_joined(points)
        if len(kept) > 1:
            out.append((kept, closed and subpath.closed))
    return out


def sides_of(polylines):
    for points, closed in polylines:
        yield from zip(points, points[1:] + points[:1] if closed else points[1:])


def polyline_samples(polylines, step=0.1):
    """Points along the polylines' sides, at most `step` apart."""
    out = []
    for (ax, ay), (bx, by) in sides_of(polylines):
        n = max(1, math.ceil(math.hypot(bx - ax, by - ay) / step))
        t = numpy.arange(n + 1) / n
        out.append(numpy.stack([ax + (bx - ax) * t, ay + (by - ay) * t], axis=1))
    return numpy.concatenate(out)


def nearest_distances(points, polylines, run=16):
    """Each point's distance to the nearest point of the polylines. The sides go in runs of
    `run`; a run is measured only from the points that lie nearer its bounding box than to the
    nearest side so far (with a margin far above rounding, so that each distance is the one
    measuring every side gives)."""
    sides = list(sides_of(polylines))
    best = numpy.full(len(points), numpy.inf)
    xs, ys = points[:, 0], points[:, 1]
    for first in range(0, len(sides), run):
        group = sides[first:first + run]
        left, right = min(min(a[0], b[0]) for a, b in group), max(max(a[0], b[0]) for a, b in group)
        top, bottom = min(min(a[1], b[1]) for a, b in group), max(max(a[1], b[1]) for a, b in group)
        gap = numpy.hypot(numpy.maximum(numpy.maximum(left - xs, xs - right), 0),
                          numpy.maximum(numpy.maximum(top - ys, ys - bottom), 0))
        at = numpy.flatnonzero(gap <= best * (1 + 1e-9) + 1e-9)
        if not at.size:
            continue
        px, py, near = xs[at], ys[at], best[at]
        for (ax, ay), (bx, by) in group:
            dx, dy = bx - ax, by - ay
            length = dx * dx + dy * dy
            t = numpy.clip(((px - ax) * dx + (py - ay) * dy) / length, 0, 1) if length else 0
            near = numpy.minimum(near, numpy.hypot(px - ax - t * dx, py - ay - t * dy))
        best[at] = near
    return best


def outline_distance(first, second, step=0.1):
    """The largest distance from a point on either set of polylines to the nearest point of the
    other set (their Hausdorff distance), and the point where it is reached."""
    worst = (0.0, 0.0, 0.0)
    for a, b in ((first, second), (second, first)):
        points = polyline_samples(a, step)
        distances = nearest_distances(points, b)
        i = int(numpy.argmax(distances))
        if distances[i] > worst[0]:
            worst = (float(distances[i]), float(points[i, 0]), float(points[i, 1]))
    return worst


def mitre_ratio(corner, previous, following):
    """A join's mitre length over the stroke's width (PDF's measure of its mitre limit)."""
    (cx, cy), (px, py), (fx, fy) = corner, previous, following
    a, b = math.atan2(py - cy, px - cx), math.atan2(fy - cy, fx - cx)
    angle = abs((a - b + math.pi) % (2 * math.pi) - math.pi)
    return math.inf if angle < 1e-12 else 1 / math.sin(angle / 2)


def joins_beyond(polylines, limit):
    """How many joins of the polylines have a mitre longer than `limit` widths."""
    count = 0
    for points, closed in polylines:
        n = len(points)
        for i in range(0 if closed else 1, n if closed else n - 1):
            count += mitre_ratio(points[i], points[i - 1], points[(i + 1) % n]) > limit
    return count


def parse_vectors(words):
    """`vectors NAME REFERENCE whole WORDS unrounded WORDS` after the name: the reference the
    case is held to (odg or drawingml), and the words of the paths the drawing context was
    handed through the whole device points and through the unrounded ones (`recorded_coverage`)."""
    whole, unrounded = words.index("whole"), words.index("unrounded")
    return words[0], words[whole + 1:unrounded], words[unrounded + 1:]


def recorded_outline(words, filled):
    """Recorded paths as (points, closed) polylines: a stroke's pieces each its own, a fill's
    rings closed."""
    pieces = exact_curves.recorded_pieces(words)
    if not filled:
        return exact_curves.strokes(pieces)
    paths = " ".join(words).split("|")
    return [(ring, True) for path in paths if path.split()
            for ring in exact_curves.rings(exact_curves.recorded_pieces(path.split())) if len(ring) > 2]


def rounding_distance(whole, unrounded):
    """The largest difference of a value in the whole-pixel words from the same value in the
    unrounded ones (each coordinate on its own axis), or -1 when the two do not hold the same
    pieces: each device point is its unrounded point rounded, so no coordinate may move by more
    than half a pixel and the unrounded words' own step."""
    if len(whole) != len(unrounded):
        return -1.0
    largest = 0.0
    for w, u in zip(whole, unrounded):
        try:
            largest = max(largest, abs(float(w) - float(u)))
        except ValueError:
            if w != u:
                return -1.0
    return largest


def stroke_reach(shape, lines, width, limit):
    """The pixels (left, top, right, bottom) a stroke of the polylines can reach: half the
    width times the mitre limit past every point, and two pixels more."""
    every = [p for points, _ in lines for p in points]
    reach = width / 2 * max(limit, 1) + 2
    left, top = max(int(min(x for x, _ in every) - reach), 0), max(int(min(y for _, y in every) - reach), 0)
    right = min(int(max(x for x, _ in every) + reach), shape[1])
    bottom = min(int(max(y for _, y in every) + reach), shape[0])
    return left, top, right, bottom


def painted_stroke_coverage(shape, lines, width, join, limit):
    """Each pixel's share of the exact stroke of a PDF's polylines with its width, join and
    limit: a PDF joins every vertex of its flattened curves too; a bevel join is a mitre whose
    every tip lies beyond the limit."""
    out = numpy.zeros(shape)
    left, top, right, bottom = stroke_reach(shape, lines, width, limit)
    ys, xs = numpy.mgrid[top:bottom, left:right].astype(numpy.float64)
    out[top:bottom, left:right] = polylines_coverage(xs, ys, lines, width / 2, limit if join == 0 else 0, False)
    return out


# How poppler's pdftoppm inks a path (poppler_inking_check.py shows each rule on a PDF written by
# hand): a stroke whose every piece is level or upright has its edges moved to the nearest whole
# pixel and inked whole; any other stroke, and a fill with a slanted piece, is sampled in cells of
# a quarter pixel, a cell inked when the path reaches into it at all, and the pixel inked by the
# share of its inked cells raised to the power 1.5.
POPPLER_CELLS = 4
POPPLER_GAMMA = 1.5


def level_or_upright(painted):
    """Whether every piece of every subpath (the closing one too) is a level or upright line."""
    for subpath in painted.subpaths:
        last = subpath.start
        for kind, points in subpath.segments:
            if kind != "L" or (points[0][0] != last[0] and points[0][1] != last[1]):
                return False
            last = points[0]
        if subpath.closed and last[0] != subpath.start[0] and last[1] != subpath.start[1]:
            return False
    return True


def snapped_stroke(shape, painted):
    """A level-or-upright path's stroke with each piece's band edges at the nearest whole pixel,
    inked whole: a piece's band runs half the width past an end joined to the next piece (a
    right-angled mitre's square corner) and stops at a butt end."""
    out = numpy.zeros(shape)
    half = painted.width / 2
    for points, closed in painted_polylines(painted):
        pieces = list(zip(points, points[1:] + points[:1])) if closed else list(zip(points, points[1:]))
        for i, (a, b) in enumerate(pieces):
            past_a = half if closed or i > 0 else 0
            past_b = half if closed or i < len(pieces) - 1 else 0
            level = a[1] == b[1]
            along = 0 if level else 1
            (lo, past_lo), (hi, past_hi) = sorted(((a[along], past_a), (b[along], past_b)))
            ends = (lo - past_lo, hi + past_hi)
            sides = (a[1 - along] - half, a[1 - along] + half)
            x0, x1 = ends if level else sides
            y0, y1 = sides if level else ends
            x0, x1, y0, y1 = (max(int(math.floor(v + 0.5)), 0) for v in (x0, x1, y0, y1))
            out[y0:y1, x0:x1] = 1
    return out


def reached_cells(shape, box, inside):
    """Each pixel of `box` (left, top, right, bottom) inked as poppler samples it: a quarter-pixel
    cell inked when one of its nine points (its corners, its edges' middles, its middle) is
    `inside(xs, ys)`, the pixel by the share of its inked cells raised to POPPLER_GAMMA."""
    left, top, right, bottom = box
    step = 2 * POPPLER_CELLS
    ys, xs = numpy.mgrid[0:(bottom - top) * step + 1, 0:(right - left) * step + 1].astype(numpy.float64)
    points = inside(left + xs / step, top + ys / step)
    cells = numpy.zeros(((bottom - top) * POPPLER_CELLS, (right - left) * POPPLER_CELLS), dtype=bool)
    for dy in range(3):
        for dx in range(3):
            cells |= points[dy:dy + 2 * cells.shape[0]:2, dx:dx + 2 * cells.shape[1]:2]
    shares = cells.reshape(bottom - top, POPPLER_CELLS, right - left, POPPLER_CELLS).sum(axis=(1, 3))
    out = numpy.zeros(shape)
    out[top:bottom, left:right] = (shares / POPPLER_CELLS ** 2) ** POPPLER_GAMMA
    return out


def reached_stroke(shape, painted):
    """Any other stroke as poppler samples it (`reached_cells` of its exact stroke)."""
    lines = painted_polylines(painted)
    limit = painted.limit if painted.join == 0 else 0
    box = stroke_reach(shape, lines, painted.width, painted.limit)
    # One sample a pixel, at the middle of the pixel whose corner is half a pixel back: the point.
    return reached_cells(shape, box, lambda xs, ys: polylines_coverage(xs - 0.5, ys - 0.5, lines, painted.width / 2,
                                                                       limit, False, samples=1) > 0)


def reached_fill(shape, painted):
    """An even-odd fill as poppler samples it (`reached_cells` of its exact inside)."""
    rings = [points for points, _ in painted_polylines(painted)]

    def inside(xs, ys):
        on = numpy.zeros(xs.shape, dtype=bool)
        for ring in rings:
            for (ax, ay), (bx, by) in zip(ring, ring[1:] + ring[:1]):
                if ay != by:
                    on ^= ((ay > ys) != (by > ys)) & (xs < ax + (ys - ay) * (bx - ax) / (by - ay))
        return on

    return reached_cells(shape, stroke_reach(shape, [(r, True) for r in rings], 0, 1), inside)


def poppler_inked(shape, painted, filled=False):
    """A page's black strokes (`snapped_stroke` or `reached_stroke`), or with `filled` its black
    even-odd fills with a slanted piece (`reached_fill`), as poppler inks them."""
    out = numpy.zeros(shape)
    for p in pdf_vectors.inked(painted):
        if filled and p.filled:
            out = numpy.maximum(out, reached_fill(shape, p))
        elif not filled and p.stroked:
            out = numpy.maximum(out, snapped_stroke(shape, p) if level_or_upright(p) else reached_stroke(shape, p))
    return out


def inking_verdict(name, painted, style, theirs):
    """`inking NAME INKED EXACT`: LibreOffice's raster of a case against its page's strokes, or
    for a filled case its fills (read from its PDF), as poppler inks them, and against their
    exact stroke or fill; or `inking NAME unread WHY`."""
    filled = style != "line"
    paths = [p for p in pdf_vectors.inked(painted) if (p.filled if filled else p.stroked)]
    if filled and (not paths or any(p.stroked or not p.even_odd or level_or_upright(p) for p in paths)):
        return f"inking {name} unread fills other than black even-odd ones with a slanted piece"
    if not filled and (not paths or any(p.filled or p.join == 1 or p.cap != 0 or p.dash[0] for p in paths)):
        return f"inking {name} unread strokes other than black butt-ended mitred or bevelled lines"
    if filled:
        exact = exact_curves.fill_coverage(theirs.shape, [points for p in paths for points, _ in painted_polylines(p)])
    else:
        exact = numpy.zeros(theirs.shape)
        for p in paths:
            exact = numpy.maximum(exact, painted_stroke_coverage(theirs.shape, painted_polylines(p), p.width, p.join,
                                                                 p.limit))
    inked = poppler_inked(theirs.shape, painted, filled)
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.inking.pgm"), theirs, inked)
    return f"inking {name} {odg_render.iou(theirs, inked):.4f} {odg_render.iou(theirs, exact):.4f}"


def vector_verdicts(name, painted, whole, unrounded, style, stroke, ours, theirs):
    """`vectors NAME OURS THEIRS OURS_OTHER THEIRS_OTHER GEOMETRIES DISTANCE X Y BOUND UNROUNDED
    WIDTH LIMIT BEYOND ROUNDED`, for a case with LibreOffice's drawn paths (`painted`, read from its PDF)
    and the paths the engine handed the drawing context (the words of `whole`, in whole device
    pixels, and of `unrounded`): ours against the exact stroke (or fill) of its paths by the
    viewer's rules, LibreOffice's against the exact stroke (or fill) of its own path with the
    width, join and mitre limit its content stream set, each raster against the other's exact
    outline, and the two exact outlines against each other; the two outlines' largest distance,
    where it is reached and GEOMETRY_BOUND; the largest distance of the unrounded paths from
    LibreOffice's; for strokes the width and limit LibreOffice wrote (0 for a bevel join) and
    how many of its joins run beyond the viewer's limit, where the two joins part; the largest
    move of a device point from its unrounded point (`rounding_distance`). Or `vectors NAME
    unread WHY`."""
    filled = style != "line"
    inked = [p for p in pdf_vectors.inked(painted) if (p.filled if filled else p.stroked)]
    if not inked:
        return f"vectors {name} unread no {'fill' if filled else 'stroke'} in LibreOffice's page"
    settings = {(p.width, p.join, p.limit, p.cap, p.dash, p.even_odd) for p in inked}
    if len(settings) > 1:
        return f"vectors {name} unread paths painted with {len(settings)} settings"
    width, join, limit, cap, dash, even_odd = settings.pop()
    theirs_lines = [line for p in inked for line in painted_polylines(p)]
    if filled and not even_odd:
        return f"vectors {name} unread a non-zero fill"
    if not filled and (join == 1 or dash[0] or (cap != 0 and any(not closed for _, closed in theirs_lines))):
        return f"vectors {name} unread round joins, caps other than butt or dashes"
    ours_lines = recorded_outline(whole, filled)
    distance, at_x, at_y = outline_distance(theirs_lines, ours_lines)
    off_path = outline_distance(recorded_outline(unrounded, filled), theirs_lines)[0]
    ours_exact = recorded_coverage(ours.shape, whole, "fill" if filled else stroke)
    if filled:
        theirs_exact = exact_curves.fill_coverage(ours.shape, [points for points, _ in theirs_lines])
    else:
        theirs_exact = painted_stroke_coverage(ours.shape, theirs_lines, width, join, limit)
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.vectors-ours.pgm"), ours, ours_exact)
        odg_render.write_difference(os.path.join(dump, f"{name}.vectors-theirs.pgm"), theirs, theirs_exact)
    beyond = 0 if filled else joins_beyond(theirs_lines, MITER_LIMIT)
    ious = (odg_render.iou(a, b) for a, b in ((ours, ours_exact), (theirs, theirs_exact), (ours, theirs_exact),
                                              (theirs, ours_exact), (ours_exact, theirs_exact)))
    return (f"vectors {name} {' '.join(f'{v:.4f}' for v in ious)} {distance:.3f} {at_x:.1f} {at_y:.1f} "
            f"{GEOMETRY_BOUND:.3f} {off_path:.3f} {width if not filled else 0:.4f} "
            f"{(limit if join == 0 else 0) if not filled else 0:.4f} {beyond} "
            f"{rounding_distance(whole, unrounded):.4f}")


def scroll_curl_verdict(name, painted, whole, unrounded, box, thickness, stroke):
    """`scrollcurl NAME WHOLE UNROUNDED THEIRS X Y AWAY AWAY_UNROUNDED` for the outlined horizontal
    scroll: the curl of its far roll as its unit outline draws it (`binary_outlines.scroll_far_curl`),
    sampled, and the largest distance of its points from the engine's whole-pixel paths, from its
    unrounded ones and from the path LibreOffice drew (read from its PDF), and the point of the
    curl where the last is reached; then, beyond a stroke's width of that curl, the largest
    distance between LibreOffice's path and the engine's whole-pixel paths either way, and of
    LibreOffice's path from the engine's unrounded ones, so that the two part at the curl alone."""
    curl = polyline_samples([(binary_outlines.scroll_far_curl(*box, thickness), False)])
    theirs = [line for p in pdf_vectors.inked(painted) if p.stroked for line in painted_polylines(p)]
    if not theirs:
        return f"scrollcurl {name} unread no stroke in LibreOffice's page"
    ours, loose = recorded_outline(whole, False), recorded_outline(unrounded, False)
    far = [nearest_distances(curl, lines) for lines in (ours, loose, theirs)]
    at = int(numpy.argmax(far[2]))

    def away_from_curl(lines):
        points = polyline_samples(lines)
        return points[nearest_distances(points, [([tuple(q) for q in curl], False)]) > float(stroke)]

    away = max(nearest_distances(away_from_curl(theirs), ours).max(),
               nearest_distances(away_from_curl(ours), theirs).max())
    away_unrounded = nearest_distances(away_from_curl(theirs), loose).max()
    return (f"scrollcurl {name} {far[0].max():.3f} {far[1].max():.3f} {far[2].max():.3f} "
            f"{curl[at, 0]:.1f} {curl[at, 1]:.1f} {away:.3f} {away_unrounded:.3f}")


def reversal_verdict(name, whole, stroke, ours, theirs, limit):
    """`reversal NAME COUNT OURS THEIRS OUTSIDE` for a stroked outline that turns straight back
    (a join whose mitre runs beyond every limit): COUNT such joins of the engine's whole-pixel
    paths; where the viewer's join (the mitre cut at twice the half width) inks and the join
    LibreOffice's PDF declares (a mitre up to `limit` widths, else a bevel, which at a straight
    reversal ends the band at the vertex) does not, each raster's mean ink (ours, theirs); and
    the two rasters' IoU everywhere else."""
    lines = recorded_outline(whole, False)
    count = sum(1 for points, closed in lines
                for i in range(0 if closed else 1, len(points) if closed else len(points) - 1)
                if mitre_ratio(points[i], points[i - 1], points[(i + 1) % len(points)]) == math.inf)
    ys, xs = numpy.mgrid[0:ours.shape[0], 0:ours.shape[1]].astype(numpy.float64)
    half = float(stroke) / 2
    viewer = polylines_coverage(xs, ys, lines, half, MITER_LIMIT, True)
    declared = polylines_coverage(xs, ys, lines, half, limit, False)
    parted = viewer - declared > 0.5
    if not parted.any():
        return f"reversal {name} {count} 0 0 0"
    kept = ~parted
    return (f"reversal {name} {count} {ours[parted].mean():.4f} {theirs[parted].mean():.4f} "
            f"{odg_render.iou(ours * kept, theirs * kept):.4f}")


def circular_arrow_outline(left, top, width, height, inner, start=180.0, sweep=180.0, step=2.0):
    """The binary circular arrow's closed outline in the box, in device pixels: in the unit
    square stretched to the box, the band runs clockwise on the screen from `start` over
    `sweep` degrees (east 0, y down) between the square's circle and the circle of radius
    INNER / 21600 (h); the outer edge from the band's end back to its start, the inner edge
    out again, then the head at the end: its inner corner at h - 1/8 from the centre, its tip
    from the corners' middle 3/8 - h/2 on along the way the band runs, its outer corner at
    5/8. The edges are flattened into chords of about `step` pixels."""
    h = inner / 21600

    def at(radius, degrees, along=0.0):
        a = math.radians(degrees)
        u = 0.5 + radius * math.cos(a) - along * math.sin(a)
        v = 0.5 + radius * math.sin(a) + along * math.cos(a)
        return left + u * width, top + v * height

    def edge(radius, first, last):
        chords = max(int(math.ceil(math.radians(abs(last - first)) * radius * max(width, height) / step)), 1)
        return [at(radius, first + (last - first) * k / chords) for k in range(chords + 1)]

    end = start + sweep
    outline = edge(0.5, end, start) + edge(h, start, end)
    outline += [at(h - 0.125, end), at((0.625 + h - 0.125) / 2, end, 0.375 - h / 2), at(0.625, end)]
    return [v for p in outline for v in p]


# The binary heart's own points, thousandths of the box: the tip, up the left side, the left
# lobe over to the dip, the right lobe, down the right side.
HEART = [(495, 1000), (10, 341.121495), (0, 294.392523), (0, 210.280374), (25, 140.186916), (75, 74.766355),
         (95, 56.074766), (165, 23.364486), (210, 9.345794), (320, 9.345794), (395, 32.71028), (435, 56.074766),
         (460, 74.766355), (490, 107.476636), (510, 107.476636), (540, 74.766355), (565, 56.074766),
         (605, 32.71028), (680, 9.345794), (790, 9.345794), (835, 23.364486), (905, 56.074766),
         (925, 74.766355), (975, 140.186916), (1000, 210.280374), (1000, 294.392523), (990, 341.121495)]


def heart_outline(left, top, width, height):
    """The binary heart's closed outline in the box, device pixels: its own points joined by
    straight chords, as its definition's closed vertex list draws them."""
    return [v for x, y in HEART for v in (left + x * width / 1000, top + y * height / 1000)]


def wave_outline(left, top, width, height, amplitude, shift, periods=1, pieces=64):
    """The binary wave's closed outline in the box, device pixels. In the 21600 grid stretched
    to the box the top edge is one cubic section at the height AMPLITUDE (y1) from x2 to x5,
    its control points a quarter of the run in from each end and 3 y1 above and below that
    height (the section of the rectangle 2 y1 high: bezierTo (l + (r - l)/4, 2t - b)
    (r - (r - l)/4, 2b - t) (r, mid)); a line down to the bottom section, the same from its
    right end back at the height 21600 - y1 (its rectangle as far from the bottom as the top's
    from the top). SHIFT (slot 2) less 10800, twice over, shortens the top at the right (or the
    left, below 10800) and moves the bottom as far. The double wave has two PERIODS: each edge
    two such sections end to end, each over half the run."""
    of2 = 2 * (shift - 10800)
    x2, x5 = max(0.0, -of2), 21600 - max(0.0, of2)
    run = (x5 - x2) / periods
    quarter, out, y4 = run / 4, 3 * amplitude, 21600 - amplitude

    def section(p0, p1, p2, p3):
        return [tuple((1 - t) ** 3 * a + 3 * (1 - t) ** 2 * t * b + 3 * (1 - t) * t ** 2 * c + t ** 3 * d
                      for a, b, c, d in zip(p0, p1, p2, p3)) for t in (k / pieces for k in range(pieces + 1))]

    outline = []
    for k in range(periods):
        l, r = x2 + k * run, x2 + (k + 1) * run
        outline += section((l, amplitude), (l + quarter, amplitude - out), (r - quarter, amplitude + out),
                           (r, amplitude))[1 if k else 0:]  # a period starts where the last ended
    for k in range(periods):
        r, l = x5 + of2 - k * run, x5 + of2 - (k + 1) * run
        outline += section((r, y4), (r - quarter, y4 + out), (l + quarter, y4 - out), (l, y4))[1 if k else 0:]
    return [v for x, y in outline for v in (left + x * width / 21600, top + y * height / 21600)]


def wave_strokes(points):
    """The wave's outline (`wave_outline`'s points) as the drawing context strokes the path its
    units make: each path object its own stroke with butt ends ("three strokes" for a moved,
    twice lined and closed triangle), so the top edge's sections, the line down, the bottom
    edge's sections and the closing line are four strokes, not one closed outline with mitres
    at its corners (the sections within an edge meet smoothly)."""
    corners = list(zip(points[0::2], points[1::2]))
    half = len(corners) // 2
    upper, lower = corners[:half], corners[half:]
    return [(upper, False), ([upper[-1], lower[0]], False), (lower, False), ([lower[-1], upper[0]], False)]


def text_outline_verdict(name, style, stroke, ours, theirs, points, pieces=None):
    """`textoutline NAME OURS THEIRS`: both renderings against the exact fill (STYLE fill) or
    stroke of the closed outline `points`, the stroke with the viewer's join, the mitre cut at
    twice the half width; stroked as `pieces` ((points, closed) polylines, each its own stroke)
    where those are given."""
    corners = list(zip(points[0::2], points[1::2]))
    reach = float(stroke) * MITER_LIMIT + 1
    left, top = (max(int(min(c[i] for c in corners) - reach), 0) for i in (0, 1))
    right = min(int(max(x for x, _ in corners) + reach) + 1, ours.shape[1])
    bottom = min(int(max(y for _, y in corners) + reach) + 1, ours.shape[0])
    exact = numpy.zeros(ours.shape)
    if style == "fill":
        moved = [v - (left if i % 2 == 0 else top) for i, v in enumerate(points)]
        exact[top:bottom, left:right] = exact_fill_coverage((bottom - top, right - left), moved)
    else:
        ys, xs = numpy.mgrid[top:bottom, left:right].astype(numpy.float64)
        exact[top:bottom, left:right] = polylines_coverage(xs, ys, pieces or [(corners, True)], float(stroke) / 2,
                                                           MITER_LIMIT, True)
    return f"textoutline {name} {odg_render.iou(ours, exact):.4f} {odg_render.iou(theirs, exact):.4f}"


def exact_main(cases_path):
    """`drawing_judge.py --exact CASES`: each dash case's painted stroke against the exact
    coverage of its dashes, and each leader case's against the exact stroke through its whole
    device points, NAME IOU a line; no renderer of another's in between."""
    for line in open(cases_path, encoding="utf-8"):
        words = line.split()
        if words and words[0] == "curved":
            print(curved_verdict(words))
            continue
        if not words or words[0] not in ("dash", "leader", "outline"):
            continue
        name, png, stroke = words[1], words[2], words[3]
        ours = coverage(numpy.asarray(Image.open(png).convert("L")))
        if stroke == "fill":
            print(f"{name} {odg_render.iou(ours, exact_fill_coverage(ours.shape, device_outline([int(v) for v in words[4:]]))):.4f}")
            continue
        ours = numpy.sqrt(ours)  # the stroke gamma undone, as `judged` does
        if words[0] == "dash":
            x1, y1, x2, y2 = (float(v) for v in words[4:8])
            exact = exact_dash_coverage(ours.shape, x1, y1, x2, y2, stroke, int(words[8]))
        elif words[0] == "outline":
            exact = exact_outline_coverage(ours.shape, device_outline([int(v) for v in words[4:]]), stroke,
                                           MITER_LIMIT, True)
        else:
            accent = words[-1] == "accent"
            values = [int(v) for v in words[4:len(words) - accent]]
            adjusts = values[4:]
            points = leader_points(*values[:4], adjusts)
            if len(points) == 2:
                (x1, y1), (x2, y2) = points
                exact = exact_line_coverage(ours.shape, x1, y1, x2, y2, float(stroke))
            else:
                # A bent leader is one open polyline: the viewer's mitre at each bend.
                exact = exact_outline_coverage(ours.shape, [v for p in points for v in p], stroke, MITER_LIMIT,
                                               True, 16, False)
            if accent:
                # The accent bar stands at the last leader point's x, the box's height.
                (x1, y1), (x2, y2) = leader_points(*values[:4], [adjusts[-2], 0, adjusts[-2], 21600])
                exact = numpy.maximum(exact, exact_line_coverage(ours.shape, x1, y1, x2, y2, float(stroke)))
        print(f"{name} {odg_render.iou(ours, exact):.4f}")


def recorded_coverage(shape, words, stroke, viewer=True):
    """The exact stroke (or, for `fill`, the exact fill) of the paths the drawing context was
    handed, their words `|`-separated; each filled path even-odd, the paths over one another.
    Stroked by the `viewer`'s stroker (each path's outlines with its joins, caps and pixel
    snapping, filled non-zero), or else as the bare geometry: every piece its own band with the
    viewer's mitre cut at MITER_LIMIT and no snapping, as a renderer of another's draws it."""
    paths = [[]]
    for word in words:
        if word == "|":
            paths.append([])
        else:
            paths[-1].append(word)
    pieces = [exact_curves.recorded_pieces(path) for path in paths if path]
    if stroke == "fill":
        covered = [exact_curves.fill_coverage(shape, exact_curves.rings(p)) for p in pieces]
    elif viewer:
        covered = [exact_curves.stroked_path_coverage(shape, p, float(stroke) / 2) for p in pieces]
    else:
        half = float(stroke) / 2
        join = lambda corner, previous, following: outer_join(corner, previous, following, half, MITER_LIMIT, True)
        covered = [exact_curves.stroke_coverage(shape, exact_curves.strokes([q for p in pieces for q in p]), half, join)]
    return numpy.maximum.reduce(covered) if covered else numpy.zeros(shape)


def unrounded_verdict(name, words, ours_pixels, theirs_pixels, style, shaded):
    """`unrounded NAME THEIRS OURS`: LibreOffice's rendering and ours against the exact stroke
    or fill (words[0]: the stroke or `fill`) of the paths recorded from the unrounded points,
    their bare geometry (LibreOffice does not snap to the viewer's pixels)."""
    ours, theirs = judged(ours_pixels, theirs_pixels, style, shaded)
    exact = recorded_coverage(theirs.shape, words[1:], words[0], viewer=False)
    return f"unrounded {name} {odg_render.iou(theirs, exact):.4f} {odg_render.iou(ours, exact):.4f}"


def curved_verdict(words):
    """`curved NAME WHOLE UNROUNDED`: the painted outline against the exact stroke (by the
    viewer's stroker) or fill of the paths as the engine handed them to the drawing context
    (whole device pixels), and against the same paths recorded from the unrounded points."""
    name, png, stroke = words[1], words[2], words[3]
    whole, unrounded = words.index("whole"), words.index("unrounded")
    ours = coverage(numpy.asarray(Image.open(png).convert("L")))
    if stroke != "fill":
        ours = numpy.sqrt(ours)  # the stroke gamma undone, as `judged` does
    exact = recorded_coverage(ours.shape, words[whole + 1:unrounded], stroke)
    loose = recorded_coverage(ours.shape, words[unrounded + 1:], stroke)
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.recorded.pgm"), ours, exact)
        with open(os.path.join(dump, f"{name}.recorded.txt"), "w", encoding="utf-8") as out:
            out.write(" ".join(words[3:]) + "\n")
        numpy.save(os.path.join(dump, f"{name}.recorded.npy"), numpy.stack([ours, exact, loose]))
    return f"curved {name} {odg_render.iou(ours, exact):.4f} {odg_render.iou(ours, loose):.4f}"

def shaded_value(value, mode):
    """The HSV value of a sub-path's brush from the fill colour's value by its shading mode:
    1 and 2 lighten to 107 and 113 % (capped at 255), 3 and 4 darken to 80 and 60 %; 0, 6 and
    any other mode keep the fill's own value."""
    percent = {1: 107, 2: 113, 3: 80, 4: 60}.get(mode, 100)
    return min(value * percent // 100, 255)


def icon_verdict(name, words, ours_pixels, theirs_pixels, style, shaded):
    """`icon NAME OURS THEIRS THEIRS_UNINKED` for an action button filled in black, its words
    `VALUE MODE... | PATHS` (the fill colour's value, the shading mode of each filled path after
    the first, then the paths as the drawing context was handed them, `|`-separated): both
    rasters against the text's painting, each path's exact fill laid over the ones before in its
    brush's ink (1 - value / 255), and LibreOffice's against the same with the last two paths
    (the icon's dot and stem) laid in paper instead."""
    ours, theirs = judged(ours_pixels, theirs_pixels, style, shaded)
    bar = words.index("|")
    value, modes = int(words[0]), [int(w) for w in words[1:bar]]
    paths = [p.split() for p in " ".join(words[bar + 1:]).split("|") if p.split()]
    fills = [exact_curves.fill_coverage(ours.shape, exact_curves.rings(exact_curves.recorded_pieces(p)))
             for p in paths]

    def painted(inks):
        out = numpy.zeros(ours.shape)
        for fill, ink in zip(fills, inks):
            out = out * (1 - fill) + fill * ink
        return out

    inks = [1 - shaded_value(value, mode) / 255 for mode in [0] + modes]
    inks += [inks[-1]] * (len(fills) - len(inks))
    text = painted(inks)
    uninked = painted(inks[:-2] + [0.0, 0.0])
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.icon.pgm"), theirs, uninked)
    bevels = brush_inks(fills, ours_pixels, theirs_pixels, ours.shape)[1:1 + BEVELS]
    return (f"icon {name} {odg_render.iou(ours, text):.4f} {odg_render.iou(theirs, text):.4f} "
            f"{odg_render.iou(theirs, uninked):.4f} bevels"
            + "".join(f" {rule:.4f} {o:.4f} {t:.4f}" for rule, (o, t) in zip(inks[1:1 + BEVELS], bevels)))


BEVELS = 4  # an action button's four bevels: the filled paths after its face


def brush_inks(fills, ours_pixels, theirs_pixels, shape):
    """Each filled path's mean ink in each raster (its own grey, not thresholded) over the
    pixels it alone paints whole: its exact fill whole there and no later path's reaching in,
    nor the pixels next to them (a stroke or edge's anti-aliasing); -1 where none is left."""
    rows, columns = shape
    rasters = [coverage(p[:rows, :columns]) for p in (ours_pixels, theirs_pixels)]
    out = []
    for i, fill in enumerate(fills):
        later = numpy.zeros(shape, dtype=bool)
        for f in fills[i + 1:]:
            later |= f > 0.001
        alone = (fill >= 0.999) & ~later
        # Pixels whose whole 3 x 3 neighbourhood the path paints alone: away from every edge.
        inner = alone.copy()
        inner[1:-1, 1:-1] = numpy.logical_and.reduce(
            [alone[1 + dy:rows - 1 + dy, 1 + dx:columns - 1 + dx] for dy in (-1, 0, 1) for dx in (-1, 0, 1)])
        inner[0, :] = inner[-1, :] = inner[:, 0] = inner[:, -1] = False
        out.append(tuple(float(r[inner].mean()) if inner.any() else -1.0 for r in rasters))
    return out


def defined_verdict(name, preset, box, values, ours_pixels, theirs_pixels, style, stroke):
    """Ours and LibreOffice's rendering against the exact fill or stroke (the viewer's mitre) of
    a binary outline by its own definition (binary_outlines), unrounded and through its whole
    device pixels (each grid point in twips, then rounded as twips2DeviceX does):
    `bentarrow NAME OURS WHOLE THEIRS THEIRS_UNIT`, LibreOffice's also against the spreadsheet's
    unit outline of the same values; `brace NAME OURS WHOLE THEIRS`."""
    ours, theirs = judged(ours_pixels, theirs_pixels, style, False)

    def exact(points, closed=True):
        points = exact_curves.without_repeats(points)
        if math.hypot(points[0][0] - points[-1][0], points[0][1] - points[-1][1]) < 1e-9:
            points = points[:-1]  # a zero thickness ends the outline where it began
        if style == "fill":
            return exact_curves.fill_coverage(ours.shape, [points])
        half = float(stroke) / 2
        join = lambda corner, previous, following: outer_join(corner, previous, following, half, MITER_LIMIT, True)
        return exact_curves.stroke_coverage(ours.shape, [(points, closed)], half, join)

    x, y, w, h = (v * 15 for v in box)  # the box in twips
    whole = lambda g: (twips_to_device(grid_to_twips(g[0], x, w)), twips_to_device(grid_to_twips(g[1], y, h)))
    unrounded = binary_outlines.exactly(box)
    kind = binary_outlines.DEFINED[preset][0]
    if preset in binary_outlines.RIBBONS:
        return ribbon_verdict(name, preset, (unrounded, whole), values, ours, theirs, style, stroke)
    if kind == "bentarrow":
        pieces, closed = binary_outlines.engine_pieces(*values), True
    else:
        pieces, closed = binary_outlines.brace_pieces(preset == "right-brace", *values), False
    engine = exact(binary_outlines.flattened(pieces, unrounded), closed)
    rounded = exact(binary_outlines.flattened(pieces, whole), closed)
    verdict = (f"{kind} {name} {odg_render.iou(ours, engine):.4f} {odg_render.iou(ours, rounded):.4f} "
               f"{odg_render.iou(theirs, engine):.4f}")
    if kind == "bentarrow":
        unit = exact([unrounded(g) for g in binary_outlines.unit_outline(*values)])
        verdict += f" {odg_render.iou(theirs, unit):.4f}"
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.defined-ours.pgm"), ours, rounded)
        odg_render.write_difference(os.path.join(dump, f"{name}.defined-theirs.pgm"), theirs, engine)
    return verdict


def ribbon_verdict(name, preset, views, values, ours, theirs, style, stroke):
    """`KIND NAME OURS WHOLE THEIRS` of a ribbon (binary_outlines.RIBBONS): ours against its unit
    outline's exact fill or stroke unrounded and through whole device pixels, LibreOffice's
    unrounded. The fill is the front's and the folds' (each its own ring); the stroke the front's
    closed outline and the open lines, the viewer's mitre at each corner; the folds are not
    stroked."""
    kind, _, paths_of = binary_outlines.RIBBONS[preset]
    paths = paths_of(*(v * 1000 / binary_outlines.GRID for v in values))
    half = float(stroke) / 2
    join = lambda corner, previous, following: outer_join(corner, previous, following, half, MITER_LIMIT, True)

    def exact(to_device):
        drawn = [(exact_curves.without_repeats(binary_outlines.flattened(pieces, to_device)), closed, stroked, filled)
                 for pieces, closed, stroked, filled in paths]
        if style == "fill":
            out = numpy.zeros(ours.shape)
            for points, _, _, filled in drawn:
                if filled and len(points) > 2:
                    out = numpy.maximum(out, exact_curves.fill_coverage(ours.shape, [points]))
            return out
        lines = [(points, closed) for points, closed, stroked, _ in drawn if stroked and len(points) > 1]
        return exact_curves.stroke_coverage(ours.shape, lines, half, join)

    unrounded, whole = views
    engine, rounded = exact(unrounded), exact(whole)
    dump = os.environ.get("DRAWING_JUDGE_DUMP")
    if dump:
        odg_render.write_difference(os.path.join(dump, f"{name}.defined-ours.pgm"), ours, rounded)
        odg_render.write_difference(os.path.join(dump, f"{name}.defined-theirs.pgm"), theirs, engine)
    return (f"{kind} {name} {odg_render.iou(ours, engine):.4f} {odg_render.iou(ours, rounded):.4f} "
            f"{odg_render.iou(theirs, engine):.4f}")


def unit_path_verdict(name, preset, box, values, painted, unrounded, style):
    """`unitpath NAME OURS THEIRS X Y` for a ribbon: the largest distance of the engine's
    unrounded paths from its unit outline, unrounded, and of the path LibreOffice drew (read
    from its PDF) from the same outline, with where the latter is reached (page pixels)."""
    filled = style != "line"
    _, _, paths_of = binary_outlines.RIBBONS[preset]
    to_device = binary_outlines.exactly(box)
    unit = [(exact_curves.without_repeats(binary_outlines.flattened(pieces, to_device)), closed)
            for pieces, closed, stroked, fill in paths_of(*(v * 1000 / binary_outlines.GRID for v in values))
            if (fill if filled else stroked)]
    inked = [p for p in pdf_vectors.inked(painted) if (p.filled if filled else p.stroked)]
    if not inked:
        return f"unitpath {name} unread"
    theirs = [line for p in inked for line in painted_polylines(p)]
    ours = outline_distance(recorded_outline(unrounded, filled), unit)[0]
    distance, at_x, at_y = outline_distance(theirs, unit)
    return f"unitpath {name} {ours:.3f} {distance:.3f} {at_x:.1f} {at_y:.1f}"


def distinct_vertices(polylines):
    """The polylines' vertices, each once (a closed ring's repeated end and pieces' shared ends
    counted once)."""
    out = []
    for points, _closed in polylines:
        for p in points:
            if all(math.hypot(p[0] - q[0], p[1] - q[1]) > 1e-6 for q in out):
                out.append(p)
    return numpy.array(out)


def seal_vertex_distances(theirs, ours, box, listed):
    """OTHERS and LISTED of `seal_verdict` for two arrays of distinct vertices in the box."""
    points, half = binary_outlines.seal2_placed(*box)
    given = set()
    excess = -math.inf
    for i in listed:
        for vertices in (theirs, ours):
            d = vertices - numpy.array(points[i])
            k = int(numpy.argmin(numpy.hypot(d[:, 0], d[:, 1])))
            given.add(tuple(vertices[k]))
            excess = max(excess, abs(d[k, 0]) - half[0], abs(d[k, 1]) - half[1])
    others = 0.0
    for a, b in ((theirs, ours), (ours, theirs)):
        for p in a:
            if tuple(p) not in given:
                others = max(others, float(numpy.min(numpy.hypot(b[:, 0] - p[0], b[:, 1] - p[1]))))
    return others, excess


def seal_verdict(name, painted, unrounded, box, listed):
    """`seal NAME OTHERS LISTED THEIRS OURS` for the outlined second irregular seal: the
    largest distance of a vertex of LibreOffice's path (read from its PDF) or of the engine's
    unrounded path from the nearest vertex of the other, away from the vertices the `listed`
    indices of the text's unit list give (`binary_outlines.IRREGULAR_SEAL2`, placed by its
    extremes); at those, the largest excess, on either axis, of either path's nearest vertex
    over half the list's step from the list's point; and how many vertices each path holds."""
    theirs_lines = [line for p in pdf_vectors.inked(painted) if p.stroked for line in painted_polylines(p)]
    if not theirs_lines:
        return f"seal {name} unread no stroke in LibreOffice's page"
    theirs = distinct_vertices(theirs_lines)
    ours = distinct_vertices(recorded_outline(unrounded, False))
    others, excess = seal_vertex_distances(theirs, ours, box, listed)
    return f"seal {name} {others:.3f} {excess:.3f} {len(theirs)} {len(ours)}"


if __name__ == "__main__":
    if sys.argv[1] == "--exact":
        exact_main(sys.argv[2])
    else:
        main(sys.argv[1])


