#!/usr/bin/env python3
"""Checks pdf_vectors.py on a PDF of its own: two pages whose content streams set the matrix,
the line settings directly and through an ExtGState, save and restore them, and paint lines,
curves (c, v, y), rectangles and closed and open subpaths. Each painted path read back must have
the points, width, join, mitre limit, dash and closing written, and poppler's rendering of the
first page must cover the exact strokes and fills of the paths read to 0.98 (the reader's pixel
frame is poppler's). Prints one line a fault, then `bad N`."""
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

PAGES = [b"""1 1 1 rg 0 0 150 120 re f
q 2 0 0 2 10 10 cm 3 w 2 j 0 J 0 0 0 RG
5 5 m 30 5 l 17.5 30 l h S
Q
q 6 w 0 j 10 M 0 G 80 20 m 140 20 l 110 60 l S Q
/G1 gs 0 0 0 RG 0 j 20 110 m 60 110 l 40 80 l s
0 g 90 100 m 100 115 120 115 130 100 c 110 85 100 90 v 95 95 90 100 y h f*
""", b"""q 0 0 0 RG 2 w [3 2] 1 d 10 75 m 70 75 l S Q
"""]


def pdf(pages):
    """A PDF of 150 x 120 point pages with the content streams, written object by object."""
    count = len(pages)
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % (3 + 2 * i) for i in range(count)) +
               b"] /Count %d /MediaBox [0 0 150 120] >>" % count]
    for i, content in enumerate(pages):
        objects.append(b"<< /Type /Page /Parent 2 0 R /Contents %d 0 R /Resources << /ExtGState << /G1 %d 0 R >> >> >>"
                       % (4 + 2 * i, 3 + 2 * count))
        objects.append(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    objects.append(b"<< /Type /ExtGState /LW 6 /ML 1.5 >>")
    out, offsets = b"%PDF-1.4\n", []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    return out + b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)


def px(x, y):
    """A point of the page (points, y up) in the pixel frame of pdftoppm -r 96."""
    return x * 4 / 3, (120 - y) * 4 / 3


def near(a, b):
    return all(abs(u - v) < 1e-6 for u, v in zip(a, b))


def main():
    faults = []

    def check(ok, what):
        if not ok:
            faults.append(what)

    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "paths.pdf")
        with open(path, "wb") as f:
            f.write(pdf(PAGES))
        pages = pdf_vectors.read(path)
        subprocess.run(["pdftoppm", "-r", "96", "-gray", "-f", "1", "-l", "1", path, os.path.join(work, "page")],
                       check=True, capture_output=True)
        raster = odg_render.read_pgm(os.path.join(work, sorted(p for p in os.listdir(work) if p.endswith(".pgm"))[0]))
    check(len(pages) == 2, f"pages {len(pages)}")
    painted = pdf_vectors.inked(pages[0])
    check(len(pages[0]) == 5 and len(painted) == 4, f"painted {len(pages[0])}, inked {len(painted)}")
    if len(painted) != 4 or len(pages) != 2:
        print("\n".join(faults + [f"bad {len(faults)}"]))
        return
    triangle, corner, closed_by_s, curve = painted
    # The matrix scales by 2 and moves by (10, 10): (5, 5) is the page's (20, 20).
    check(near(triangle.subpaths[0].start, px(20, 20)) and near(triangle.subpaths[0].segments[1][1][0], px(45, 70)),
          f"triangle at {triangle.subpaths[0].start}")
    check((triangle.width, triangle.join, triangle.subpaths[0].closed) == (8.0, 2, True),
          f"triangle width {triangle.width}, join {triangle.join}")
    # Restored after Q: the width is the next q's own, the matrix the page's again.
    check(near(corner.subpaths[0].start, px(80, 20)) and corner.width == 8 and corner.limit == 10
          and not corner.subpaths[0].closed and corner.stroke_grey == 0, f"open corner {corner}")
    # The ExtGState's width and limit; `s` closes the subpath.
    check(closed_by_s.width == 8 and closed_by_s.limit == 1.5 and closed_by_s.subpaths[0].closed,
          f"closed by s {closed_by_s.width} {closed_by_s.limit}")
    # `v` takes the current point as its first control point, `y` its end as the second.
    segments = curve.subpaths[0].segments
    check(curve.filled and curve.even_odd and not curve.stroked and [k for k, _ in segments] == ["C", "C", "C"],
          f"curve {[k for k, _ in segments]}")
    check(near(segments[1][1][0], px(130, 100)) and near(segments[2][1][1], px(90, 100)), "v and y controls")
    dash = pdf_vectors.inked(pages[1])
    check(len(dash) == 1 and near(dash[0].dash[0], (4, 8 / 3)) and abs(dash[0].dash[1] - 4 / 3) < 1e-9,
          f"dash {dash[0].dash if dash else None}")
    # Poppler's rendering of the first page against the exact strokes and fill of what was read.
    theirs = drawing_judge.coverage(raster)
    ys, xs = numpy.mgrid[0:theirs.shape[0], 0:theirs.shape[1]].astype(numpy.float64)
    exact = exact_curves.fill_coverage(theirs.shape, [p for p, _ in drawing_judge.painted_polylines(curve)])
    for p in (triangle, corner, closed_by_s):
        limit = p.limit if p.join == 0 else 0
        exact = numpy.maximum(exact, drawing_judge.polylines_coverage(
            xs, ys, drawing_judge.painted_polylines(p), p.width / 2, limit, False))
    iou = odg_render.iou(theirs, exact)
    check(iou >= 0.98, f"poppler's rendering against the paths read: {iou:.4f}")
    print("\n".join(faults + [f"bad {len(faults)}"]))


if __name__ == "__main__":
    main()
