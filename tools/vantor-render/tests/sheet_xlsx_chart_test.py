#!/usr/bin/env python3
"""vantor-render's `render` of XLSX workbooks' charts, read from their chart parts, against
LibreOffice's PDF of the same XLSX.

The books are the binary chart judge's (sheet_chart_test.py): every chart kind of
make_chart_corpus.py dressed with a chart-area fill, a plot-area fill and one colour a series,
the stock chart, and the column chart on its sheet; here they are read as openpyxl wrote them,
not through LibreOffice's ".xls". Each chart is judged as the fixtures are there: drawn whole
(its fill's box as large as LibreOffice's), its plot area mapped from our chart area onto
LibreOffice's within PLOT_PIXELS, and where both drawings chose one scale, the columns' tops,
bars' ends, areas' edges and lines' vertices within PIXELS of LibreOffice's (a smoothed line's
plot area only: LibreOffice's spline is another curve). Books written by xlsxwriter
(a column chart with a line on the secondary axis, a pie with data labels, a 3-D column chart,
a doughnut, a filled radar) are drawn whole with their chart areas' boxes against LibreOffice's,
and xlsxwriter's line over a date axis of 2024 spans the chart as LibreOffice's does.

One LibreOffice start converts every workbook to PDF; one vantor-render `batch` start renders
them all.
Usage: sheet_xlsx_chart_test.py VANTOR_RENDER"""
import datetime
import os
import subprocess
import sys
import tempfile

import numpy
import xlsxwriter
from PIL import Image

import batch_runs
import chart_geometry as geo
import sheet_chart_test as charts

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../office/sheet/biff/tests"))
import make_chart_corpus  # noqa: E402

# The xlsxwriter books' charts (two-cell anchors over the sheet's default columns, which our
# grid and LibreOffice's page measure apart) against LibreOffice's: as high, and no narrower.
XLSXWRITER_BAR = 0.97
# LibreOffice lays an XLSX's chart out anew where its ".xls" keeps the file's frame: our plot
# area, mapped from our chart area onto LibreOffice's, 33.8 pixels from its at most today
# (stacked columns with the legend below; the binary judge's bar is 27).
PLOT_PIXELS = 35
# LibreOffice draws openpyxl's chart sheet at the size its anchor gives, none: not compared.
NOT_DRAWN_BY_LIBREOFFICE = {"chart_sheet"}


def write_xlsxwriter(folder):
    """Charts of xlsxwriter's: their chart areas filled with the judge's colour."""
    made = []
    kinds = [("xw_combined", {"type": "column"}), ("xw_pie", {"type": "pie"}), ("xw_column_3d", {"type": "column",
                                                                                                    "subtype": "3d"}),
             ("xw_doughnut", {"type": "doughnut"}), ("xw_radar", {"type": "radar", "subtype": "filled"})]
    for name, kind in kinds:
        path = os.path.join(folder, name + ".xlsx")
        book = xlsxwriter.Workbook(path)
        sheet = book.add_worksheet("Data")
        sheet.write_column("A1", ["north", "east", "south", "west"])
        sheet.write_column("B1", [12, 30, 7, 25])
        sheet.write_column("C1", [8, 14, 11, 20])
        chart = book.add_chart(kind)
        chart.add_series({"name": "Sales", "categories": "=Data!$A$1:$A$4", "values": "=Data!$B$1:$B$4",
                          "data_labels": {"value": name == "xw_pie"}})
        if name == "xw_combined":
            line = book.add_chart({"type": "line"})
            line.add_series({"name": "Costs", "categories": "=Data!$A$1:$A$4", "values": "=Data!$C$1:$C$4",
                             "y2_axis": True, "marker": {"type": "circle", "size": 7}})
            chart.combine(line)
        chart.set_title({"name": name})
        chart.set_chartarea({"fill": {"color": "#" + charts.CHART_FILL}})
        chart.set_size({"width": 600, "height": 400})
        sheet.insert_chart("A9", chart)
        book.close()
        made.append((name, path))
    return made


