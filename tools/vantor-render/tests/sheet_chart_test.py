#!/usr/bin/env python3
"""vantor-render's `render` of workbooks' charts against LibreOffice's PDF of the same .xls.

The sheet: openpyxl writes a column chart (two series, a title, the legend at the right) whose
plot area is filled FFC000 and whose series 0070C0 and C00000; its chart space gets a fill of
E2EFDA and a line of 7030A0 added to the chart part (openpyxl writes none there). On the cell
grid the marker cells (A1 red, J45 green) align, the chart area's box (its fill's) and the plot
area's mask must give IoU with LibreOffice's at or above their bars, and each column's top,
mapped from our plot area's box onto LibreOffice's, within PIXELS of LibreOffice's.

The drawing of every chart kind: the fixtures of make_chart_corpus.py (clustered, stacked and
100 % columns, columns of varied colours, bar, area, line with markers, smoothed line, scatter,
bubble, radar, a log scale:
each a 600 x 400 pixel chart at A9, past every cell the sheet uses), dressed with the same
fills and one colour a series. Each chart is drawn whole (its fill's box as large as
LibreOffice's); its plot area, mapped from our chart area onto LibreOffice's, within
PLOT_PIXELS; then, where both drawings chose one scale (their grid lines meet once the plot
areas are mapped onto each other), the columns' tops, the bars' ends, the areas' top edges,
the lines' vertices at the categories and the scatter markers' centres within PIXELS of
LibreOffice's; a stock chart's up and down bars, their centres and spans. Where the scales differ (LibreOffice's own scaling against the automatic one)
the series are not compared and the two scales are printed.

A chart sheet (LibreOffice writes openpyxl's as a worksheet holding the chart, turned back into
the chart sheet it was) is judged on its own page as the other fixtures are, but for its size:
LibreOffice fits it to the printed page, the sheet shows it over B2:I15.

The printed page: the chart drawn through the sheet's print path, its box on our page against
LibreOffice's mapped by the cell grid, and its title's ink against where LibreOffice's PDF
sets the title's word (`pdftotext -bbox`), both within PAGE_PIXELS.

The axes: chart_axes_sweep.py's random line charts (a sample, or all of them with
VORN_EVERY_CASE=1), judged there.

A line chart's legend keys and its value axis's title turned by 90 degrees: sheet_chart_marks.py.

A 3-D column chart against LibreOffice's, and a surface chart's bands and legend:
sheet_chart_solids.py.

One LibreOffice start converts every workbook above to .xls, one every .xls to PDF; one
vantor-render `batch` start renders them all.
Usage: sheet_chart_test.py VANTOR_RENDER"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import numpy
import openpyxl
from PIL import Image
from openpyxl.chart import BarChart, Reference, StockChart
from openpyxl.chart.axis import ChartLines
from openpyxl.chart.shapes import GraphicalProperties
from openpyxl.chart.updown_bars import UpDownBars
from openpyxl.styles import PatternFill

import batch_runs
import chart_axes_sweep
import chart_geometry as geo
import sheet_chart_marks
import sheet_chart_solids
import sheet_shapes_test as shapes

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../office/sheet/biff/tests"))
import make_chart_corpus  # noqa: E402

CHART_FILL = "E2EFDA"
CHART_LINE = "7030A0"
PLOT_FILL = "FFC000"
SERIES_COLOURS = ["0070C0", "C00000", "00B050"]
# A series whose points vary their colours keeps no colour of its own: LibreOffice gives its
# points these and writes each into the .xls.
POINT_COLOURS = ["4F81BD", "C0504D", "9BBB59", "8064A2", "4BACC6"]
# A stock chart's up and down bars (its series show neither lines nor markers).
UP_BARS, DOWN_BARS = "0070C0", "C00000"
CHART_BAR = 0.95
# The plot area's rectangle is the file's, as LibreOffice wrote it: the axes' labels lie inside
# it (it starts at the chart's left edge), and both fill what the axes leave of it; the two
# layouts of the axes' room differ still (ours measures the labels apart from LibreOffice's
# fonts and gaps): they overlap by 0.64 today.
PLOT_BAR = 0.60
PIXELS = 3
# Our plot area inside its axes against LibreOffice's, the chart areas mapped onto each other:
# LibreOffice lays its plot area out anew on reading (its inner box is neither the file's axis
# rectangle nor its frame's less the labels), ours keeps the file's frame and takes the axes'
# room from it as measured with our fonts: 12.7 to 26.8 pixels apart today (16.8 with axis
# titles: the file's frame leaves the titles their room, the axes take the labels' only).
PLOT_PIXELS = 27
# A chart sheet's plot area inside its chart, in pixels of our picture: LibreOffice fits the
# chart to its printed page, 1.7 and 2.1 times our B2:I15 across and down, and leaves the
# chart's own size out of the file, so that ours keeps the sheet's zoom and its text takes a
# larger share of the chart: 27.7 pixels apart today.
CHART_SHEET_PLOT_PIXELS = 32
# The two chart areas' sizes, unmapped by a grid, differ by the two pages' column widths
# (LibreOffice's PDF scales them): 606 against 597 pixels wide today, 399 against 398 high.
SIZE_BAR = 0.97
# The printed chart's box, LibreOffice's mapped by the cell grid: 1 pixel apart today.
PAGE_PIXELS = 3


def write_xlsx(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    sheet.append(["Region", "Sales", "Costs"])
    for row in [["north", 12, 8], ["east", 30, 14], ["south", 7, 11], ["west", 25, 20]]:
        sheet.append(row)
    chart = BarChart()
    chart.type = "col"
    chart.title = "Sales"
    chart.add_data(Reference(sheet, min_col=2, min_row=1, max_col=3, max_row=5), titles_from_data=True)
    chart.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=5))
    chart.width, chart.height = 12, 8
    dress(chart)
    sheet.add_chart(chart, "B8")
    sheet["A1"].fill = PatternFill("solid", fgColor="FF0000")
    sheet["J45"].fill = PatternFill("solid", fgColor="00FF00")
    book.save(path)
    add_chart_space_format(path)


def write_stock(path):
    """A stock chart of open, high, low and close (openpyxl's line chart loses its high-low
    lines and bars in LibreOffice's .xls, its stock chart keeps them; neither keeps drop
    lines): three days close higher, two lower."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    for row in [("Day", "Open", "High", "Low", "Close"), ("Mon", 20, 70, 10, 50), ("Tue", 60, 90, 30, 35),
                ("Wed", 40, 50, 20, 45), ("Thu", 30, 80, 15, 55), ("Fri", 45, 60, 25, 30)]:
        sheet.append(row)
    chart = StockChart()
    chart.add_data(Reference(sheet, min_col=2, max_col=5, min_row=1, max_row=6), titles_from_data=True)
    chart.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=6))
    for series in chart.series:
        series.graphicalProperties = GraphicalProperties()
        series.graphicalProperties.line.noFill = True
        series.marker.symbol = "none"
    chart.hiLowLines = ChartLines()
    chart.upDownBars = UpDownBars(gapWidth=150, upBars=ChartLines(spPr=GraphicalProperties(solidFill=UP_BARS)),
                                  downBars=ChartLines(spPr=GraphicalProperties(solidFill=DOWN_BARS)))
    chart.legend = None
    chart.width, chart.height = 15.875, 10.583
    dress(chart)
    sheet.add_chart(chart, "A9")
    book.save(path)
    add_chart_space_format(path)


