#!/usr/bin/env python3
"""Checks drawing_judge.poppler_inked, the judge's model of how poppler's pdftoppm inks a
stroke, on a PDF of its own. Page 1 holds paths of level and upright pieces only, their edges on
half and quarter pixels: poppler moves each stroke edge to the nearest whole pixel and inks it
whole (no pixel between paper and ink). Page 2 holds upright pieces in paths with a slanted piece,
each stroke's right edge at another quarter of a pixel, and a curl of cubics: there poppler samples
cells of a quarter pixel, inks a cell the stroke reaches at all, and inks a pixel by the share of
its inked cells raised to the power 1.5. Page 3 holds even-odd fills with slanted pieces: thin
spikes and an upright edge on a quarter pixel, inked by the same cells. The model read from the
same PDF must match poppler's raster of each page (0.99), better than the exact stroke or fill
does. Prints one line a fault, then `bad N`."""
import os
import subprocess
import sys
import tempfile

import numpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "../../model/shapes/tests"))
import drawing_judge  # noqa: E402
import exact_curves  # noqa: E402
import odg_render  # noqa: E402
import pdf_vectors  # noqa: E402
import pdf_vectors_check  # noqa: E402

WIDTH = 8.0125  # LibreOffice's stroke, pixels
# The stroke edges' fractions on page 2, each right edge's pixel reached by 1 to 4 cells a row.
FRACTIONS = [0.125, 0.375, 0.625, 0.875]


def pt(x, y):
    """A pixel of pdftoppm -r 96 as the page's point (the page 120 points high)."""
    return b"%.4f %.4f" % (x * 0.75, 120 - y * 0.75)


def stroke(points, closed, width=WIDTH, curves=()):
    """A black mitred butt-ended stroke through the points; an index in `curves` starts a cubic
    of that point and the next two."""
    out = [b"%.5f w 0 j 3.8637 M 0 J 0 G" % (width * 0.75), pt(*points[0]) + b" m"]
    i = 1
    while i < len(points):
        if i in curves:
            out.append(b" ".join(pt(*p) for p in points[i:i + 3]) + b" c")
            i += 3
        else:
            out.append(pt(*points[i]) + b" l")
            i += 1
    out.append(b"h S" if closed else b"S")
    return b" ".join(out) + b"\n"


def pages():
    level = stroke([(30.505, 20), (30.505, 140)], False)
    level += stroke([(60.25, 30.75), (170.5, 30.75), (170.5, 130.375), (60.25, 130.375)], True)
    slanted = b""
    for k, f in enumerate(FRACTIONS):
        x = 30 + 40 * k + f - 2
        slanted += stroke([(x, 20), (x, 100), (x + 15, 110)], False, width=4)
    curl = [(40, 150), (40, 140), (50, 130), (60, 130), (70, 130), (80, 140), (80, 150), (60, 152.5)]
    slanted += stroke(curl, True, curves=(1, 4))
    # Spikes a pixel or two wide, and a wedge whose upright edge lies at x 120.375.
    fills = b""
    for tip, base in (((30, 20), ((26, 140), (27.5, 140))), ((60, 140), ((58.25, 20), (61, 20))),
                      ((120.375, 30), ((120.375, 130), (170, 80)))):
        fills += b"0 g " + pt(*tip) + b" m " + b" ".join(pt(*q) + b" l" for q in base) + b" h f*\n"
    return [b"1 1 1 rg 0 0 150 120 re f\n" + p for p in (level, slanted, fills)]


def main():
    faults = []

    def check(ok, what):
        if not ok:
            faults.append(what)

    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "inking.pdf")
        with open(path, "wb") as f:
            f.write(pdf_vectors_check.pdf(pages()))
        read = pdf_vectors.read(path)
        subprocess.run(["pdftoppm", "-r", "96", "-gray", path, os.path.join(work, "page")], check=True,
                       capture_output=True)
        rasters = [drawing_judge.coverage(odg_render.read_pgm(os.path.join(work, p)))
                   for p in sorted(p for p in os.listdir(work) if p.endswith(".pgm"))]
    check(len(read) == 3 and len(rasters) == 3, f"pages {len(read)}, rasters {len(rasters)}")
    if faults:
        print("\n".join(faults + [f"bad {len(faults)}"]))
        return
    level, slanted, filled = rasters
    # Page 1: snapped, so ink or paper only, and the line's columns the rounded edges' own.
    check(not numpy.any((level > 0.01) & (level < 0.99)), "page 1: a pixel between paper and ink")
    columns = numpy.nonzero(level[80, :45] > 0.5)[0].tolist()
    check(columns == list(range(26, 35)), f"page 1: the half-pixel line inks columns {columns}")
    # Page 2: each right edge's pixel (k + 1) / 4 of a row reached, raised to 1.5; each left
    # edge's (4 - k) / 4.
    for k, f in enumerate(FRACTIONS):
        for column, cells in ((30 + 40 * k, k + 1), (26 + 40 * k, 4 - k)):
            want = (cells / 4) ** 1.5
            check(abs(slanted[60, column] - want) < 0.01,
                  f"page 2: column {column} inked {slanted[60, column]:.3f}, not {want:.3f}")
    # The wedge's left edge at 120.375 lies in the second cell of pixel 120: three cells reached.
    check(abs(filled[80, 120] - 0.75 ** 1.5) < 0.01, f"page 3: the upright fill edge inked {filled[80, 120]:.3f}")
    for number, (raster, page) in enumerate(zip(rasters, read), 1):
        fills = number == 3
        model = drawing_judge.poppler_inked(raster.shape, page, fills)
        exact = numpy.zeros(raster.shape)
        for p in pdf_vectors.inked(page):
            lines = drawing_judge.painted_polylines(p)
            exact = numpy.maximum(exact, exact_curves.fill_coverage(raster.shape, [q for q, _ in lines]) if fills else
                                  drawing_judge.painted_stroke_coverage(raster.shape, lines, p.width, p.join, p.limit))
        inked, plain = odg_render.iou(raster, model), odg_render.iou(raster, exact)
        check(inked >= 0.99 and inked > plain,
              f"page {number}: poppler's raster against the model {inked:.4f}, the exact outline {plain:.4f}")
    print("\n".join(faults + [f"bad {len(faults)}"]))


if __name__ == "__main__":
    main()