# xlsxwriter's line over a date axis of 2024's dates (serial days past 16 bits): the line's
# ends, as shares of the chart area's width, within this of LibreOffice's (ours 0.125 and 0.934
# today against 0.095 and 0.928: LibreOffice sets the first date on the axis).
DATE_LINE_SHARE = 0.05
DATE_LINE_COLOUR = "C00000"


def write_dated(folder):
    """A line chart of xlsxwriter's over a date axis: five weeks of 2024."""
    path = os.path.join(folder, "xw_dates.xlsx")
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Data")
    dated = book.add_format({"num_format": "d mmm yyyy"})
    for row, value in enumerate([3, 7, 4, 9, 6]):
        sheet.write_datetime(row, 0, datetime.datetime(2024, 1, 1) + datetime.timedelta(days=7 * row), dated)
        sheet.write_number(row, 1, value)
    chart = book.add_chart({"type": "line"})
    chart.add_series({"name": "Sales", "categories": "=Data!$A$1:$A$5", "values": "=Data!$B$1:$B$5",
                      "line": {"color": "#" + DATE_LINE_COLOUR}})
    chart.set_x_axis({"date_axis": True, "num_format": "d mmm yyyy"})
    chart.set_title({"name": "xw_dates"})
    chart.set_chartarea({"fill": {"color": "#" + charts.CHART_FILL}})
    chart.set_size({"width": 600, "height": 400})
    sheet.insert_chart("A9", chart)
    book.close()
    return "xw_dates", path


def judge_dated_line(name, ours, theirs):
    """The line over the dates spans the chart as LibreOffice's does: its ends, as shares of
    the chart area's width, within DATE_LINE_SHARE of LibreOffice's."""
    ends = []
    for pixels in (ours, theirs):
        box = charts.chart_box(pixels)
        columns = numpy.nonzero(geo.colour_mask(pixels, DATE_LINE_COLOUR).any(axis=0))[0]
        if box is None or len(columns) == 0:
            print("%s: no line over the dates drawn by %s" % (name, "us" if pixels is ours else "LibreOffice"))
            return [name + " line"]
        width = float(box[2] - box[0])
        ends.append(((columns[0] - box[0]) / width, (columns[-1] - box[0]) / width))
    print("%s: the line spans %.3f to %.3f of the chart's width, LibreOffice's %.3f to %.3f" % (
        name, ends[0][0], ends[0][1], ends[1][0], ends[1][1]))
    near = all(abs(a - b) <= DATE_LINE_SHARE for a, b in zip(ends[0], ends[1]))
    return [] if near else [name + " line"]


class XlsxPages:
    """Each workbook's page (the chart sheet's for a chart sheet), as LibreOffice's PDF of the
    XLSX rasterised at 96 dpi and as ours."""

    def __init__(self, tool, folder, sources, pages):
        pdfs = charts.convert(folder, "pdf", sources)
        numbers = [str(pages.get(source, 1)) for source in sources]
        stems = [os.path.splitext(s)[0] for s in sources]
        for pdf, stem, page in zip(pdfs, stems, numbers):
            subprocess.run(["pdftoppm", "-r", "96", "-f", page, "-l", page, "-singlefile", "-png", pdf,
                            stem + "-theirs"], check=True)
        runs = batch_runs.run_each(tool, [["render", "--dpi", "96", "--page", page, "--output", stem + "-ours.png",
                                           source] for source, stem, page in zip(sources, stems, numbers)])
        failed = [r for r in runs if r.returncode != 0]
        if failed:
            raise AssertionError("vantor-render failed: " + "; ".join("%s: %s" % (r.args, r.stderr) for r in failed))
        self.pdfs = dict(zip(stems, pdfs))

    def of(self, source):
        stem = os.path.splitext(source)[0]
        return (numpy.array(Image.open(stem + "-ours.png").convert("RGB")),
                numpy.array(Image.open(stem + "-theirs.png").convert("RGB")), self.pdfs[stem])


