#!/usr/bin/env python3
"""Clip-region masks built from cairo A8 shapes combined by numpy, for judging BRgn2.

Reads a JSON list of cases {"width", "height", "groups": [[shape, ...], ...]} where a shape
is {"kind": "rect" | "roundrect" | "ellipse" | "polygon", "args": [...], "mode": m}. Within a
group the first shape is a union; each shape enters the group's mask by its mode (0 union,
2 xor, 3 old minus new, 4 new minus old, else and); a group whose first mode is not 0
enters the whole mask by that mode. Prints each case's mask bytes on one line.
"""
import json
import math
import sys

import numpy as np

from a8_mask import a8_canvas, a8_coverage


def shape_mask(shape, width, height):
    surface, cr = a8_canvas(width, height)
    a = shape["args"]
    kind = shape["kind"]
    if kind == "rect":
        cr.rectangle(a[0], a[1], a[2] - a[0], a[3] - a[1])
    elif kind == "ellipse":
        left, top, right, bottom = min(a[0], a[2]), min(a[1], a[3]), max(a[0], a[2]), max(a[1], a[3])
        cr.save()
        cr.translate((left + right) / 2, (top + bottom) / 2)
        cr.scale((right - left) / 2, (bottom - top) / 2)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
    elif kind == "roundrect":
        left, top, right, bottom = a[0], a[1], a[2], a[3]
        rx, ry = abs(int(a[4] / 2)), abs(int(a[5] / 2))
        corners = [(right - rx, top + ry, -math.pi / 2), (right - rx, bottom - ry, 0),
                   (left + rx, bottom - ry, math.pi / 2), (left + rx, top + ry, math.pi)]
        for cx, cy, start in corners:
            cr.save()
            cr.translate(cx, cy)
            cr.scale(rx, ry)
            cr.arc(0, 0, 1, start, start + math.pi / 2)
            cr.restore()
        cr.close_path()
    else:
        cr.move_to(a[0], a[1])
        for i in range(2, len(a), 2):
            cr.line_to(a[i], a[i + 1])
        cr.close_path()
    cr.fill()
    return a8_coverage(surface).astype(np.int32)


def combine(old, new, mode):
    if mode == 0:
        return np.maximum(old, new)
    if mode == 2:
        return old ^ new
    if mode == 3:
        return np.where((old != 0) & (new != 0), 0, old)
    if mode == 4:
        return np.where((old != 0) & (new != 0), 0, new)
    return old & new


def region(case):
    width, height = case["width"], case["height"]
    mask = np.zeros((height, width), dtype=np.int32)
    for group in case["groups"]:
        group_mode = group[0]["mode"]
        target = mask if group_mode == 0 else np.zeros_like(mask)
        for i, shape in enumerate(group):
            target = combine(target, shape_mask(shape, width, height), 0 if i == 0 else shape["mode"])
        mask = target if group_mode == 0 else combine(mask, target, group_mode)
    return mask.ravel().tolist()


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    for case in cases:
        print(" ".join(str(v) for v in region(case)))


if __name__ == "__main__":
    main()