def dress(chart):
    """The plot area filled, each series in its own colour: lines and markers in it, or filled
    (unless its points vary their colours)."""
    chart.plot_area.graphicalProperties = GraphicalProperties(solidFill=PLOT_FILL)
    if getattr(chart, "varyColors", False):
        return
    lined = chart.tagname in ("lineChart", "scatterChart", "radarChart")
    for series, colour in zip(chart.series, SERIES_COLOURS):
        props = series.graphicalProperties or GraphicalProperties()
        if not lined:
            props.solidFill = colour
        elif not props.line.noFill:
            props.line.solidFill = colour
        if lined and series.marker is not None and series.marker.symbol is not None:
            series.marker.graphicalProperties = GraphicalProperties(solidFill=colour)
            series.marker.graphicalProperties.line.solidFill = colour
        series.graphicalProperties = props


def add_chart_space_format(path):
    """The chart space's fill and line, after its chart element."""
    with zipfile.ZipFile(path) as source:
        parts = {name: source.read(name) for name in source.namelist()}
    name = next(n for n in parts if re.match(r"xl/charts/chart\d+\.xml$", n))
    text = parts[name].decode("utf-8")
    prefix = re.search(r"<(\w+:)?chart>", text)
    c = prefix.group(1) or "" if prefix else ""
    closing = "</%schart>" % c
    if closing not in text:
        raise AssertionError("no chart element in " + name)
    sp_pr = ('<%sspPr xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:solidFill>'
             '<a:srgbClr val="%s"/></a:solidFill><a:ln w="12700"><a:solidFill><a:srgbClr val="%s"/></a:solidFill>'
             '</a:ln></%sspPr>' % (c, CHART_FILL, CHART_LINE, c))
    parts[name] = text.replace(closing, closing + sp_pr, 1).encode("utf-8")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for part, data in parts.items():
            target.writestr(part, data)


