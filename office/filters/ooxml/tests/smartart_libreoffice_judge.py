#!/usr/bin/python3
"""Judges the viewer's SmartArt diagrams by LibreOffice's drawing of the same diagrams.

Usage: smartart_libreoffice_judge.py [--libreoffice-pdf] FOLDER VANTOR_RENDER SCRATCH [STEM:1...]

For each file of FOLDER's DIAGRAMS.json (smartart_make_diagrams.py's), reads the viewer's
text (`VANTOR_RENDER text`), the box of each node text (`find`) and its drawing (`render
--dpi 96`, into SCRATCH), all in one start (`batch`), and LibreOffice's slide of the same
diagram (pdftotext -bbox, `pdftoppm -r 96`), and checks:
  texts       every node text is in the viewer's text of the page;
  order       the node texts' boxes run in the recorded order: "across" left to right,
              "down" top to bottom, "rows" row after row (a row: centres within a tenth of
              the frame's height) each left to right, in rows of the recorded lengths,
              "clockwise" round their centroid clockwise, as LibreOffice's do
              (LibreOffice's are checked first); "boxes", which a composite's constraints
              place, each text's centre within PLACE_SLACK of the frame of LibreOffice's;
  connectors  the count of the connectors drawn (the areas of ink outside the nodes, whose
              fill is the page's commonest colour, of at least MIN_AREA pixels) is
              LibreOffice's, which is the count recorded;
  fill        the nodes' fill, the commonest colour not near white, is within FILL_SLACK
              of LibreOffice's in each channel;
  placeholder (a "placeholder" diagram, of a category laid out by nobody here) the viewer
              draws none of its node texts and the frame shows the placeholder's grey.
With --libreoffice-pdf the files judged are LibreOffice's own PDFs of the slides (the
diagrams LibreOffice lays out) through the viewer, which pass when the judge is fair.
Files given as STEM:1 are known to fail: their faults are shown and pass, and a known file
that passes fails, so that the list only shrinks. Prints one line a file. Exit 0 when all
pass, 1 when any fails, 2 on a usage error.
"""
import html
import json
import math
import os
import re
import subprocess
import sys

import numpy
from scipy import ndimage

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "ppt", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "vantor-render", "tests"))
from batch_runs import run_each  # noqa: E402
from presentation_judging import Verdicts, known_slides  # noqa: E402
from render_judge import DPI, INK, pixels  # noqa: E402

POINTS_PER_CM = 72 / 2.54
ROW_SHARE = 0.1
# A connector: an area of ink (render_judge's) of this many pixels at the least, outside the
# nodes grown by this many.
MIN_AREA = 30
NODE_REACH = 3
# How far a box's text may sit from LibreOffice's, as a share of the frame's width or height,
# where constraints alone place the boxes.
PLACE_SLACK = 0.05
# The nodes' fill (the colour list's first accent through the quick style's fill reference)
# within this of LibreOffice's in each channel; a pixel this close to white is no fill.
FILL_SLACK = 24
WHITE_SLACK = 16
PLACEHOLDER = (0xF0, 0xF0, 0xF0)
# (a renderer of 16-bit colour draws it as #f7f3f7)
PLACEHOLDER_SLACK = 8


def libreoffice_boxes(folder, stem):
    """Each word of LibreOffice's STEM.html (pdftotext -bbox) and its box in points."""
    with open(os.path.join(folder, stem + ".html"), encoding="utf-8") as f:
        page = f.read()
    return [(html.unescape(word), tuple(float(v) for v in box))
            for *box, word in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
                                         r'([^<]*)</word>', page)]


def centres(boxes, texts):
    """The centre (x, y) of each of `texts` among `boxes` ((word, box) pairs): its first box;
    None when a text has none."""
    found = {}
    for word, (x0, y0, x1, y1) in boxes:
        found.setdefault(word, ((x0 + x1) / 2, (y0 + y1) / 2))
    return [found.get(text) for text in texts]


def row_lengths(points, slack):
    """The counts of the points (in reading order) of each row, a row's centres within
    `slack` of its first's height."""
    lengths, top = [], None
    for _, y in points:
        if top is None or abs(y - top) > slack:
            lengths.append(0)
            top = y
        lengths[-1] += 1
    return lengths


