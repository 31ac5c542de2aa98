#!/usr/bin/env python3
"""Judges the arrow heads of the sheet's lines with LibreOffice.

`arrow_judge.py MASKS` reads, on stdin, one page a line:
    HEAD WIDTH LENGTH LINEWIDTH RADIUS X1,Y1,X2,Y2 ...
(DrawingML's head type and its `w` and `len` sizes, the line width in pixels at 96 dpi, the
half side of the square judged around each head, then the lines, each ending in a head), and
from MASKS the test's masks (one per page, 440 x 340 bytes, coverage 0 to 255). Every page
becomes a slide of `line` shapes with a `tailEnd` in one PPTX, converted and rasterised as
the preset judge does; both masks are cut at half coverage and one IoU is printed a line, in
order, of the square around each line's end.
"""
import os
import sys
import tempfile

import numpy

from preset_judge import PAGE_H, PAGE_W, cut_iou, pptx_render, write_difference


def line(x1, y1, x2, y2, width, head):
    xml = pptx_render.shape("line", min(x1, x2), min(y1, y2), abs(x2 - x1), abs(y2 - y1), [], stroke=width)
    flips = (' flipH="1"' if x2 < x1 else "") + (' flipV="1"' if y2 < y1 else "")
    return xml.replace("<a:xfrm>", f"<a:xfrm{flips}>").replace("</a:ln>", f"{head}</a:ln>")


def main(masks_path):
    pages = []
    for text in sys.stdin:
        words = text.split()
        if not words:
            continue
        kind, w, length, width, radius = words[0], words[1], words[2], int(words[3]), int(words[4])
        segments = [tuple(int(v) for v in s.split(",")) for s in words[5:]]
        pages.append((f'<a:tailEnd type="{kind}" w="{w}" len="{length}"/>', width, radius, segments))
    slides = ["".join(line(*s, width, head) for s in segments) for head, width, _, segments in pages]
    masks = numpy.fromfile(masks_path, dtype=numpy.uint8)
    plane = PAGE_W * PAGE_H
    with tempfile.TemporaryDirectory() as work:
        images = pptx_render.render(PAGE_W, PAGE_H, slides, work)
        if len(images) != len(pages):
            print(f"pages {len(images)} of {len(pages)}")
            return
        for i, (_, _, radius, segments) in enumerate(pages):
            ours = masks[i * plane:(i + 1) * plane].reshape(PAGE_H, PAGE_W) / 255.0
            theirs = (255 - images[i][:PAGE_H, :PAGE_W]) / 255.0
            if os.environ.get("ARROW_JUDGE_DUMP"):
                write_difference(os.path.join(os.environ["ARROW_JUDGE_DUMP"], f"{i:03d}.pgm"), ours, theirs)
            for _, _, x, y in segments:
                cut = numpy.s_[max(0, y - radius):y + radius + 1, max(0, x - radius):x + radius + 1]
                print(f"{cut_iou(ours[cut], theirs[cut]):.4f}")


if __name__ == "__main__":
    main(sys.argv[1])
