#!/usr/bin/env python3
"""vantor-render's `render` of pie, doughnut and exploded-pie charts and of scatter charts' trend
lines against LibreOffice's PDF of the same .xls.

openpyxl writes each chart (600 x 400 pixels at A9, no title, no legend) with one colour a point;
LibreOffice converts the workbooks to .xls and those to PDF. In our picture each slice is found
by its colour: the boundaries between neighbouring slices (the middle of the gap between their
pixels' angles about the pie's centre, clockwise from twelve o'clock) give the slices' sweeps,
which must equal the values' shares of 360 degrees to SWEEP_DEGREES, the first boundary the
first-slice angle; each boundary's point at 0.9 of the radius, mapped from our pie's box onto
LibreOffice's, lies within PIXELS of LibreOffice's. An exploded slice moves out along its middle
angle and the others keep their shares; a doughnut's hole is its share of the radius in both
drawings. (LibreOffice writes openpyxl's pie-of-pie and bar-of-pie charts into .xls as plain
pies: the split pies are judged by the chart library's own tests.)

Trend lines: scatter charts of seeded points (markers only) with a linear, an exponential, a
polynomial and a running-average trend line in a colour of its own, dressed as sheet_chart_test's
fixtures (the plot area filled), on fixed scales, below the data so that LibreOffice's first page
holds the whole chart: the two drawings' grid lines meet once the plot areas are mapped onto each
other, and the trend line's middle row at every tenth column of the plot, mapped, lies within
PIXELS of LibreOffice's.
Usage: sheet_pie_trend_test.py VANTOR_RENDER"""
import math
import os
import sys
import tempfile

import numpy
import openpyxl
from openpyxl.chart import DoughnutChart, PieChart, Reference, ScatterChart, Series
from openpyxl.chart.series import DataPoint
from openpyxl.chart.shapes import GraphicalProperties
from openpyxl.chart.trendline import Trendline

import chart_geometry as geo
import sheet_chart_test

VALUES = [10, 25, 5, 30, 30]
COLOURS = ["C00000", "0070C0", "00B050", "7030A0", "FFC000"]
SWEEP_DEGREES = 0.5
PIXELS = 3
# The least distance in pixels an exploded slice's nearest pixel keeps from the centre.
EXPLODED = 2


def write_chart(path, kind, values, colours, **settings):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    sheet.append(["Item", "Amount"])
    for i, v in enumerate(values):
        sheet.append(["p%d" % i, v])
    chart = {"pie": PieChart, "doughnut": DoughnutChart}[kind]()
    chart.add_data(Reference(sheet, min_col=2, min_row=1, max_row=1 + len(values)), titles_from_data=True)
    chart.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=1 + len(values)))
    series = chart.series[0]
    for i, colour in enumerate(colours):
        point = DataPoint(idx=i, explosion=settings.get("explode", {}).get(i))
        point.graphicalProperties = GraphicalProperties(solidFill=colour)
        series.dPt.append(point)
    for name in ("firstSliceAng", "holeSize"):
        if name in settings:
            setattr(chart, name, settings[name])
    chart.legend = None
    chart.width, chart.height = 15.875, 10.583
    sheet.add_chart(chart, "A9")
    book.save(path)


FIXTURES = [
    ("pie", "pie", {"firstSliceAng": 0}),
    ("pie_turned", "pie", {"firstSliceAng": 90}),
    ("pie_exploded", "pie", {"firstSliceAng": 0, "explode": {2: 25}}),
    ("doughnut", "doughnut", {"firstSliceAng": 0, "holeSize": 50}),
]


TREND_COLOUR = "C00000"
TRENDS = [
    ("trend_linear", {"trendlineType": "linear"}),
    ("trend_exponential", {"trendlineType": "exp"}),
    ("trend_polynomial", {"trendlineType": "poly", "order": 3}),
    ("trend_average", {"trendlineType": "movingAvg", "period": 3}),
]


