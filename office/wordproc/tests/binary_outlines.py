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