def box_iou(a, b):
    inner = max(0, min(a[2], b[2]) - max(a[0], b[0])) * max(0, min(a[3], b[3]) - max(a[1], b[1]))
    union = (a[2] - a[0]) * (a[3] - a[1]) + (b[2] - b[0]) * (b[3] - b[1]) - inner
    return inner / max(1, union)


def convert(folder, target, sources):
    """Every source converted by one LibreOffice start; the files it made."""
    env = dict(os.environ, HOME=folder)
    profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", profile, "--headless", "--convert-to", target, "--outdir", folder] + sources,
                   check=True, capture_output=True, env=env, timeout=1800)
    made = [os.path.splitext(s)[0] + "." + target for s in sources]
    missing = [m for m in made if not os.path.exists(m)]
    if missing:
        raise AssertionError("LibreOffice made no " + ", ".join(missing))
    return made


class Pages:
    """Each .xls's first page (or the page `pages` names for its source), as LibreOffice's PDF
    rasterised at 96 dpi and as ours; `made(xls)` runs on each .xls before its PDF is made."""

    def __init__(self, tool, folder, sources, pages=None, made=None):
        self.xls = convert(folder, "xls", sources)
        for xls in self.xls:
            if made is not None:
                made(xls)
        pdfs = convert(folder, "pdf", self.xls)
        stems = [os.path.splitext(x)[0] for x in self.xls]
        numbers = [str((pages or {}).get(source, 1)) for source in sources]
        for pdf, stem, page in zip(pdfs, stems, numbers):
            subprocess.run(["pdftoppm", "-r", "96", "-f", page, "-l", page, "-singlefile", "-png", pdf,
                            stem + "-theirs"], check=True)
        runs = batch_runs.run_each(tool, [["render", "--dpi", "96", "--page", page, "--output", stem + "-ours.png",
                                           xls] for xls, stem, page in zip(self.xls, stems, numbers)])
        failed = [r for r in runs if r.returncode != 0]
        if failed:
            raise AssertionError("vantor-render failed: " + "; ".join("%s: %s" % (r.args, r.stderr) for r in failed))
        self.stems = dict(zip(stems, pdfs))

    def of(self, source):
        stem = os.path.splitext(source)[0]
        return (numpy.array(Image.open(stem + "-ours.png").convert("RGB")),
                numpy.array(Image.open(stem + "-theirs.png").convert("RGB")), self.stems[stem])


def plot_box(pixels, columns_in=True):
    """The plot's inner box on the page: its fill's, the columns standing in it included (or
    not: a legend's keys below the plot area are of the columns' colours)."""
    mask = geo.colour_mask(pixels, PLOT_FILL)
    found = geo.box(mask)
    if found is None:
        return None
    if not columns_in:
        return found
    x0, y0, x1, y1 = found
    columns = numpy.zeros_like(mask)
    for fill in SERIES_COLOURS:
        columns |= geo.colour_mask(pixels, fill)
    columns[:, :x0] = False
    columns[:, x1:] = False
    return geo.box(mask | columns)


