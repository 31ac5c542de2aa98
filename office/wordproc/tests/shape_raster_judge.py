"""Rasterises the unit-list presets independently from their published geometry with Pillow
and prints, for each painted mask the test wrote, the intersection over union (x 1000).

Input: a JSON list of cases {"preset", "w", "h", "a1" (raw adjust value 1 or null), "a2",
"mask" (path of an 8-bit PGM of the painted fill: 0 ink, 255 paper)}.
"""
import json
import math
import sys

import numpy
from PIL import Image, ImageDraw

SCALE = 4  # the reference is drawn at four times the size and reduced, for partial pixels


def rule(raw, default):
    return default if raw is None else raw / 21600.0 * 1000


def bezier(p0, p1, p2, p3, steps=64):
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * t * u * u * p1[0] + 3 * t * t * u * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * t * u * u * p1[1] + 3 * t * t * u * p2[1] + t ** 3 * p3[1]))
    return out


def double_wave(c):
    r1 = 1382 if c["a1"] is None else c["a1"]
    r2 = 10800 if c["a2"] is None else c["a2"]
    p = r2 / 21600 * 100
    q = 100 - p if p > 50 else p
    f = r1 / 21600 * 100
    g = int(f * 2 * 1000 / 100)
    w = int(q * 1000 / 100)
    s = int((100 - 2 * q) * 1000 / 100)
    t = int((100 - q) * 1000 / 100)
    m = int((100 - 2 * f) * 1000 / 100)
    a = [0, 0, w, g]
    b = [0, m, w, g + m]
    cc = [0, 0, w, g]
    d = [0, m, w, g + m]
    shift = lambda box, by: [box[0] + by, box[1], box[2] + by, box[3]]
    if p < 50:
        a = shift(a, s)
    if p > 50:
        b = shift(b, s)
    cc = shift(cc, t if p < 50 else w)
    d = shift(d, t if p > 50 else w)

    def wave(box, reverse):
        l, y0, r, y1 = box
        y = int((y0 + y1) / 2)
        qd = int((r - l) / 4)
        pts = [(l, y), (l + qd, 2 * y0 - y1), (r - qd, 2 * y1 - y0), (r, y)]
        return pts[::-1] if reverse else pts

    outline = []
    for box, reverse in ((a, False), (cc, False), (d, True), (b, True)):
        outline += bezier(*wave(box, reverse))
    return outline


def outline(c):
    preset = c["preset"]
    if preset == "rectangle":
        return [(0, 0), (1000, 0), (1000, 1000), (0, 1000)]
    if preset == "homeplate":
        a = rule(c["a1"], 750)
        return [(0, 0), (a, 0), (1000, 500), (a, 1000), (0, 1000)]
    if preset == "doublewave":
        return double_wave(c)
    raise ValueError(preset)


def reference(c):
    w, h = c["w"], c["h"]
    image = Image.new("L", (w * SCALE, h * SCALE), 255)
    draw = ImageDraw.Draw(image)
    if c["preset"] == "roundrect":
        r = rule(c["a1"], 1000 / 6) / 1000 * min(w, h) * SCALE
        draw.rounded_rectangle([0, 0, w * SCALE - 1, h * SCALE - 1], radius=r, fill=0)
    else:
        pts = [(x / 1000 * w * SCALE, y / 1000 * h * SCALE) for x, y in outline(c)]
        draw.polygon(pts, fill=0)
    return numpy.asarray(image.resize((w, h), Image.BOX)) < 128


def main():
    for c in json.load(open(sys.argv[1])):
        ours = numpy.asarray(Image.open(c["mask"]).convert("L")) < 128
        ref = reference(c)
        inter = numpy.logical_and(ours, ref).sum()
        union = numpy.logical_or(ours, ref).sum()
        print(int(1000 * inter / union) if union else 0)


main()
