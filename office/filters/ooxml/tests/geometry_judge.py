#!/usr/bin/env python3
"""Judges custom geometries with LibreOffice.

`geometry_judge.py JOBS` reads from JOBS one job a line: a DrawingML `a:custGeom` element
(the geometry as the test read it), a tab, and the outline the shape engine drew of it, as
points "x,y" in pixels at 96 dpi with the shape's box at (OFFSET, OFFSET) and BOX_W by BOX_H
pixels. Each geometry goes on a slide of its own, filled black, in a PPTX (the shape tests'
pptx_render.py) that `soffice --convert-to pdf` and `pdftoppm -r 96 -gray` rasterise; the
engine's outline is filled here (pixel centres, even-odd) and one IoU a line is printed.
"""
import os
import sys
import tempfile

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "model", "shapes",
                                "tests"))
import pptx_render  # noqa: E402
from odg_render import iou  # noqa: E402

PAGE_W, PAGE_H = 360, 280
OFFSET = 20
BOX_W, BOX_H = 300, 200


def slide(geometry):
    e = pptx_render.emu
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="2" name="s"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>'
            f'<a:xfrm><a:off x="{e(OFFSET)}" y="{e(OFFSET)}"/><a:ext cx="{e(BOX_W)}" cy="{e(BOX_H)}"/></a:xfrm>'
            f'{geometry}<a:solidFill><a:srgbClr val="000000"/></a:solidFill><a:ln><a:noFill/></a:ln>'
            f'</p:spPr></p:sp>')


def filled(points):
    """The polygon's coverage: 1 where a pixel centre lies inside (even-odd)."""
    ys, xs = numpy.mgrid[0:PAGE_H, 0:PAGE_W] + 0.5
    inside = numpy.zeros((PAGE_H, PAGE_W), dtype=bool)
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if y0 == y1:
            continue
        crosses = (ys >= min(y0, y1)) & (ys < max(y0, y1))
        at = x0 + (ys - y0) * (x1 - x0) / (y1 - y0)
        inside ^= crosses & (xs < at)
    return inside.astype(float)


def main(jobs_path):
    jobs = []
    with open(jobs_path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                geometry, outline = line.rstrip("\n").split("\t")
                jobs.append((geometry, [tuple(map(float, p.split(","))) for p in outline.split()]))
    with tempfile.TemporaryDirectory() as work:
        images = pptx_render.render(PAGE_W, PAGE_H, [slide(g) for g, _ in jobs], work)
        if len(images) != len(jobs):
            print(f"pages {len(images)} of {len(jobs)}")
            return
        for image, (_, outline) in zip(images, jobs):
            theirs = (255 - image[:PAGE_H, :PAGE_W]) / 255.0
            print(f"{iou(filled(outline), theirs):.4f}")


if __name__ == "__main__":
    main(sys.argv[1])
