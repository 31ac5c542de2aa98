#!/usr/bin/env python3
"""Judges scaled and turned copies against Pillow's nearest-neighbour resize and transpose.

Reads a JSON list of cases {"width", "height", "source": hex of the RGB565 pixels
(little-endian words, rows top first), "op": "resize" with "dw", "dh", or "transpose" with
"method" (a name of PIL.Image.Transpose), "ours": hex of our result in the same form}.
Prints per case the number of pixels where ours differs from Pillow's (-1 for a size that
differs).
"""
import numpy as np
from PIL import Image

from rgb565_cases import run, words


def verdict(case):
    image = Image.fromarray(words(case["source"], case["width"], case["height"]), mode="I")
    if case["op"] == "resize":
        theirs = image.resize((case["dw"], case["dh"]), Image.Resampling.NEAREST)
    else:
        theirs = image.transpose(getattr(Image.Transpose, case["method"]))
    expected = np.array(theirs)
    ours = words(case["ours"], expected.shape[1], expected.shape[0]) if len(case["ours"]) == expected.size * 4 else None
    if ours is None:
        return -1
    return int(np.count_nonzero(ours != expected))


if __name__ == "__main__":
    run(verdict)
