#!/usr/bin/python3
"""Judges the viewer's drawing of LibreOffice's PowerPoint 97 presentations by LibreOffice's own.

Usage: render_judge.py FOLDER VANTOR_RENDER SCRATCH [NAME:N...]

For each NAME.ppt or NAME.pptx of FOLDER (make_presentations.py's or
make_pptx_presentations.py's), renders each slide (`VANTOR_RENDER render --dpi 96`) and each
page of NAME.pdf, LibreOffice's PDF of the same file (`pdftoppm -r 96`), into SCRATCH, and
compares them with what NAME.json says was asked: the slide counts agree, and the sizes
within 0.2 % and a pixel (the viewer counts 575 master units to the inch, the file 576: ours
is scaled onto LibreOffice's page before pixels are compared); each flat-coloured shape's
pixels of its fill colour, and the master's background colour over the page, are alike on
both (numpy masks, the text inside a shape counted as the shape's, IoU at least 0.95, the
drawings' centres aligned as drawing_masks.py aligns them); each gradient's colours, cell by
cell of a grid over its box, are near LibreOffice's; each picture's ink box is within 2
pixels of LibreOffice's. Slides given as NAME:N are known to fail: their faults are shown
and pass, while such a slide that passes fails (the list is to shrink). Prints one line a
slide. Exit 0 when all pass.
"""
import json
import os
import subprocess
import sys

import numpy
from PIL import Image
from scipy import ndimage

from presentation_judging import presentation_path, scratch_judge_main, viewer_run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools",
                                "vantor-render", "tests"))
import drawing_masks  # noqa: E402  (beside the viewer's tests)

DPI = 96
CM_PER_INCH = 2.54
IOU = 0.95
PICTURE_SLACK = 2
SIZE_SLACK = 0.002
# A pixel is of a fill colour when each channel is this close to it (antialiased edges and
# the two renderers' colour rounding stay inside).
COLOUR_SLACK = 24
# How far around a shape's box its pixels are looked for, so that a shape drawn off its place
# shows in its mask as a poorer match rather than not at all.
MARGIN = 12
# A pixel is ink when some channel is this far below white.
INK = 40
# A gradient is judged on a grid of cells inside its box, each by its median colour (the text
# inside the shape is a minority of a cell's pixels): each channel within this of LibreOffice's.
GRADIENT_CELLS = 4
GRADIENT_SLACK = 40


def pixels(path, size=None):
    """The page's pixels, as (rows, columns, channels) of int; scaled to `size` (width,
    height) when given."""
    image = Image.open(path).convert("RGB")
    if size and image.size != size:
        image = image.resize(size, Image.NEAREST)
    return numpy.asarray(image).astype(int)


def colour_mask(page, colour):
    """The pixels of `colour` ("#rrggbb"), with what they enclose (a shape's text)."""
    rgb = numpy.array([int(colour[i:i + 2], 16) for i in (1, 3, 5)])
    return ndimage.binary_fill_holes((numpy.abs(page - rgb) <= COLOUR_SLACK).all(axis=2))


def region(box, shape, margin=MARGIN):
    """The pixels (rows, columns) of a box in centimetres and a margin around it (inside it
    when negative)."""
    left, top, width, height = (v / CM_PER_INCH * DPI for v in box)
    x0, y0 = max(int(left) - margin, 0), max(int(top) - margin, 0)
    x1, y1 = min(int(left + width) + margin, shape[1]), min(int(top + height) + margin, shape[0])
    return slice(y0, y1), slice(x0, x1)


def ink_box(page):
    """(left, top, right, bottom) of the ink of `page`, or None."""
    rows, columns = numpy.nonzero((255 - page).max(axis=2) > INK)
    if rows.size == 0:
        return None
    return columns.min(), rows.min(), columns.max(), rows.max()


def iou(a, b):
    union = numpy.logical_or(a, b).sum()
    return float(numpy.logical_and(a, b).sum()) / union if union else 1.0


def shape_faults(ours, theirs, shape):
    rows, columns = region(shape["box"], theirs.shape)
    theirs_mask = colour_mask(theirs[rows, columns], shape["fill"])
    ours_mask = colour_mask(ours[rows, columns], shape["fill"])
    what = "%s %s at %s cm" % (shape["kind"], shape["fill"], ", ".join("%.2f" % v for v in shape["box"]))
    if not theirs_mask.any():
        return ["LibreOffice draws no %s" % what]
    if not ours_mask.any():
        return ["no %s drawn" % what]
    likeness = drawing_masks.aligned_iou(theirs_mask, ours_mask)
    return [] if likeness >= IOU else ["%s: IoU %.3f (%d pixels, LibreOffice %d)" %
                                       (what, likeness, ours_mask.sum(), theirs_mask.sum())]