def judge_sheet(ours, theirs):
    """The column chart on the cell grid. The failures."""
    area = (0, 0, 10, shapes.LAST_ROW)
    our_grid, their_grid = shapes.grid_map(ours), shapes.grid_map(theirs)
    a = shapes.box(shapes.masks_in_grid(ours, our_grid, geo.rgb(CHART_FILL), area, tolerance=8))
    b = shapes.box(shapes.masks_in_grid(theirs, their_grid, geo.rgb(CHART_FILL), area, tolerance=8))
    if a is None or b is None:
        print("chart area drawn by %s only" % ("us" if b is None else "LibreOffice" if a is None else "neither"))
        return ["chart area"]
    failures = []
    iou = box_iou(a, b)
    print("sheet: chart area box IoU %.3f (bar %.2f)" % (iou, CHART_BAR))
    if iou < CHART_BAR:
        failures.append("chart area")
    ours_plot = shapes.masks_in_grid(ours, our_grid, geo.rgb(PLOT_FILL), area)
    theirs_plot = shapes.masks_in_grid(theirs, their_grid, geo.rgb(PLOT_FILL), area)
    if theirs_plot.sum() == 0 or ours_plot.sum() == 0:
        print("plot area drawn by %s only" % ("us" if theirs_plot.sum() == 0 else "LibreOffice"))
        return failures + ["plot area"]
    plot_iou = (ours_plot & theirs_plot).sum() / max(1, (ours_plot | theirs_plot).sum())
    print("sheet: plot area IoU %.3f (bar %.2f)" % (plot_iou, PLOT_BAR))
    if plot_iou < PLOT_BAR:
        failures.append("plot area")
    inner = shapes.box(ours_plot)
    if not (a[0] <= inner[0] and a[1] <= inner[1] and inner[2] <= a[2] and inner[3] <= a[3]):
        print("our plot area reaches out of our chart area")
        failures.append("plot inside the chart")
    mapping = geo.Mapping(plot_box(ours), plot_box(theirs))
    return failures + judge_columns("sheet", ours, theirs, mapping, SERIES_COLOURS[:2])


def series_masks(pixels, colour, where):
    return geo.inside(geo.colour_mask(pixels, colour), [int(round(v)) for v in where])


def judge_columns(name, ours, theirs, mapping, colours, horizontal=False, pixels=PIXELS):
    """Each column's top (each bar's end), mapped, against LibreOffice's, within `pixels` of
    LibreOffice's picture."""
    failures = []
    for colour in colours:
        a = series_masks(ours, colour, mapping.source)
        b = series_masks(theirs, colour, mapping.target)
        if horizontal:
            mine, found = [mapping.x(v) for v in geo.bar_ends(a)], geo.bar_ends(b)
        else:
            mine, found = [mapping.y(v) for v in geo.column_tops(a)], geo.column_tops(b)
        worst = max([abs(m - t) for m, t in zip(mine, found)], default=0.0)
        print("%s: %s %s ends %s, LibreOffice's %s: %.1f px" % (name, colour, "bar" if horizontal else "column",
                                                                 ["%.0f" % m for m in mine], found, worst))
        if len(mine) != len(found) or not found or worst > pixels:
            failures.append("%s %s" % (name, colour))
    return failures


def judge_chart_sheet(name, ours, theirs, mapping, colours):
    """A chart sheet's columns, within PIXELS of our own picture: LibreOffice's chart is 2 to 3
    times ours (see CHART_SHEET_PLOT_PIXELS)."""
    return judge_columns(name, ours, theirs, mapping, colours, pixels=PIXELS * mapping.sy)


