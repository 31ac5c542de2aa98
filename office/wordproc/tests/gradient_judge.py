#!/usr/bin/env python3
"""Judges painted gradient fills against a model of their colour bands.

`gradient_judge.py CASES` reads one case a line, lengths in pixels at 96 dpi:
    NAME PNG X Y W H TYPE VARIANT RRGGBB RRGGBB [FIGURE]
where TYPE 1 runs down the box, 2 across it, 3 along the diagonal from the top-left, 4 from
the top-right, 5 out from a corner in nested right angles (VARIANT 1 the top-left, 2 the
top-right, 3 the bottom-left, 4 the bottom-right), 6 out from the centre (in nested boxes, or in
nested ellipses when FIGURE is `ellipse`) and 7 out from a focus a third of the way from the
centre towards the top-left corner (in the box scaled onto a circle) to that circle; VARIANT 1 runs from the first colour
to the second, 2 back, 3 there and back, 4 back and there (types 6 and 7: 1 there, any other back;
type 5 always there). The model: each channel of each colour moves one unit towards the other; a ramp
of n bands, n the larger channel difference but at most the span in pixels, steps (B - A) / n a
band and truncates; a band is a slice of equal width across the span (for the diagonals: the
span is the diagonal, a point's place on it (x / W + y / H) / 2, and the bands come in an even
count; for types 5 to 7 the count is limited by the shorter side). It prints NAME and the largest red, green and blue difference over 9 points (a 3 x 3
grid at a sixth, a half and five sixths of the box).
"""
import math
import sys

from PIL import Image


def channels(hex_colour):
    return [int(hex_colour[i:i + 2], 16) for i in (0, 2, 4)]


def towards(a, b):
    return [x + (1 if y > x else -1 if y < x else 0) for x, y in zip(a, b)]


def ramp(c1, c2, n, step_count=None):
    step_count = step_count or n
    return [[int(c1[k] + (c2[k] - c1[k]) / step_count * i) for k in range(3)] for i in range(n)]


def band_count(span, c1, c2):
    return min(abs(int(span)), max(abs(x - y) for x, y in zip(c1, c2)))


def table(kind, variant, a, b, w, h):
    if kind == 5:
        return ramp(a, b, band_count(min(w, h), a, b))
    if kind in (6, 7):
        # Counted on the shorter side: the width when the box is tall, else the height.
        first, second = (a, b) if variant == 1 else (b, a)
        return ramp(first, second, band_count(w if h >= w else h, first, second))
    if kind in (1, 2):
        span = h if kind == 1 else w
        if variant in (1, 2):
            first, second = (a, b) if variant == 1 else (b, a)
            return ramp(first, second, band_count(span, first, second))
        half = int(span) // 2
        first, second = (a, b) if variant == 3 else (b, a)
        count = band_count(half, first, second)
        return ramp(first, second, count) + ramp(second, first, count)
    diagonal = (w * w + h * h) ** 0.5
    n = min(max(abs(x - y) for x, y in zip(a, b)), int(diagonal))
    half = n // 2
    first, second = (a, b) if variant in (1, 3) else (b, a)
    if variant in (1, 2):
        return ramp(first, second, 2 * half, 2 * half)
    return ramp(first, second, half) + [[int(second[k] - (second[k] - first[k]) / half * i) for k in range(3)]
                                        for i in range(half)]


def focus_place(fx, fy, w, h):
    # The box scaled about its centre onto a circle of radius R, the larger half side; the
    # place is how far the point lies along the ray from the focus to that circle. Reckoned as
    # the fill reckons its gradient values, in sixteenths of a pixel: the point truncated, the
    # radius, the focus and the value rounded, since near the focus a band is under a pixel.
    hw, hh = w / 2, h / 2
    radius = round(16 * max(hw, hh))
    px = math.floor(16 * (fx - 0.5) * w * max(hw, hh) / hw)
    py = math.floor(16 * (fy - 0.5) * h * max(hw, hh) / hh)
    focus_x, focus_y = round(-16 * hw / 3), round(-16 * hh / 3)
    dx, dy = px - focus_x, py - focus_y
    length2 = dx * dx + dy * dy
    if length2 == 0:
        return 0.0
    along = focus_x * dx + focus_y * dy
    # The ray F + s (P - F) meets the circle at s; the point lies at 1 / s of the way.
    s = (-along + math.sqrt(along * along + length2 * (radius * radius - focus_x ** 2 - focus_y ** 2))) / length2
    return round(radius / s) / radius


def place(kind, variant, fx, fy, w, h, figure):
    if kind == 5:
        # From the variant's corner: lines of one place are right angles about it.
        ex = fx if variant in (1, 3) else 1 - fx
        ey = fy if variant in (1, 2) else 1 - fy
        return max(ex, ey)
    if kind == 6:
        # The box mapped onto a square (or, for an ellipse, a circle) about its centre: a band
        # is a ring of one Chebyshev (or Euclidean) distance.
        ux, uy = abs(2 * fx - 1), abs(2 * fy - 1)
        return math.hypot(ux, uy) if figure == "ellipse" else max(ux, uy)
    if kind == 7:
        return focus_place(fx, fy, w, h)
    return {1: fy, 2: fx, 3: (fx + fy) / 2, 4: ((1 - fx) + fy) / 2}[kind]


def main(cases_path):
    for line in open(cases_path, encoding="utf-8"):
        words = line.split()
        if not words:
            continue
        name, png = words[0], words[1]
        x, y, w, h = (float(v) for v in words[2:6])
        kind, variant = int(words[6]), int(words[7])
        c1, c2 = channels(words[8]), channels(words[9])
        figure = words[10] if len(words) > 10 else "box"
        a, b = towards(c1, c2), towards(c2, c1)
        bands = table(kind, variant, a, b, w, h)
        pixels = Image.open(png).convert("RGB")
        worst = [0, 0, 0]
        for fy in (1 / 6, 1 / 2, 5 / 6):
            for fx in (1 / 6, 1 / 2, 5 / 6):
                px, py = int(x + fx * w), int(y + fy * h)
                # The pixel's centre, as the fill samples it.
                t = place(kind, variant, (px + 0.5 - x) / w, (py + 0.5 - y) / h, w, h, figure)
                expected = bands[min(len(bands) - 1, int(t * len(bands)))]
                got = pixels.getpixel((px, py))
                worst = [max(worst[k], abs(got[k] - expected[k])) for k in range(3)]
        print(name, *worst)


if __name__ == "__main__":
    main(sys.argv[1])
