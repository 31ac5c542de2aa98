"""Exact coverage of recorded outlines that hold curves: the drawing context's curves (cubic
Beziers, elliptic arcs and whole ellipses) by their own definitions, flattened within a
hundredth of a pixel, then stroked (each recorded piece its own stroke: butt ends, the
viewer's mitre at its corners) or filled (even-odd), 8 x 8 samples a pixel."""
import math

import numpy

# The flattening's greatest distance from the curve, in pixels.
TOLERANCE = 0.01
# Turns below this (radians) are a smooth curve's steps: their joins are discs, which a
# mitre of such a turn exceeds by under a thousandth of a pixel.
SMOOTH_TURN = math.radians(12)


def cubic_points(p0, p1, p2, p3):
    """A cubic's points after p0, enough that no chord strays TOLERANCE from the curve:
    the chord's error is at most an eighth of the second derivative's bound over n squared."""
    second = 6 * max(math.hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]),
                     math.hypot(p1[0] - 2 * p2[0] + p3[0], p1[1] - 2 * p2[1] + p3[1]))
    steps = max(4, math.ceil(math.sqrt(second / (8 * TOLERANCE))))
    t = numpy.arange(1, steps + 1) / steps
    a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
    return list(zip(a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))


def ellipse_steps(rx, ry, sweep):
    """Steps over `sweep` radians of an ellipse whose chords stay within TOLERANCE of it."""
    radius = max(abs(rx), abs(ry), 1e-9)
    step = 2 * math.acos(max(0.0, 1 - TOLERANCE / radius))
    return max(4, math.ceil(abs(sweep) / step))


def arc_points(left, top, right, bottom, start, end, direction):
    """The arc of the ellipse inscribed in the box from `start` to `end` degrees, measured
    counter-clockwise on the screen (y runs down); counter-clockwise for direction 1, clockwise
    otherwise, the end moved by whole turns so that the run is less than one turn."""
    if direction == 1:
        sweep = math.radians((end - start) % 360)
    else:
        sweep = -math.radians((start - end) % 360)
    return swept_points(left, top, right, bottom, math.radians(start), sweep)


def swept_points(left, top, right, bottom, start, sweep):
    """The points of the box's ellipse from `start` radians over `sweep` (positive
    counter-clockwise on the screen), both ends included."""
    cx, cy = (left + right) / 2, (top + bottom) / 2
    rx, ry = (right - left) / 2, (bottom - top) / 2
    steps = ellipse_steps(rx, ry, sweep)
    a = start + sweep * numpy.arange(0, steps + 1) / steps
    return list(zip(cx + rx * numpy.cos(a), cy - ry * numpy.sin(a)))


def ellipse_ring(left, top, right, bottom):
    """The whole ellipse inscribed in the box, a closed ring without its repeated point."""
    return swept_points(left, top, right, bottom, 0, 2 * math.pi)[:-1] if right != left and bottom != top else []


def without_repeats(points):
    kept = [points[0]]
    for p in points[1:]:
        if math.hypot(p[0] - kept[-1][0], p[1] - kept[-1][1]) > 1e-9:
            kept.append(p)
    return kept


def recorded_piece(words, i):
    """One recorded piece from words[i]: (kind, closed, points, next i). L a polyline, C a
    Bezier run (KIND CLOSED COUNT X Y ..., from the point it starts at); A an arc (A K X Y L T
    R B START END DIRECTION: K 2 an arc-to joined by a line from the current point X Y, 1 a
    pie through the centre, 0 the arc alone); E a whole ellipse (E L T R B)."""
    kind = words[i]
    if kind == "A":
        k, x, y, left, top, right, bottom, start, end, direction = (float(v) for v in words[i + 1:i + 11])
        arc = arc_points(left, top, right, bottom, start, end, int(direction))
        if k == 1:
            centre = ((left + right) / 2, (top + bottom) / 2)
            return kind, True, without_repeats([centre] + arc), i + 11
        return kind, False, without_repeats(([(x, y)] if k == 2 else []) + arc), i + 11
    if kind == "E":
        return kind, True, ellipse_ring(*(float(v) for v in words[i + 1:i + 5])), i + 5
    closed, count = words[i + 1] == "1", int(words[i + 2])
    values = [float(v) for v in words[i + 3:i + 3 + 2 * count]]
    points = list(zip(values[0::2], values[1::2]))
    if kind == "C":
        out = [points[0]]
        for j in range(0, len(points) - 3, 3):
            out.extend(cubic_points(*points[j:j + 4]))
        points = out
    return kind, closed, without_repeats(points), i + 3 + 2 * count


