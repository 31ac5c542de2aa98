"""Binary outlines by their own definitions, each computed from its text (not from the engine),
so that the judge can tell which definition a rendering follows.

The bent arrow by the preset engine's definition, and the spreadsheet's unit outline of the
same type.

The engine's: the binary head x and shaft top are re-expressed in the bent arrow's four
lengths (thickness 2 x (6079 - top), head half width 6079, head length 21600 - x, bend 12158)
and drawn by the bent arrow of those lengths: up the left side to the outer bend, a quarter
circle of the bend's radius to the shaft's top, round the head, back along the shaft's bottom
and a quarter circle of the bend less the thickness down the inner side.

The unit outline: the outer bend a quarter ellipse about (575.32, B) of radii 575.32 and
B - a2 (B = 562.87 of the unit square), the inner one of radii 575.32 - G and a2, the upright
part G = (B - 2 a2) x 1.02655 wide.

The braces by the spreadsheet's unit outlines of the binary types, which the engine's leave
open: four quarter ellipses of half the width across and a1 high, the tip at a2, joined by
straight lines along the middle; at a tip near an end the outer quarter runs past the box."""
import math

GRID = 21600.0
ARC_STEPS = 48  # a quarter in 48 chords: a chord strays under 0.02 px at the judge's size


def quarter(cx, cy, rx, ry, start, end):
    """Points of the ellipse about (cx, cy), angles in degrees on the screen (y down)."""
    points = []
    for i in range(ARC_STEPS + 1):
        t = math.radians(start + (end - start) * i / ARC_STEPS)
        points.append((cx + rx * math.cos(t), cy + ry * math.sin(t)))
    return points


def engine_pieces(head_x, shaft_top):
    """The engine's outline in the 21600 square grid: points, and arcs as (box, start, end)
    with the box (left, top, right, bottom) and the angles on the screen."""
    th = 2 * max(0.0, 6079 - shaft_top)
    aw2, ah, bd = 6079.0, GRID - head_x, 12158.0
    dh2 = aw2 - th / 2
    bd2 = max(bd - th, 0.0)
    x3, x4, y3 = th + bd2, GRID - ah, dh2 + th
    y4, y5 = y3 + dh2, dh2 + bd
    return [(0.0, GRID), (0.0, y5), ((0.0, y5 - bd, 2 * bd, y5 + bd), 180, 270), (x4, dh2), (x4, 0.0),
            (GRID, aw2), (x4, y4), (x4, y3), (x3, y3), ((x3 - bd2, y3, x3 + bd2, y3 + 2 * bd2), 270, 180),
            (th, GRID)]


