"""The value axes of 200 random line charts (seeded), judged on vantor-render's drawing of the
.xls LibreOffice converted from openpyxl's workbook, and on LibreOffice's PDF of it.

Each chart plots one series of 4 to 8 values of a random span and sign by square markers alone,
in a plot area filled FFC000, with the value axis's major grid lines. On our page the markers'
centres against their values give the value each pixel row stands for, so that our grid lines
give our scale's minimum, maximum and major unit: those must be the ones the automatic linear
scaling of a vertical value axis computes for the data (`part_scale`, ten divisions asked).
LibreOffice's axis labels (`pdftotext -bbox`) give its scale; where it is the same as ours,
each label's middle, mapped from LibreOffice's plot area onto ours, must fall within PIXELS of
our grid line of that value.

CI takes a sample (case_sample.py: one case in STRIDE, moving with VORN_SAMPLE_SEED);
VORN_EVERY_CASE=1 (or =ChartAxesSweep) takes all 200."""
import math
import os
import random
import re
import subprocess

import numpy
import openpyxl
from openpyxl.chart import LineChart, Reference
from openpyxl.chart.shapes import GraphicalProperties

import case_sample
import chart_geometry as geo

SWEEP = "ChartAxesSweep"
TOTAL = 200
STRIDE = 25
PLOT_FILL = "FFC000"
MARKER = "0070C0"
CHART_FILL = "E2EFDA"
PIXELS = 3
# Two pieces of one marker (5 points, 7 pixels) lie closer than this; two markers never do.
MARKER_APART = 10
CATEGORIES = "ABCDEFGH"


def data_set(case):
    """The case's values: 4 to 8 of them, two decimals, of a span from 1 to 10,000, all positive,
    of both signs, or all negative."""
    rng = random.Random("chart axes %d" % case)
    size = 10 ** rng.uniform(0, 4)
    kind = rng.random()
    if kind < 0.5:
        low = rng.uniform(0, 2) * size
        high = low + rng.uniform(0.05, 1) * size
    elif kind < 0.8:
        low, high = -rng.uniform(0.05, 1) * size, rng.uniform(0.05, 1) * size
    else:
        high = -rng.uniform(0, 2) * size
        low = high - rng.uniform(0.05, 1) * size
    return [round(rng.uniform(low, high), 2) for _ in range(rng.randint(4, 8))]


def write_workbook(path, values):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    for row, value in enumerate(values, start=1):
        sheet.cell(row=row, column=1, value=CATEGORIES[row - 1])
        sheet.cell(row=row, column=2, value=value)
    chart = LineChart()
    chart.add_data(Reference(sheet, min_col=2, min_row=1, max_row=len(values)), titles_from_data=False)
    chart.set_categories(Reference(sheet, min_col=1, min_row=1, max_row=len(values)))
    chart.legend = None
    series = chart.series[0]
    series.graphicalProperties = GraphicalProperties()
    series.graphicalProperties.line.noFill = True
    series.marker.symbol = "square"
    series.marker.size = 5
    series.marker.graphicalProperties = GraphicalProperties(solidFill=MARKER)
    series.marker.graphicalProperties.line.solidFill = MARKER
    chart.plot_area.graphicalProperties = GraphicalProperties(solidFill=PLOT_FILL)
    chart.width, chart.height = 15.875, 10.583  # 600 x 400 pixels at 96 dpi
    sheet.add_chart(chart, "A11")  # below the cells: their numbers are not the axis labels
    book.save(path)


def part_scale(data_min, data_max, max_count=10):
    """The automatic linear scale of a vertical value axis of a flat plot, not stacked to 100 %,
    without fixed units: (minimum, maximum, major unit, divisions)."""
    lo, hi = data_min, data_max
    if data_max < data_min:
        return data_min, data_min, 1.0, max_count
    if (data_min == data_max > 0) or (data_min > 0 and data_max / (data_max - data_min) < 6):
        lo = 0.0
    if data_max == 0:
        return lo, 1.0, 1.0, max_count
    if lo == hi < 0:
        hi = 0.0
    previous = None
    for n in range(max_count, 0, -1):
        raw = (hi - lo) / n
        raw = 0.0 if raw < 1e-31 else raw
        if raw > 1:
            exponent = int(math.log10(raw) + 0.1)
        else:
            exponent = 0
            while 0 < raw < 1:
                raw *= 10
                exponent -= 1
        if exponent == previous:
            continue
        for factor in (1, 2, 5):
            step = factor * 10.0 ** exponent if exponent >= 0 else factor / 10.0 ** -exponent
            fitted = fit_step(lo, hi, step, data_min, data_max, max_count)
            if fitted is not None:
                return fitted
        previous = exponent
    return lo, hi, hi - lo, 1