def write_trend(path, settings):
    rng = numpy.random.default_rng(127)
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    sheet.append(["x", "y"])
    for x in range(1, 11):
        sheet.append([x, round(float(3 * 1.25 ** x + rng.normal(0, 1.5)), 3)])
    chart = ScatterChart()
    series = Series(Reference(sheet, min_col=2, min_row=2, max_row=11), Reference(sheet, min_col=1, min_row=2,
                                                                                 max_row=11), title="Points")
    series.marker.symbol = "circle"
    series.graphicalProperties = GraphicalProperties()
    series.graphicalProperties.line.noFill = True
    line = GraphicalProperties()
    line.line.solidFill = TREND_COLOUR
    line.line.width = 25400
    series.trendline = Trendline(spPr=line, **settings)
    chart.series.append(series)
    chart.legend = None
    # Fixed scales: the automatic ones of the two differ.
    for axis, top, unit in ((chart.x_axis, 10, 2), (chart.y_axis, 40, 10)):
        axis.scaling.min, axis.scaling.max, axis.majorUnit = 0, top, unit
        axis.delete = False
    chart.width, chart.height = 15.875, 10.583
    sheet_chart_test.dress(chart)
    series.marker.graphicalProperties = GraphicalProperties(solidFill="0070C0")
    series.marker.graphicalProperties.line.solidFill = "0070C0"
    # Below the data: beside it the chart runs past the first printed page's right edge.
    sheet.add_chart(chart, "A13")
    book.save(path)
    sheet_chart_test.add_chart_space_format(path)


def trend_rows(pixels, plot, columns):
    """The middle row of the trend line's pixels in each column (None where it has none)."""
    mask = geo.inside(geo.colour_mask(pixels, TREND_COLOUR, 40), plot)
    rows = []
    for x in columns:
        ys = numpy.nonzero(mask[:, int(round(x))])[0]
        rows.append((ys.min() + ys.max()) / 2 if len(ys) else None)
    return rows


def judge_trend(name, ours, theirs):
    our_plot, their_plot = sheet_chart_test.plot_box(ours, False), sheet_chart_test.plot_box(theirs, False)
    if our_plot is None or their_plot is None:
        return [name + " plot area"]
    mapping = geo.Mapping(our_plot, their_plot)
    other = sheet_chart_test.other_scale(ours, theirs, mapping)
    if other is not None:
        # The scales are fixed: grids that part are a scale of ours (or a chart cut by the page).
        print("%s: %s" % (name, other))
        return [name + " scale"]
    columns = [their_plot[0] + (their_plot[2] - their_plot[0]) * k / 10 for k in range(1, 10)]
    theirs_rows = trend_rows(theirs, their_plot, columns)
    ours_rows = trend_rows(ours, our_plot, [our_plot[0] + (c - their_plot[0]) / mapping.sx for c in columns])
    pairs = [(mapping.y(o), t) for o, t in zip(ours_rows, theirs_rows) if o is not None and t is not None]
    if len(pairs) < 5:
        print("%s: trend rows ours %s, LibreOffice's %s" % (name, ours_rows, theirs_rows))
        return [name + " trend line"]
    worst = max(abs(o - t) for o, t in pairs)
    print("%s: the trend line's rows, mapped, %s against LibreOffice's %s: %.1f px" % (
        name, ["%.0f" % o for o, _ in pairs], ["%.0f" % t for _, t in pairs], worst))
    return [name + " trend line"] if worst > PIXELS else []


def masks(pixels, colours):
    return [geo.colour_mask(pixels, c, 24) for c in colours]


def clockwise_angles(mask, centre):
    """Each pixel's angle (degrees clockwise from twelve o'clock) and distance from the centre."""
    ys, xs = numpy.nonzero(mask)
    dx, dy = xs + 0.5 - centre[0], ys + 0.5 - centre[1]
    return numpy.degrees(numpy.arctan2(dx, -dy)) % 360, numpy.hypot(dx, dy)


