"""Makes the chart workbooks the binary chart reader and writer are judged on, into the folder given.

openpyxl writes one workbook per chart kind (column clustered, stacked, 100 % and of varied
colours, bar, area, line with markers and smoothed, scatter, bubble, radar; titles, axis titles,
the five legend positions, number formats, a logarithmic axis; a chart sheet). One LibreOffice start converts
them all to ".xls", a second the ".xls" files to PDF, the pictures the painter is measured
against. The further charts the writer is judged on (pies, a doughnut, columns with a line on
the secondary axis, a trend line, data labels, 3-D columns and a 3-D pie, columns of a gradient fill) go into the subfolder
"saved", converted to ".xls" in the same start. (LibreOffice's ".xls" carries no surface, no up
and down bars and no layout placed by hand: the writer's tests make those in the model.) charts.json lists what each chart was written with: its chart type code, its series'
name, value and category ranges and the name each shows, the title, the axis titles, the legend
position code, the value axis's number format, whether its scale is logarithmic, whether its
points vary their colours and the sheet the chart is on.
"""
import json
import os
import struct
import subprocess
import sys

import olefile
import openpyxl
from openpyxl.chart import (AreaChart, BarChart, BarChart3D, BubbleChart, DoughnutChart, LineChart, PieChart,
                            PieChart3D, RadarChart, Reference, ScatterChart, Series)
from openpyxl.chart.label import DataLabel, DataLabelList
from openpyxl.chart.series import DataPoint
from openpyxl.chart.trendline import Trendline
from openpyxl.drawing.fill import GradientFillProperties, GradientStop, LinearShadeProperties

SHEET = "Data"
CATEGORIES = ["north", "east", "south", "west", "centre"]
COLUMNS = {
    "Sales": [12, 30, 7, 25, 18],
    "Costs": [8, 14, 11, 20, 9],
    "Margin": [4, 16, -4, 5, 9],
}
# The chart's legend positions and the codes the chart model numbers them with.
LEGEND_CODES = {"b": 0, "tr": 1, "t": 2, "r": 3, "l": 4}


def fill_table(sheet):
    sheet.append(["Region"] + list(COLUMNS))
    for row, name in enumerate(CATEGORIES):
        sheet.append([name] + [values[row] for values in COLUMNS.values()])


def ref_text(column, first_row, last_row):
    letter = chr(ord("A") + column - 1)
    if first_row == last_row:
        return "%s!$%s$%d" % (SHEET, letter, first_row)
    return "%s!$%s$%d:$%s$%d" % (SHEET, letter, first_row, letter, last_row)


def add_table_series(chart, sheet, count):
    last = len(CATEGORIES) + 1
    data = Reference(sheet, min_col=2, max_col=1 + count, min_row=1, max_row=last)
    chart.add_data(data, titles_from_data=True)
    chart.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=last))
    return [
        {"name": ref_text(2 + i, 1, 1), "values": ref_text(2 + i, 2, last), "categories": ref_text(1, 2, last),
         "shown": header}
        for i, header in enumerate(list(COLUMNS)[:count])
    ]


def categorised(kind, count=3, **settings):
    def make(sheet):
        chart = {"bar": BarChart, "area": AreaChart, "line": LineChart, "radar": RadarChart}[kind]()
        for name, value in settings.items():
            setattr(chart, name, value)
        return chart, add_table_series(chart, sheet, count)

    return make


def line_with_markers(smooth):
    def make(sheet):
        chart = LineChart()
        series = add_table_series(chart, sheet, 2)
        for s in chart.series:
            s.marker.symbol = "circle"
            s.marker.size = 7
            s.smooth = smooth
        return chart, series

    return make


def scatter_or_bubble(bubble):
    def make(sheet):
        sheet["F1"] = "Size"
        for row in range(2, 7):
            sheet.cell(row=row, column=6, value=row * 2)
        chart = BubbleChart() if bubble else ScatterChart()
        xs = Reference(sheet, min_col=2, min_row=2, max_row=6)
        ys = Reference(sheet, min_col=3, min_row=2, max_row=6)
        if bubble:
            series = Series(values=ys, xvalues=xs, zvalues=Reference(sheet, min_col=6, min_row=2, max_row=6),
                            title_from_data=False, title="Bubbles")
        else:
            series = Series(ys, xs, title_from_data=False, title="Points")
            series.marker.symbol = "diamond"
            series.graphicalProperties.line.noFill = True
        chart.series.append(series)
        # openpyxl writes the literal name, which LibreOffice drops: its ".xls" names the series
        # =#N/A, no name, and its picture shows its own default ("Column C"); the chart shows
        # the default name of its first series.
        expected = {"name": None, "values": ref_text(3, 2, 6), "categories": ref_text(2, 2, 6),
                    "shown": "series1"}
        if bubble:
            expected["sizes"] = ref_text(6, 2, 6)
        return chart, [expected]

    return make


