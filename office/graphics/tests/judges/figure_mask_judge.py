#!/usr/bin/env python3
"""Judges anti-aliased figures against cairo A8 masks of the same geometry.

Reads a JSON list of cases {"width", "height", "ours": hex bytes, one per pixel, rows top
first, "ops": [{"path": [...], "stroke": {"width", "cap", "dashes"}} | {"path": [...],
"fill": true, "rule": "even-odd" (optional)}]}. A path is a list of ["M", x, y], ["L", x, y], ["C", x1, y1, x2, y2, x3, y3], ["Z"] and
["E", cx, cy, rx, ry, angle] (a closed ellipse). Strokes have miter joins with limit 2.
A stroke may name its "join" (0 miter, 1 round, 2 bevel) and "miter" limit (default miter, 2).
Every operation paints into the one mask. With "stored": "rgb565" cairo's coverage is
first quantised as black over white in RGB565 keeps it (ours read back from the pixels),
and ours counts as cairo's where the two are within cairo's own sampling step; "aliased": true
(whole pixels by their centres) also takes either answer where cairo's coverage is within that
step of the half cut. Prints per case: the IoU of the two masks cut at
half coverage in millionths, and the largest coverage difference more than one pixel away
from any partly covered pixel of cairo's mask.
"""
import json
import math
import sys

import cairo
import numpy as np

from a8_mask import a8_canvas, a8_coverage

CAPS = [cairo.LINE_CAP_BUTT, cairo.LINE_CAP_SQUARE, cairo.LINE_CAP_ROUND]
JOINS = [cairo.LINE_JOIN_MITER, cairo.LINE_JOIN_ROUND, cairo.LINE_JOIN_BEVEL]


def trace(cr, path):
    for item in path:
        kind = item[0]
        if kind == "M":
            cr.move_to(item[1], item[2])
        elif kind == "L":
            cr.line_to(item[1], item[2])
        elif kind == "C":
            cr.curve_to(*item[1:7])
        elif kind == "Z":
            cr.close_path()
        elif kind == "E":
            cx, cy, rx, ry, angle = item[1:6]
            cr.save()
            cr.translate(cx, cy)
            cr.rotate(angle)
            cr.scale(rx, ry)
            cr.new_sub_path()
            cr.arc(0, 0, 1, 0, 2 * math.pi)
            cr.close_path()
            cr.restore()


def mask(case):
    surface, cr = a8_canvas(case["width"], case["height"])
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    for op in case["ops"]:
        cr.new_path()
        trace(cr, op["path"])
        if "stroke" in op:
            s = op["stroke"]
            cr.set_line_width(s["width"])
            cr.set_line_cap(CAPS[s["cap"]])
            cr.set_line_join(JOINS[s.get("join", 0)])
            cr.set_miter_limit(s.get("miter", 2))
            cr.set_dash(s.get("dashes", []), 0)
            cr.stroke()
        else:
            even_odd = op.get("rule") == "even-odd"
            cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD if even_odd else cairo.FILL_RULE_WINDING)
            cr.fill()
    return a8_coverage(surface).astype(int)


def stored_rgb565(a):
    """Coverage as black blended over white into RGB565 stores it, read back from green."""
    alpha = np.where(a >= 255, 255, (255 * (a + 1)) >> 8)
    green = (64512 - 252 * alpha) >> 10
    return (63 - green) * 255 // 63


def verdict(case):
    theirs = mask(case)
    ours = np.frombuffer(bytes.fromhex(case["ours"]), dtype=np.uint8).reshape(theirs.shape).astype(int)
    if case.get("stored") == "rgb565":
        # Both sides as the target keeps them. cairo's A8 rasterizer samples 15 rows a pixel,
        # so its coverage is good to 1/15 (17/255): a pixel within that of cairo's is the
        # same pixel, not a flip of the half-coverage cut.
        theirs = stored_rgb565(theirs)
        ours = np.where(np.abs(ours - theirs) <= 17, theirs, ours)
        if case.get("aliased"):
            # Ours covers whole pixels by their centres: where cairo's coverage is within its
            # sampling step of the half cut, the centre lies on the edge as far as cairo can
            # tell, and either answer is the edge's.
            ours = np.where(np.abs(theirs - 128) <= 17, theirs, ours)
    return compare(ours, theirs)


def compare(ours, theirs):
    a = ours >= 128
    b = theirs >= 128
    either = np.count_nonzero(a | b)
    iou = np.count_nonzero(a & b) / either if either else 1.0
    partial = (theirs > 0) & (theirs < 255)
    near = partial.copy()
    padded = np.pad(partial, 1)
    for dy in (0, 1, 2):
        for dx in (0, 1, 2):
            near |= padded[dy:dy + theirs.shape[0], dx:dx + theirs.shape[1]]
    far = ~near
    difference = int(np.abs(ours - theirs)[far].max()) if far.any() else 0
    return int(round(iou * 1e6)), difference


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    for case in cases:
        print(*verdict(case))


if __name__ == "__main__":
    main()