def order_faults(order, points, texts, frame_height, rows=None):
    """What keeps the points (in `texts`' order) from running as `order` says ("rows" in
    rows of the lengths `rows` when given)."""
    if order in ("boxes", "placeholder") or len(points) < 2:
        return []
    ok = True
    if order == "across":
        ok = all(a[0] < b[0] for a, b in zip(points, points[1:]))
    elif order == "down":
        ok = all(a[1] < b[1] for a, b in zip(points, points[1:]))
    elif order == "rows":
        slack = ROW_SHARE * frame_height
        ok = all((abs(b[1] - a[1]) <= slack and a[0] < b[0]) or b[1] - a[1] > slack for a, b in zip(points, points[1:]))
        if ok and rows is not None and row_lengths(points, slack) != rows:
            return ["rows of %s nodes, not %s" % (row_lengths(points, slack), rows)]
    elif order == "clockwise":
        cx = sum(p[0] for p in points) / len(points)
        cy = sum(p[1] for p in points) / len(points)
        # Clockwise on the page, y down: the angle from the top grows towards the right.
        angles = [math.atan2(p[0] - cx, cy - p[1]) % (2 * math.pi) for p in points]
        turns = [(b - a) % (2 * math.pi) for a, b in zip(angles, angles[1:] + angles[:1])]
        ok = abs(sum(turns) - 2 * math.pi) < 1e-6
    if ok:
        return []
    if order == "clockwise":
        return ["the nodes do not run clockwise in their order"]
    # Across by x, else (down, rows) by y then x.
    key = (lambda item: item[0]) if order == "across" else (lambda item: (item[0][1], item[0][0]))
    return ["the nodes run %s" % " ".join(t for _, t in sorted(zip(points, texts), key=key))]


def connector_count(page):
    """The count of the connector areas of a page's pixels: the ink outside the nodes (the
    areas of their fill with what they enclose, grown by NODE_REACH pixels over their edges'
    antialiasing and outlines), its gaps of a pixel or two closed, in areas of MIN_AREA pixels
    or more."""
    fill = node_fill(page)
    if fill is None:
        return 0
    nodes = ndimage.binary_fill_holes((numpy.abs(page - fill) <= FILL_SLACK).all(axis=2))
    rest = (page < 255 - INK).any(axis=2) & ~ndimage.binary_dilation(nodes, iterations=NODE_REACH)
    areas, count = ndimage.label(ndimage.binary_closing(rest, iterations=2))
    if count == 0:
        return 0
    sizes = ndimage.sum(rest, areas, range(1, count + 1))
    return int((sizes >= MIN_AREA).sum())


def node_fill(page):
    """The commonest colour of the page that is not near white: the nodes' fill."""
    inked = page[(page < 255 - WHITE_SLACK).any(axis=2)]
    if inked.size == 0:
        return None
    packed = (inked[:, 0] << 16) | (inked[:, 1] << 8) | inked[:, 2]
    commonest = int(numpy.bincount(packed).argmax())
    return numpy.array([commonest >> 16, (commonest >> 8) & 0xFF, commonest & 0xFF])


def fill_faults(ours, theirs):
    if ours is None or theirs is None:
        return [] if ours is theirs else ["no node fill"]
    if (numpy.abs(ours - theirs) > FILL_SLACK).any():
        return ["nodes filled #%02x%02x%02x, LibreOffice's #%02x%02x%02x" % (*ours, *theirs)]
    return []


def shows_placeholder(page, frame):
    """Whether the middle of the frame (centimetres) is the placeholder's grey."""
    x, y, w, h = (v / 2.54 * DPI for v in frame)
    middle = page[int(y + h / 2) - 2:int(y + h / 2) + 2, int(x + w / 4):int(x + 3 * w / 4)].reshape(-1, 3)
    return bool(middle.size) and bool((numpy.abs(middle - PLACEHOLDER) <= PLACEHOLDER_SLACK).all())


def libreoffice_faults(folder, scratch, records, record):
    """LibreOffice's slide of the record's diagram against what was asked: (faults, its
    connector count)."""
    stem = record["reference"]
    frame_height = records[stem]["frame"][3] * POINTS_PER_CM
    points = centres(libreoffice_boxes(folder, stem), record["texts"])
    faults = ["no %r" % t for t, p in zip(record["texts"], points) if p is None]
    if not faults:
        faults += order_faults(record["order"], points, record["texts"], frame_height, record.get("rows"))
    prefix = os.path.join(scratch, stem + "-lo")
    subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", os.path.join(folder, stem + ".pdf"), prefix],
                   check=True, timeout=120)
    page = pixels(prefix + ".png")
    count = connector_count(page)
    if count != record["connectors"]:
        faults.append("%d connectors, %d asked" % (count, record["connectors"]))
    places = None if None in points else in_frame(points, records[stem]["frame"])
    return faults, count, places, node_fill(page)


def in_frame(points, frame):
    """The points (in points) as shares of the frame (centimetres) from its top-left corner."""
    x, y, w, h = (v * POINTS_PER_CM for v in frame)
    return [((px - x) / w, (py - y) / h) for px, py in points]


