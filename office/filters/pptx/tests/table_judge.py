#!/usr/bin/python3
"""Judges the viewer's drawing of PPTX tables by LibreOffice's drawing of the same file.

Usage: table_judge.py CHECK FOLDER VANTOR_RENDER SCRATCH [NAME:N...]

For each NAME.pptx of FOLDER (make_pptx_presentations.py's) whose NAME.json records table
cells, renders each slide (`VANTOR_RENDER render --dpi 96`) and each page of NAME.pdf,
LibreOffice's PDF of it (`pdftoppm -r 96`), into SCRATCH, and checks each recorded cell
(merged areas whole, boxes as written):
  fills  the colour the cell shows, the commonest colour of its box less a margin (the text
         on it a minority of the pixels), is within 8 of LibreOffice's in each channel;
  rows   the height the cell's fill takes on the page (the area of the colour it shows
         holding most of its box, text inside it counted), each renderer's by its own
         colour, is within 8 pixels of LibreOffice's (0.21 cm, under half a line of 14
         points): a row grown by its wrapped cell a line more or less than LibreOffice grows
         it, or not grown with it, fails;
  borders  a cell of its own border colour: on each side, the line's width across (the
         median over the side's middle half of the pixels of that colour, within 24 a
         channel, near the edge) is within a pixel of LibreOffice's, and LibreOffice's is drawn;
  anchors  a cell of text: the top of its text (the first pixel row inside the box holding
         pixels far from the colour it shows) is within 4 pixels of LibreOffice's (ours sits
         3 lower), where text set in the middle of its row sits 10 to 16 lower than at the top;
  text   each slide's text (`VANTOR_RENDER text`) against pdftotext's of LibreOffice's page,
         difflib's ratio at least 0.98, as text_judge.py judges it.
Slides given as NAME:N are known to fail (presentation_judging.py's verdicts). Prints one line
a slide. Exit 0 when all pass.
"""
import json
import os
import sys

import numpy
from scipy import ndimage

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ppt", "tests"))
from presentation_judging import scratch_judge_main  # noqa: E402
from render_judge import DPI, pixels, region, rendered_slides, size_faults  # noqa: E402
import text_judge  # noqa: E402

TEXT_RATIO = 0.98

FILL_SLACK = 8
ROW_SLACK = 8
BORDER_SLACK = 1
# A border's pixels: each channel this close to its colour (antialiased edges inside), as
# far as this from the edge of the box.
BORDER_COLOUR_SLACK = 24
BORDER_REACH = 6
ANCHOR_SLACK = 4
# A pixel of a cell's text: a channel this far from the colour the cell shows.
TEXT_CONTRAST = 64
# The text's top is sought from this far below the box's top (a border's inner half and its
# antialiasing above), in rows that the text covers less than this share of.
TEXT_REACH = 3
TEXT_ROW_SHARE = 0.8
# How far inside a cell's box its colour is sampled: clear of the borders (3 points at most)
# and of their antialiasing.
INSIDE = 8


def commonest_colour(page, box):
    """The commonest colour (r, g, b) of the box (centimetres) less INSIDE pixels a side."""
    rows, columns = region(box, page.shape, -INSIDE)
    inside = page[rows, columns].reshape(-1, 3)
    colours, counts = numpy.unique(inside, axis=0, return_counts=True)
    return colours[counts.argmax()]


def fill_height(page, box, colour):
    """The pixel rows taken by `colour` where the box (centimetres) has it, with what it
    encloses: the area of that colour holding most of the box's inside, top to bottom, its
    columns the box's."""
    rows, columns = region(box, page.shape, -INSIDE)
    near = (numpy.abs(page - colour) <= FILL_SLACK).all(axis=2)
    near[:, :columns.start] = False
    near[:, columns.stop:] = False
    areas, _ = ndimage.label(ndimage.binary_fill_holes(near))
    held = areas[rows, columns]
    labels, counts = numpy.unique(held[held > 0], return_counts=True)
    if labels.size == 0:
        return 0
    taken = numpy.nonzero((areas == labels[counts.argmax()]).any(axis=1))[0]
    return int(taken.max() - taken.min() + 1)


def where(cell):
    return "cell %d,%d (%r)" % (cell["row"], cell["column"], cell["text"])


def fill_faults(ours, theirs, cell):
    mine, peer = commonest_colour(ours, cell["box"]), commonest_colour(theirs, cell["box"])
    if numpy.abs(mine - peer).max() <= FILL_SLACK:
        return []
    return ["%s: fill #%02x%02x%02x, LibreOffice #%02x%02x%02x" % ((where(cell),) + tuple(mine) + tuple(peer))]


