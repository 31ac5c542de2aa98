#!/usr/bin/env python3
"""Judges thumbnails against numpy's box reduction of the page frame they show.

Reads a JSON list of cases {"frame": RGB565 words as little-endian hex, rows top first,
"fw", "fh", "thumb": the same, "tw", "th"}. The frame is reduced to tw x th: each thumbnail
pixel is the mean of the frame pixels its box covers, pixels cut by the box's edges weighted
by the share inside. Prints, per case, the mean difference of the thumbnail's 5-, 6- and
5-bit channels from the reduction's, in hundredths of a step, and then the least such mean
over the reduction shifted by one pixel in any of the eight directions (the parts that
overlap): a thumbnail placed a pixel off matches a shifted reduction better.
"""
import json
import sys

import numpy as np


def channels(text, width, height):
    words = np.frombuffer(bytes.fromhex(text), dtype="<u2").reshape(height, width).astype(np.int32)
    return np.stack([(words >> 11) & 31, (words >> 5) & 63, words & 31]).astype(np.float64)


def box_weights(source, target):
    """target x source matrix: row i averages the source cells under [i, i + 1) * source / target."""
    weights = np.zeros((target, source))
    scale = source / target
    for i in range(target):
        start, end = i * scale, (i + 1) * scale
        for s in range(int(np.floor(start)), min(int(np.ceil(end)), source)):
            weights[i, s] = min(end, s + 1) - max(start, s)
    return weights / weights.sum(axis=1, keepdims=True)


def judge(case):
    frame = channels(case["frame"], case["fw"], case["fh"])
    thumb = channels(case["thumb"], case["tw"], case["th"])
    rows = box_weights(case["fh"], case["th"])
    cols = box_weights(case["fw"], case["tw"])
    reduced = np.stack([rows @ plane @ cols.T for plane in frame])
    height, width = thumb.shape[1:]
    shifted = []
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            if dx or dy:
                ours = thumb[:, max(dy, 0):height + min(dy, 0), max(dx, 0):width + min(dx, 0)]
                theirs = reduced[:, max(-dy, 0):height + min(-dy, 0), max(-dx, 0):width + min(-dx, 0)]
                shifted.append(np.abs(ours - theirs).mean())
    return [int(round(np.abs(thumb - reduced).mean() * 100)), int(round(min(shifted) * 100))]


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        cases = json.load(f)
    for case in cases:
        print(" ".join(str(v) for v in judge(case)))


if __name__ == "__main__":
    main()