def placement_faults(texts, points, theirs):
    """The node texts whose centres, as shares of the frame, are farther than PLACE_SLACK
    from LibreOffice's."""
    return ["%r at %.2f %.2f of the frame, LibreOffice's at %.2f %.2f" % (t, *p, *q)
            for t, p, q in zip(texts, points, theirs)
            if abs(p[0] - q[0]) > PLACE_SLACK or abs(p[1] - q[1]) > PLACE_SLACK]


def viewer_runs(folder, viewer, scratch, records):
    """For each stem: the viewer's text run, its `find` run of each node text, its PNG."""
    commands, layout = [], {}
    for stem, record in records.items():
        path = os.path.join(folder, record["file"])
        png = os.path.join(scratch, stem + "-ours.png")
        first = len(commands)
        commands.append(["text", path])
        commands += [["find", "--word", text, path] for text in record["texts"]]
        commands.append(["render", "--dpi", str(DPI), "--page", "1", "--output", png, path])
        layout[stem] = (first, len(record["texts"]), png)
    runs = run_each(viewer, commands)
    return {stem: (runs[first], runs[first + 1:first + 1 + n], runs[first + 1 + n], png)
            for stem, (first, n, png) in layout.items()}


def found_centre(run):
    """The centre in points of the first hit on page 1 of a `find` run, or None."""
    fields = run.stdout.split("\n", 1)[0].split()
    if run.returncode != 0 or len(fields) < 6 or fields[0] != "1":
        return None
    x0, y0, x1, y1 = (float(v) for v in fields[2:6])
    return (x0 + x1) / 2, (y0 + y1) / 2


def viewer_faults(record, runs, connectors, theirs, fill):
    """What keeps the viewer's page from showing the diagram as LibreOffice does (its slide
    of `connectors` connectors, in the rows recorded, its node texts at `theirs`, shares of
    the frame, its nodes filled `fill`)."""
    text_run, finds, render_run, png = runs
    if text_run.returncode != 0 or render_run.returncode != 0:
        return ["the viewer failed: %s" % (text_run.stderr + render_run.stderr).strip()]
    page = pixels(png)
    words = text_run.stdout.split()
    if record["order"] == "placeholder":
        faults = ["draws %r" % t for t in record["texts"] if t in words]
        return faults + ([] if shows_placeholder(page, record["frame"]) else ["no placeholder in the frame"])
    faults = ["no %r" % t for t in record["texts"] if t not in words]
    points = [found_centre(run) for run in finds]
    faults += ["no box of %r" % t for t, p in zip(record["texts"], points) if p is None]
    if not faults:
        faults += order_faults(record["order"], points, record["texts"], record["frame"][3] * POINTS_PER_CM,
                               record.get("rows"))
        if record["order"] == "boxes":
            faults += placement_faults(record["texts"], in_frame(points, record["frame"]), theirs)
    count = connector_count(page)
    if count != connectors:
        faults.append("%d connectors, LibreOffice %d" % (count, connectors))
    return faults + fill_faults(node_fill(page), fill)


def libreoffice_pdfs(records):
    """The records of LibreOffice's PDFs of the slides of laid-out diagrams, as files judged."""
    return {stem: dict(record, file=stem + ".pdf") for stem, record in records.items()
            if stem == record["reference"] and record["order"] != "placeholder"}


def main():
    arguments = sys.argv[1:]
    own = arguments[:1] == ["--libreoffice-pdf"]
    arguments = arguments[1:] if own else arguments
    if len(arguments) < 3 or arguments[0] in ("-h", "--help"):
        print(__doc__)
        return 0 if arguments[:1] in (["-h"], ["--help"]) else 2
    known, rest = known_slides(arguments[3:])
    if rest:
        print("smartart_libreoffice_judge.py: not a file (STEM:1): %s" % " ".join(rest), file=sys.stderr)
        return 2
    folder, viewer, scratch = arguments[:3]
    os.makedirs(scratch, exist_ok=True)
    with open(os.path.join(folder, "DIAGRAMS.json"), encoding="utf-8") as f:
        records = json.load(f)
    if own:
        records = libreoffice_pdfs(records)
    verdicts = Verdicts(known)
    references = {}
    for record in records.values():
        if record["reference"] not in references:
            references[record["reference"]] = libreoffice_faults(folder, scratch, records, record)
    try:
        runs = viewer_runs(folder, viewer, scratch, records)
    except AssertionError as error:
        print("smartart_libreoffice_judge.py: %s" % error, file=sys.stderr)
        return 1
    for stem, record in sorted(records.items()):
        faults, connectors, places, fill = references[record["reference"]]
        if faults:
            verdicts.presentation(stem, "LibreOffice's slide: " + "; ".join(faults))
            continue
        verdicts.slide(stem, 1, viewer_faults(record, runs[stem], connectors, places, fill))
    return 1 if verdicts.failed else 0


if __name__ == "__main__":
    sys.exit(main())
