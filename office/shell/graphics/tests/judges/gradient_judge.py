#!/usr/bin/env python3
"""Judges gradient fills against cairo's rendering of the same gradient on an RGB16_565 surface.

Reads a JSON list of cases {"width", "height", "ours": hex of the RGB565 pixels (little-endian
words, rows top first), "kind": "linear" with "x0", "y0", "x1", "y1", or "radial" with "fx",
"fy" (the focal point, radius 0) and "cx", "cy", "r"; "extend": "pad", "repeat" or
"reflect"; "stops": [[offset, red, green, blue, alpha], ...] (bytes)}. cairo paints the
pattern with the source operator over the whole surface. Prints per case the largest
difference of one channel in RGB565 steps (red and blue in 1/31, green in 1/63).
"""
import cairo
import numpy as np

from rgb565_cases import run, words

EXTEND = {"pad": cairo.EXTEND_PAD, "repeat": cairo.EXTEND_REPEAT, "reflect": cairo.EXTEND_REFLECT}


def theirs(case):
    surface = cairo.ImageSurface(cairo.FORMAT_RGB16_565, case["width"], case["height"])
    cr = cairo.Context(surface)
    if case["kind"] == "linear":
        pattern = cairo.LinearGradient(case["x0"], case["y0"], case["x1"], case["y1"])
    else:
        pattern = cairo.RadialGradient(case["fx"], case["fy"], 0, case["cx"], case["cy"], case["r"])
    pattern.set_extend(EXTEND[case["extend"]])
    for offset, red, green, blue, alpha in case["stops"]:
        pattern.add_color_stop_rgba(offset, red / 255, green / 255, blue / 255, alpha / 255)
    cr.set_operator(cairo.OPERATOR_SOURCE)
    cr.set_source(pattern)
    cr.paint()
    surface.flush()
    rows = np.frombuffer(surface.get_data(), dtype="<u2").reshape(case["height"], surface.get_stride() // 2)
    return rows[:, : case["width"]].astype(int)


def channels(pixels):
    return [(pixels >> 11) & 31, (pixels >> 5) & 63, pixels & 31]


def verdict(case):
    cairo_pixels = theirs(case)
    ours = words(case["ours"], case["width"], case["height"])
    return max(int(np.abs(a - b).max()) for a, b in zip(channels(ours), channels(cairo_pixels)))


if __name__ == "__main__":
    run(verdict)
