"""Where a chart's parts stand in a page's pixels, found by their colours: boxes, column tops, bar
ends, area edges, line vertices, marker blobs and grid lines; and one picture's places mapped onto another's
through a pair of boxes (the two plot areas), so that two drawings of one chart in boxes of
different sizes compare pixel for pixel."""
import numpy


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


def colour_mask(pixels, colour, tolerance=16):
    return numpy.abs(pixels.astype(int) - numpy.array(rgb(colour))).max(axis=2) <= tolerance


def box(mask):
    """(x0, y0, x1, y1) of the mask's pixels, x1 and y1 past the last; None when empty."""
    ys, xs = numpy.nonzero(mask)
    return (int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1) if len(xs) else None


def inside(mask, where):
    """The mask with everything outside the box `where` cleared."""
    x0, y0, x1, y1 = where
    kept = numpy.zeros_like(mask)
    kept[y0:y1, x0:x1] = mask[y0:y1, x0:x1]
    return kept


class Mapping:
    """Places in one box carried to the same relative places in another."""

    def __init__(self, source, target):
        self.source, self.target = source, target
        self.sx = (target[2] - target[0]) / max(1, source[2] - source[0])
        self.sy = (target[3] - target[1]) / max(1, source[3] - source[1])

    def x(self, x):
        return self.target[0] + (x - self.source[0]) * self.sx

    def y(self, y):
        return self.target[1] + (y - self.source[1]) * self.sy

    def point(self, p):
        return (self.x(p[0]), self.y(p[1]))

    def box(self, b):
        return (self.x(b[0]), self.y(b[1]), self.x(b[2]), self.y(b[3]))


def runs(filled):
    """(start, end) of each run of true entries of a 1-D array."""
    edges = numpy.diff(numpy.concatenate(([0], filled.astype(int), [0])))
    return list(zip(numpy.nonzero(edges == 1)[0], numpy.nonzero(edges == -1)[0]))


# A legend's key is narrower than any column or bar of the judges' charts.
NARROWEST_BAR = 10


def column_tops(mask):
    """The top row of each column (a run of columns holding the colour), left to right."""
    return [int(mask[:, a:b].any(axis=1).argmax()) for a, b in runs(mask.any(axis=0)) if b - a >= NARROWEST_BAR]


def bar_ends(mask):
    """The right end of each bar (a run of rows holding the colour), top to bottom."""
    ends = []
    for a, b in runs(mask.any(axis=1)):
        if b - a >= NARROWEST_BAR:
            cols = mask[a:b, :].any(axis=0)
            ends.append(int(len(cols) - cols[::-1].argmax()))
    return ends


def top_edge(mask, xs):
    """The colour's top row at each column of `xs` (None where the column has none of it)."""
    tops = []
    for x in xs:
        column = mask[:, int(round(x))]
        tops.append(int(column.argmax()) if column.any() else None)
    return tops


def blobs(mask, least=4):
    """The centre (x, y) of each 8-connected group of at least `least` pixels, left to right."""
    seen = numpy.zeros_like(mask)
    height, width = mask.shape
    centres = []
    for y0, x0 in zip(*numpy.nonzero(mask)):
        if seen[y0, x0]:
            continue
        seen[y0, x0] = True
        todo, members = [(y0, x0)], []
        while todo:
            y, x = todo.pop()
            members.append((y, x))
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    ny, nx = y + dy, x + dx
                    if 0 <= ny < height and 0 <= nx < width and mask[ny, nx] and not seen[ny, nx]:
                        seen[ny, nx] = True
                        todo.append((ny, nx))
        if len(members) >= least:
            ys, xs = zip(*members)
            centres.append((float(numpy.mean(xs)), float(numpy.mean(ys))))
    return sorted(centres)


def grid_lines(pixels, plot, across=False):
    """The middle of each grid line over the plot area `plot`: the rows (or, `across`, the
    columns) where grey pixels outnumber the plot area's fill `fill` among the two, from two
    pixels outside the plot area to two inside its far edge. Series that cover a line in
    places leave it counted."""
    x0, y0, x1, y1 = plot
    if across:
        pixels = pixels.transpose(1, 0, 2)
        x0, y0, x1, y1 = y0, x0, y1, x1
    start = max(0, y0 - 2)
    band = pixels[start:y1 + 3, x0 + 2:x1 - 2].astype(int)
    grey = (band.max(axis=2) - band.min(axis=2) < 40) & (band.max(axis=2) < 235)
    filled = numpy.abs(band - numpy.array(rgb(GRID_PLOT_FILL))).max(axis=2) <= 16
    share = grey.sum(axis=1) / numpy.maximum(1, (grey | filled).sum(axis=1))
    return [start + (a + b - 1) / 2 for a, b in runs((share > 0.5) & (grey.sum(axis=1) > 10))]


# The plot area fill the judges give their charts.
GRID_PLOT_FILL = "FFC000"


def vertices(mask, plot, count):
    """Where a line crosses each of `count` categories spread from the plot area's left edge to
    its right (a line chart's): (x, middle row of the colour in the three columns there), or
    None where the colour is missing."""
    x0, _, x1, _ = plot
    found = []
    for i in range(count):
        x = x0 + i * (x1 - 1 - x0) / max(1, count - 1)
        at = int(round(x))
        rows = numpy.nonzero(mask[:, max(0, at - 1):at + 2].any(axis=1))[0]
        found.append((x, float(rows.mean())) if len(rows) else None)
    return found



def merged(centres, apart):
    """The centres with those closer than `apart` taken together (a marker that a label's text
    crosses comes apart in two), left to right."""
    groups = []
    for centre in sorted(centres):
        for group in groups:
            if numpy.hypot(group[-1][0] - centre[0], group[-1][1] - centre[1]) < apart:
                group.append(centre)
                break
        else:
            groups.append([centre])
    return [(float(numpy.mean([c[0] for c in g])), float(numpy.mean([c[1] for c in g]))) for g in groups]
