#!/usr/bin/env python3
"""Coverage masks of filled polygons drawn by cairo, for judging the rasterizer.

Reads a JSON list of cases {"width", "height", "rule": "even-odd" | "winding",
"contours": [[x0, y0, x1, y1, ...], ...]} and prints, per case, the A8 mask's coverage
bytes, rows top first, on one line.
"""
import json
import sys

import cairo


def mask(case):
    w, h = case["width"], case["height"]
    surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    cr = cairo.Context(surface)
    cr.set_antialias(cairo.ANTIALIAS_GRAY)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD if case["rule"] == "even-odd" else cairo.FILL_RULE_WINDING)
    for contour in case["contours"]:
        cr.move_to(contour[0], contour[1])
        for i in range(2, len(contour), 2):
            cr.line_to(contour[i], contour[i + 1])
        cr.close_path()
    cr.fill()
    surface.flush()
    stride = surface.get_stride()
    data = surface.get_data()
    return [data[y * stride + x] for y in range(h) for x in range(w)]


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    for case in cases:
        print(" ".join(str(v) for v in mask(case)))


if __name__ == "__main__":
    main()