def recorded_pieces(words):
    """Every recorded piece of the words, in order (the paths' `|` between them passed over)."""
    pieces, i = [], 0
    while i < len(words):
        if words[i] == "|":
            i += 1
            continue
        kind, closed, points, i = recorded_piece(words, i)
        if points:
            pieces.append((kind, closed, points))
    return pieces


def strokes(pieces):
    """Each piece as the polyline its stroke follows and whether it closes (a closed piece's
    last point on its first dropped)."""
    out = []
    for _kind, closed, points in pieces:
        if closed and len(points) > 2 and math.hypot(points[0][0] - points[-1][0], points[0][1] - points[-1][1]) < 1e-9:
            points = points[:-1]
        out.append((points, closed and len(points) > 2))
    return out


def rings(pieces):
    """The pieces of one filled path as the rings the fill closes: a piece that starts where
    the one before it ended continues its ring, any other starts a new one."""
    out = []
    for _kind, closed, points in pieces:
        if out and not closed and math.hypot(points[0][0] - out[-1][-1][0], points[0][1] - out[-1][-1][1]) < 1e-9:
            out[-1].extend(points[1:])
        else:
            out.append(list(points))
    return out


def stroke_coverage(shape, polylines, half, join, samples=8, tile=16):
    """Each pixel's share of the polylines' strokes, each its own stroke: butt ends, bands
    `half` each side, and at each joint a disc where the turn is smooth, else `join`(corner,
    previous, following), a convex polygon. Only the tiles the bands reach are sampled."""
    bands, discs, corners = [], [], []
    for points, closed in polylines:
        n = len(points)
        bands.extend(zip(points, points[1:] + points[:1]) if closed else zip(points, points[1:]))
        for i in range(0 if closed else 1, n if closed else n - 1):
            (cx, cy), (px, py), (fx, fy) = points[i], points[i - 1], points[(i + 1) % n]
            turn = abs(math.atan2((cx - px) * (fy - cy) - (cy - py) * (fx - cx), (cx - px) * (fx - cx) + (cy - py) * (fy - cy)))
            if turn < SMOOTH_TURN:
                discs.append((cx, cy))
            else:
                corners.append(join(points[i], points[i - 1], points[(i + 1) % n]))
    out = numpy.zeros(shape)
    if not bands:
        return out
    a = numpy.array([b[0] for b in bands], dtype=numpy.float64)
    b = numpy.array([b[1] for b in bands], dtype=numpy.float64)
    run = numpy.hypot(*(b - a).T)
    keep = run > 1e-12
    a, b, run = a[keep], b[keep], run[keep]
    u = (b - a) / run[:, None]
    low, high = numpy.minimum(a, b) - half, numpy.maximum(a, b) + half
    d = numpy.array(discs, dtype=numpy.float64).reshape(-1, 2)
    reach = max([half] + [max(math.hypot(x - c[0][0], y - c[0][1]) for x, y in c) for c in corners])
    offsets = (numpy.arange(samples) + 0.5) / samples
    sy, sx = numpy.meshgrid(offsets, offsets, indexing="ij")
    sx, sy = sx.ravel(), sy.ravel()
    x0, y0 = max(int(numpy.floor(low[:, 0].min() - reach)), 0), max(int(numpy.floor(low[:, 1].min() - reach)), 0)
    x1 = min(int(numpy.ceil(high[:, 0].max() + reach)) + 1, shape[1])
    y1 = min(int(numpy.ceil(high[:, 1].max() + reach)) + 1, shape[0])
    for ty in range(y0, y1, tile):
        for tx in range(x0, x1, tile):
            tw, th = min(tile, x1 - tx), min(tile, y1 - ty)
            near = ((high[:, 0] >= tx) & (low[:, 0] <= tx + tw) & (high[:, 1] >= ty) & (low[:, 1] <= ty + th))
            near_corners = [c for c in corners if any(tx - 1 <= x <= tx + tw + 1 for x, _ in c)
                            and any(ty - 1 <= y <= ty + th + 1 for _, y in c)]
            if not near.any() and not near_corners:
                continue
            gy, gx = numpy.mgrid[ty:ty + th, tx:tx + tw]
            px = (gx.ravel()[:, None] + sx[None, :]).ravel()
            py = (gy.ravel()[:, None] + sy[None, :]).ravel()
            on = numpy.zeros(px.shape, dtype=bool)
            if near.any():
                na, nu, nr = a[near], u[near], run[near]
                rx, ry = px[:, None] - na[None, :, 0], py[:, None] - na[None, :, 1]
                along = rx * nu[None, :, 0] + ry * nu[None, :, 1]
                across = ry * nu[None, :, 0] - rx * nu[None, :, 1]
                on |= ((along >= 0) & (along <= nr[None, :]) & (numpy.abs(across) <= half)).any(axis=1)
            if len(d):
                close = d[(d[:, 0] >= tx - half) & (d[:, 0] <= tx + tw + half) & (d[:, 1] >= ty - half)
                          & (d[:, 1] <= ty + th + half)]
                if len(close):
                    on |= ((px[:, None] - close[None, :, 0]) ** 2 + (py[:, None] - close[None, :, 1]) ** 2
                           <= half * half).any(axis=1)
            for polygon in near_corners:
                on |= inside_convex(px, py, polygon)
            out[ty:ty + th, tx:tx + tw] = on.reshape(th * tw, samples * samples).mean(axis=1).reshape(th, tw)
    return out