def log_scale(sheet):
    for row, value in enumerate([1, 10, 100, 1000, 10000], start=2):
        sheet.cell(row=row, column=5, value=value)
    sheet["E1"] = "Growth"
    chart = LineChart()
    chart.add_data(Reference(sheet, min_col=5, min_row=1, max_row=6), titles_from_data=True)
    chart.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=6))
    chart.y_axis.scaling.logBase = 10
    return chart, [{"name": ref_text(5, 1, 1), "values": ref_text(5, 2, 6), "categories": ref_text(1, 2, 6),
                    "shown": "Growth"}]


# name, the chart model's type code, how the chart is made, title, axis titles, legend, number format.
FIXTURES = [
    ("column_clustered", 0, categorised("bar", type="col", grouping="clustered", gapWidth=150), "Clustered", None, "r",
     None),
    ("column_stacked", 0, categorised("bar", type="col", grouping="stacked", overlap=100), "Stacked", None, "b", None),
    ("column_percent", 0, categorised("bar", 2, type="col", grouping="percentStacked", overlap=100), None, None, "t",
     None),
    # One series whose columns vary their colours: its legend lists the points.
    ("column_varied", 0, categorised("bar", 1, type="col", varyColors=True), "Varied", None, "r", None),
    ("bar", 4, categorised("bar", 2, type="bar"), "Bars", ("Region", "Amount"), "l", "0.0"),
    ("area", 2, categorised("area", 2), "Area", None, "tr", None),
    ("line_markers", 1, line_with_markers(False), "Markers", ("Region", "Value"), "r", "#,##0"),
    ("line_smooth", 1, line_with_markers(True), None, None, "b", None),
    ("scatter", 8, scatter_or_bubble(False), "Scatter", ("Sales", "Costs"), "r", None),
    ("bubble", 9, scatter_or_bubble(True), "Bubbles", None, "b", None),
    ("radar", 10, categorised("radar", 2), "Radar", None, "r", None),
    ("line_log", 1, log_scale, "Logarithmic", None, None, None),
    # The chart is a sheet of its own, after the data's.
    ("chart_sheet", 0, categorised("bar", 2, type="col"), "Sheet of its own", None, "r", None),
]
# Fixtures whose chart is a chart sheet: LibreOffice writes openpyxl's chart sheet as a
# worksheet holding the chart, which make_chart_sheet turns into the chart sheet it was.
CHART_SHEETS = {"chart_sheet"}


# ---- the further charts the binary chart writer is judged on ----


def round_chart(kind, explode=None):
    def make(sheet):
        chart = {"pie": PieChart, "doughnut": DoughnutChart, "pie3d": PieChart3D}[kind]()
        series = add_table_series(chart, sheet, 1)
        if explode is not None:
            chart.series[0].dPt.append(DataPoint(idx=explode, explosion=20))
        return chart, series

    return make


def columns_and_secondary_line(sheet):
    chart = BarChart()
    series = add_table_series(chart, sheet, 2)
    line = LineChart()
    last = len(CATEGORIES) + 1
    line.add_data(Reference(sheet, min_col=4, min_row=1, max_row=last), titles_from_data=True)
    line.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=last))
    line.y_axis.axId = 200
    line.y_axis.crosses = "max"
    chart += line
    return chart, series


def scatter_with_trend(sheet):
    chart = ScatterChart()
    last = len(CATEGORIES) + 1
    series = Series(Reference(sheet, min_col=3, min_row=2, max_row=last),
                    Reference(sheet, min_col=2, min_row=2, max_row=last))
    series.marker.symbol = "circle"
    series.graphicalProperties.line.noFill = True
    series.trendline = Trendline(trendlineType="linear")
    chart.series.append(series)
    return chart, []


def labelled_columns(sheet):
    chart = BarChart()
    series = add_table_series(chart, sheet, 2)
    chart.series[0].dLbls = DataLabelList(showVal=True, showLegendKey=False, showCatName=False, showSerName=False,
                                          showPercent=False)
    chart.series[0].dLbls.dLbl = [DataLabel(idx=1, dLblPos="inEnd", showCatName=True, showVal=False,
                                            showLegendKey=False, showSerName=False, showPercent=False)]
    return chart, series


def columns_3d(sheet):
    chart = BarChart3D()
    series = add_table_series(chart, sheet, 2)
    chart.view3D.rotY, chart.view3D.rotX = 20, 15
    chart.view3D.rAngAx = True
    return chart, series


def gradient_columns(sheet):
    chart = BarChart()
    series = add_table_series(chart, sheet, 2)
    shade = GradientFillProperties()
    shade.gsLst = [GradientStop(pos=0, srgbClr="FF0000"), GradientStop(pos=100000, srgbClr="0000FF")]
    shade.lin = LinearShadeProperties(ang=5400000, scaled=False)
    chart.series[0].graphicalProperties.gradFill = shade
    return chart, series


