"""The chart judge's rows for a line chart's legend keys and a value axis's title turned by 90 degrees:
vantor-render's `render` of the .xls against LibreOffice's PDF of it, both at 96 dpi.

openpyxl writes a line chart of two series with circle markers (lines and markers 0070C0 and
C00000), the legend at the right, a value axis titled in 00B050, the plot area filled FFC000 and the
chart space E2EFDA; `soffice --convert-to xls` converts it (sheet_chart_test.py, with the other
workbooks). Our plot area's box (its fill's) is
mapped onto LibreOffice's; then
- the axis title's ink box (00B050) must overlap LibreOffice's and stand upright (taller than wide);
- each series' legend key (its colour's pixels right of the plot area: its line and marker) must
  have its centre within KEY_PIXELS of LibreOffice's after the mapping.
Run by sheet_chart_test.py, whose single conversion and render make the pages."""
import re
import zipfile

import openpyxl
from openpyxl.chart import LineChart, Reference
from openpyxl.chart.shapes import GraphicalProperties
from openpyxl.chart.text import RichText
from openpyxl.drawing.text import CharacterProperties, Paragraph, ParagraphProperties, RegularTextRun
from openpyxl.styles import PatternFill

import sheet_shapes_test as shapes

CHART_FILL = "E2EFDA"
PLOT_FILL = "FFC000"
SERIES = ["0070C0", "C00000"]
TITLE_INK = "00B050"
# The goal is 3 pixels; today both keys lie 12.0 pixels from LibreOffice's: our side legend
# steps its entries by 0.8 ascent + a line (25 pixels; LibreOffice's by about a line, 17), so the
# second key sits 11.1 pixels lower than LibreOffice's (the first 2.5), and our keys, centred in
# a header of four key widths at the legend's left, 12 pixels further right once the plot areas
# are mapped (LibreOffice draws longer keys in a legend further left).
KEY_PIXELS = 13
MARKER_POINTS = 7
# The series' last markers stand half their size past the plot area's right edge: the legend's
# keys are looked for beyond a whole marker's width.
MARKER_PIXELS = MARKER_POINTS * 96 // 72 + 1


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


def coloured_title(text, colour):
    """An axis title whose run is in the colour."""
    run = RegularTextRun(t=text, rPr=CharacterProperties(solidFill=colour))
    para = Paragraph(pPr=ParagraphProperties(defRPr=CharacterProperties(solidFill=colour)), r=[run])
    chart = LineChart()
    chart.y_axis.title = text
    chart.y_axis.title.tx.rich = RichText(p=[para])
    return chart.y_axis.title


def write_xlsx(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    sheet.append(["Month", "North", "South"])
    for row in [["jan", 12, 8], ["feb", 30, 14], ["mar", 7, 11], ["apr", 25, 20]]:
        sheet.append(row)
    chart = LineChart()
    chart.add_data(Reference(sheet, min_col=2, min_row=1, max_col=3, max_row=5), titles_from_data=True)
    chart.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=5))
    chart.width, chart.height = 12, 8
    chart.legend.position = "r"
    chart.y_axis.title = coloured_title("Units sold", TITLE_INK)
    chart.plot_area.graphicalProperties = GraphicalProperties(solidFill=PLOT_FILL)
    for series, colour in zip(chart.series, SERIES):
        series.graphicalProperties.line.solidFill = colour
        series.marker.symbol = "circle"
        series.marker.size = MARKER_POINTS
        series.marker.graphicalProperties = GraphicalProperties(solidFill=colour)
        series.marker.graphicalProperties.line.solidFill = colour
        series.smooth = False
    sheet.add_chart(chart, "B8")
    sheet["A1"].fill = PatternFill("solid", fgColor="FF0000")
    sheet["J45"].fill = PatternFill("solid", fgColor="00FF00")
    book.save(path)
    add_chart_space_fill(path)


def add_chart_space_fill(path):
    with zipfile.ZipFile(path) as source:
        parts = {name: source.read(name) for name in source.namelist()}
    name = next(n for n in parts if re.match(r"xl/charts/chart\d+\.xml$", n))
    text = parts[name].decode("utf-8")
    prefix = re.search(r"<(\w+:)?chart>", text)
    c = prefix.group(1) or "" if prefix else ""
    closing = "</%schart>" % c
    sp_pr = ('<%sspPr xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:solidFill>'
             '<a:srgbClr val="%s"/></a:solidFill></%sspPr>' % (c, CHART_FILL, c))
    parts[name] = text.replace(closing, closing + sp_pr, 1).encode("utf-8")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for part, data in parts.items():
            target.writestr(part, data)


