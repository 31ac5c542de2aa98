#!/usr/bin/env python3
"""Gradient fills judged against cairo's linear and radial gradients.

Reads a JSON list of cases {"width", "height", "left", "top", "right", "bottom", "type",
"a": [r, g, b], "b": [r, g, b], "band": [r, g, b], "pixels": path} where the pixels file
holds the drawing context's RGB565 target (little-endian words, rows top first) after it
filled the ellipse inscribed in the box with a gradient of the type from colour a to b.
cairo paints the same ellipse with the matching gradient through the box's matrix: types 1
and 2 run down and across the box, 3 and 4 along its diagonals (bands parallel to the other
diagonal), 6 from the centre and 7 from the focus (-h/3, -v/3), both in the space where the
box is a circle. Pixels well inside the ellipse (the cairo coverage of them and of their
eight neighbours full) are compared: each channel may differ by the case's band width plus
one RGB565 step (8 for red and blue, 4 for green).

Prints per case: compared pixels, pixels beyond the tolerance, the largest difference.
"""
import json
import math
import sys

import cairo
import numpy as np

from a8_mask import a8_coverage


def ellipse_path(cr, case):
    l, t, r, b = case["left"], case["top"], case["right"], case["bottom"]
    cr.save()
    cr.translate((l + r) / 2, (t + b) / 2)
    cr.scale((r - l) / 2, (b - t) / 2)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def circle_matrix(case):
    l, t, r, b = case["left"], case["top"], case["right"], case["bottom"]
    h, v = (r - l) / 2, (b - t) / 2
    radius = max(h, v)
    sx, sy = radius / h, radius / v
    return cairo.Matrix(xx=sx, yy=sy, x0=-(l + h) * sx, y0=-(t + v) * sy), h, v, radius


def pattern(case):
    l, t, r, b = case["left"], case["top"], case["right"], case["bottom"]
    kind = case["type"]
    if kind == 1:
        p = cairo.LinearGradient(0, t, 0, b)
    elif kind == 2:
        p = cairo.LinearGradient(l, 0, r, 0)
    elif kind in (3, 4):
        p = cairo.LinearGradient(0, 0, 1, 1) if kind == 3 else cairo.LinearGradient(1, 0, 0, 1)
        p.set_matrix(cairo.Matrix(xx=1 / (r - l), yy=1 / (b - t), x0=-l / (r - l), y0=-t / (b - t)))
    elif kind in (6, 7):
        m, h, v, radius = circle_matrix(case)
        fx, fy = (-h / 3, -v / 3) if kind == 7 else (0, 0)
        p = cairo.RadialGradient(fx, fy, 0, 0, 0, radius)
        p.set_matrix(m)
    else:
        raise ValueError("gradient type %d" % kind)
    a = [c / 255 for c in case["a"]]
    z = [c / 255 for c in case["b"]]
    p.add_color_stop_rgb(0, *a)
    p.add_color_stop_rgb(1, *z)
    p.set_extend(cairo.EXTEND_PAD)
    return p


def painted(case):
    w, h = case["width"], case["height"]
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    cr = cairo.Context(surface)
    ellipse_path(cr, case)
    cr.set_source(pattern(case))
    cr.fill()
    surface.flush()
    data = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, surface.get_stride())
    bgrx = data[:, : w * 4].reshape(h, w, 4)
    return np.stack([bgrx[:, :, 2], bgrx[:, :, 1], bgrx[:, :, 0]], axis=2).astype(int)


def interior(case):
    w, h = case["width"], case["height"]
    surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    cr = cairo.Context(surface)
    ellipse_path(cr, case)
    cr.fill()
    full = a8_coverage(surface) == 255
    inside = full.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            inside &= np.roll(np.roll(full, dy, axis=0), dx, axis=1)
    return inside


def ours(case):
    w, h = case["width"], case["height"]
    words = np.fromfile(case["pixels"], dtype="<u2").reshape(h, w).astype(int)
    r5, g6, b5 = words >> 11, (words >> 5) & 63, words & 31
    return np.stack([(r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2)], axis=2)


def judge(case):
    inside = interior(case)
    diff = np.abs(ours(case) - painted(case))[inside]
    tolerance = np.array(case["band"]) + np.array([8, 4, 8])
    bad = np.any(diff > tolerance, axis=1)
    return int(inside.sum()), int(bad.sum()), int(diff.max()) if diff.size else 0


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    for case in cases:
        print(" ".join(str(v) for v in judge(case)))


if __name__ == "__main__":
    main()
