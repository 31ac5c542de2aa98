#!/usr/bin/env python3
"""Judges the preset catalogue's fills with LibreOffice.

`pptx_judge.py MASKS` reads, on stdin, one job a line:
    PRESET WIDTH HEIGHT [NAME=VALUE ...] [shaded]
(box in pixels at 96 dpi; the adjust values as an `a:avLst` of `a:gd` formulas; `shaded`:
faces drawn lighter or darker, so that any ink counts whole on both sides), and from
MASKS the test's fill masks (one per job, WIDTH_PAGE x HEIGHT_PAGE bytes, coverage 0 to 255,
the shape's box at (OFFSET, OFFSET)). It writes every job as a `prstGeom` shape on a slide of
its own in a PPTX (tests/pptx_render.py), has `soffice --headless --convert-to pdf` make a PDF
of it, rasterises that with `pdftoppm -r 96 -gray` and prints one IoU a line, in job order.
"""
import os
import sys
import tempfile

import numpy

import pptx_render
from odg_render import iou, write_difference

PAGE_W, PAGE_H = 440, 340
OFFSET = 20
# A shaded job's ink: a tenth of black or more (its faces may be lightened far, its edges are
# anti-aliased).
SHADED_INK = 0.1


def main(masks_path):
    jobs = []
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        guides = [tuple(w.split("=")) for w in words[3:] if w != "shaded"]
        jobs.append((words[0], int(words[1]), int(words[2]), guides, "shaded" in words[3:]))
    masks = numpy.fromfile(masks_path, dtype=numpy.uint8)
    plane = PAGE_W * PAGE_H
    slides = [pptx_render.shape(preset, OFFSET, OFFSET, width, height, guides)
              for preset, width, height, guides, _ in jobs]
    with tempfile.TemporaryDirectory() as work:
        images = pptx_render.render(PAGE_W, PAGE_H, slides, work)
        if len(images) != len(jobs):
            print(f"pages {len(images)} of {len(jobs)}")
            return
        dump = os.environ.get("PPTX_JUDGE_DUMP")
        for i in range(len(jobs)):
            ours = masks[i * plane:(i + 1) * plane].reshape(PAGE_H, PAGE_W) / 255.0
            theirs = (255 - images[i][:PAGE_H, :PAGE_W]) / 255.0
            if jobs[i][4]:
                # Faces shaded lighter or darker: every pixel of ink counts whole, ours too.
                theirs = (theirs >= SHADED_INK).astype(float)
                ours = (ours > 0).astype(float)
            if theirs.shape != ours.shape:
                print("0")
                continue
            print(f"{iou(ours, theirs):.4f}")
            if dump:
                write_difference(os.path.join(dump, f"{i:03d}_{jobs[i][0]}.pgm"), ours, theirs)


if __name__ == "__main__":
    main(sys.argv[1])
