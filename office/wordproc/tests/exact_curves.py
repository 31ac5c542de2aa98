"""Exact coverage of recorded outlines that hold curves: the drawing context's curves (cubic
Beziers, elliptic arcs and whole ellipses) by their own definitions, flattened within a
hundredth of a pixel, then stroked (each recorded piece its own stroke: butt ends, the
viewer's mitre at every joint of the flattened line) or filled (even-odd), 8 x 8 samples a
pixel."""
import math
import os
import sys

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from remembered import remembered  # noqa: E402

# The flattening's greatest distance from the curve, in pixels.
TOLERANCE = 0.01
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
    `half` each side, and at each joint `join`(corner, previous, following), a convex polygon.
    Only the tiles the bands reach are sampled; joins of up to four corners are tested all at
    once, larger ones one by one."""
    bands, quads, others = [], [], []
    for points, closed in polylines:
        n = len(points)
        bands.extend(zip(points, points[1:] + points[:1]) if closed else zip(points, points[1:]))
        for i in range(0 if closed else 1, n if closed else n - 1):
            polygon = join(points[i], points[i - 1], points[(i + 1) % n])
            if len(polygon) <= 4:
                quads.append(polygon + polygon[-1:] * (4 - len(polygon)))
            else:
                others.append(polygon)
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
    q = numpy.array(quads, dtype=numpy.float64).reshape(-1, 4, 2)
    q_low, q_high = q.min(axis=1), q.max(axis=1)
    edges = numpy.roll(q, -1, axis=1) - q
    reach = max([half] + [max(math.hypot(x - c[0][0], y - c[0][1]) for x, y in c) for c in others])
    reach = max(reach, float(numpy.abs(q - q[:, :1]).max()) if len(q) else 0)
    offsets = (numpy.arange(samples) + 0.5) / samples
    sy, sx = numpy.meshgrid(offsets, offsets, indexing="ij")
    sx, sy = sx.ravel(), sy.ravel()
    x0, y0 = max(int(numpy.floor(low[:, 0].min() - reach)), 0), max(int(numpy.floor(low[:, 1].min() - reach)), 0)
    x1 = min(int(numpy.ceil(high[:, 0].max() + reach)) + 1, shape[1])
    y1 = min(int(numpy.ceil(high[:, 1].max() + reach)) + 1, shape[0])
    for ty in range(y0, y1, tile):
        for tx in range(x0, x1, tile):
            tw, th = min(tile, x1 - tx), min(tile, y1 - ty)
            near = (high[:, 0] >= tx) & (low[:, 0] <= tx + tw) & (high[:, 1] >= ty) & (low[:, 1] <= ty + th)
            near_quads = ((q_high[:, 0] >= tx) & (q_low[:, 0] <= tx + tw) & (q_high[:, 1] >= ty)
                          & (q_low[:, 1] <= ty + th)) if len(q) else numpy.zeros(0, dtype=bool)
            near_others = [c for c in others if any(tx - 1 <= x <= tx + tw + 1 for x, _ in c)
                           and any(ty - 1 <= y <= ty + th + 1 for _, y in c)]
            if not near.any() and not near_quads.any() and not near_others:
                continue
            gy, gx = numpy.mgrid[ty:ty + th, tx:tx + tw]
            # Only the pixels some band's, join's or polygon's box reaches are sampled.
            boxes = [numpy.concatenate([low[near], high[near]], axis=1)]
            if len(q):
                boxes.append(numpy.concatenate([q_low[near_quads], q_high[near_quads]], axis=1))
            boxes.extend(numpy.array([[min(x for x, _ in c), min(y for _, y in c), max(x for x, _ in c),
                                       max(y for _, y in c)]]) for c in near_others)
            touched = numpy.flatnonzero(pixels_reached(gx.ravel(), gy.ravel(), numpy.concatenate(boxes)))
            px = (gx.ravel()[touched][:, None] + sx[None, :]).ravel()
            py = (gy.ravel()[touched][:, None] + sy[None, :]).ravel()
            on = numpy.zeros(px.shape, dtype=bool)
            if near.any():
                na, nu, nr = a[near], u[near], run[near]
                rx, ry = px[:, None] - na[None, :, 0], py[:, None] - na[None, :, 1]
                along = rx * nu[None, :, 0] + ry * nu[None, :, 1]
                across = ry * nu[None, :, 0] - rx * nu[None, :, 1]
                on |= ((along >= 0) & (along <= nr[None, :]) & (numpy.abs(across) <= half)).any(axis=1)
            if near_quads.any() or near_others:
                # Only the samples no band covers are tried against the joins.
                rest = numpy.flatnonzero(~on)
                rx, ry = px[rest], py[rest]
                joined = numpy.zeros(rest.size, dtype=bool)
                if near_quads.any():
                    corners, sides = q[near_quads], edges[near_quads]
                    cross = (sides[None, :, :, 0] * (ry[:, None, None] - corners[None, :, :, 1])
                             - sides[None, :, :, 1] * (rx[:, None, None] - corners[None, :, :, 0]))
                    # As in inside_convex, only within each quad's box.
                    lows, highs = q_low[near_quads], q_high[near_quads]
                    boxed = ((rx[:, None] >= lows[None, :, 0]) & (rx[:, None] <= highs[None, :, 0])
                             & (ry[:, None] >= lows[None, :, 1]) & (ry[:, None] <= highs[None, :, 1]))
                    joined |= (((cross >= 0).all(axis=2) | (cross <= 0).all(axis=2)) & boxed).any(axis=1)
                for polygon in near_others:
                    joined |= inside_convex(rx, ry, polygon)
                on[rest] = joined
            shares = numpy.zeros(th * tw)
            shares[touched] = on.reshape(touched.size, samples * samples).mean(axis=1)
            out[ty:ty + th, tx:tx + tw] = shares.reshape(th, tw)
    return out


def pixels_reached(xs, ys, boxes):
    """Whether each pixel (its top-left corner at xs, ys) meets any of the boxes (rows of left,
    top, right, bottom): a pixel that meets none has no sample in any shape they bound, its
    samples lying a sixteenth of a pixel or more inside its edges, far beyond rounding."""
    if not len(boxes):
        return numpy.zeros(xs.shape, dtype=bool)
    return ((xs[:, None] + 1 >= boxes[None, :, 0]) & (xs[:, None] <= boxes[None, :, 2])
            & (ys[:, None] + 1 >= boxes[None, :, 1]) & (ys[:, None] <= boxes[None, :, 3])).any(axis=1)


def inside_convex(xs, ys, polygon):
    """Whether each sample lies in the convex polygon (either winding); every sample for a
    polygon of no corners. Only samples within the polygon's box: the sides' signs alone would
    put a flat polygon (a join where the stroke runs straight on) along its whole line."""
    if not polygon:
        return numpy.ones(numpy.shape(xs), dtype=bool)
    corner_xs, corner_ys = [x for x, _ in polygon], [y for _, y in polygon]
    boxed = (xs >= min(corner_xs)) & (xs <= max(corner_xs)) & (ys >= min(corner_ys)) & (ys <= max(corner_ys))
    inside = numpy.zeros(numpy.shape(xs), dtype=bool)
    # The sides' signs of the boxed samples alone: a join's box holds few of them.
    xs, ys = numpy.asarray(xs)[boxed], numpy.asarray(ys)[boxed]
    left = right = numpy.ones(xs.shape, dtype=bool)
    for (ax, ay), (bx, by) in zip(polygon, polygon[1:] + polygon[:1]):
        side = (bx - ax) * (ys - ay) - (by - ay) * (xs - ax)
        left = left & (side >= 0)
        right = right & (side <= 0)
    inside[boxed] = left | right
    return inside


def fill_coverage(shape, all_rings, samples=8):
    """Each pixel's share of the rings' inside by the even-odd rule: along each sample row,
    a sample is inside when an odd number of edges cross the row to its left."""
    return scanline_coverage(shape, all_rings, samples, nonzero=False)


@remembered(32)
def scanline_coverage(shape, rings, samples, nonzero):
    """Each pixel's share of the rings' inside, sampled `samples` times each way: by the
    non-zero rule when `nonzero`, else by the even-odd rule."""
    edges = [(p, q) for ring in rings if len(ring) > 2 for p, q in zip(ring, ring[1:] + ring[:1])]
    out = numpy.zeros(shape)
    if not edges:
        return out
    e = numpy.array(edges, dtype=numpy.float64)
    ax, ay, bx, by = e[:, 0, 0], e[:, 0, 1], e[:, 1, 0], e[:, 1, 1]
    slanted = ay != by
    if not slanted.any():
        return out
    ax, ay, bx, by = ax[slanted], ay[slanted], bx[slanted], by[slanted]
    xs = (numpy.arange(shape[1] * samples) + 0.5) / samples
    top, bottom = max(int(min(ay.min(), by.min())), 0), min(int(max(ay.max(), by.max())) + 1, shape[0])
    for row in range(top, bottom):
        inked = numpy.zeros(shape[1] * samples)
        for i in range(samples):
            y = row + (i + 0.5) / samples
            crosses = (ay > y) != (by > y)
            at = ax[crosses] + (y - ay[crosses]) * (bx[crosses] - ax[crosses]) / (by[crosses] - ay[crosses])
            order = numpy.argsort(at)
            left = numpy.searchsorted(at[order], xs, side="right")
            if nonzero:
                winding = numpy.concatenate([[0], numpy.cumsum(numpy.where(by[crosses] > ay[crosses], 1, -1)[order])])
                inked += winding[left] != 0
            else:
                inked += left % 2
        out[row] = inked.reshape(shape[1], samples).sum(axis=1) / samples ** 2
    return out


# The viewer's stroker as its text gives it: miter joins, miter limit 2, inner miter joins with
# inner miter limit 1.01, butt caps, pixel snapping on; each stroke an outline filled non-zero.
MITER_LIMIT = 2.0
INNER_MITER_LIMIT = 1.01


def iroundex(v):
    """The snapping rounding: 256 v rounded half away from zero, shifted right by 8 with sign
    (the value rounded to 1/256, then floored to a whole pixel)."""
    scaled = math.floor(abs(v) * 256 + 0.5) * (1 if v >= 0 else -1)
    return scaled >> 8


def _cross(x1, y1, x2, y2, x, y):
    return (x - x2) * (y2 - y1) - (y - y2) * (x2 - x1)


def _miter(v0, v1, v2, d1, d2, revert, limit, bevel, half):
    """A join's points from the offset lines' crossing: within `limit` half widths the crossing
    itself; beyond, the two offset ends (`revert`) or the mitre cut at the limit."""
    (dx1, dy1), (dx2, dy2) = d1, d2
    ax, ay, bx, by = v0[0] + dx1, v0[1] - dy1, v1[0] + dx1, v1[1] - dy1
    cx, cy, ex, ey = v1[0] + dx2, v1[1] - dy2, v2[0] + dx2, v2[1] - dy2
    den = (bx - ax) * (ey - cy) - (by - ay) * (ex - cx)
    reach = half * limit
    if abs(den) >= 1e-30:
        r = ((ay - cy) * (ex - cx) - (ax - cx) * (ey - cy)) / den
        xi, yi = ax + r * (bx - ax), ay + r * (by - ay)
        di = math.hypot(v1[0] - xi, v1[1] - yi)
        if di <= reach:
            return [(xi, yi)]
        if revert:
            return [(bx, by), (cx, cy)]
        f = (reach - bevel) / (di - bevel)
        return [(bx + (xi - bx) * f, by + (yi - by) * f), (cx + (xi - cx) * f, cy + (yi - cy) * f)]
    if (_cross(*v0, *v1, bx, by) < 0) == (_cross(*v1, *v2, bx, by) < 0):
        return [(bx, by)]  # the next segment goes straight on
    if revert:
        return [(bx, by), (cx, cy)]
    return [(bx + dy1 * limit, by + dx1 * limit), (cx - dy2 * limit, cy - dx2 * limit)]


def _join(v0, v1, v2, half):
    len1, len2 = math.hypot(v1[0] - v0[0], v1[1] - v0[1]), math.hypot(v2[0] - v1[0], v2[1] - v1[1])
    d1 = (half * (v1[1] - v0[1]) / len1, half * (v1[0] - v0[0]) / len1)
    d2 = (half * (v2[1] - v1[1]) / len2, half * (v2[0] - v1[0]) / len2)
    cp = _cross(*v0, *v1, *v2)
    if cp != 0 and cp > 0:
        limit = max(min(len1, len2) / half, INNER_MITER_LIMIT)
        return _miter(v0, v1, v2, d1, d2, True, limit, 0, half)
    bevel = math.hypot((d1[0] + d2[0]) / 2, (d1[1] + d2[1]) / 2)
    return _miter(v0, v1, v2, d1, d2, False, MITER_LIMIT, bevel, half)


def _level_or_upright(a, b):
    return a[0] == b[0] or a[1] == b[1]


def _snapped(p):
    return (iroundex(p[0]), iroundex(p[1]))


def _join_points(points, a, b, c, half):
    """A join's points with the snapping: a point whose first adjoining segment is level or
    upright snapped; when only the second is, the exact point and then the snapped one; the
    two points of a limited mitre each by its own segment."""
    got = _join(points[a], points[b], points[c], half)
    first = _level_or_upright(points[a], points[b])
    second = _level_or_upright(points[b], points[c])
    if len(got) == 1:
        return [_snapped(got[0])] if first else [got[0], _snapped(got[0])] if second else got
    return [_snapped(got[0]) if first else got[0], _snapped(got[1]) if second else got[1]]


def _cap(points, end, following, half):
    """A butt cap's two corners at `end`, snapped when its segment is level or upright."""
    (x0, y0), (x1, y1) = points[end], points[following]
    run = math.hypot(x1 - x0, y1 - y0)
    dx, dy = half * (y1 - y0) / run, half * (x1 - x0) / run
    corners = [(x0 - dx, y0 + dy), (x0 + dx, y0 - dy)]
    return [_snapped(p) for p in corners] if _level_or_upright(points[end], points[following]) else corners


