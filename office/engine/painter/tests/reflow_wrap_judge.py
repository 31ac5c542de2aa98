#!/usr/bin/env python3
"""Wraps free text lines the way a reader of the reflow rule would: reads a JSON list of
cases {"font": path, "pixels": em size in device pixels, "twipsPerPixel": n, "text": str,
"width": piece width in twips} and prints, per case, one line of pieces "first:count"
(character ranges).

Each character is as wide as fontTools says its glyph advances at the em size, rounded to
whole device pixels (the screen draws whole pixels) and given in twips. Characters join the piece while its width stays within the width; the first
character of a piece is always taken. A piece that overflows ends after its last white
space (a space that is not the piece's first character, the overflowing one included),
else before the overflowing character. The space at a break belongs to the piece it ends.
"""
import json
import sys

from fontTools.ttLib import TTFont


def widths(case):
    font = TTFont(case["font"])
    cmap = font.getBestCmap()
    units = font["head"].unitsPerEm
    metrics = font["hmtx"].metrics
    pixels = case["pixels"]
    return [(2 * metrics[cmap[ord(c)]][0] * pixels + units) // (2 * units) * case["twipsPerPixel"]
            for c in case["text"]]


def pieces(text, w, width):
    out = []
    start = 0
    while start < len(text):
        used = 0
        last_space = None
        end = start
        while end < len(text):
            if end > start and used + w[end] > width:
                break
            used += w[end]
            if text[end].isspace() and end > start:
                last_space = end
            end += 1
        if end < len(text) and text[end].isspace():
            out.append((start, end + 1 - start))
            start = end + 1
        elif end < len(text) and last_space is not None:
            out.append((start, last_space + 1 - start))
            start = last_space + 1
        else:
            out.append((start, end - start))
            start = end
    return out


def main():
    for case in json.load(open(sys.argv[1])):
        w = widths(case)
        print(" ".join(f"{a}:{n}" for a, n in pieces(case["text"], w, case["width"])))


if __name__ == "__main__":
    main()