def span(angles):
    """(first, last) of a set of angles as one arc, clockwise: the arc outside the widest gap."""
    a = numpy.sort(angles)
    gaps = numpy.diff(numpy.concatenate((a, [a[0] + 360])))
    widest = int(numpy.argmax(gaps))
    return a[(widest + 1) % len(a)], a[widest]


def boundaries(pixels, colours, centre, radius):
    """The boundary angles of the slices in order (before slice i at i), from the pixels between
    0.3 and 0.95 of the radius."""
    spans = []
    for mask in masks(pixels, colours):
        angles, distances = clockwise_angles(mask, centre)
        ring = (distances > 0.3 * radius) & (distances < 0.95 * radius)
        spans.append(span(angles[ring]) if ring.any() else None)
    found = []
    for i, here in enumerate(spans):
        before = spans[i - 1]
        if here is None or before is None:
            found.append(None)
            continue
        gap = (here[0] - before[1]) % 360
        found.append((before[1] + gap / 2) % 360)
    return found


def pie_box(pixels, colours, leave=()):
    mask = numpy.zeros(pixels.shape[:2], bool)
    for i, m in enumerate(masks(pixels, colours)):
        if i not in leave:
            mask |= m
    return geo.box(mask)


def centre_of(box):
    return ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)


def apart(a, b):
    d = (a - b) % 360
    return min(d, 360 - d)


def judge_sweeps(name, found, values, first):
    failures = []
    total = float(sum(values))
    expected = [first]
    for v in values[:-1]:
        expected.append((expected[-1] + v / total * 360) % 360)
    worst = max(apart(f, e) if f is not None else 360 for f, e in zip(found, expected))
    print("%s: boundaries %s, the shares' %s: %.2f degrees apart" % (
        name, ["%.1f" % f if f is not None else None for f in found], ["%.1f" % e for e in expected], worst))
    if worst > SWEEP_DEGREES:
        failures.append(name + " slice angles")
    return failures


def rim_points(box, angles):
    c = centre_of(box)
    rx, ry = (box[2] - box[0]) / 2 * 0.9, (box[3] - box[1]) / 2 * 0.9
    return [(c[0] + rx * math.sin(math.radians(a)), c[1] - ry * math.cos(math.radians(a))) for a in angles]


def judge_against_theirs(name, ours, theirs, colours, our_found, leave=()):
    our_box, their_box = pie_box(ours, colours, leave), pie_box(theirs, colours, leave)
    if their_box is None:
        print("%s: no slice drawn by LibreOffice" % name)
        return [name + " LibreOffice's slices"]
    radius = (their_box[2] - their_box[0]) / 2
    their_found = boundaries(theirs, colours, centre_of(their_box), radius)
    mapping = geo.Mapping(our_box, their_box)
    pairs = [(o, t) for o, t in zip(our_found, their_found) if o is not None and t is not None]
    if len(pairs) != len(colours):
        print("%s: LibreOffice's boundaries %s" % (name, their_found))
        return [name + " LibreOffice's boundaries"]
    mine = [mapping.point(p) for p in rim_points(our_box, [o for o, _ in pairs])]
    their = rim_points(their_box, [t for _, t in pairs])
    worst = max(math.hypot(a[0] - b[0], a[1] - b[1]) for a, b in zip(mine, their))
    print("%s: boundaries against LibreOffice's (pie %s, theirs %s): %.1f px" % (name, our_box, their_box, worst))
    return [name + " boundaries against LibreOffice's"] if worst > PIXELS else []


def judge_pie(name, ours, theirs, first):
    box = pie_box(ours, COLOURS)
    if box is None:
        return [name + " no slices"]
    found = boundaries(ours, COLOURS, centre_of(box), (box[2] - box[0]) / 2)
    return judge_sweeps(name, found, VALUES, first) + judge_against_theirs(name, ours, theirs, COLOURS, found)