def judge_bars(name, ours, theirs, mapping, colours):
    """The bars' ends, where both drawings end their value axes at one value (the bar chart
    has no grid lines to show it: the line through the ends against their values does)."""
    edges = []
    for pixels, box in ((ours, mapping.source), (theirs, mapping.target)):
        ends, values = [], []
        for colour, series in zip(colours, make_chart_corpus.COLUMNS.values()):
            ends += geo.bar_ends(series_masks(pixels, colour, box))
            values += list(reversed(series))  # the first category at the bottom
        if len(ends) != len(values):
            print("%s: %d bars for %d values" % (name, len(ends), len(values)))
            return [name + " bars"]
        slope, offset = numpy.polyfit(values, ends, 1)
        edges.append(((box[0] - offset) / slope, (box[2] - offset) / slope))
    if any(abs(a - b) > 0.01 * abs(edges[1][1] - edges[1][0]) for a, b in zip(*edges)):
        print("%s: the bars not compared: our value axis runs %.1f to %.1f, LibreOffice's %.1f to %.1f: "
              "another scale" % (name, *edges[0], *edges[1]))
        return []
    return judge_columns(name, ours, theirs, mapping, colours, horizontal=True)


def judge_areas(name, ours, theirs, mapping, colours):
    """Each area's top edge at every fourth column of LibreOffice's plot, inside its ends, where
    both drawings show it."""
    failures = []
    x0, _, x1, _ = mapping.target
    xs = numpy.arange(x0 + PIXELS, x1 - PIXELS, 4)
    for colour in colours:
        a = series_masks(ours, colour, mapping.source)
        b = series_masks(theirs, colour, mapping.target)
        mine = geo.top_edge(a, [mapping.source[0] + (x - x0) / mapping.sx for x in xs])
        found = geo.top_edge(b, xs)
        pairs = [(mapping.y(m), t) for m, t in zip(mine, found) if m is not None and t is not None]
        worst = max([abs(m - t) for m, t in pairs], default=numpy.inf)
        print("%s: %s area top edge at %d columns: %.1f px apart at most" % (name, colour, len(pairs), worst))
        # A series drawn behind another shows in a few places only, in both drawings alike.
        if len(pairs) < 8 or worst > PIXELS:
            failures.append("%s %s" % (name, colour))
    return failures


def judge_lines(name, ours, theirs, mapping, colours):
    """Each line's vertices (with their markers) at the categories, mapped, against LibreOffice's."""
    failures = []
    count = len(make_chart_corpus.CATEGORIES)
    for colour in colours:
        mine = geo.vertices(series_masks(ours, colour, mapping.source), mapping.source, count)
        found = geo.vertices(series_masks(theirs, colour, mapping.target), mapping.target, count)
        pairs = [(mapping.point(m), t) for m, t in zip(mine, found) if m is not None and t is not None]
        worst = max([numpy.hypot(m[0] - t[0], m[1] - t[1]) for m, t in pairs], default=numpy.inf)
        print("%s: %s line vertices %s, LibreOffice's %s: %.1f px" % (
            name, colour, ["(%.0f, %.0f)" % m for m, _ in pairs], ["(%.0f, %.0f)" % t for _, t in pairs], worst))
        if len(pairs) != count or worst > PIXELS:
            failures.append("%s %s" % (name, colour))
    return failures


def judge_markers(name, ours, theirs, mapping, colours):
    """Each marker's (bubble's) centre, mapped, against LibreOffice's."""
    failures = []
    for colour in colours:
        mine = [mapping.point(c) for c in geo.blobs(series_masks(ours, colour, mapping.source))]
        found = geo.blobs(series_masks(theirs, colour, mapping.target))
        worst = max([min(numpy.hypot(m[0] - t[0], m[1] - t[1]) for m in mine) for t in found] or [numpy.inf],
                    default=numpy.inf) if mine else numpy.inf
        print("%s: %s markers %s, LibreOffice's %s: %.1f px" % (
            name, colour, ["(%.0f, %.0f)" % m for m in mine], ["(%.0f, %.0f)" % t for t in found], worst))
        if len(mine) != len(found) or worst > PIXELS:
            failures.append("%s %s" % (name, colour))
    return failures


