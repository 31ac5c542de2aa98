#!/usr/bin/env python3
"""Judges the search mark on a screen against the word's box as poppler's pdftotext places it.

Usage: find_marks_judge.py SCREEN PDF PAGE WORD [LEFT,TOP,RIGHT,BOTTOM]
SCREEN is a picture of the page area, or of the whole screen with the page area's box given.
The screen shows the whole page (its white paper, on the engine's grey desk where the paper
does not fill the screen) with the current hit marked: a box of one mid grey laid half-opaque
over the word. The paper's rectangle gives the page's origin (its top left corner) and the
scale (pixels per point: the larger of its width's and its height's, as a zoom that fits the
page's height may cut it at the screen's right edge); `pdftotext -bbox` gives the word's box on PAGE in points, which is scaled
to the screen. The mark is the mid grey that fills most pixels, taken where it fills solid
squares (the glyphs' anti-aliased edges are greys of every level, in thin lines). Prints
  paper L T R B
  scale S
  word L T R B      (the word's box on the screen)
  mark L T R B      (the marked pixels' bounding box; "mark none" without)
  covers            when the mark covers the word's box within two pixels and reaches at most
                    eight pixels past it; else "misses"."""
import re
import subprocess
import sys

import numpy
from PIL import Image

PAPER_LEVEL = 240  # the paper is white; the desk and the ink are darker
MARK_RANGE = (90, 200)  # white under the half-opaque mark's grey
MARK_TOLERANCE = 3
MARK_SQUARE = 5  # the side of the solid squares of mark that make it
SLACK = 2
REACH = 8


def box_of(mask):
    rows = numpy.flatnonzero(mask.any(axis=1))
    columns = numpy.flatnonzero(mask.any(axis=0))
    if rows.size == 0:
        return None
    return int(columns[0]), int(rows[0]), int(columns[-1]) + 1, int(rows[-1]) + 1


def word_box(pdf, page, word):
    html = subprocess.run(["pdftotext", "-bbox", "-f", page, "-l", page, pdf, "-"], capture_output=True,
                          text=True, check=True).stdout
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">' + re.escape(word) + "<"
    found = re.search(pattern, html)
    if found is None:
        sys.exit("the word is not on the page")
    return [float(value) for value in found.groups()]


def main():
    screen, pdf, page, word = sys.argv[1:5]
    picture = Image.open(screen)
    if len(sys.argv) > 5:
        picture = picture.crop(tuple(int(value) for value in sys.argv[5].split(",")))
    grey = numpy.asarray(picture.convert("L"), dtype=numpy.int32)
    paper = box_of(grey >= PAPER_LEVEL)
    if paper is None:
        sys.exit("no paper on the screen")
    size = subprocess.run(["pdfinfo", "-f", page, "-l", page, pdf], capture_output=True, text=True,
                          check=True).stdout.split("size:")[1].split()
    page_width, page_height = float(size[0]), float(size[2])
    scale = max((paper[2] - paper[0]) / page_width, (paper[3] - paper[1]) / page_height)
    x0, y0, x1, y1 = word_box(pdf, page, word)
    shown = (round(paper[0] + x0 * scale), round(paper[1] + y0 * scale), round(paper[0] + x1 * scale),
             round(paper[1] + y1 * scale))
    inside = numpy.zeros_like(grey, dtype=bool)
    inside[paper[1]:paper[3], paper[0]:paper[2]] = True
    mid = grey[inside & (grey >= MARK_RANGE[0]) & (grey <= MARK_RANGE[1])]
    mark = None
    if mid.size > 0:
        level = numpy.bincount(mid).argmax()
        marked = inside & (numpy.abs(grey - level) <= MARK_TOLERANCE)
        height, width = marked.shape
        solid = numpy.ones((height - MARK_SQUARE + 1, width - MARK_SQUARE + 1), dtype=bool)
        for dy in range(MARK_SQUARE):
            for dx in range(MARK_SQUARE):
                solid &= marked[dy:dy + solid.shape[0], dx:dx + solid.shape[1]]
        corners = box_of(solid)
        if corners is not None:
            mark = (corners[0], corners[1], corners[2] + MARK_SQUARE - 1, corners[3] + MARK_SQUARE - 1)
    print("paper", *paper)
    print("scale %.3f" % scale)
    print("word", *shown)
    if mark is None:
        print("mark none")
        print("misses")
        return
    print("mark", *mark)
    covers = all(mark[k] <= shown[k] + SLACK and mark[k] >= shown[k] - REACH for k in (0, 1)) and all(
        mark[k] >= shown[k] - SLACK and mark[k] <= shown[k] + REACH for k in (2, 3))
    print("covers" if covers else "misses")


main()
