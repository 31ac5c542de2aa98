#!/usr/bin/env python3
"""Judges arcs and pies rasterised from the engine's arc against cairo's own.

Usage: arc_judge.py CASES.json MASKS.bin
CASES.json lists the figures (centre, radii, angles in radians, direction, pie or chord,
stroke width or 0 for a fill) and the mask size; MASKS.bin holds our 8-bit coverage masks
one after another, rows top first. Each figure is drawn by cairo into an A8 surface.
Coverage must agree within 1/4 at every pixel, edges included. Filled masks cut at half
coverage must overlap with IoU >= 0.995 wherever one pixel is less than that margin
(figures of 200 pixels or more; in smaller ones a single pixel near half coverage, where
cairo's own flattening decides, moves the ratio by more). Strokes of circular arcs with
butt ends are held to their exact coverage (the ring sector, sampled 16 x 16 a pixel)
within 0.2, so ends turned off the radius show; at half coverage a thin ring is all edge,
where cairo and the exact ring differ as much as we do. Exits 1 and names the figures
that do not pass.
"""
import json
import math
import sys

import cairo
import numpy as np

from a8_mask import a8_canvas, a8_coverage


def cairo_mask(case, size):
    surface, ctx = a8_canvas(size, size)
    ctx.translate(case["x"], case["y"])
    ctx.scale(case["rx"], case["ry"])
    if case["pie"]:
        ctx.move_to(0, 0)
    arc = ctx.arc if case["ccw"] else ctx.arc_negative
    arc(0, 0, 1, case["a1"], case["a2"])
    ctx.identity_matrix()
    if case["width"] > 0:
        ctx.set_line_width(case["width"])
        ctx.set_line_cap(cairo.LINE_CAP_BUTT)
        ctx.set_miter_limit(2)
        ctx.stroke()
    else:
        ctx.close_path()
        ctx.fill()
    return a8_coverage(surface).astype(np.float64) / 255


def exact_ring(case, size, samples=16):
    """Coverage of a counter-clockwise circular arc stroked with butt ends."""
    offsets = (np.arange(samples) + 0.5) / samples
    axis = (np.arange(size)[:, None] + offsets[None, :]).ravel()
    x, y = np.meshgrid(axis - case["x"], axis - case["y"])
    sweep = (case["a2"] - case["a1"]) % (2 * math.pi)
    inside = (np.abs(np.hypot(x, y) - case["rx"]) <= case["width"] / 2) & (
        (np.arctan2(y, x) - case["a1"]) % (2 * math.pi) <= sweep)
    return inside.reshape(size, samples, size, samples).mean(axis=(1, 3))


def main():
    with open(sys.argv[1]) as f:
        setup = json.load(f)
    size = setup["size"]
    ours_all = np.fromfile(sys.argv[2], dtype=np.uint8).reshape(-1, size, size).astype(np.float64) / 255
    failures = []
    for case, ours in zip(setup["cases"], ours_all):
        theirs = cairo_mask(case, size)
        a = ours >= 0.5
        b = theirs >= 0.5
        union = np.logical_or(a, b).sum()
        iou = np.logical_and(a, b).sum() / union if union else 1.0
        worst = float(np.abs(ours - theirs).max())
        if case["width"] > 0:
            exact = float(np.abs(ours - exact_ring(case, size)).max())
            if exact > 0.2 or worst > 0.25:
                failures.append(f"{case['name']}: coverage off by up to {worst:.3f}, {exact:.3f} from the exact ring")
            continue
        large = b.sum() >= 200
        if (large and iou < 0.995) or worst > 0.25:
            failures.append(f"{case['name']}: IoU {iou:.4f}, coverage off by up to {worst:.3f}")
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
