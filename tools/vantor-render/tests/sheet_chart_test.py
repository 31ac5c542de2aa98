#!/usr/bin/env python3
"""vantor-render's `render` of a workbook's chart against LibreOffice's: the chart area, the
plot area and the columns where LibreOffice draws them.

openpyxl writes a column chart (two series, a title, the legend at the right) whose plot area
is filled FFC000 and whose series 0070C0 and C00000; its chart space gets a fill of E2EFDA and a line of 7030A0 added to the
chart part (openpyxl writes none there). `soffice --convert-to xls` converts it once; the .xls
is rendered by vantor-render at 96 dpi and by LibreOffice as a PDF that pdftoppm rasterises at
96 dpi, on the cell grid the marker cells (A1 red, J45 green) align. The chart area's box
(its fill's) and the plot area's mask must give IoU with LibreOffice's at or above their bars;
each column's top, mapped from our plot area's box onto LibreOffice's, within TOP_PIXELS of
LibreOffice's.
A chart workbook as make_chart_corpus.py writes it (its chart at A9, below every cell the sheet
uses), with the same chart space fill, must show its whole chart: the fill's box as large as
LibreOffice's, not cut off at the used cells' edge.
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
from openpyxl.chart import BarChart, Reference
from openpyxl.chart.shapes import GraphicalProperties
from openpyxl.styles import PatternFill

import sheet_shapes_test as shapes

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../office/sheet/biff/tests"))
import make_chart_corpus  # noqa: E402

CHART_FILL = "E2EFDA"
CHART_LINE = "7030A0"
PLOT_FILL = "FFC000"
CHART_BAR = 0.95
# The plot area's rectangle is the file's, as LibreOffice wrote it: the axes' labels lie inside
# it (it starts at the chart's left edge), and both fill what the axes leave of it; the two
# layouts of the axes' room differ still (ours measures the labels apart from LibreOffice's
# fonts and gaps): they overlap by 0.64 today.
PLOT_BAR = 0.60
SERIES_FILLS = ["0070C0", "C00000"]
# The value axes' scales are alike (0 to 35): the columns' tops differ by the rounding of the
# two plot heights, under 2 pixels today.
TOP_PIXELS = 3
# The two chart areas' sizes, unmapped by a grid, differ by the two pages' column widths
# (LibreOffice's PDF scales them): 606 against 597 pixels wide today, 399 against 398 high.
CORPUS_SIZE_BAR = 0.97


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
    chart.plot_area.graphicalProperties = GraphicalProperties(solidFill=PLOT_FILL)
    for series, fill in zip(chart.series, SERIES_FILLS):
        series.graphicalProperties = GraphicalProperties(solidFill=fill)
    sheet.add_chart(chart, "B8")
    sheet["A1"].fill = PatternFill("solid", fgColor="FF0000")
    sheet["J45"].fill = PatternFill("solid", fgColor="00FF00")
    book.save(path)
    add_chart_space_format(path)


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


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


def box_iou(a, b):
    inner = max(0, min(a[2], b[2]) - max(a[0], b[0])) * max(0, min(a[3], b[3]) - max(a[1], b[1]))
    union = (a[2] - a[0]) * (a[3] - a[1]) + (b[2] - b[0]) * (b[3] - b[1]) - inner
    return inner / max(1, union)


def column_tops(pixels, fill, plot):
    """The top row of each column of the fill inside the plot's box (x0, y0, x1, y1), left to right."""
    x0, y0, x1, y1 = plot
    mask = shapes.colour_mask(pixels[y0:y1, x0:x1], rgb(fill))
    filled = mask.any(axis=0)
    tops, x = [], 0
    while x < len(filled):
        if not filled[x]:
            x += 1
            continue
        end = x
        while end < len(filled) and filled[end]:
            end += 1
        tops.append(y0 + int(mask[:, x:end].any(axis=1).argmax()))
        x = end
    return tops


def judge_columns(ours, theirs, our_plot, their_plot):
    """Our columns' tops mapped from our plot's box onto LibreOffice's, against LibreOffice's. The
    failures."""
    failures = []
    scale = (their_plot[3] - their_plot[1]) / max(1, our_plot[3] - our_plot[1])
    for fill in SERIES_FILLS:
        a = column_tops(ours, fill, our_plot)
        b = column_tops(theirs, fill, their_plot)
        mapped = [their_plot[1] + (top - our_plot[1]) * scale for top in a]
        print("columns %s: tops %s mapped %s, LibreOffice's %s" % (fill, a, ["%.1f" % m for m in mapped], b))
        if len(a) != len(b) or any(abs(m - t) > TOP_PIXELS for m, t in zip(mapped, b)):
            failures.append("columns " + fill)
    return failures


