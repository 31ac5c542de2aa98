"""3-D charts and surfaces drawn by vantor-render, for sheet_chart_test.py.

A 3-D column chart (openpyxl's BarChart3D of three series, the view turned 20 degrees and raised
15, converted by LibreOffice to ".xls") against LibreOffice's PDF of the same ".xls": each
series' five solids found by their colour's hue (both drawings shade the faces, so brightness
is left out), the boxes of all solids mapped onto each other, and every solid's middle, top and
bottom against LibreOffice's.

A surface chart (openpyxl's SurfaceChart3D, its value axis 0 to 50 by 10): LibreOffice has no
surface charts and writes it to ".xls" as 3-D columns, so the chart-group record of the ".xls"
is made a surface record again and only our drawing is judged: the legend lists five bands
(five keys of five colours, one under another), every band's colour shows on the surface, and
each band lies higher on the page than the band below it.
"""
import os
import struct

import numpy
import olefile
import openpyxl
from openpyxl.chart import BarChart3D, Reference, SurfaceChart3D
from openpyxl.chart.shapes import GraphicalProperties

import chart_geometry as geo

CATEGORIES = ["n", "e", "s", "w", "c"]
VALUES = {"A": [5, 14, 23, 32, 41], "B": [12, 19, 26, 33, 40], "C": [45, 37, 29, 21, 13]}
COLOURS = ["4F81BD", "C0504D", "9BBB59"]
# A pixel of a solid: its colour's direction within 0.03 of the series colour's (cosine), not
# grey, not white.
HUE_COSINE = 0.995
# The least pixels of one solid.
SOLID_PIXELS = 60
# How far each solid's middle, top and bottom lie from LibreOffice's, the two boxes of all
# solids mapped onto each other: 2.0 pixels apart at most today.
SOLID_PIXELS_APART = 4
# The brightness between a solid's darker and lighter faces (0 to 255).
SHADES_APART = 12
BANDS = 5
# A legend's key: a square no wider than this.
KEY_PIXELS = 16


def table(sheet):
    sheet.append(["Region"] + list(VALUES))
    for row, name in enumerate(CATEGORIES):
        sheet.append([name] + [values[row] for values in VALUES.values()])


def write(path, chart):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    table(sheet)
    chart.add_data(Reference(sheet, min_col=2, max_col=4, min_row=1, max_row=6), titles_from_data=True)
    chart.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=6))
    chart.width, chart.height = 15.875, 10.583  # 600 x 400 pixels at 96 dpi
    sheet.add_chart(chart, "A9")
    book.save(path)


def write_column_3d(path):
    chart = BarChart3D()
    chart.type = "col"
    chart.view3D.rotX, chart.view3D.rotY = 15, 20
    write(path, chart)
    # The series' colours given, so that both drawings use them.
    book = openpyxl.load_workbook(path)
    drawn = book.active._charts[0]
    for series, colour in zip(drawn.series, COLOURS):
        series.graphicalProperties = GraphicalProperties(solidFill=colour)
    book.save(path)


def write_surface(path):
    chart = SurfaceChart3D()
    chart.y_axis.scaling.min, chart.y_axis.scaling.max, chart.y_axis.majorUnit = 0, 50, 10
    chart.view3D.rotX, chart.view3D.rotY = 30, 40
    write(path, chart)


def make_surface(xls):
    """The .xls's column chart group made a surface again (a Surf record, filled, in the Bar
    record's place: the stream keeps its size)."""
    ole = olefile.OleFileIO(xls, write_mode=True)
    data = bytearray(ole.openstream("Workbook").read())
    at = 0
    while at + 4 <= len(data):
        kind, length = struct.unpack_from("<HH", data, at)
        if kind == 0x1017 and length == 6:
            struct.pack_into("<HHHHH", data, at, 0x103F, 6, 1, 0, 0)
        at += 4 + length
    ole.write_stream("Workbook", bytes(data))
    ole.close()


def hue_mask(pixels, colour):
    """The pixels whose colour points the way the colour does, shaded lighter or darker."""
    p = pixels.astype(float)
    c = numpy.array(geo.rgb(colour), dtype=float)
    norms = numpy.linalg.norm(p, axis=2) * numpy.linalg.norm(c)
    cosine = (p @ c) / numpy.maximum(norms, 1)
    spread = p.max(axis=2) - p.min(axis=2)
    return (cosine >= HUE_COSINE) & (spread >= 40)


def solids(mask):
    """The box of each 4-connected group of at least SOLID_PIXELS pixels, left to right."""
    seen = numpy.zeros_like(mask)
    height, width = mask.shape
    found = []
    for y0, x0 in zip(*numpy.nonzero(mask)):
        if seen[y0, x0]:
            continue
        stack, xs, ys = [(y0, x0)], [], []
        seen[y0, x0] = True
        while stack:
            y, x = stack.pop()
            xs.append(x)
            ys.append(y)
            for dy, dx in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                ny, nx = y + dy, x + dx
                if 0 <= ny < height and 0 <= nx < width and mask[ny, nx] and not seen[ny, nx]:
                    seen[ny, nx] = True
                    stack.append((ny, nx))
        if len(xs) >= SOLID_PIXELS:
            found.append((min(xs), min(ys), max(xs) + 1, max(ys) + 1))
    return sorted(found)