def judge_stock_bars(name, ours, theirs, mapping, _colours):
    """The up bars' and the down bars' centres, mapped, against LibreOffice's, and the span
    of each kind's bars (their widths at its ends)."""
    failures = judge_markers(name, ours, theirs, mapping, [UP_BARS, DOWN_BARS])
    for colour in (UP_BARS, DOWN_BARS):
        mine = geo.box(series_masks(ours, colour, mapping.source))
        found = geo.box(series_masks(theirs, colour, mapping.target))
        if mine is None or found is None:
            failures.append("%s %s bars" % (name, colour))
            continue
        worst = max(abs(m - t) for m, t in zip(mapping.box(mine), found))
        print("%s: %s bars span %s mapped, LibreOffice's %s: %.1f px" % (
            name, colour, tuple("%.0f" % v for v in mapping.box(mine)), found, worst))
        if worst > PIXELS:
            failures.append("%s %s bars" % (name, colour))
    return failures


def judge_varied(name, ours, theirs, mapping, _colours):
    """A series of varied colours: each point's column, mapped, against LibreOffice's of its
    colour; then our legend, which lists the points (LibreOffice's lists the series): one key a
    point right of the plot, in the point's colour, from the first category down."""
    failures = judge_columns(name, ours, theirs, mapping, POINT_COLOURS)
    right = int(mapping.source[2]) + PIXELS
    keys = [geo.box(geo.colour_mask(ours[:, right:], colour)) for colour in POINT_COLOURS]
    if any(k is None for k in keys):
        print("%s: legend keys of %s only" % (name, [c for c, k in zip(POINT_COLOURS, keys) if k is not None]))
        return failures + [name + " legend keys"]
    tops = [k[1] for k in keys]
    lefts = [k[0] for k in keys]
    print("%s: legend keys at %s" % (name, [(k[0] + right, k[1]) for k in keys]))
    if tops != sorted(tops) or max(lefts) - min(lefts) > 1:
        failures.append(name + " legend keys")
    return failures


# How each fixture's series are judged, and how many series it has.
FIXTURE_JUDGES = {
    "column_clustered": (judge_columns, 3),
    "column_stacked": (judge_columns, 3),
    "column_percent": (judge_columns, 2),
    "column_varied": (judge_varied, 1),
    "bar": (judge_bars, 2),
    "area": (judge_areas, 2),
    "line_markers": (judge_lines, 2),
    "line_smooth": (judge_lines, 2),
    "scatter": (judge_markers, 1),
    "bubble": (judge_markers, 1),
    # LibreOffice scales its radar axis 0 to 40 by 20; the automatic scale gives 0 to 35 by 5:
    # neither the rings nor the series can meet.
    "radar": (None, 2),
    "line_log": (judge_lines, 1),
    "chart_sheet": (judge_chart_sheet, 2),
    "stock": (judge_stock_bars, 0),
}


def chart_box(pixels):
    return geo.box(geo.colour_mask(pixels, CHART_FILL, 8))