SAVED_FIXTURES = [
    ("pie", 6, round_chart("pie"), "Pie", None, "r", None),
    ("pie_exploded", 6, round_chart("pie", explode=1), None, None, "b", None),
    ("doughnut", 7, round_chart("doughnut"), "Doughnut", None, "r", None),
    ("columns_secondary_line", 5, columns_and_secondary_line, "Combined", None, "r", None),
    ("scatter_trend", 8, scatter_with_trend, "Trend", None, None, None),
    ("columns_labelled", 5, labelled_columns, "Labelled", None, "r", None),
    ("columns_3d", 0, columns_3d, "Columns 3-D", None, "r", None),
    ("pie_3d", 6, round_chart("pie3d"), "Pie 3-D", None, "r", None),
    ("columns_gradient", 0, gradient_columns, "Gradient", None, "r", None),
]
SAVED_FOLDER = "saved"


def make_chart_sheet(path):
    """The .xls's second sheet made the chart sheet its embedded chart's substream is: its
    BOUNDSHEET points at that substream and says chart (the worksheet's records before and
    after it are left unreferenced, so the stream keeps its size)."""
    ole = olefile.OleFileIO(path, write_mode=True)
    data = bytearray(ole.openstream("Workbook").read())
    records, at = [], 0
    while at + 4 <= len(data):
        kind, length = struct.unpack_from("<HH", data, at)
        records.append((at, kind))
        at += 4 + length
    bound = [a for a, kind in records if kind == 0x0085][1]
    start = struct.unpack_from("<I", data, bound + 4)[0]
    chart = next(a for a, kind in records
                 if kind == 0x0809 and a > start and struct.unpack_from("<H", data, a + 6)[0] == 0x0020)
    struct.pack_into("<I", data, bound + 4, chart)
    data[bound + 4 + 5] = 2  # the sheet's kind: a chart
    ole.write_stream("Workbook", bytes(data))
    ole.close()


def make_fixture(folder, fixture, dress=None):
    """The fixture's workbook in `folder`; `dress` (given the chart) adds formatting last. What it
    was written with, as charts.json lists it."""
    name, type_code, make, title, axis_titles, legend, number_format = fixture
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = SHEET
    fill_table(sheet)
    chart, series = make(sheet)
    if title is not None:
        chart.title = title
    if axis_titles is not None:
        chart.x_axis.title, chart.y_axis.title = axis_titles
    if legend is None:
        chart.legend = None
    else:
        chart.legend.position = legend
    if number_format is not None:
        chart.y_axis.number_format = number_format
        chart.y_axis.majorGridlines = None
    chart.width, chart.height = 15.875, 10.583  # 600 x 400 pixels at 96 dpi
    if dress is not None:
        dress(chart)
    if name in CHART_SHEETS:
        book.create_chartsheet("Chart").add_chart(chart)
    else:
        sheet.add_chart(chart, "A9")  # below the table, on the first page
    book.save(os.path.join(folder, name + ".xlsx"))
    return {
        "file": name + ".xls",
        "type": type_code,
        "series": series,
        "title": title,
        "axisTitles": list(axis_titles) if axis_titles is not None else None,
        "legend": LEGEND_CODES[legend] if legend is not None else None,
        "numberFormat": number_format,
        "logarithmic": chart.y_axis.scaling.logBase is not None,
        "varied": bool(getattr(chart, "varyColors", False)),
        "sheet": 1 if name in CHART_SHEETS else 0,
    }


def convert(folder, target, sources):
    profile = "file://" + os.path.join(folder, "lo-profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", target, "--outdir",
                    folder] + sources, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print("usage: make_chart_corpus.py FOLDER", file=sys.stderr)
        return 2
    folder = os.path.abspath(sys.argv[1])
    saved = os.path.join(folder, SAVED_FOLDER)
    os.makedirs(saved, exist_ok=True)
    manifest = [make_fixture(folder, fixture) for fixture in FIXTURES]
    for fixture in SAVED_FIXTURES:
        try:
            make_fixture(saved, fixture)
        except AttributeError:
            # The workbook is saved; only the manifest entry, which asks an axis of a chart
            # without axes, failed, and these charts need none.
            pass
    # One LibreOffice start for both folders' books; it writes them all into the first, and the
    # saved ones move into theirs (no name is in both lists).
    convert(folder, "xls", [os.path.join(folder, fixture[0] + ".xlsx") for fixture in FIXTURES] +
            [os.path.join(saved, fixture[0] + ".xlsx") for fixture in SAVED_FIXTURES])
    for fixture in SAVED_FIXTURES:
        made = os.path.join(folder, fixture[0] + ".xls")
        if not os.path.exists(made):
            print("make_chart_corpus.py: LibreOffice made no " + fixture[0] + ".xls", file=sys.stderr)
            return 1
        os.replace(made, os.path.join(saved, fixture[0] + ".xls"))
    for name in CHART_SHEETS:
        make_chart_sheet(os.path.join(folder, name + ".xls"))
    convert(folder, "pdf", [os.path.join(folder, entry["file"]) for entry in manifest])
    for entry in manifest:
        for made in (entry["file"], entry["file"][:-4] + ".pdf"):
            if not os.path.exists(os.path.join(folder, made)):
                print("make_chart_corpus.py: LibreOffice made no " + made, file=sys.stderr)
                return 1
    with open(os.path.join(folder, "charts.json"), "w") as out:
        json.dump(manifest, out, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