def stroker_contours(points, closed, half):
    """The stroke's outline: closed, the outside then the inside the other way round; open,
    one contour of the start cap, the joins forward, the end cap and the joins back."""
    n = len(points)
    if n < 2:
        return []
    if closed and n >= 3:
        outside = [p for i in range(n) for p in _join_points(points, (i - 1) % n, i, (i + 1) % n, half)]
        inside = [p for i in reversed(range(n)) for p in _join_points(points, (i + 1) % n, i, (i - 1) % n, half)]
        return [outside, inside]
    contour = _cap(points, 0, 1, half)
    contour += [p for i in range(1, n - 1) for p in _join_points(points, i - 1, i, i + 1, half)]
    contour += _cap(points, n - 1, n - 2, half)
    contour += [p for i in range(n - 2, 0, -1) for p in _join_points(points, i + 1, i, i - 1, half)]
    return [contour]


def nonzero_coverage(shape, contours, samples=8):
    """Each pixel's share of the contours' inside by the non-zero rule: along each sample row,
    a sample is inside when the edges that cross the row to its left do not wind to zero."""
    return scanline_coverage(shape, contours, samples, nonzero=True)


def stroked_path_coverage(shape, pieces, half):
    """One stroked path's coverage as its stroker outlines it: every piece's contours filled
    together by the non-zero rule."""
    return nonzero_coverage(shape, [c for points, closed in strokes(pieces) for c in stroker_contours(points, closed, half)])