def judge_exploded(name, ours, theirs):
    """The slices but the exploded one keep their shares about the centre the others share; the
    exploded one moves out along its middle angle (in both drawings)."""
    failures = []
    for who, pixels in (("ours", ours), ("LibreOffice's", theirs)):
        box = pie_box(pixels, COLOURS, leave=(2,))
        if box is None:
            failures.append("%s %s slices" % (name, who))
            continue
        centre = centre_of(box)
        out = masks(pixels, COLOURS)[2]
        ys, xs = numpy.nonzero(out)
        angles, _ = clockwise_angles(out, centre)
        first, last = span(angles)
        middle = (first + ((last - first) % 360) / 2) % 360
        gap = geo.box(out)
        apex = min(zip(xs, ys), key=lambda p: math.hypot(p[0] - centre[0], p[1] - centre[1]))
        reach = math.hypot(apex[0] - centre[0], apex[1] - centre[1])
        direction = math.degrees(math.atan2(apex[0] - centre[0], -(apex[1] - centre[1]))) % 360
        shares = 360.0 / sum(VALUES)
        expected = (VALUES[0] + VALUES[1] + VALUES[2] / 2) * shares
        print("%s (%s): the exploded slice %s, its nearest pixel %.0f px out at %.1f degrees, its middle %.1f, "
              "the shares' %.1f" % (name, who, gap, reach, direction, middle, expected))
        if apart(middle, expected) > 3 or reach < EXPLODED:
            failures.append("%s %s explosion" % (name, who))
        if who == "ours":
            found = boundaries(pixels, COLOURS, centre, (box[2] - box[0]) / 2)
            kept = [(f, i) for i, f in enumerate(found) if i not in (2, 3)]
            total = float(sum(VALUES))
            for f, i in kept:
                e = sum(VALUES[:i]) / total * 360
                if f is None or apart(f, e) > SWEEP_DEGREES:
                    print("%s: boundary %d at %s, the share's %.1f" % (name, i, f, e))
                    failures.append(name + " slice angles")
    return failures


def judge_doughnut(name, ours, theirs):
    failures = judge_pie(name, ours, theirs, 0)
    for who, pixels in (("ours", ours), ("LibreOffice's", theirs)):
        box = pie_box(pixels, COLOURS)
        if box is None:
            continue
        c = centre_of(box)
        mask = numpy.zeros(pixels.shape[:2], bool)
        for m in masks(pixels, COLOURS):
            mask |= m
        _, distances = clockwise_angles(mask, c)
        hole = distances.min() / ((box[2] - box[0]) / 2)
        print("%s (%s): the hole %.2f of the radius" % (name, who, hole))
        if who == "ours" and abs(hole - 0.5) > 0.03:
            failures.append(name + " hole")
    return failures


def main(tool):
    with tempfile.TemporaryDirectory() as folder:
        sources = []
        for name, kind, settings in FIXTURES:
            path = os.path.join(folder, name + ".xlsx")
            write_chart(path, kind, VALUES, COLOURS, **settings)
            sources.append(path)
        for name, settings in TRENDS:
            sources.append(os.path.join(folder, name + ".xlsx"))
            write_trend(sources[-1], settings)
        pages = sheet_chart_test.Pages(tool, folder, sources)
        failures = []
        for (name, kind, settings), source in zip(FIXTURES, sources):
            ours, theirs, _ = pages.of(source)
            if name == "pie_exploded":
                failures += judge_exploded(name, ours, theirs)
            elif kind == "doughnut":
                failures += judge_doughnut(name, ours, theirs)
            else:
                failures += judge_pie(name, ours, theirs, settings["firstSliceAng"])
        for (name, _), source in zip(TRENDS, sources[len(FIXTURES):]):
            ours, theirs, _ = pages.of(source)
            failures += judge_trend(name, ours, theirs)
    if failures:
        print("below their bars: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
