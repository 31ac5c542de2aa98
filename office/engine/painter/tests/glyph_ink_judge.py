#!/usr/bin/env python3
"""Judges a drawn text line by freetype-py: reads a JSON list of cases {"font": path,
"pixels": size, "width", "height", "ours": RGB565 words as little-endian hex, rows top first,
"chars": [[code, left], ...]} and prints, per case, the IoU (in thousandths) of our ink
(darker than half) with freetype's unhinted glyph bitmaps (coverage above half) pasted at each
character's left plus its bearing, on the baseline that matches best.
"""
import json
import sys

import freetype
import numpy as np


def glyph_mask(face, code):
    face.load_char(chr(code), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_NO_HINTING)
    b = face.glyph.bitmap
    rows = np.array(b.buffer, dtype=np.uint8).reshape(b.rows, b.pitch)[:, :b.width] if b.rows else np.zeros((0, 0))
    return rows >= 128, face.glyph.bitmap_left, face.glyph.bitmap_top


def judge(case):
    w, h = case["width"], case["height"]
    words = np.frombuffer(bytes.fromhex(case["ours"]), dtype="<u2").reshape(h, w).astype(int)
    ours = ((words >> 5) & 63) < 32
    face = freetype.Face(case["font"])
    face.set_pixel_sizes(0, case["pixels"])
    glyphs = [(glyph_mask(face, code), left) for code, left in case["chars"]]
    best = 0.0
    for baseline in range(h):
        theirs = np.zeros((h, w), dtype=bool)
        for (mask, bearing, top), left in glyphs:
            y0, x0 = baseline - top, left + bearing
            rows, cols = mask.shape
            if rows == 0 or y0 < 0 or x0 < 0 or y0 + rows > h or x0 + cols > w:
                continue
            theirs[y0:y0 + rows, x0:x0 + cols] |= mask
        union = (ours | theirs).sum()
        if union:
            best = max(best, (ours & theirs).sum() / union)
    return int(best * 1000)


def main():
    for case in json.load(open(sys.argv[1])):
        print(judge(case))


if __name__ == "__main__":
    main()
