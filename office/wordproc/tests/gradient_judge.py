#!/usr/bin/env python3
"""Judges painted gradient fills against a model of their colour bands.

`gradient_judge.py CASES` reads one case a line, lengths in pixels at 96 dpi:
    NAME PNG X Y W H TYPE VARIANT RRGGBB RRGGBB
where TYPE 1 runs down the box, 2 across it, 3 along the diagonal from the top-left, 4 from
the top-right and 6 out from the centre in nested boxes; VARIANT 1 runs from the first colour to
the second, 2 back, 3 there and back, 4 back and there (type 6: 1 there, any other back). The model: each channel of each colour moves one unit towards the other; a ramp
of n bands, n the larger channel difference but at most the span in pixels, steps (B - A) / n a
band and truncates; a band is a slice of equal width across the span (for the diagonals: the
span is the diagonal, a point's place on it (x / W + y / H) / 2, and the bands come in an even
count). It prints NAME and the largest red, green and blue difference over 9 points (a 3 x 3
grid at a sixth, a half and five sixths of the box).
"""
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
    if kind == 6:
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


def place(kind, fx, fy):
    # Type 6 maps the box onto a square about its centre, where a band is a ring of one
    # Chebyshev distance.
    return {1: fy, 2: fx, 3: (fx + fy) / 2, 4: ((1 - fx) + fy) / 2,
            6: max(abs(2 * fx - 1), abs(2 * fy - 1))}[kind]


def main(cases_path):
    for line in open(cases_path, encoding="utf-8"):
        words = line.split()
        if not words:
            continue
        name, png = words[0], words[1]
        x, y, w, h = (float(v) for v in words[2:6])
        kind, variant = int(words[6]), int(words[7])
        c1, c2 = channels(words[8]), channels(words[9])
        a, b = towards(c1, c2), towards(c2, c1)
        bands = table(kind, variant, a, b, w, h)
        pixels = Image.open(png).convert("RGB")
        worst = [0, 0, 0]
        for fy in (1 / 6, 1 / 2, 5 / 6):
            for fx in (1 / 6, 1 / 2, 5 / 6):
                px, py = int(x + fx * w), int(y + fy * h)
                # The pixel's centre, as the fill samples it.
                t = place(kind, (px + 0.5 - x) / w, (py + 0.5 - y) / h)
                expected = bands[min(len(bands) - 1, int(t * len(bands)))]
                got = pixels.getpixel((px, py))
                worst = [max(worst[k], abs(got[k] - expected[k])) for k in range(3)]
        print(name, *worst)


if __name__ == "__main__":
    main(sys.argv[1])
