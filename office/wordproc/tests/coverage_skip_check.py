#!/usr/bin/env python3
"""Checks that the drawing judge's stroke coverages and nearest distances skip only work that
cannot change them: each coverage of a table of hostile strokes (corners the stroke runs straight
through on a sample's row or column, strokes wider than their shape, long and cut mitres, turns
straight back, corners on sample lines) equals the one that samples every pixel, a corner the
stroke runs straight through inks what the stroke without it inks, and every nearest distance is
the one measured against every side. Prints one line a fault, then `bad N`."""
import os
import sys

import numpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "../../model/shapes/tests"))
import drawing_judge  # noqa: E402
import exact_curves  # noqa: E402

SHAPE = (64, 64)
# name, points, closed, half width, mitre limit, cut mitre (else bevel)
STROKES = [
    ("straight through on a sample column", [(5, 20.5), (10.0625, 20.5), (30, 20.5)], False, 1.0, 4, True),
    ("straight through on a sample row", [(20.5, 5), (20.5, 10.0625), (20.5, 40)], False, 1.0, 4, False),
    ("closed, straight through on a sample column", [(10, 10), (20.0625, 10), (40, 10), (40, 40), (10, 40)],
     True, 1.5, 4, True),
    ("wider than its shape", [(30, 30), (34, 30), (32, 33)], True, 20.0, 4, True),
    ("a long mitre", [(10, 50), (55, 46), (10, 42)], False, 2.0, 100, False),
    ("a cut mitre", [(10, 50), (55, 46), (10, 42)], False, 2.0, 2, True),
    ("a bevel", [(10, 50), (55, 46), (10, 42)], False, 2.0, 2, False),
    ("straight back, cut", [(10, 30), (40, 30), (20, 30)], False, 2.0, 4, True),
    ("straight back, bevelled", [(10, 30), (40, 30), (20, 30)], False, 2.0, 4, False),
    ("corners on sample lines", [(8.0625, 8.9375), (40.5625, 12.0625), (30.3125, 50.4375), (12.1875, 33.5625)],
     True, 0.4375, 4, True),
]


def coverages(points, closed, half, limit, clipped):
    """The stroke's coverage by each of the judge's three ways of computing it."""
    ys, xs = numpy.mgrid[0:SHAPE[0], 0:SHAPE[1]].astype(numpy.float64)
    flat = [v for p in points for v in p]
    return {
        "outline": drawing_judge.exact_outline_coverage(SHAPE, flat, 2 * half, limit, clipped, closed=closed),
        "polylines": drawing_judge.polylines_coverage(xs, ys, [(points, closed)], half, limit, clipped),
        "curves": exact_curves.stroke_coverage(
            SHAPE, [(points, closed)], half, lambda c, p, f: drawing_judge.outer_join(c, p, f, half, limit, clipped)),
    }


def unskipped(points, closed, half, limit, clipped):
    """coverages with every pixel sampled."""
    reached = exact_curves.pixels_reached
    exact_curves.pixels_reached = lambda xs, ys, boxes: numpy.ones(xs.shape, dtype=bool)
    try:
        return coverages(points, closed, half, limit, clipped)
    finally:
        exact_curves.pixels_reached = reached


def every_side_distances(points, polylines):
    """Each point's distance to the nearest point of the polylines, measured against every side."""
    best = numpy.full(len(points), numpy.inf)
    for (ax, ay), (bx, by) in drawing_judge.sides_of(polylines):
        dx, dy = bx - ax, by - ay
        run = dx * dx + dy * dy
        t = numpy.clip(((points[:, 0] - ax) * dx + (points[:, 1] - ay) * dy) / run, 0, 1) if run else 0
        best = numpy.minimum(best, numpy.hypot(points[:, 0] - ax - t * dx, points[:, 1] - ay - t * dy))
    return best


def main():
    faults = []
    for name, points, closed, half, limit, clipped in STROKES:
        skipped = coverages(points, closed, half, limit, clipped)
        whole = unskipped(points, closed, half, limit, clipped)
        for way in skipped:
            differing = int((skipped[way] != whole[way]).sum())
            if differing:
                faults.append(f"{name}, {way}: {differing} pixels differ from sampling every pixel")
        if name.startswith("straight through"):
            straight = coverages([points[0], points[-1]], False, half, limit, clipped)
            for way in skipped:
                differing = int((skipped[way] != straight[way]).sum())
                if differing:
                    faults.append(f"{name}, {way}: {differing} pixels differ from the stroke without the corner")
    # Runs of sides whose boxes the points straddle, meet at their edges and tie at.
    rng = numpy.random.default_rng(5)
    zigzag = [([(float(x), float((x * 7) % 13)) for x in range(0, 60, 3)], False),
              ([(0.0, 0.0), (50.0, 0.0), (50.0, 50.0)], True)]
    scattered = [([tuple(p) for p in rng.uniform(0, 100, (200, 2))], False)]
    grid = numpy.array([(x, y) for x in numpy.arange(-5, 65, 0.25) for y in numpy.arange(-5, 65, 0.25)])
    for name, polylines, points in [("zigzag", zigzag, grid),
                                    ("scattered", scattered, rng.uniform(-10, 110, (5000, 2)))]:
        measured = drawing_judge.nearest_distances(points, polylines)
        differing = int((measured != every_side_distances(points, polylines)).sum())
        if differing:
            faults.append(f"nearest distances, {name}: {differing} points differ from measuring every side")
    print("\n".join(faults + [f"bad {len(faults)}"]))


if __name__ == "__main__":
    main()
