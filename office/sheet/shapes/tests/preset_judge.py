#!/usr/bin/env python3
"""Judges the sheet's preset outlines with LibreOffice.

`preset_judge.py MASKS` reads, on stdin, one job a line:
    PRESET WIDTH HEIGHT [flipV] [frame=X,Y,W,H] [stroke=PIXELS] [NAME=VALUE ...]
(box in pixels at 96 dpi; `flipV` mirrors the DrawingML shape up and down, for outlines the
sheet draws the other way up; `frame` places the DrawingML shape elsewhere, for outlines
whose frame shows part of DrawingML's; `stroke` draws a line figure as a line of that
width instead of filling it; the adjust values as an `a:avLst`), and from MASKS the test's
fill masks (one per job, 440 x 340 bytes, coverage 0 to 255, the box at (20, 20)). Every job
becomes a `prstGeom` shape on a slide of its own in one PPTX, which `soffice --convert-to
pdf` makes a PDF in one conversion and `pdftoppm -r 96 -gray` rasterises. Both masks are cut
at half coverage; one IoU a line is printed, in job order. The PPTX and the rasterising are
those of the viewer's shape engine's judges (office/model/shapes/tests), found through the
folder given as SHAPES_JUDGES_DIR.
"""
import os
import sys
import tempfile

import numpy

sys.path.insert(0, os.environ.get("SHAPES_JUDGES_DIR", ""))
import pptx_render  # noqa: E402
from odg_render import write_difference  # noqa: E402

PAGE_W, PAGE_H = 440, 340
OFFSET = 20


def cut_iou(ours, theirs):
    a, b = ours >= 0.5, theirs >= 0.5
    union = (a | b).sum()
    return 1.0 if union == 0 else (a & b).sum() / union


def main(masks_path):
    jobs = []
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        flip = "flipV" in words[3:]
        frame = [w[len("frame="):] for w in words[3:] if w.startswith("frame=")]
        stroke = [int(w[len("stroke="):]) for w in words[3:] if w.startswith("stroke=")]
        box = [int(v) for v in frame[0].split(",")] if frame else [OFFSET, OFFSET, int(words[1]), int(words[2])]
        guides = [tuple(w.split("=")) for w in words[3:] if "=" in w and not w.startswith(("frame=", "stroke="))]
        jobs.append((words[0], box, guides, flip, stroke[0] if stroke else None))
    masks = numpy.fromfile(masks_path, dtype=numpy.uint8)
    plane = PAGE_W * PAGE_H
    slides = []
    for preset, box, guides, flip, stroke in jobs:
        xml = pptx_render.shape(preset, *box, guides, stroke)
        slides.append(xml.replace("<a:xfrm>", '<a:xfrm flipV="1">') if flip else xml)
    with tempfile.TemporaryDirectory() as work:
        images = pptx_render.render(PAGE_W, PAGE_H, slides, work)
        if len(images) != len(jobs):
            print(f"pages {len(images)} of {len(jobs)}")
            return
        dump = os.environ.get("PRESET_JUDGE_DUMP")
        for i, job in enumerate(jobs):
            ours = masks[i * plane:(i + 1) * plane].reshape(PAGE_H, PAGE_W) / 255.0
            theirs = (255 - images[i][:PAGE_H, :PAGE_W]) / 255.0
            print(f"{cut_iou(ours, theirs):.4f}")
            if dump:
                write_difference(os.path.join(dump, f"{i:03d}_{job[0]}.pgm"), ours, theirs)


if __name__ == "__main__":
    main(sys.argv[1])