def fit_step(lo, hi, step, data_min, data_max, count):
    """One step tried on a Y axis with automatic ends: the scale it gives, or None."""
    k = int(lo / step)
    low = step * k
    if low >= lo and abs(lo) > 2e-5:
        low -= step
    high = step * int((hi + step - 2e-5) / step)
    if high < hi:
        high += step
    if high != 0 and data_max / high > 0.95:
        high += step
    if data_min < 0 and abs(data_min - low) <= step / 10:
        low -= step
    ratio = (high - low) / step
    if ratio > count:
        return None
    return low, high, step, int(ratio + 2e-5)


def our_scale(pixels, values):
    """Our scale as our drawing shows it: the grid lines' values, by the line through the
    markers' rows against their values. (minimum, maximum, unit, grid rows) or a complaint."""
    plot = geo.box(geo.colour_mask(pixels, PLOT_FILL))
    if plot is None:
        return "no plot area drawn"
    markers = geo.merged(geo.blobs(geo.colour_mask(pixels, MARKER)), MARKER_APART)
    if len(markers) != len(values):
        return "%d markers drawn for %d values" % (len(markers), len(values))
    rows = geo.grid_lines(pixels, plot)
    if len(rows) < 2:
        return "%d grid lines drawn" % len(rows)
    slope, offset = numpy.polyfit([y for _, y in markers], values, 1)
    bottom, top = offset + slope * rows[-1], offset + slope * rows[0]
    return bottom, top, (top - bottom) / (len(rows) - 1), rows, plot


def their_labels(pdf, plot):
    """LibreOffice's value axis labels: (value, middle row in 96-dpi pixels), top to bottom, the
    numbers left of its plot area."""
    text = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"], check=True, capture_output=True,
                          text=True).stdout
    labels = []
    for x0, y0, x1, y1, word in re.findall(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', text):
        right, top, bottom = float(x1) * 96 / 72, float(y0) * 96 / 72, float(y1) * 96 / 72
        if right > plot[0] + 1 or bottom < plot[1] - 20 or top > plot[3] + 20:
            continue
        try:
            labels.append((float(word.replace("\u2212", "-")), (top + bottom) / 2))
        except ValueError:
            continue
    return sorted(labels, key=lambda label: label[1])


def same(a, b, unit):
    return abs(a - b) <= 1e-6 * max(1.0, abs(unit))


class Sweep:
    def __init__(self, folder):
        self.cases = case_sample.cases(SWEEP, TOTAL, STRIDE)
        case_sample.note(SWEEP, len(self.cases), TOTAL)
        self.values = {case: data_set(case) for case in self.cases}
        self.sources = []
        for case in self.cases:
            path = os.path.join(folder, "axes%03d.xlsx" % case)
            write_workbook(path, self.values[case])
            self.sources.append(path)

    def judge(self, pages):
        """Every case's scale against the arithmetic; LibreOffice's labels on our grid lines where
        both chose one scale. The failures."""
        failures, same_scale, labels, near = [], 0, 0, 0
        for case, source in zip(self.cases, self.sources):
            values = self.values[case]
            want = part_scale(min(values), max(values))
            ours, theirs, pdf = pages.of(source)
            mine = our_scale(ours, values)
            if isinstance(mine, str):
                print("axes %03d %s: %s" % (case, values, mine))
                failures.append("axes %03d" % case)
                continue
            low, high, unit, rows, our_plot = mine
            tolerance = 0.02 * (want[1] - want[0])
            if abs(low - want[0]) > tolerance or abs(high - want[1]) > tolerance or len(rows) != want[3] + 1:
                print("axes %03d %s: ours %.4g..%.4g by %.4g (%d lines), the arithmetic's %.4g..%.4g by %.4g" % (
                    case, values, low, high, unit, len(rows), *want[:3]))
                failures.append("axes %03d scale" % case)
                continue
            their_plot = geo.box(geo.colour_mask(theirs, PLOT_FILL))
            found = their_labels(pdf, their_plot) if their_plot is not None else []
            theirs_scale = (found[-1][0], found[0][0], found[0][0] - found[1][0]) if len(found) >= 2 else None
            if theirs_scale is None or not all(same(a, b, want[2]) for a, b in zip(theirs_scale, want[:3])):
                print("axes %03d: LibreOffice's labels %s, another scale" % (case, [v for v, _ in found]))
                continue
            same_scale += 1
            mapping = geo.Mapping(their_plot, our_plot)
            ticks = {round(want[0] + i * want[2], 9): rows[-1 - i] for i in range(len(rows))}
            worst = 0.0
            for value, middle in found:
                row = ticks.get(round(value, 9))
                apart = abs(mapping.y(middle) - row) if row is not None else numpy.inf
                worst = max(worst, apart)
                labels += 1
                near += apart <= PIXELS
            if worst > PIXELS:
                print("axes %03d: a label %.1f px from our grid line" % (case, worst))
                failures.append("axes %03d labels" % case)
        print("axes: %d of %d charts at the arithmetic's scale; LibreOffice chose it for %d; %d of their %d labels "
              "within %d px of our grid lines" % (len(self.cases) - len([f for f in failures if "labels" not in f]),
                                                  len(self.cases), same_scale, near, labels, PIXELS))
        return failures
