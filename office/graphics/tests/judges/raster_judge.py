#!/usr/bin/env python3
"""Coverage masks of filled polygons drawn by cairo, for judging the rasterizer.

Reads a JSON list of cases {"width", "height", "rule": "even-odd" | "winding",
"contours": [[x0, y0, x1, y1, ...], ...]} and prints, per case, the A8 mask's coverage
bytes, rows top first, on one line.
"""
import json
import sys

import cairo

from a8_mask import a8_canvas, a8_coverage


def mask(case):
    surface, cr = a8_canvas(case["width"], case["height"])
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD if case["rule"] == "even-odd" else cairo.FILL_RULE_WINDING)
    for contour in case["contours"]:
        cr.move_to(contour[0], contour[1])
        for i in range(2, len(contour), 2):
            cr.line_to(contour[i], contour[i + 1])
        cr.close_path()
    cr.fill()
    return a8_coverage(surface).ravel().tolist()


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    for case in cases:
        print(" ".join(str(v) for v in mask(case)))


if __name__ == "__main__":
    main()
