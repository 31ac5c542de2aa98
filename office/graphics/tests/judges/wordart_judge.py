"""WordArt text judged by cairo: the freetype-py outlines of the glyphs at their layout
positions, their box (over every outline point, in whole pixels) scaled into the drawing box,
filled with the non-zero rule or stroked, against our drawing's coverage.

Two references are drawn: cairo's own curves through the whole-pixel points, and the
whole-pixel records the renderer is given to draw (quadratics flattened onto whole pixels
for a fill; for a stroke, cubic chains from quadratics halved in integers, one chain a
contour). Input lines: 'box L T R B W H', 'stroke WIDTH' (0 fills), 'ours FILE' (RGB565
rows, ink black on white), then 'glyph PATH SIZE CODE X Y' per glyph. Prints three IoUs at
half coverage: ours against the curves, ours against the records, the records against the
curves."""
import math
import sys

import cairo
import freetype
import numpy as np

sys.path.insert(0, __file__.rsplit('/', 1)[0])
from a8_mask import a8_canvas, a8_coverage  # noqa: E402


def px(v):
    return math.copysign(math.floor(abs(v) / 64.0 + 0.5), v)


def glyph_segments(path, size, code, ox, oy):
    face = freetype.Face(path)
    face.set_pixel_sizes(size, size)
    face.load_char(code, freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP)
    contours, state = [], {'cur': None}
    # Whole pixels, as the glyph call gives them.
    to = lambda a: (ox + px(a.x), oy - px(a.y))
    def move_to(a, ctx):
        contours.append([('M', to(a))]); state['cur'] = to(a)
    def line_to(a, ctx):
        contours[-1].append(('L', to(a))); state['cur'] = to(a)
    def conic_to(c, a, ctx):
        contours[-1].append(('Q', state['cur'], to(c), to(a))); state['cur'] = to(a)
    def cubic_to(c1, c2, a, ctx):
        contours[-1].append(('C', to(c1), to(c2), to(a))); state['cur'] = to(a)
    face.glyph.outline.decompose(None, move_to, line_to, conic_to, cubic_to)
    return contours


def round_away(v):
    return int(math.copysign(math.floor(abs(v) + 0.5), v))