def judge_lines(name, ours, theirs, mapping, colours):
    """Each line's vertices at the categories against LibreOffice's, as the binary judge has
    them, over the vertices LibreOffice shows: its lines of an XLSX cross the value axis
    between the categories, and the end vertices stand under the axis and the legend."""
    failures = []
    count = len(make_chart_corpus.CATEGORIES)
    for colour in colours:
        mine = geo.vertices(charts.series_masks(ours, colour, mapping.source), mapping.source, count)
        found = geo.vertices(charts.series_masks(theirs, colour, mapping.target), mapping.target, count)
        pairs = [(mapping.point(m), t) for m, t in zip(mine, found) if m is not None and t is not None]
        shown = sum(1 for t in found if t is not None)
        worst = max([numpy.hypot(m[0] - t[0], m[1] - t[1]) for m, t in pairs], default=numpy.inf)
        print("%s: %s line vertices %s, LibreOffice's %s: %.1f px" % (
            name, colour, ["(%.0f, %.0f)" % m for m, _ in pairs], ["(%.0f, %.0f)" % t for _, t in pairs], worst))
        if len(pairs) != shown or shown < 3 or worst > charts.PIXELS:
            failures.append("%s %s" % (name, colour))
    return failures


def judge_whole(name, ours, theirs):
    """A chart drawn whole: its chart area as high as LibreOffice's and no narrower."""
    a, b = charts.chart_box(ours), charts.chart_box(theirs)
    if a is None or b is None:
        print("%s: chart area drawn by %s only" % (name, "us" if b is None else "LibreOffice"))
        return [name + " chart area"]
    (w, h), (tw, th) = (a[2] - a[0], a[3] - a[1]), (b[2] - b[0], b[3] - b[1])
    print("%s: chart area %d x %d pixels, LibreOffice's %d x %d" % (name, w, h, tw, th))
    whole = min(h, th) >= XLSXWRITER_BAR * max(h, th) and w >= XLSXWRITER_BAR * tw
    return [] if whole else [name + " chart area"]


def main(tool):
    with tempfile.TemporaryDirectory() as folder:
        sheet = os.path.join(folder, "chart.xlsx")
        charts.write_xlsx(sheet)
        fixtures = []
        for fixture in make_chart_corpus.FIXTURES:
            make_chart_corpus.make_fixture(folder, fixture, charts.dress)
            fixtures.append((fixture[0], os.path.join(folder, fixture[0] + ".xlsx")))
            charts.add_chart_space_format(fixtures[-1][1])
        fixtures.append(("stock", os.path.join(folder, "stock.xlsx")))
        charts.write_stock(fixtures[-1][1])
        others = write_xlsxwriter(folder)
        dated = write_dated(folder)
        for name in ("line_markers", "line_log"):
            charts.FIXTURE_JUDGES[name] = (judge_lines, charts.FIXTURE_JUDGES[name][1])
        # LibreOffice's spline of an XLSX's smoothed line is another curve than ours (it
        # overshoots the points): its plot area alone is compared.
        charts.FIXTURE_JUDGES["line_smooth"] = (None, 2)
        # The column chart on its sheet is judged as the fixtures are: the sheet's default
        # columns are wider in our grid than on LibreOffice's page (64 against 72 pixels), which
        # moves a chart of a fixed size against the cells.
        charts.FIXTURE_JUDGES["sheet"] = (charts.judge_columns, 2)
        charts.PLOT_PIXELS = PLOT_PIXELS
        chart_sheets = {source: 2 for name, source in fixtures if name in make_chart_corpus.CHART_SHEETS}
        pages = XlsxPages(tool, folder, [sheet] + [f[1] for f in fixtures] + [o[1] for o in others] + [dated[1]],
                          chart_sheets)
        ours, theirs, pdf = pages.of(sheet)
        failures = charts.judge_fixture("sheet", ours, theirs, pdf)
        for name, source in fixtures:
            if name in NOT_DRAWN_BY_LIBREOFFICE:
                continue
            ours, theirs, pdf = pages.of(source)
            failures += charts.judge_fixture(name, ours, theirs, pdf)
        for name, source in others:
            ours, theirs, _ = pages.of(source)
            failures += judge_whole(name, ours, theirs)
        ours, theirs, _ = pages.of(dated[1])
        failures += judge_dated_line(dated[0], ours, theirs)
    if failures:
        print("below their bars: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