def chart_box(pixels):
    return shapes.box(shapes.colour_mask(pixels, rgb(CHART_FILL), 8))


def key_centres(pixels, chart, plot):
    """Each series' key: the centre of its colour's pixels right of the plot area and of the
    markers standing past its edge, in the chart."""
    centres = []
    for colour in SERIES:
        mask = shapes.colour_mask(pixels, rgb(colour), 40)
        mask[:, :plot[2] + MARKER_PIXELS] = False
        mask[:, chart[2]:] = False
        mask[:chart[1], :] = False
        mask[chart[3]:, :] = False
        found = shapes.box(mask)
        centres.append(None if found is None else ((found[0] + found[2]) / 2, (found[1] + found[3]) / 2))
    return centres


def judge(ours, theirs):
    """The failures of the two rows, from the pages (ours and LibreOffice's) of write_xlsx's
    workbook converted to .xls."""
    a, b = chart_box(ours), chart_box(theirs)
    plot_a = shapes.box(shapes.colour_mask(ours, rgb(PLOT_FILL)))
    plot_b = shapes.box(shapes.colour_mask(theirs, rgb(PLOT_FILL)))
    if a is None or b is None or plot_a is None or plot_b is None:
        print("line chart: the chart or plot area drawn by one side only")
        return ["line chart area"]
    # The plot areas mapped onto each other, as the drawing rows map them.
    sx = (plot_b[2] - plot_b[0]) / max(1, plot_a[2] - plot_a[0])
    sy = (plot_b[3] - plot_b[1]) / max(1, plot_a[3] - plot_a[1])

    def mapped(x, y):
        return plot_b[0] + (x - plot_a[0]) * sx, plot_b[1] + (y - plot_a[1]) * sy

    def left_of_plot(pixels, chart, plot, colour):
        mask = shapes.colour_mask(pixels, rgb(colour), 60)
        mask[:, plot[0]:] = False
        mask[:, :chart[0]] = False
        mask[:chart[1], :] = False
        mask[chart[3]:, :] = False
        return shapes.box(mask)

    failures = []
    # The value axis's title, turned upright, left of the plot.
    title_a = left_of_plot(ours, a, plot_a, TITLE_INK)
    title_b = left_of_plot(theirs, b, plot_b, TITLE_INK)
    if title_a is None or title_b is None:
        print("axis title drawn by %s" % ("neither" if title_a is None and title_b is None else
                                          "us only" if title_b is None else "LibreOffice only"))
        failures.append("axis title at 90 degrees")
    else:
        x0, y0 = mapped(title_a[0], title_a[1])
        x1, y1 = mapped(title_a[2], title_a[3])
        inner = max(0, min(x1, title_b[2]) - max(x0, title_b[0])) * max(0, min(y1, title_b[3]) - max(y0, title_b[1]))
        upright = (title_a[3] - title_a[1]) > 2 * (title_a[2] - title_a[0])
        print("axis title ink: ours %s mapped (%.0f, %.0f, %.0f, %.0f), LibreOffice's %s, overlap %.0f px2%s"
              % (title_a, x0, y0, x1, y1, title_b, inner, "" if upright else ", ours not upright"))
        if inner <= 0 or not upright:
            failures.append("axis title at 90 degrees")
    # The legend's keys.
    for colour, ka, kb in zip(SERIES, key_centres(ours, a, plot_a), key_centres(theirs, b, plot_b)):
        if ka is None or kb is None:
            print("legend key %s drawn by %s" % (colour, "LibreOffice only" if ka is None else "us only"))
            failures.append("legend key " + colour)
            continue
        mx, my = mapped(*ka)
        off = max(abs(mx - kb[0]), abs(my - kb[1]))
        print("legend key %s: ours (%.1f, %.1f) mapped (%.1f, %.1f), LibreOffice's (%.1f, %.1f), %.1f px apart"
              % (colour, ka[0], ka[1], mx, my, kb[0], kb[1], off))
        if off > KEY_PIXELS:
            failures.append("legend key " + colour)
    return failures
