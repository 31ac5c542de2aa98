"""WordArt text judged by cairo: the freetype-py outlines of the glyphs at their layout
positions, their box (over every outline point, in whole pixels) scaled into the drawing box,
filled with the non-zero rule or stroked, against our drawing's coverage.

Input lines: 'box L T R B W H', 'stroke WIDTH' (0 fills), 'ours FILE' (RGB565 rows, ink
black on white), then 'glyph PATH SIZE CODE X Y' per glyph. Prints the IoU at half coverage."""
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
    dev = lambda p: (round(left + (p[0] - minx) * sx), round(top + (p[1] - miny) * sy))
    surface, cr = a8_canvas(width, height)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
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
    if stroke > 0:
        cr.set_line_width(stroke)
        # The engine's stroker: miter joins, miter limit 2.
        cr.set_line_join(cairo.LINE_JOIN_MITER)
        cr.set_miter_limit(2)
        cr.stroke()
    else:
        cr.fill()
    theirs = a8_coverage(surface).astype(np.float64) / 255.0
    raw = np.fromfile(ours, dtype='<u2').reshape(height, width)
    green = ((raw >> 5) & 0x3F).astype(np.float64) / 63.0
    ours_cov = 1.0 - green
    a, b = ours_cov >= 0.5, theirs >= 0.5
    union = np.logical_or(a, b).sum()
    print('%.4f' % (np.logical_and(a, b).sum() / union if union else 1.0))


main()
