#!/usr/bin/env python3
"""Judges the shaded faces of shapes with colorsys's HSV arithmetic.

Each input line is a colour 0x00BBGGRR and the four face colours the engine made of it:
lightened to 107 and 113 per cent of its value (past full value the saturation gives way
by what is left over, counted in 1/255), darkened to 80 and 60 per cent (the value divided
by 1.25 and 1.66). colorsys does the conversions both ways; the HSV triple is held at the
engine's precision (hue in whole degrees, saturation and value in 1/255, the new value cut
to a whole unit), since a hue in whole degrees alone moves a saturated channel by up to two
units. Prints "ok N" when every channel lies within one unit of colorsys's, else the first
lines that do not.
"""
import colorsys
import math
import sys


def channels(colour):
    return colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF


def engine_hsv(rgb):
    h, s, v = colorsys.rgb_to_hsv(*(c / 255 for c in rgb))
    # Halves are exact in the engine's integers; in binary fractions they may fall short.
    return math.floor(h * 360 + 0.5 + 1e-9) % 360, math.floor(s * 255 + 0.5 + 1e-9), round(v * 255)


def lighten(rgb, percent):
    h, s, v = engine_hsv(rgb)
    value = percent * v // 100
    if value >= 256:
        s = max(0, s - (value - 255))
        value = 255
    return colorsys.hsv_to_rgb(h / 360, s / 255, value / 255)


def darken(rgb, divisor):
    h, s, v = engine_hsv(rgb)
    return colorsys.hsv_to_rgb(h / 360, s / 255, (v * 100 // divisor) / 255)


def main():
    bad = []
    count = 0
    for line in sys.stdin:
        words = [int(w) for w in line.split()]
        if not words:
            continue
        count += 1
        rgb = channels(words[0])
        wanted = [lighten(rgb, 107), lighten(rgb, 113), darken(rgb, 125), darken(rgb, 166)]
        for got, want in zip(words[1:], wanted):
            ours = channels(got)
            theirs = [c * 255 for c in want]
            # The engine's integer HSV keeps hue in whole degrees and saturation in 1/255.
            if any(abs(a - b) > 1.0 + 1e-9 for a, b in zip(ours, theirs)):
                bad.append(f"{rgb}: ours {ours}, colorsys {[round(t, 2) for t in theirs]}")
    if bad:
        print("\n".join(bad[:10]))
    else:
        print(f"ok {count}")


main()
