#!/usr/bin/env python3
"""Judges composed page bitmaps: their ink against cairo masks of the objects' geometry,
and turned bitmaps against numpy's rotation of the upright one.

Reads a JSON list of cases. {"kind": "ink", "width", "height", "ours": RGB565 words as
little-endian hex, rows top first, "ops": [{"rect": [l, t, r, b]} | {"ellipse": [l, t, r, b]}
| {"poly": [[x, y], ...]}, each with an optional "clip": [[x, y], ...]}: the ink of black
drawn over white (read back from green) and cairo's coverage of the same shapes (each
under its clip) are cut at half coverage; prints their IoU in millionths.
{"kind": "rot90", "width", "height", "upright": hex, "turned": hex, "quarters": n (1 when
left out)}: prints 1 when the turned bitmap equals numpy.rot90 of the upright one turned n
quarters clockwise, else 0.
"""
import json
import os
import sys

import cairo
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "graphics", "tests",
                                "judges"))
from a8_mask import a8_canvas, a8_coverage  # noqa: E402


def words(text, width, height):
    return np.frombuffer(bytes.fromhex(text), dtype="<u2").reshape(height, width)


def trace(cr, op):
    if "rect" in op:
        l, t, r, b = op["rect"]
        cr.rectangle(l, t, r - l, b - t)
    elif "ellipse" in op:
        l, t, r, b = op["ellipse"]
        cr.save()
        cr.translate((l + r) / 2, (t + b) / 2)
        cr.scale((r - l) / 2, (b - t) / 2)
        cr.arc(0, 0, 1, 0, 2 * np.pi)
        cr.restore()
    else:
        points = op["poly"]
        cr.move_to(*points[0])
        for p in points[1:]:
            cr.line_to(*p)
        cr.close_path()


def ink(case):
    w, h = case["width"], case["height"]
    green = (words(case["ours"], w, h).astype(int) >> 5) & 63
    ours = (63 - green) * 255 // 63
    surface, cr = a8_canvas(w, h)
    for op in case["ops"]:
        cr.save()
        if "clip" in op:
            trace(cr, {"poly": op["clip"]})
            cr.clip()
        trace(cr, op)
        cr.fill()
        cr.restore()
    theirs = a8_coverage(surface).astype(int)
    a = ours >= 128
    b = theirs >= 128
    either = np.count_nonzero(a | b)
    return int(round(1e6 * (np.count_nonzero(a & b) / either if either else 1.0)))


def rot90(case):
    quarters = case.get("quarters", 1)
    upright = words(case["upright"], case["width"], case["height"])
    w, h = (case["height"], case["width"]) if quarters % 2 else (case["width"], case["height"])
    turned = words(case["turned"], w, h)
    return 1 if np.array_equal(np.rot90(upright, -quarters), turned) else 0


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    for case in cases:
        print(ink(case) if case["kind"] == "ink" else rot90(case))


if __name__ == "__main__":
    main()
