#!/usr/bin/python3
"""Judges where the viewer stands the text of LibreOffice's PowerPoint 97 presentations.

Usage: text_place_judge.py FOLDER VANTOR_RENDER SCRATCH [NAME:N...]

For each NAME.ppt or NAME.pptx of FOLDER (make_presentations.py's or
make_pptx_presentations.py's), renders each slide (`VANTOR_RENDER render --dpi 144`) and
each page of NAME.pdf, LibreOffice's PDF of the same file (`pdftoppm -r 144`), and takes
each word's box from `pdftotext -bbox` of the PDF. A word's place on a page is the vertical
profile of its ink (dark pixels a row, across the word's columns); our word's shift is the
one, within SEARCH points, that lays our profile best over LibreOffice's. A slide's words
below the title frame (make_presentations.py's frame ends at 4 cm) must stand within SLACK
points of LibreOffice's as their median, and each within WORD_SLACK; the title's words
within TITLE_SLACK as their median. The slacks are wide: the line pitch of a box's later
lines, and where the page painter stands a large face's glyphs against the line's y and
descent, still differ from LibreOffice's by a few points (the painter tops the glyphs at y -
descent - min(ascent, size - descent), so a face whose ascent and descent pass its size
stands that much lower); a line's extents in the wrong unit moved whole slides by 6 to 15
points. Slides given as NAME:N are known to fail: their faults are shown and pass, while
such a slide that passes fails (the list is to shrink). Prints one line a slide. Exit 0 when
all pass.
"""
import os
import re
import subprocess
import sys
from html import unescape

import numpy
from PIL import Image

from presentation_judging import presentation_path, scratch_judge_main, viewer_run
from render_judge import rendered_pages

DPI = 144
SCALE = DPI / 72.0
SEARCH = 20.0
SLACK = 3.5
WORD_SLACK = 7.0
TITLE_SLACK = 7.0
TITLE_BOTTOM = 4.0 / 2.54 * 72
INK = 96
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')
PAGE = re.compile(r"<page ")


def ink(path, size=None):
    image = Image.open(path).convert("L")
    if size and image.size != size:
        image = image.resize(size, Image.NEAREST)
    return numpy.asarray(image) < 255 - INK


def word_boxes(pdf):
    """Each page's words (box in points, text) of `pdftotext -bbox`."""
    html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True,
                          timeout=300).stdout
    pages = []
    for chunk in PAGE.split(html)[1:]:
        words = []
        for match in WORD.finditer(chunk):
            text = unescape(match.group(5))
            if sum(c.isalnum() for c in text) >= 3:
                words.append((tuple(float(v) for v in match.groups()[:4]), text))
        pages.append(words)
    return pages


def word_shift(ours, theirs, box):
    """Our word's vertical shift in points against LibreOffice's, or None without ink."""
    x0, y0, x1, y1 = (int(round(v * SCALE)) for v in box)
    reach = int(SEARCH * SCALE)
    rows = theirs.shape[0]
    top, bottom = max(y0 - reach, 0), min(y1 + reach, rows)
    theirs_profile = theirs[y0:y1, x0:x1].sum(axis=1).astype(float)
    if theirs_profile.sum() == 0:
        return None
    best, best_cost = None, None
    for shift in range(top - y0, bottom - y1 + 1):
        ours_profile = ours[y0 + shift:y1 + shift, x0:x1].sum(axis=1).astype(float)
        cost = numpy.abs(ours_profile - theirs_profile).sum()
        if best_cost is None or cost < best_cost or (cost == best_cost and abs(shift) < abs(best)):
            best, best_cost = shift, cost
    return best / SCALE


def slide_report(ours_path, theirs_path, words):
    theirs = ink(theirs_path)
    ours = ink(ours_path, (theirs.shape[1], theirs.shape[0]))
    body, titles, faults = [], [], []
    for box, text in words:
        shift = word_shift(ours, theirs, box)
        if shift is None:
            continue
        if box[1] < TITLE_BOTTOM:
            titles.append(shift)
            continue
        body.append(shift)
        if abs(shift) > WORD_SLACK:
            faults.append("%r %+.1f pt" % (text, shift))
    if body and abs(numpy.median(body)) > SLACK:
        faults.insert(0, "the body's words %+.1f pt" % numpy.median(body))
    if titles and abs(numpy.median(titles)) > TITLE_SLACK:
        faults.append("the title's words %+.1f pt" % numpy.median(titles))
    note = "title %+.1f pt, body %+.1f pt" % (numpy.median(titles) if titles else 0, numpy.median(body) if body else 0)
    return faults, note


def judge(folder, viewer, scratch, name, verdicts):
    pdf = os.path.join(folder, name + ".pdf")
    pages = word_boxes(pdf)
    ours_prefix, theirs_prefix = os.path.join(scratch, name + "-ours"), os.path.join(scratch, name + "-lo")
    run = viewer_run(viewer, "render", "--dpi", str(DPI), presentation_path(folder, name), ours_prefix)
    if run.returncode != 0:
        verdicts.presentation(name, "the viewer failed (%d): %s" % (run.returncode, run.stderr.strip()))
        return
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", pdf, theirs_prefix], check=True, timeout=300)
    ours, theirs = rendered_pages(ours_prefix, len(pages) + 1), rendered_pages(theirs_prefix, len(pages))
    for number, (mine, peer, words) in enumerate(zip(ours, theirs, pages), 1):
        faults, note = slide_report(mine, peer, words)
        print("%s %d: %s" % (name, number, note))
        verdicts.slide(name, number, faults)


def main():
    return scratch_judge_main("text_place_judge.py", __doc__, judge)


if __name__ == "__main__":
    sys.exit(main())