def cell_colours(page, box):
    """The median colour of each cell of a grid over the box (centimetres), a margin inside it."""
    rows, columns = region(box, page.shape, -MARGIN)
    inside = page[rows, columns]
    row_cuts = numpy.linspace(0, inside.shape[0], GRADIENT_CELLS + 1).astype(int)
    column_cuts = numpy.linspace(0, inside.shape[1], GRADIENT_CELLS + 1).astype(int)
    return numpy.array([[numpy.median(inside[r0:r1, c0:c1].reshape(-1, 3), axis=0)
                         for c0, c1 in zip(column_cuts, column_cuts[1:])] for r0, r1 in zip(row_cuts, row_cuts[1:])])


def gradient_faults(ours, theirs, gradient):
    apart = numpy.abs(cell_colours(ours, gradient["box"]) - cell_colours(theirs, gradient["box"])).max(axis=2)
    if apart.max() <= GRADIENT_SLACK:
        return []
    worst = numpy.unravel_index(apart.argmax(), apart.shape)
    return ["gradient at %s cm: its colours %d apart from LibreOffice's in cell %s of %dx%d" %
            (", ".join("%.2f" % v for v in gradient["box"]), apart.max(), worst, GRADIENT_CELLS, GRADIENT_CELLS)]


def picture_faults(ours, theirs, picture):
    rows, columns = region(picture["box"], theirs.shape)
    mine, peer = ink_box(ours[rows, columns]), ink_box(theirs[rows, columns])
    what = "picture at %s cm" % ", ".join("%.2f" % v for v in picture["box"])
    if peer is None:
        return ["LibreOffice draws no %s" % what]
    if mine is None:
        return ["no %s drawn" % what]
    apart = max(abs(int(a) - int(b)) for a, b in zip(mine, peer))
    return [] if apart <= PICTURE_SLACK else ["%s: box %s, LibreOffice %s" % (what, mine, peer)]


def background_faults(ours, theirs, fill):
    likeness = iou(colour_mask(ours, fill), colour_mask(theirs, fill))
    return [] if likeness >= IOU else ["master background %s: IoU %.3f" % (fill, likeness)]


def size_faults(ours_path, theirs_path):
    with Image.open(ours_path) as ours, Image.open(theirs_path) as theirs:
        # A pixel more for the page's edge, which each side rounds up.
        if all(abs(a - b) <= b * SIZE_SLACK + 1 for a, b in zip(ours.size, theirs.size)):
            return []
        return ["%dx%d pixels, LibreOffice %dx%d" % (ours.size + theirs.size)]


def slide_faults(ours_path, theirs_path, slide, master_fill):
    faults = size_faults(ours_path, theirs_path)
    if faults:
        return faults
    theirs = pixels(theirs_path)
    ours = pixels(ours_path, (theirs.shape[1], theirs.shape[0]))
    faults = background_faults(ours, theirs, master_fill) if master_fill else []
    for shape in slide["shapes"]:
        faults += shape_faults(ours, theirs, shape) if shape.get("fill") else []
    for gradient in slide.get("gradients", []):
        faults += gradient_faults(ours, theirs, gradient)
    for picture in slide["pictures"]:
        faults += picture_faults(ours, theirs, picture)
    return faults


def rendered_pages(prefix, count):
    """The paths PREFIX-N.png (N from 1) of the pages there are, as pdftoppm names them too
    (its numbers padded to the count's digits)."""
    paths = []
    for number in range(1, count + 1):
        for candidate in ("%s-%d.png" % (prefix, number), "%s-%0*d.png" % (prefix, len(str(count)), number)):
            if os.path.exists(candidate):
                paths.append(candidate)
                break
    return paths


def rendered_slides(folder, viewer, prefix, name, count, verdicts):
    """Presentation NAME's slides drawn by the viewer and by LibreOffice (its PDF) into
    PREFIX-ours-N.png and PREFIX-lo-N.png: the pairs of paths, one a slide both have; none
    when the viewer fails. A slide count apart from `count` and the viewer's failure are
    told to `verdicts`."""
    ours_prefix, theirs_prefix = prefix + "-ours", prefix + "-lo"
    run = viewer_run(viewer, "render", "--dpi", str(DPI), presentation_path(folder, name), ours_prefix)
    if run.returncode != 0:
        verdicts.presentation(name, "the viewer failed (%d): %s" % (run.returncode, run.stderr.strip()))
        return []
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", os.path.join(folder, name + ".pdf"), theirs_prefix],
                   check=True, timeout=300)
    ours, theirs = rendered_pages(ours_prefix, count + 1), rendered_pages(theirs_prefix, count)
    if len(ours) != len(theirs):
        verdicts.presentation(name, "%d slides, LibreOffice %d" % (len(ours), len(theirs)))
    return list(zip(ours, theirs))


def judge(folder, viewer, scratch, name, verdicts):
    with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
        asked = json.load(f)
    slides = asked["slides"]
    pages = rendered_slides(folder, viewer, os.path.join(scratch, name), name, len(slides), verdicts)
    for number, (slide, (mine, peer)) in enumerate(zip(slides, pages), 1):
        verdicts.slide(name, number, slide_faults(mine, peer, slide, asked.get("master_fill")))


def main():
    return scratch_judge_main("render_judge.py", __doc__, judge)


if __name__ == "__main__":
    sys.exit(main())
