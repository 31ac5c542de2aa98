#!/usr/bin/env python3
"""Judges exported drawing objects with LibreOffice.

`drawing_judge.py CASES` reads the test's cases, one a line, lengths in pixels at 96 dpi:
    page WIDTH HEIGHT
    line NAME PNG STROKE X1 Y1 X2 Y2
    rect NAME PNG STYLE STROKE X Y W H            (STYLE fill, line or shadow:DX:DY:RRGGBB;
                                                   ellipse alike)
    polygon NAME PNG STYLE STROKE X1 Y1 X2 Y2 ... (closed; polyline: open)
    preset NAME PNG STYLE STROKE X Y W H TYPE [MODIFIERS...]
where PNG is the page painter's picture of the exported page holding that object alone. It
writes each object from its geometry as LibreOffice's own shape (draw:line, draw:rect,
draw:ellipse, draw:polygon, draw:polyline, draw:custom-shape with the preset's type and
modifiers), one page an object, renders them and prints NAME IOU per case: the fill masks'
IoU for filled objects, the stroke masks' for outlined ones.
"""
import os
import sys
import tempfile

import numpy
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../model/shapes/tests"))
import odg_render  # noqa: E402
from odg_render import cm  # noqa: E402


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


def shape_xml(kind, style, stroke, values, extra):
    name = style_name(style, stroke)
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


def coverage(pixels):
    return (255 - pixels.astype(numpy.float64)) / 255.0


def main(cases_path):
    width = height = 0
    cases = []
    for line in open(cases_path, encoding="utf-8"):
        words = line.split()
        if not words:
            continue
        if words[0] == "page":
            width, height = float(words[1]), float(words[2])
            continue
        kind, name, png = words[0], words[1], words[2]
        if kind == "line":
            style, stroke, rest = "line", words[3], words[4:]
        else:
            style, stroke, rest = words[3], words[4], words[5:]
        count = {"line": 4, "rect": 4, "ellipse": 4, "preset": 4}.get(kind, len(rest))
        values = [float(v) for v in rest[:count]]
        cases.append((name, png, style, kind, shape_xml(kind, style, stroke, values, rest[count:]), stroke))
    strokes = {stroke for *_rest, stroke in cases}
    shadows = {style for _n, _p, style, *_rest in cases if style.startswith("shadow")}
    document = odg_render.flat_odg(width, height, graphic_styles(strokes, shadows), [xml for *_r, xml, _s in cases])
    with tempfile.TemporaryDirectory() as work:
        images = odg_render.render(document, work)
        if len(images) != len(cases):
            print(f"pages {len(images)} of {len(cases)}")
            return
        for (name, png, style, kind, _xml, _stroke), theirs_pixels in zip(cases, images):
            ours_pixels = numpy.asarray(Image.open(png).convert("L"))
            rows = min(ours_pixels.shape[0], theirs_pixels.shape[0])
            columns = min(ours_pixels.shape[1], theirs_pixels.shape[1])
            ours = coverage(ours_pixels[:rows, :columns])
            theirs = coverage(theirs_pixels[:rows, :columns])
            if style == "line":
                # The context strokes at its stroke gamma (a pixel's ink is its coverage
                # squared): the root gives the stroke's coverage back, as poppler's is.
                ours = numpy.sqrt(ours)
            print(f"{name} {odg_render.iou(ours, theirs):.4f}")
            dump = os.environ.get("DRAWING_JUDGE_DUMP")
            if dump:
                odg_render.write_difference(os.path.join(dump, f"{name}.pgm"), ours, theirs)


if __name__ == "__main__":
    main(sys.argv[1])