def flattened(p0, c, p2):
    """A quadratic on whole pixels: steps from its legs, single-precision de Casteljau."""
    legs = ((p0, c), (c, p2))
    steps = min([64] + [max(max(max(abs(b[0] - a[0]), 1), max(abs(b[1] - a[1]), 1)) // 2, 1)
                        for a, b in legs])
    out, last = [], p0
    f = np.float32
    for j in range(steps + 1):
        w = [[f(p[0]), f(p[1])] for p in (p0, c, p2)]
        for level in (2, 1):
            for i in range(level):
                for a in (0, 1):
                    w[i][a] = (f(steps - j) * w[i][a] + f(j) * w[i + 1][a]) / f(steps)
        q = (round_away(float(w[0][0])), round_away(float(w[0][1])))
        if q != last:
            out.append(q)
            last = q
    return out


def half(a, b):
    return ((a[0] + b[0]) >> 1, (a[1] + b[1]) >> 1)


def quadratic_chain(p0, c, p2, depth, out):
    if depth > 0:
        m1, m2 = half(p0, c), half(c, p2)
        mid = half(m1, m2)
        quadratic_chain(p0, m1, mid, depth - 1, out)
        quadratic_chain(mid, m2, p2, depth - 1, out)
    else:
        out += [half(p0, c), half(c, p2), p2]


def draw_curves(cr, glyphs, dev):
    for g in glyphs:
        for c in g:
            for seg in c:
                if seg[0] == 'M':
                    cr.move_to(*dev(seg[1]))
                elif seg[0] == 'L':
                    cr.line_to(*dev(seg[1]))
                elif seg[0] == 'Q':
                    p0, q, p2 = dev(seg[1]), dev(seg[2]), dev(seg[3])
                    c1 = (p0[0] + 2 / 3 * (q[0] - p0[0]), p0[1] + 2 / 3 * (q[1] - p0[1]))
                    c2 = (p2[0] + 2 / 3 * (q[0] - p2[0]), p2[1] + 2 / 3 * (q[1] - p2[1]))
                    cr.curve_to(*c1, *c2, *p2)
                else:
                    cr.curve_to(*dev(seg[1]), *dev(seg[2]), *dev(seg[3]))
            cr.close_path()


def draw_records(cr, glyphs, dev, stroke, depth):
    for g in glyphs:
        for c in g:
            if stroke <= 0:
                for seg in c:
                    if seg[0] in 'ML':
                        (cr.move_to if seg[0] == 'M' else cr.line_to)(*dev(seg[1]))
                    else:
                        for p in flattened(dev(seg[1]), dev(seg[2]), dev(seg[3])):
                            cr.line_to(*p)
                cr.close_path()
                continue
            chain = []
            for k, seg in enumerate(c):
                if seg[0] == 'M':
                    chain.append(dev(seg[1]))
                elif seg[0] == 'L':
                    p, q = chain[-1], dev(seg[1])
                    if k == len(c) - 1:
                        chain += [p, q, q]
                    else:
                        m = half(p, q)
                        chain += [half(p, m), half(q, m), q]
                else:
                    quadratic_chain(dev(seg[1]), dev(seg[2]), dev(seg[3]), depth, chain)
            cr.move_to(*chain[0])
            for i in range(1, len(chain) - 2, 3):
                cr.curve_to(*chain[i], *chain[i + 1], *chain[i + 2])


def coverage(width, height, stroke, draw):
    surface, cr = a8_canvas(width, height)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    draw(cr)
    if stroke > 0:
        cr.set_line_width(stroke)
        # The engine's stroker: miter joins, miter limit 2.
        cr.set_line_join(cairo.LINE_JOIN_MITER)
        cr.set_miter_limit(2)
        cr.stroke()
    else:
        cr.fill()
    return a8_coverage(surface).astype(np.float64) / 255.0 >= 0.5


def iou(a, b):
    union = np.logical_or(a, b).sum()
    return np.logical_and(a, b).sum() / union if union else 1.0


def main():
    lines = open(sys.argv[1]).read().split('\n')
    glyphs, box, stroke, ours = [], None, 0.0, None
    for line in lines:
        w = line.split()
        if not w:
            continue
        if w[0] == 'box':
            box = [int(v) for v in w[1:]]
        elif w[0] == 'stroke':
            stroke = float(w[1])
        elif w[0] == 'ours':
            ours = w[1]
        elif w[0] == 'glyph':
            glyphs.append(glyph_segments(w[1], int(w[2]), int(w[3]), int(w[4]), int(w[5])))
    left, top, right, bottom, width, height = box
    points = [p for g in glyphs for c in g for seg in c for p in seg[1:]]
    xs = [round(p[0]) for p in points]
    ys = [round(p[1]) for p in points]
    minx, maxx, miny, maxy = min(xs), max(xs), min(ys), max(ys)
    sx = (right - left) / max(maxx - minx, 1)
    sy = (bottom - top) / max(maxy - miny, 1)
    # Whole device pixels, as the device path holds them.
    dev = lambda p: (int(round(left + (p[0] - minx) * sx)), int(round(top + (p[1] - miny) * sy)))
    # The chains split quadratics twice up to 500 outline points, once above.
    count = sum(1 if seg[0] in 'ML' else 3 for g in glyphs for c in g for seg in c)
    depth = 2 if count <= 500 else 1
    curves = coverage(width, height, stroke, lambda cr: draw_curves(cr, glyphs, dev))
    records = coverage(width, height, stroke, lambda cr: draw_records(cr, glyphs, dev, stroke, depth))
    raw = np.fromfile(ours, dtype='<u2').reshape(height, width)
    green = ((raw >> 5) & 0x3F).astype(np.float64) / 63.0
    mine = 1.0 - green >= 0.5
    print('%.4f %.4f %.4f' % (iou(mine, curves), iou(mine, records), iou(records, curves)))


main()