def flattened(pieces, to_device):
    """The pieces as device points: each point and each arc's box through `to_device`; an arc
    runs in its box from the angle of its start point to that of its end (both through
    `to_device` too), so that a rounding of the points moves the arc as it moves its box."""
    points = []
    for piece in pieces:
        if len(piece) == 2:
            points.append(to_device(piece))
            continue
        (left, top, right, bottom), start, end = piece
        (l, t), (r, b) = to_device((left, top)), to_device((right, bottom))
        cx, cy, rx, ry = (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2
        gx, gy = (left + right) / 2, (top + bottom) / 2
        gr, gb = (right - left) / 2, (bottom - top) / 2

        def angle(degrees):
            if not rx or not ry:
                return degrees  # a flat box: its arc is a line whichever way the angle is seen
            x, y = to_device((gx + gr * math.cos(math.radians(degrees)), gy + gb * math.sin(math.radians(degrees))))
            seen = math.degrees(math.atan2((y - cy) / ry, (x - cx) / rx))
            return seen + 360 * round((degrees - seen) / 360)

        points.extend(quarter(cx, cy, rx, ry, angle(start), angle(end)))
    return points


def unit_outline(head_x, shaft_top):
    """The spreadsheet's unit outline, in the same grid (the unit square times 21.6)."""
    a1, a2 = head_x / 21.6, shaft_top / 21.6
    b, cx = 562.8703703703703, 575.324074074074
    g = (b - 2 * a2) * 1.0265486725663717
    unit = quarter(cx, b, cx, b - a2, 270, 180)
    unit += [(0, 1000), (g, 1000), (g, b)]
    unit += quarter(cx, b, cx - g, a2, 180, 270)
    unit += [(a1, b - a2), (a1, b), (1000, 281.435185), (a1, 0), (a1, a2)]
    return [(x * 21.6, y * 21.6) for x, y in unit]


def exactly(box):
    """Grid points to device pixels in the box (x, y, w, h in pixels), unrounded."""
    x, y, w, h = box
    return lambda g: (x + g[0] / GRID * w, y + g[1] / GRID * h)


def brace_pieces(right, a1, a2):
    """A brace's open outline in the grid (a1 the corner height, a2 the tip's y), from its top
    end to its bottom end, arcs as `engine_pieces` gives them."""
    h = GRID / 2
    if right:
        return [((-h, 0.0, h, 2 * a1), 270, 360), ((h, a2 - 2 * a1, 3 * h, a2), 180, 90),
                ((h, a2, 3 * h, a2 + 2 * a1), 270, 180), ((-h, GRID - 2 * a1, h, GRID), 0, 90)]
    return [((h, 0.0, 3 * h, 2 * a1), 270, 180), ((-h, a2 - 2 * a1, h, a2), 0, 90),
            ((-h, a2, h, a2 + 2 * a1), 270, 360), ((h, GRID - 2 * a1, 3 * h, GRID), 180, 90)]


def scroll_far_curl(left, top, width, height, thickness):
    """The horizontal scroll's curl on its far roll, in device pixels of the box: the unit
    outline's arc (1000 - a1, a1 / 4, a1 / 2, a1 / 2) from 180 to 0 degrees, anticlockwise with y
    up and so through the bottom, a1 the thickness over the grid. The row's aspect locks (10800
    across, 11000 down) hold the rolls to the square of the shorter side and carry what lies past
    the lock with the far edge, so the unit square is the shorter side's, its right edge on the
    box's."""
    a1 = thickness / GRID * 1000
    scale = min(width, height) / 1000
    radius = a1 / 4 * scale
    centre_x = left + width - (a1 - a1 / 4 - a1 / 4) * scale - radius
    centre_y = top + (a1 / 4 + a1 / 4) * scale
    return quarter(centre_x, centre_y, radius, radius, 180, 0)


DEFINED = {"mso-spt91": ("bentarrow", [15100.0, 2900.0]), "left-brace": ("brace", [1800.0, 10800.0]),
           "right-brace": ("brace", [1800.0, 10800.0])}


def adjusts(preset, modifiers):
    """The binary values given to both renderers, or the engine's defaults."""
    given = [float(v) for v in modifiers]
    defaults = DEFINED[preset][1]
    return (given + defaults[len(given):])[:len(defaults)]


# The ribbons by the spreadsheet's unit outlines of the binary types (53 the ribbon, 54 the
# second ribbon), which the engine's catalogue leaves open. Units are the unit square's; an arc
# is (x, y, w, h) with its start and end in the text's degrees (0 right, 90 up), drawn with the
# angles increasing (`ccw`) or decreasing; its start is reached by a straight line.
UNIT = GRID / 1000.0
TWO_PI = 6.283184  # the text's 2 pi in getArcPt


def unit_point(box, degrees):
    """Pt[box, degrees]: the ellipse's point, each coordinate truncated, the angle first."""
    x, y, w, h = box
    t = math.trunc(degrees) * TWO_PI / 360
    return (math.trunc(x + w / 2 + w / 2 * math.cos(t)), math.trunc(y + h / 2 - h / 2 * math.sin(t)))


def unit_arc(box, start, end, ccw=True):
    """An arc as `flattened` takes it: the grid box and the screen angles (y down)."""
    x, y, w, h = box
    if ccw and end < start:
        end += 360
    if not ccw and end > start:
        end -= 360
    return ((x * UNIT, y * UNIT, (x + w) * UNIT, (y + h) * UNIT), -start, -end)


def grid(point):
    return (point[0] * UNIT, point[1] * UNIT)


def ribbon_paths(a1, a2):
    """The ribbon (the panel lowered): [(pieces, closed, stroked, filled)], in the grid."""
    h = a2 / 2
    e = 1000 - a1
    front = [grid((0, 0)), grid((120, 500 - h)), grid((0, 1000 - a2)), grid((a1, 1000 - a2)),
             unit_arc((a1, 1000 - h, 80, h), 180, 270), unit_arc((920 - a1, 1000 - h, 80, h), 270, 0),
             grid((e, 1000 - a2)), grid((1000, 1000 - a2)), grid((880, 500 - h)), grid((1000, 0)),
             unit_arc((880 - a1, 0, 80, h), 90, 270), unit_arc((920 - a1, h, 80, h), 90, 270, False),
             unit_arc((a1, h, 80, h), 270, 90, False), unit_arc((50 + a1, 0, 80, h), 270, 90)]
    paths = [(front, True, True, True)]
    if a2 != 0:
        a = unit_point((50 + a1, 0, 80, h), 0)
        b = unit_point((a1, h, 80, h), 270)
        c = unit_point((880 - a1, 0, 80, h), 180)
        d = unit_point((920 - a1, h, 80, h), 270)
        paths += [([unit_arc((50 + a1, 0, 80, h), 0, 270, False), unit_arc((a1, h, 80, h), 90, 270),
                    grid((a[0], b[1]))], True, False, True),
                  ([grid((a[0], b[1])), grid(a)], False, True, False),
                  ([unit_arc((920 - a1, h, 80, h), 270, 90), unit_arc((880 - a1, 0, 80, h), 270, 180, False),
                    grid((c[0], d[1]))], True, False, True),
                  ([grid((c[0], d[1])), grid(c)], False, True, False)]
    paths += [([grid((a1, 0.75 * a2)), grid((a1, 1000 - a2 / 4))], False, True, False),
              ([grid((e, 0.75 * a2)), grid((e, 1000 - a2 / 4))], False, True, False)]
    return paths


def ribbon2_paths(a1, a2):
    """The second ribbon (the panel raised), as `ribbon_paths`."""
    q = (1000 - a2) * 2 / 3
    y1, y2 = 1000 - q, a2 - q / 2
    e = 1000 - a1
    front = [grid((0, 1000 - a2)), grid((120, 1000 - a2 / 2)), grid((0, 1000)),
             unit_arc((50 + a1, y1, 80, q), 270, 90), unit_arc((a1, y2, 80, q), 270, 90, False),
             unit_arc((920 - a1, y2, 80, q), 90, 270, False), unit_arc((880 - a1, y1, 80, q), 90, 270),
             grid((1000, 1000)), grid((880, 1000 - a2 / 2)), grid((1000, 1000 - a2)), grid((e, 1000 - a2)),
             unit_arc((920 - a1, 0, 80, q), 0, 90), unit_arc((a1, 0, 80, q), 90, 180), grid((a1, 1000 - a2))]
    paths = [(front, True, True, True)]
    if a2 != 1000:
        ep = unit_point((50 + a1, y1, 80, q), 0)
        f = unit_point((a1, y2, 80, q), 90)
        g = unit_point((880 - a1, y1, 80, q), 180)
        paths += [([unit_arc((50 + a1, y1, 80, q), 0, 90), unit_arc((a1, y2, 80, q), 270, 90, False),
                    grid((ep[0], f[1]))], True, False, True),
                  ([grid(ep), grid((ep[0], f[1]))], False, True, False),
                  ([unit_arc((880 - a1, y1, 80, q), 90, 180), grid((g[0], y2)),
                    unit_arc((920 - a1, y2, 80, q), 90, 270, False)], True, False, True),
                  ([grid(g), grid((g[0], y2))], False, True, False)]
    paths += [([grid((a1, (1000 - a2) / 3)), grid((a1, a2))], False, True, False),
              ([grid((e, (1000 - a2) / 3)), grid((e, a2))], False, True, False)]
    return paths


RIBBONS = {"mso-spt53": ("ribbon", [5400.0, 2700.0], ribbon_paths),
           "mso-spt54": ("ribbon2", [5400.0, 18900.0], ribbon2_paths)}
DEFINED.update({preset: row[:2] for preset, row in RIBBONS.items()})


# The elliptic ribbons (107 lowered, 108 raised) by their unit outlines: runs of the integer
# points of the spreadsheet's makeArc, in the unit square.
def make_arc(x, y, w, h, start, sweep):
    """The points of the box's ellipse by the midpoint algorithm (4 q points, the first at 0
    degrees, counter-clockwise on the screen) from index trunc(s count / 5760) (s the start in
    sixteenths, into 0..5759), trunc(count |sweep| / 360) of them, forwards for a positive sweep."""
    x, y, w, h = (math.trunc(v) for v in (x, y, w, h))
    if w == 0 or h == 0:
        return []
    if w < 0:
        x, w = x + w, -w
    if h < 0:
        y, h = y + h, -h
    a, b = w >> 1, h >> 1
    big_a, big_b = float(a * a), float(b * b)
    cx, cy = x + a, y + b
    offsets = [(0, b)]
    qx, qy = 0, b
    d = big_b - big_a * b + big_a / 4
    while big_a * (qy - 0.5) > big_b * (qx + 0.5):
        old_d, old_y = d, qy
        qx, qy = (qx + 1, qy - 1) if d >= 0 else (qx + 1, qy)
        offsets.append((qx, qy))
        d += big_b * (2 * (qx - 1) + 3)
        if old_d >= 0:
            d += 2 * big_a * (1 - old_y)
    ys = qy - 1
    d = big_a * ys * ys + big_b * (qx + 0.5) ** 2 - big_a * big_b
    t = 3 - 2 * qy
    for yy in range(ys, -1, -1):
        if d < 0:
            d += 2 * big_b * (qx + 1)
            qx += 1
        offsets.append((qx, yy))
        d += big_a * t
        t += 2
    ring = [(cx + ox, cy - oy) for ox, oy in reversed(offsets)]
    ring += [(cx - ox, cy - oy) for ox, oy in offsets]
    ring += [(cx - ox, cy + oy) for ox, oy in reversed(offsets)]
    ring += [(cx + ox, cy + oy) for ox, oy in offsets]
    count = len(ring)
    s = (start * 16) % 5760
    first = math.trunc(s * count / 5760)
    n = math.trunc(count * abs(sweep) / 360)
    step = 1 if sweep > 0 else -1
    return [ring[(first + step * i) % count] for i in range(n)]


def run(points, low, high):
    """The run of the points with low <= x <= high and its stop point (None when empty)."""
    inside = [i for i, p in enumerate(points) if low <= p[0] <= high]
    if not inside:
        return [], None
    first = inside[0]
    last = first
    while last + 1 < len(points) and low <= points[last + 1][0] <= high:
        last += 1
    stop = points[last + 1] if last + 1 < len(points) else points[-1]
    return points[first:last + 1], stop


def ellipse_ribbon_paths(a1, a2, a3):
    """The lowered elliptic ribbon (107) as [(pieces, closed, stroked, filled)] in the grid."""
    c = (1000 - a3) * 8
    e = 1000 - a1
    arc1 = make_arc(-250, c / 8 - c, 1500, c, 220, 100)
    arc2 = make_arc(-250, a2 - c, 1500, c, 220, 100)
    arc3 = make_arc(-250, 1000 - a2 - 7 * c / 8, 1500, c, 320, -100)
    arc4 = make_arc(-250, 1000 - c, 1500, c, 320, -100)
    left, stop_l = run(arc1, 0, a1 + 130)
    middle, _ = run(arc2, a1, e)
    right, _ = run(arc1, e - 130, 1000)
    r = right[0]
    lower_right, stop_r = run(arc3, e, 1000)
    lower, q = run(arc4, a1, e)
    lower_left, stop_ll = run(arc3, 0, a1)
    front = (left + middle + right + [(880, math.trunc(lower_right[0][1] / 2))] + lower_right + lower + lower_left
             + [(120, math.trunc(stop_ll[1] / 2))])
    fold_l, stop_s = run(arc2, a1, stop_l[0])
    fold_r, stop_t = run(arc2, r[0], e)
    paths = [([grid(p) for p in front], True, True, True),
             ([grid(p) for p in fold_l + [stop_l]], True, False, True),
             ([grid(stop_l), grid((stop_l[0], stop_s[1]))], False, True, False),
             ([grid(p) for p in fold_r + [r]], True, False, True),
             ([grid(r), grid(fold_r[0])], False, True, False),
             ([grid((a1, fold_l[0][1])), grid((a1, lower_left[0][1]))], False, True, False),
             ([grid((e, stop_t[1])), grid((e, stop_r[1]))], False, True, False)]
    return paths


def ellipse_ribbon2_paths(a1, a2, a3):
    """The raised elliptic ribbon (108), as `ellipse_ribbon_paths`."""
    c = a3 * 8
    e = 1000 - a1
    arc1 = make_arc(-250, 0, 1500, c, 140, -100)
    arc2 = make_arc(-250, 1000 - c / 8 - a2, 1500, c, 140, -100)
    arc3 = make_arc(-250, a2, 1500, c, 40, 100)
    arc4 = make_arc(-250, 1000 - c / 8, 1500, c, 40, 100)
    upper_left, stop_a = run(arc2, 0, a1)
    top, _ = run(arc1, a1, e)
    upper_right, stop_1 = run(arc2, e, 1000)
    right, r = run(arc4, e - 130, 1000)
    middle, _ = run(arc3, a1, e)
    left, _ = run(arc4, 0, a1 + 130)
    l = left[0]
    y_a, y_1 = stop_a[1], stop_1[1]
    # The text takes the left notch's top from the panel's side (y_a, 29 units above the outer
    # edge's at its defaults) where the right one's is the outer edge's: the mirror the rest of the
    # figure keeps puts both halfway down the ears' outer edges.
    y_0 = upper_left[0][1]
    front = (upper_left + top + upper_right + [(880, y_1 + (1000 - y_1) / 2)] + right + middle + left
             + [(120, y_0 + (1000 - y_0) / 2)])
    fold_r, stop_s = run(arc3, r[0], e)
    fold_l, stop_d = run(arc3, a1, l[0])
    return [([grid(p) for p in front], True, True, True),
            ([grid(p) for p in fold_r + [r]], True, False, True),
            ([grid(r), grid((r[0], stop_s[1]))], False, True, False),
            ([grid(p) for p in fold_l + [l]], True, False, True),
            ([grid(l), grid(fold_l[0])], False, True, False),
            ([grid((a1, y_a)), grid((a1, stop_d[1]))], False, True, False),
            ([grid((e, upper_right[0][1])), grid((e, fold_r[0][1]))], False, True, False)]


RIBBONS.update({"mso-spt107": ("ellipseribbon", [5400.0, 5400.0, 18900.0], ellipse_ribbon_paths),
                "mso-spt108": ("ellipseribbon2", [5400.0, 16200.0, 2700.0], ellipse_ribbon2_paths)})
DEFINED.update({preset: row[:2] for preset, row in RIBBONS.items()})


# The same outlines through the arcs whose integer points the unit outline takes: each run is
# the stretch of its half ellipse between the run's x limits. The integer points stand within a
# unit of these arcs (0.2 pixels at the judge's size), in steps a stroke's joins would turn at:
# the points are the spreadsheet's drawing of the arcs, the arcs the outline it draws.
def half_y(top, c, lower, x):
    """The y at x of the lower or upper half of the ellipse 1500 wide from x = -250 in the rows
    top to top + c."""
    dy = c / 2 * math.sqrt(max(0.0, 1 - ((x - 500) / 750) ** 2))
    return top + c / 2 + (dy if lower else -dy)


def arc_reach(c, start, sweep):
    """The x of the first and last points makeArc gives such an arc, ordered and a unit wider: a
    run stops there when its limit lies beyond (the arc's angles count its points, not the turn,
    so a flat box's arc stops short of the sides); within the points' own unit step of a limit,
    the limit holds."""
    xs = [x for x, _ in make_arc(-250, 0, 1500, c, start, sweep)]
    return (min(xs) - 1, max(xs) + 1) if xs else (0, 1000)


def half_run(top, c, lower, x0, x1):
    """That half from x0 to x1 as a `flattened` piece (its chord where the box has no height)."""
    if c <= 0:
        return [grid((x0, top)), grid((x1, top))]

    def angle(x):
        seen = math.degrees(math.acos(max(-1.0, min(1.0, (x - 500) / 750))))
        return 360 - seen if lower else seen

    return [unit_arc((-250, top, 1500, c), angle(x0), angle(x1), lower == (x0 < x1))]


def ellipse_ribbon_arcs(a1, a2, a3):
    """The lowered elliptic ribbon (107) as `ellipse_ribbon_paths`, through its arcs."""
    c = (1000 - a3) * 8
    e, lx, rx = 1000 - a1, a1 + 130, 1000 - a1 - 130
    t1, t2, t3, t4 = c / 8 - c, a2 - c, 1000 - a2 - 7 * c / 8, 1000 - c
    low, high = arc_reach(c, 220, 100)
    y = lambda top, x: half_y(top, c, True, min(max(x, low), high))
    arc = lambda top, x0, x1: half_run(top, c, True, min(max(x0, low), high), min(max(x1, low), high))
    front = (arc(t1, 0, lx) + arc(t2, a1, e) + arc(t1, rx, 1000) + [grid((880, math.trunc(y(t3, 1000) / 2)))]
             + arc(t3, 1000, e) + arc(t4, e, a1) + arc(t3, a1, 0) + [grid((120, math.trunc(y(t3, 0) / 2)))])
    line = lambda x, top0, top1: ([grid((x, y(top0, x))), grid((x, y(top1, x)))], False, True, False)
    return [(front, True, True, True),
            (arc(t2, a1, lx) + [grid((lx, y(t1, lx)))], True, False, True), line(lx, t1, t2),
            (arc(t2, rx, e) + [grid((rx, y(t1, rx)))], True, False, True), line(rx, t1, t2),
            line(a1, t2, t3), line(e, t2, t3)]


def ellipse_ribbon2_arcs(a1, a2, a3):
    """The raised elliptic ribbon (108) as `ellipse_ribbon2_paths`, through its arcs."""
    c = a3 * 8
    e, lx, rx = 1000 - a1, a1 + 130, 1000 - a1 - 130
    t1, t2, t3, t4 = 0, 1000 - c / 8 - a2, a2, 1000 - c / 8
    low, high = arc_reach(c, 140, -100)
    y = lambda top, x: half_y(top, c, False, min(max(x, low), high))
    arc = lambda top, x0, x1: half_run(top, c, False, min(max(x0, low), high), min(max(x1, low), high))
    notch = lambda x, top: grid((x, top + (1000 - top) / 2))
    front = (arc(t2, 0, a1) + arc(t1, a1, e) + arc(t2, e, 1000) + [notch(880, y(t2, 1000))] + arc(t4, 1000, rx)
             + arc(t3, e, a1) + arc(t4, lx, 0) + [notch(120, y(t2, 0))])
    line = lambda x, top0, top1: ([grid((x, y(top0, x))), grid((x, y(top1, x)))], False, True, False)
    return [(front, True, True, True),
            (arc(t3, e, rx) + [grid((rx, y(t4, rx)))], True, False, True), line(rx, t4, t3),
            (arc(t3, lx, a1) + [grid((lx, y(t4, lx)))], True, False, True), line(lx, t4, t3),
            line(a1, t2, t3), line(e, t2, t3)]


RIBBONS.update({"mso-spt107": ("ellipseribbon", [5400.0, 5400.0, 18900.0], ellipse_ribbon_arcs),
                "mso-spt108": ("ellipseribbon2", [5400.0, 16200.0, 2700.0], ellipse_ribbon2_arcs)})


# The second irregular seal's unit points as the spreadsheet's unit outline lists them (x in
# fifths of 995 across, y in 213ths of 1000 down), from its first point round to its last.
IRREGULAR_SEAL2 = (
    (690, 9.389671), (670, 272.300469), (830, 154.929577), (785, 309.859155), (995, 314.553991),
    (785, 441.314554), (850, 530.516432), (755, 577.464789), (870, 727.699531), (680, 671.361502),
    (690, 807.511737), (560, 741.784038), (535, 877.934272), (455, 807.511737), (400, 915.492958),
    (350, 845.070423), (230, 1000), (220, 849.765258), (60, 830.985915), (155, 718.309859),
    (0, 605.633803), (185, 549.295775), (55, 389.671362), (250, 366.197183), (210, 173.70892),
    (395, 300.469484), (450, 93.896714), (530, 206.57277))
SEAL2_STEP = (5.0, 1000.0 / 213)  # the list's resolution on each axis


def seal2_placed(left, top, width, height):
    """The list's points on the box, placed by its extremes (x 0 to 995, y 9.39 to 1000 spanning
    the box), and half the list's step on each axis in the box's units."""
    xs, ys = [x for x, _ in IRREGULAR_SEAL2], [y for _, y in IRREGULAR_SEAL2]
    sx, sy = width / (max(xs) - min(xs)), height / (max(ys) - min(ys))
    points = [(left + (x - min(xs)) * sx, top + (y - min(ys)) * sy) for x, y in IRREGULAR_SEAL2]
    return points, (SEAL2_STEP[0] * sx / 2, SEAL2_STEP[1] * sy / 2)


# The binary cloud callout (106) by the spreadsheet's unit outline of the same type, which the
# engine's catalogue leaves open but for its counts and bubbles: eleven body arcs by their boxes
# and angles (each led by a straight line from the last one's end, the outline closed) and four
# creases, open arcs; the bubbles are `drawing_judge.cloud_bubbles`.
CLOUD_BODY = (((90, 90, 310, 420), 45, 205), ((0, 330, 200, 280), 95, 235), ((20, 540, 200, 280), 136, 295),
              ((110, 400, 370, 540), 213, 297), ((360, 520, 320, 480), 215, 350), ((610, 520, 260, 360), 236, 0),
              ((680, 260, 320, 440), 280, 38), ((740, 120, 240, 330), 334, 74), ((670, 0, 230, 320), 0, 155),
              ((500, 0, 220, 360), 40, 155), ((310, 30, 250, 338), 45, 153))
CLOUD_CREASES = (((740, 120, 240, 330), 314, 334), ((610, 520, 260, 360), 0, 70), ((360, 520, 320, 480), 200, 215),
                 ((0, 330, 200, 280), 235, 270))


def cloud_callout_paths():
    """The cloud's body and creases as `ribbon_paths` gives its paths, in the grid."""
    body = [unit_arc(box, start, end) for box, start, end in CLOUD_BODY]
    creases = [([unit_arc(box, start, end)], False, True, False) for box, start, end in CLOUD_CREASES]
    return [(body, True, True, True)] + creases
