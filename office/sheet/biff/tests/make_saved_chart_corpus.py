"""Makes the further chart workbooks the binary chart writer is judged on, into the folder given:
a pie, a pie with an exploded slice, a doughnut, columns with a line on the secondary axis and a
scatter chart with a linear trend line, each written by openpyxl and converted by LibreOffice to
".xls" as make_chart_corpus.py does its own.
"""
import os
import sys

from openpyxl.chart import BarChart, DoughnutChart, LineChart, PieChart, Reference, ScatterChart, Series
from openpyxl.chart.series import DataPoint
from openpyxl.chart.trendline import Trendline

import make_chart_corpus as corpus


def round_chart(kind, explode=None):
    def make(sheet):
        chart = {"pie": PieChart, "doughnut": DoughnutChart}[kind]()
        series = corpus.add_table_series(chart, sheet, 1)
        if explode is not None:
            chart.series[0].dPt.append(DataPoint(idx=explode, explosion=20))
        return chart, series

    return make


def columns_and_secondary_line(sheet):
    chart = BarChart()
    series = corpus.add_table_series(chart, sheet, 2)
    line = LineChart()
    last = len(corpus.CATEGORIES) + 1
    line.add_data(Reference(sheet, min_col=4, min_row=1, max_row=last), titles_from_data=True)
    line.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=last))
    line.y_axis.axId = 200
    line.y_axis.crosses = "max"
    chart += line
    return chart, series


def scatter_with_trend(sheet):
    chart = ScatterChart()
    last = len(corpus.CATEGORIES) + 1
    series = Series(Reference(sheet, min_col=3, min_row=2, max_row=last),
                    Reference(sheet, min_col=2, min_row=2, max_row=last))
    series.marker.symbol = "circle"
    series.graphicalProperties.line.noFill = True
    series.trendline = Trendline(trendlineType="linear")
    chart.series.append(series)
    return chart, []


FIXTURES = [
    ("pie", 6, round_chart("pie"), "Pie", None, "r", None),
    ("pie_exploded", 6, round_chart("pie", explode=1), None, None, "b", None),
    ("doughnut", 7, round_chart("doughnut"), "Doughnut", None, "r", None),
    ("columns_secondary_line", 5, columns_and_secondary_line, "Combined", None, "r", None),
    ("scatter_trend", 8, scatter_with_trend, "Trend", None, None, None),
]


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print("usage: make_saved_chart_corpus.py FOLDER", file=sys.stderr)
        return 2
    folder = os.path.abspath(sys.argv[1])
    os.makedirs(folder, exist_ok=True)
    for fixture in FIXTURES:
        try:
            corpus.make_fixture(folder, fixture)
        except AttributeError:
            # The workbook is saved; only the manifest entry, which asks an axis of a chart
            # without axes, failed, and this corpus needs none.
            pass
    corpus.convert(folder, "xls", [os.path.join(folder, fixture[0] + ".xlsx") for fixture in FIXTURES])
    for fixture in FIXTURES:
        if not os.path.exists(os.path.join(folder, fixture[0] + ".xls")):
            print("make_saved_chart_corpus.py: LibreOffice made no " + fixture[0] + ".xls", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