def judge_fixture(name, ours, theirs, pdf):
    """One fixture's chart drawn whole, its plot area and its series. The failures."""
    a, b = chart_box(ours), chart_box(theirs)
    if a is None or b is None:
        print("%s: chart area drawn by %s only" % (name, "us" if b is None else "LibreOffice"))
        return [name + " chart area"]
    print("%s: chart area %d x %d pixels, LibreOffice's %d x %d" % (name, a[2] - a[0], a[3] - a[1], b[2] - b[0],
                                                                  b[3] - b[1]))
    failures = []
    # A chart sheet's chart fills LibreOffice's printed page and our sheet's B2:I15: the two
    # sizes differ by design.
    sized = name not in make_chart_corpus.CHART_SHEETS
    if sized and any(min(p, q) < SIZE_BAR * max(p, q) for p, q in ((a[2] - a[0], b[2] - b[0]),
                                                                    (a[3] - a[1], b[3] - b[1]))):
        failures.append(name + " cut off")
    chart = geo.Mapping(a, b)
    our_plot, their_plot = plot_box(ours, False), plot_box(theirs, False)
    if their_plot is None:
        # LibreOffice fills no plot area for a radar chart.
        print("%s: no plot area filled by LibreOffice" % name)
        mapping = chart
    elif our_plot is None:
        print("%s: no plot area drawn by us" % name)
        return failures + [name + " plot area"]
    else:
        mapped = chart.box(our_plot)
        worst = max(abs(m - t) for m, t in zip(mapped, their_plot))
        print("%s: plot area %s mapped %s, LibreOffice's %s: %.1f px" % (
            name, our_plot, tuple("%.0f" % v for v in mapped), their_plot, worst))
        if sized and worst > PLOT_PIXELS or not sized and worst > CHART_SHEET_PLOT_PIXELS * max(chart.sx, chart.sy):
            failures.append(name + " plot area")
        mapping = geo.Mapping(our_plot, their_plot)
    judge, count = FIXTURE_JUDGES[name]
    if judge is None:
        labels = [w for w, _ in words_in(pdf, b) if re.fullmatch(r"-?[\d.]+", w)]
        print("%s: the series not compared: LibreOffice's value labels %s, another scale" % (name, labels))
        return failures
    other = other_scale(ours, theirs, mapping)
    if other is not None:
        print("%s: the series not compared: %s" % (name, other))
        return failures
    return failures + judge(name, ours, theirs, mapping, SERIES_COLOURS[:count])


def other_scale(ours, theirs, mapping):
    """Why the two drawings' scales differ, when their grid lines, mapped, do not meet (those at
    the plot area's edges left out: every scale has its ends there); None when they do."""
    for what, across in (("horizontal grid lines", False), ("vertical grid lines", True)):
        low, high = (mapping.target[0], mapping.target[2]) if across else (mapping.target[1], mapping.target[3])
        mapped = [mapping.x(v) if across else mapping.y(v) for v in geo.grid_lines(ours, mapping.source, across)]
        inner = [v for v in mapped if low + PIXELS < v < high - PIXELS]
        found = [v for v in geo.grid_lines(theirs, mapping.target, across) if low + PIXELS < v < high - PIXELS]
        if len(inner) != len(found) or any(abs(m - t) > PIXELS for m, t in zip(inner, found)):
            return "%s at %s, LibreOffice's at %s: another scale" % (what, ["%.0f" % m for m in inner],
                                                                      ["%.0f" % t for t in found])
    return None