def chart_solids(pixels, region):
    """Each series' solids inside the region (x0, y0, x1, y1); the legend's keys, no larger
    than KEY_PIXELS either way, left out."""
    x0, y0, x1, y1 = region
    inside = numpy.zeros(pixels.shape[:2], dtype=bool)
    inside[y0:y1, x0:x1] = True
    return [[b for b in solids(hue_mask(pixels, colour) & inside) if max(b[2] - b[0], b[3] - b[1]) > KEY_PIXELS]
            for colour in COLOURS]


def union(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def judge_column_3d(ours, theirs, our_chart, their_chart):
    """The failures of the 3-D column chart, its chart area the box given on each page."""
    mine, found = chart_solids(ours, our_chart), chart_solids(theirs, their_chart)
    counts = [len(m) for m in mine], [len(f) for f in found]
    print("column_3d: solids per series %s, LibreOffice's %s" % counts)
    if counts[0] != [len(CATEGORIES)] * len(COLOURS) or counts[1] != counts[0]:
        return ["column_3d solids"]
    mapping = geo.Mapping(union(sum(mine, [])), union(sum(found, [])))
    failures = []
    for colour, series_mine, series_found in zip(COLOURS, mine, found):
        apart = []
        for m, f in zip(series_mine, series_found):
            mapped = mapping.box(m)
            apart.append(max(abs((mapped[0] + mapped[2]) / 2 - (f[0] + f[2]) / 2), abs(mapped[1] - f[1]),
                             abs(mapped[3] - f[3])))
        print("column_3d: %s solids %s mapped, LibreOffice's %s: %.1f px apart at most" % (
            colour, [tuple("%.0f" % v for v in mapping.box(m)) for m in series_mine], series_found, max(apart)))
        if max(apart) > SOLID_PIXELS_APART:
            failures.append("column_3d " + colour)
    # Solids, not flat bars: each shows faces of two shades (the front and its side or top).
    for colour, series_mine in zip(COLOURS, mine):
        mask = hue_mask(ours, colour)
        spreads = []
        for x0, y0, x1, y1 in series_mine:
            bright = ours[y0:y1, x0:x1].max(axis=2)[mask[y0:y1, x0:x1]].astype(int)
            spreads.append(int(numpy.percentile(bright, 95) - numpy.percentile(bright, 5)))
        if min(spreads) < SHADES_APART:
            print("column_3d: %s solids' shades %s apart: flat" % (colour, spreads))
            failures.append("column_3d %s shading" % colour)
    # Taller values stand taller: each series' solids' heights in the order of its values.
    for colour, series_mine, values in zip(COLOURS, mine, VALUES.values()):
        heights = [m[3] - m[1] for m in series_mine]
        if numpy.argsort(heights, kind="stable").tolist() != numpy.argsort(values, kind="stable").tolist():
            print("column_3d: %s heights %s for values %s" % (colour, heights, values))
            failures.append("column_3d %s heights" % colour)
    return failures


def key_colours(pixels, region):
    """The legend's keys right of the plot: (colour, box) of each saturated square, top down."""
    x0, y0, x1, y1 = region
    part = pixels[y0:y1, x0:x1].astype(int)
    saturated = (part.max(axis=2) - part.min(axis=2)) >= 40
    keys = []
    for box in solids(saturated):
        if max(box[2] - box[0], box[3] - box[1]) > KEY_PIXELS:
            continue  # the surface, not a key
        middle = part[(box[1] + box[3]) // 2, (box[0] + box[2]) // 2]
        keys.append(("%02X%02X%02X" % tuple(middle), (box[0] + x0, box[1] + y0, box[2] + x0, box[3] + y0)))
    return sorted(keys, key=lambda k: k[1][1])


def judge_surface(ours, region):
    """The failures of our surface chart within `region` of our page."""
    keys = key_colours(ours, region)
    print("surface: legend keys %s" % [(c, b[:2]) for c, b in keys])
    if len(keys) != BANDS or len({c for c, _ in keys}) != BANDS:
        return ["surface legend keys"]
    legend_left = min(b[0] for _, b in keys)
    plot = (region[0], region[1], legend_left - 4, region[3])
    middles = []
    for colour, _ in keys:
        mask = hue_mask(ours, colour)
        mask[:, :plot[0]] = False
        mask[:, plot[2]:] = False
        mask[:plot[1], :] = False
        mask[plot[3]:, :] = False
        ys = numpy.nonzero(mask)[0]
        middles.append(float(ys.mean()) if len(ys) >= SOLID_PIXELS else None)
    print("surface: bands' middle rows, the lowest band first: %s" % middles)
    if any(m is None for m in middles):
        return ["surface bands drawn"]
    if middles != sorted(middles, reverse=True):
        return ["surface bands' order"]
    return []