def inside_convex(xs, ys, polygon):
    """Whether each sample lies in the convex polygon (either winding)."""
    signs = [(bx - ax) * (ys - ay) - (by - ay) * (xs - ax)
             for (ax, ay), (bx, by) in zip(polygon, polygon[1:] + polygon[:1])]
    return numpy.logical_and.reduce([s >= 0 for s in signs]) | numpy.logical_and.reduce([s <= 0 for s in signs])


def fill_coverage(shape, all_rings, samples=8):
    """Each pixel's share of the rings' inside by the even-odd rule: along each sample row,
    a sample is inside when an odd number of edges cross the row to its left."""
    edges = [(p, q) for ring in all_rings if len(ring) > 2 for p, q in zip(ring, ring[1:] + ring[:1])]
    out = numpy.zeros(shape)
    if not edges:
        return out
    e = numpy.array(edges, dtype=numpy.float64)
    ax, ay, bx, by = e[:, 0, 0], e[:, 0, 1], e[:, 1, 0], e[:, 1, 1]
    slanted = ay != by
    ax, ay, bx, by = ax[slanted], ay[slanted], bx[slanted], by[slanted]
    xs = (numpy.arange(shape[1] * samples) + 0.5) / samples
    top, bottom = max(int(min(ay.min(), by.min())), 0), min(int(max(ay.max(), by.max())) + 1, shape[0])
    for row in range(top, bottom):
        inked = numpy.zeros(shape[1] * samples)
        for i in range(samples):
            y = row + (i + 0.5) / samples
            crosses = (ay > y) != (by > y)
            at = numpy.sort(ax[crosses] + (y - ay[crosses]) * (bx[crosses] - ax[crosses]) / (by[crosses] - ay[crosses]))
            inked += numpy.searchsorted(at, xs, side="right") % 2
        out[row] = inked.reshape(shape[1], samples).sum(axis=1) / samples ** 2
    return out