def words_in(pdf, where):
    """The words of the PDF's first page whose middles lie in the box `where` (96-dpi pixels):
    [(word, box)]."""
    text = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"], check=True, capture_output=True,
                          text=True).stdout
    found = []
    for x0, y0, x1, y1, word in re.findall(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', text):
        b = [float(v) * 96 / 72 for v in (x0, y0, x1, y1)]
        if where[0] <= (b[0] + b[2]) / 2 <= where[2] and where[1] <= (b[1] + b[3]) / 2 <= where[3]:
            found.append((word, b))
    return found


def marker_span(pixels):
    """The box from cell A1's top-left corner to J45's: where the page's cell grid lies."""
    a = shapes.box(shapes.colour_mask(pixels, shapes.MARKERS["A1"], 60))
    b = shapes.box(shapes.colour_mask(pixels, shapes.MARKERS["J45"], 60))
    return (a[0], a[1], b[0], b[1])


def ink_above_plot(pixels, chart, plot):
    """The box of the dark pixels between the chart area's top and the plot area's: the title."""
    x0, y0, x1, _ = chart
    dark = pixels[y0 + 3:plot[1] - 2, x0 + 3:x1 - 3].max(axis=2) < 96
    found = geo.box(dark)
    return None if found is None else (found[0] + x0 + 3, found[1] + y0 + 3, found[2] + x0 + 3, found[3] + y0 + 3)



def made_xls(xls, chart_sheets, surface):
    """What a converted .xls needs before its PDF: a chart sheet made one again, a surface chart
    made a surface again."""
    if xls[:-4] + ".xlsx" in chart_sheets:
        make_chart_corpus.make_chart_sheet(xls)
    elif xls[:-4] + ".xlsx" == surface:
        sheet_chart_solids.make_surface(xls)


def judge_print(ours, theirs, pdf, title):
    """The chart printed on the sheet's page: its box, LibreOffice's mapped onto our page by the
    cell grid, and its title's ink where LibreOffice's PDF sets the title's words."""
    grid = geo.Mapping(marker_span(theirs), marker_span(ours))
    a, b = chart_box(ours), chart_box(theirs)
    mapped = grid.box(b)
    worst = max(abs(p - q) for p, q in zip(a, mapped))
    print("print: chart box %s, LibreOffice's mapped %s: %.1f px" % (a, tuple("%.0f" % v for v in mapped), worst))
    failures = ["print: chart box"] if worst > PAGE_PIXELS else []
    plot = plot_box(theirs, False)
    words = [box for word, box in words_in(pdf, (b[0], b[1], b[2], plot[1])) if word == title]
    ink = ink_above_plot(ours, a, plot_box(ours, False))
    if len(words) != 1 or ink is None:
        print("print: title %r set %d times by LibreOffice, %s by us" % (title, len(words),
                                                                         "none" if ink is None else "once"))
        return failures + ["print: title"]
    theirs_box = grid.box(words[0])
    apart = max(abs((ink[0] + ink[2]) / 2 - (theirs_box[0] + theirs_box[2]) / 2),
                abs((ink[1] + ink[3]) / 2 - (theirs_box[1] + theirs_box[3]) / 2))
    print("print: title %r ink %s, LibreOffice's words mapped %s: middles %.1f px apart" % (
        title, ink, tuple("%.0f" % v for v in theirs_box), apart))
    return failures + (["print: title"] if apart > PAGE_PIXELS else [])


def main(tool):
    with tempfile.TemporaryDirectory() as folder:
        sheet = os.path.join(folder, "chart.xlsx")
        write_xlsx(sheet)
        fixtures = []
        for fixture in make_chart_corpus.FIXTURES:
            make_chart_corpus.make_fixture(folder, fixture, dress)
            fixtures.append((fixture[0], os.path.join(folder, fixture[0] + ".xlsx")))
            add_chart_space_format(fixtures[-1][1])
        fixtures.append(("stock", os.path.join(folder, "stock.xlsx")))
        write_stock(fixtures[-1][1])
        solids = {name: os.path.join(folder, name + ".xlsx") for name in ("column_3d", "surface")}
        sheet_chart_solids.write_column_3d(solids["column_3d"])
        sheet_chart_solids.write_surface(solids["surface"])
        for path in solids.values():
            add_chart_space_format(path)
        marks = os.path.join(folder, "marks.xlsx")
        sheet_chart_marks.write_xlsx(marks)
        sweep = chart_axes_sweep.Sweep(folder)
        # A chart sheet is the page after its data's.
        chart_sheets = {source: 2 for name, source in fixtures if name in make_chart_corpus.CHART_SHEETS}
        pages = Pages(tool, folder, [sheet, marks] + [f[1] for f in fixtures] + list(solids.values()) + sweep.sources,
                      chart_sheets, lambda xls: made_xls(xls, chart_sheets, solids["surface"]))
        ours, theirs, pdf = pages.of(sheet)
        failures = judge_sheet(ours, theirs) + judge_print(ours, theirs, pdf, "Sales")
        for name, source in fixtures:
            ours, theirs, pdf = pages.of(source)
            failures += judge_fixture(name, ours, theirs, pdf)
        ours, theirs, _ = pages.of(solids["column_3d"])
        failures += sheet_chart_solids.judge_column_3d(ours, theirs, chart_box(ours), chart_box(theirs))
        ours, _, _ = pages.of(solids["surface"])
        failures += sheet_chart_solids.judge_surface(ours, chart_box(ours))
        failures += sweep.judge(pages)
        ours, theirs, _ = pages.of(marks)
        failures += sheet_chart_marks.judge(ours, theirs)
    if failures:
        print("below their bars: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