def row_faults(ours, theirs, cell):
    mine, peer = (fill_height(page, cell["box"], commonest_colour(page, cell["box"])) for page in (ours, theirs))
    if abs(mine - peer) <= ROW_SLACK:
        return []
    return ["%s: %.2f cm high, LibreOffice %.2f cm" % (where(cell), mine * 2.54 / DPI, peer * 2.54 / DPI)]


def border_width(page, box, side, colour):
    """The median width across (pixels) of the line of `colour` along one side of the box
    (centimetres), over the side's middle half."""
    left, top, width, height = (v / 2.54 * DPI for v in box)
    across = {"left": left, "right": left + width, "top": top, "bottom": top + height}[side]
    start, length = (top, height) if side in ("left", "right") else (left, width)
    along = slice(int(start + length / 4), int(start + 3 * length / 4))
    band = slice(max(int(across) - BORDER_REACH, 0), int(across) + BORDER_REACH + 1)
    strip = page[along, band] if side in ("left", "right") else page[band, along].transpose(1, 0, 2)
    near = (numpy.abs(strip - colour) <= BORDER_COLOUR_SLACK).all(axis=2)
    return float(numpy.median(near.sum(axis=1))) if near.size else 0.0


def border_faults(ours, theirs, cell):
    if not cell.get("border"):
        return []
    colour = numpy.array([int(cell["border"][i:i + 2], 16) for i in (1, 3, 5)])
    faults = []
    for side in ("left", "top", "right", "bottom"):
        mine, peer = (border_width(page, cell["box"], side, colour) for page in (ours, theirs))
        if peer == 0:
            faults.append("%s: LibreOffice draws no %s border %s" % (where(cell), side, cell["border"]))
        elif abs(mine - peer) > BORDER_SLACK:
            faults.append("%s: %s border %s %g pixels wide, LibreOffice %g" % (where(cell), side, cell["border"],
                                                                               mine, peer))
    return faults


def text_top(page, box):
    """The first pixel row (from the box's top) of the text inside the box (centimetres), or
    None when it shows none: a row of a few such pixels, not a border's across the box."""
    rows, columns = region(box, page.shape, -INSIDE)
    below_top = slice(rows.start - INSIDE + TEXT_REACH, rows.stop)
    inside = page[below_top, columns]
    ink = (numpy.abs(inside - commonest_colour(page, box)) > TEXT_CONTRAST).any(axis=2).sum(axis=1)
    marked = numpy.nonzero((ink >= 2) & (ink < TEXT_ROW_SHARE * inside.shape[1]))[0]
    return int(marked[0]) + TEXT_REACH if marked.size else None


def anchor_faults(ours, theirs, cell):
    if not cell["text"]:
        return []
    mine, peer = text_top(ours, cell["box"]), text_top(theirs, cell["box"])
    if mine is not None and peer is not None and abs(mine - peer) <= ANCHOR_SLACK:
        return []
    return ["%s: text from %s pixels below the top, LibreOffice %s" % (where(cell), mine, peer)]


CHECKS = {"fills": fill_faults, "rows": row_faults, "borders": border_faults, "anchors": anchor_faults, "text": None}


def judge(check, folder, viewer, scratch, name, verdicts):
    with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
        slides = json.load(f)["slides"]
    if not any(slide.get("cells") for slide in slides):
        return
    if check == "text":
        text_judge.judge(folder, viewer, TEXT_RATIO, name, verdicts)
        return
    pages = rendered_slides(folder, viewer, os.path.join(scratch, "%s-%s" % (name, check)), name, len(slides),
                            verdicts)
    for number, (slide, (mine, peer)) in enumerate(zip(slides, pages), 1):
        if not slide.get("cells"):
            continue
        faults = size_faults(mine, peer)
        if not faults:
            page = pixels(peer)
            drawn = pixels(mine, (page.shape[1], page.shape[0]))
            for cell in slide["cells"]:
                faults += CHECKS[check](drawn, page, cell)
        verdicts.slide(name, number, faults)


def main():
    check = sys.argv.pop(1) if len(sys.argv) > 1 and sys.argv[1] in CHECKS else None
    if check is None and sys.argv[1:2] not in (["-h"], ["--help"]):
        print("table_judge.py: the first argument is a check: %s" % ", ".join(CHECKS), file=sys.stderr)
        return 2
    return scratch_judge_main("table_judge.py", __doc__,
                              lambda folder, viewer, scratch, name, verdicts:
                              judge(check, folder, viewer, scratch, name, verdicts))


if __name__ == "__main__":
    sys.exit(main())