def plot_box(pixels):
    """The plot's inner box on the page: its fill's, the columns standing in it included."""
    mask = shapes.colour_mask(pixels, rgb(PLOT_FILL))
    x0, y0, x1, y1 = shapes.box(mask)
    columns = numpy.zeros_like(mask)
    for fill in SERIES_FILLS:
        columns |= shapes.colour_mask(pixels, rgb(fill))
    columns[:, :x0] = False
    columns[:, x1:] = False
    inner = shapes.box(mask | columns)
    return inner if inner is not None else (x0, y0, x1, y1)


def chart_fill_size(png):
    pixels = numpy.array(Image.open(png).convert("RGB"))
    found = shapes.box(shapes.colour_mask(pixels, rgb(CHART_FILL), 8))
    return (found[2] - found[0], found[3] - found[1]) if found is not None else (0, 0)


def judge_corpus_chart(tool, folder):
    """The corpus's first chart, past the used cells, drawn whole on our page: its fill's box as
    large as on LibreOffice's. The failures."""
    fixture = make_chart_corpus.FIXTURES[0]
    make_chart_corpus.make_fixture(folder, fixture)
    xlsx = os.path.join(folder, fixture[0] + ".xlsx")
    add_chart_space_format(xlsx)
    shapes.soffice("xls", xlsx, folder)
    stem = xlsx[:-5]
    shapes.soffice("pdf", stem + ".xls", folder)
    subprocess.run(["pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-png", stem + ".pdf", stem + "-theirs"], check=True)
    subprocess.run([tool, "render", "--dpi", "96", "--page", "1", "--output", stem + "-ours.png", stem + ".xls"],
                   check=True)
    ours, theirs = chart_fill_size(stem + "-ours.png"), chart_fill_size(stem + "-theirs-1.png")
    print("corpus chart at A9: ours %d x %d pixels, LibreOffice's %d x %d" % (ours + theirs))
    if theirs == (0, 0) or any(min(a, b) < CORPUS_SIZE_BAR * max(a, b) for a, b in zip(ours, theirs)):
        return ["the corpus chart cut off"]
    return []


def main(tool):
    area = (0, 0, 10, shapes.LAST_ROW)
    with tempfile.TemporaryDirectory() as folder:
        xlsx = os.path.join(folder, "chart.xlsx")
        write_xlsx(xlsx)
        ours, our_grid, theirs, their_grid = shapes.render_both(tool, xlsx, folder)
        failures = judge_corpus_chart(tool, folder)
    # The chart area: its fill's box (the plot and the texts lie inside it).
    a = shapes.box(shapes.masks_in_grid(ours, our_grid, rgb(CHART_FILL), area, tolerance=8))
    b = shapes.box(shapes.masks_in_grid(theirs, their_grid, rgb(CHART_FILL), area, tolerance=8))
    if a is None or b is None:
        print("chart area drawn by %s only" % ("us" if b is None else "LibreOffice" if a is None else "neither"))
        return 1
    iou = box_iou(a, b)
    print("chart area box IoU %.3f (bar %.2f)" % (iou, CHART_BAR))
    if iou < CHART_BAR:
        failures.append("chart area")
    # The plot area inside it.
    ours_plot = shapes.masks_in_grid(ours, our_grid, rgb(PLOT_FILL), area)
    theirs_plot = shapes.masks_in_grid(theirs, their_grid, rgb(PLOT_FILL), area)
    if theirs_plot.sum() == 0 or ours_plot.sum() == 0:
        print("plot area drawn by %s only" % ("us" if theirs_plot.sum() == 0 else "LibreOffice"))
        return 1
    plot_iou = (ours_plot & theirs_plot).sum() / max(1, (ours_plot | theirs_plot).sum())
    print("plot area IoU %.3f (bar %.2f)" % (plot_iou, PLOT_BAR))
    if plot_iou < PLOT_BAR:
        failures.append("plot area")
    inside = shapes.box(ours_plot)
    if not (a[0] <= inside[0] and a[1] <= inside[1] and inside[2] <= a[2] and inside[3] <= a[3]):
        print("our plot area reaches out of our chart area")
        failures.append("plot inside the chart")
    failures += judge_columns(ours, theirs, plot_box(ours), plot_box(theirs))
    if failures:
        print("below their bars: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
