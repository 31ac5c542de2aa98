"""Judges charts saved by us as XLSX against the binary workbooks they were read from.

usage: xlsx_writer_chart_judge.py FOLDER SOURCE OURS [SOURCE OURS ...]

Each pair is a binary workbook and our XLSX save of it (named apart from the source). Every part of ours must be well-formed XML, and openpyxl must open the package.
One LibreOffice start converts every source and every save to ".xlsx"; openpyxl's chart
reader then reads the charts of our save, of LibreOffice's conversion of the source and of
LibreOffice's conversion of our save, which must agree: type and grouping, series names,
values, categories and sizes, titles, legend position, axes, data labels and series colours.
The order our parts draw the series in must be the one the source's records give (olefile).
A second start prints sources and saves to PDF; the box of what the first page of our save
draws (each edge: the sheet's margins, column widths and row heights place it) must be the
box of the source's within a few pixels. Prints one line per difference, after "== SOURCE";
nothing for a pair that matches.
"""
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

import olefile
import openpyxl
from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "sheet", "biff", "tests"))
import saved_chart_judge  # noqa: E402  (its chart lines are the readings compared here)

# How far the drawn box of our PDF may lie from the source's, in pixels at 50 dpi.
BOX_TOLERANCE = 3


def label_lines(name, labels):
    shown = [flag for flag in ("showVal", "showCatName", "showSerName", "showPercent")
             if labels is not None and getattr(labels, flag)]
    # Labels that show nothing are no labels.
    if not shown:
        return []
    return ["series %s labels %s %s" % (name, " ".join(shown), labels.dLblPos or "")]


def colour_of(series):
    properties = series.spPr
    if properties is None or properties.solidFill is None or properties.solidFill.srgbClr is None:
        return ""
    colour = properties.solidFill.srgbClr
    return str(getattr(colour, "val", colour)).lower()


def normal(line):
    """A reading as either writer's form of the same setting has it: references with or
    without "$", an axis not deleted with or without its element, the general number
    format named or not, a format's locale tag."""
    line = line.replace("$", "").replace("[-409]", "")
    for absent, given in ((" delete None", " delete False"), (" format General", " format ")):
        if line.endswith(absent):
            line = line[:-len(absent)] + given
    return line


# Charts whose series' fill is never drawn: their colours are not compared.
LINE_CHARTS = ("LineChart", "LineChart3D", "ScatterChart", "RadarChart")


def chart_lines(chart, colours):
    # Series are known by their name's reference, not by their place: LibreOffice reverses
    # the series of an unstacked 2-D area chart read from a binary file (it draws the first
    # in front) and writes them so into XLSX, against the file's own order. The order is
    # judged against the binary file's records (drawing_orders).
    lines = []
    for line in saved_chart_judge.chart_lines(chart):
        if line.startswith("series "):
            line = "series" + line[line.index(" ", len("series ")):]
        # LibreOffice writes a radar's categories turning the other way round, maxMin, and
        # reads its own so; the format's radar runs clockwise from the top as "minMax".
        if type(chart).__name__ == "RadarChart" and line.startswith("x_axis scaling"):
            line = line.replace(" maxMin", " minMax")
        lines.append(normal(line))
    colours = colours and type(chart).__name__ not in LINE_CHARTS
    for series in chart.series:
        name = normal(saved_chart_judge.ref(series.tx) if series.tx is not None else "")
        lines += label_lines(name, series.dLbls)
        if colours:
            lines.append("series %s colour %s" % (name, colour_of(series)))
    return lines


def charts_of(path, colours):
    book = openpyxl.load_workbook(path)
    return [chart_lines(chart, colours) for sheet in book.worksheets + list(getattr(book, "chartsheets", []))
            for chart in getattr(sheet, "_charts", [])]


def cell_name(row, col):
    letters = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return "%s%d" % (letters, row + 1)


def first_cell_of_formula(formula):
    """The first cell a chart's reference formula names (a 3-D cell or area token)."""
    if len(formula) < 7:
        return None
    token = formula[0]
    if token in (0x3A, 0x5A, 0x7A):
        row, col = struct.unpack_from("<HH", formula, 3)
    elif token in (0x3B, 0x5B, 0x7B) and len(formula) >= 11:
        row, col = struct.unpack_from("<H", formula, 3)[0], struct.unpack_from("<H", formula, 7)[0]
    else:
        return None
    return cell_name(row, col & 0x3FFF)


def drawing_orders(path):
    """Per chart of a binary workbook, in the order of its substreams: the first value cell of
    each series, in the order the chart draws them. Chart groups are drawn by their formats'
    drawing order (CHARTFORMAT's icrt), each group's series by the plot order of their own
    format records (DataFormat's iss); the files hold no SeriesList record of another."""
    stream = olefile.OleFileIO(path).openstream("Workbook").read()
    charts, in_chart, current = [], False, None
    at = 0
    while at + 4 <= len(stream):
        kind, length = struct.unpack_from("<HH", stream, at)
        body = stream[at + 4:at + 4 + length]
        at += 4 + length
        if kind == 0x0809:
            in_chart = struct.unpack_from("<H", body, 2)[0] == 0x20
            if in_chart:
                series, group_orders, current = [], [], None
        elif not in_chart:
            continue
        elif kind == 0x000A:
            drawn = sorted((group_orders[group] if group < len(group_orders) else group, iss, cell)
                           for group, iss, cell in series if cell is not None)
            charts.append([cell for _, _, cell in drawn])
            in_chart = False
        elif kind == 0x1003:  # a series: its chart group, plot order and first value cell
            current = [0, len(series), None]
            series.append(current)
        elif kind == 0x1051 and current is not None and body[0] == 1:
            current[2] = first_cell_of_formula(body[8:8 + struct.unpack_from("<H", body, 6)[0]])
        elif kind == 0x1006 and current is not None and struct.unpack_from("<H", body)[0] == 0xFFFF:
            current[1] = struct.unpack_from("<H", body, 4)[0]
        elif kind == 0x1045 and current is not None:  # the series' chart group
            current[0] = struct.unpack_from("<H", body)[0]
            current = None
        elif kind == 0x1014:  # a chart group's format, in the groups' order
            group_orders.append(struct.unpack_from("<H", body, 18)[0])
    return charts


def saved_orders(path):
    """Per chart part of our save: the first value cell of each series, by their order."""
    space = {"c": "http://schemas.openxmlformats.org/drawingml/2006/chart"}
    orders = []
    with zipfile.ZipFile(path) as package:
        parts = [n for n in package.namelist() if re.fullmatch(r"xl/charts/chart\d+\.xml", n)]
        for name in sorted(parts, key=lambda n: int(re.findall(r"\d+", n)[-1])):
            root = ElementTree.fromstring(package.read(name))
            drawn = []
            for ser in root.iter("{%s}ser" % space["c"]):
                formula = ser.find("c:val/c:numRef/c:f", space)
                formula = formula if formula is not None else ser.find("c:yVal/c:numRef/c:f", space)
                cell = formula.text.split("!")[-1].split(":")[0].replace("$", "") if formula is not None else None
                drawn.append((int(ser.find("c:order", space).get("val")), cell))
            orders.append([cell for _, cell in sorted(drawn)])
    return orders


def order_problems(source, ours):
    want, got = drawing_orders(source), saved_orders(ours)
    return ["chart %d draws its series %s, the file's records %s" % (i, " ".join(map(str, b)), " ".join(map(str, a)))
            for i, (a, b) in enumerate(zip(want, got)) if a != b]


def package_problems(path):
    problems = []
    with zipfile.ZipFile(path) as package:
        for name in package.namelist():
            if name.endswith(".xml") or name.endswith(".rels"):
                try:
                    ElementTree.fromstring(package.read(name))
                except ElementTree.ParseError as error:
                    problems.append("%s is not well-formed: %s" % (name, error))
    return problems


def compare(what, want, got):
    problems = [] if want else ["%s: no chart read" % what]
    if len(want) != len(got):
        problems.append("%s: %d charts, %d saved" % (what, len(want), len(got)))
    for i, (a, b) in enumerate(zip(want, got)):
        problems += ["%s chart %d lost: %s" % (what, i, line) for line in sorted(set(a) - set(b))]
        problems += ["%s chart %d gained: %s" % (what, i, line) for line in sorted(set(b) - set(a))]
    return problems


def convert(folder, sources, target, subfolder):
    profile = "file://" + os.path.join(folder, "lo-profile")
    outdir = os.path.join(folder, subfolder)
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", target, "--outdir",
                    outdir] + sources, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return outdir


def drawn_box(pdf):
    stem = pdf + "-page"
    subprocess.run(["pdftoppm", "-r", "50", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, stem], check=True)
    page = Image.open(stem + ".png").convert("RGB")
    white = Image.new("RGB", page.size, (255, 255, 255))
    # The chart's frame, light grey, counts: it stands on the columns and rows it is anchored to.
    return ImageChops.difference(page, white).point(lambda v: 255 if v > 20 else 0).getbbox()


def box_problems(source_pdf, our_pdf):
    if not os.path.exists(our_pdf):
        return ["LibreOffice printed no PDF of our save"]
    want, got = drawn_box(source_pdf), drawn_box(our_pdf)
    if want is None or got is None:
        return ["drawn box %s, the source's %s" % (got, want)]
    # Each edge: the sheet's margins, its columns' widths and its rows' heights place them.
    if max(abs(a - b) for a, b in zip(got, want)) > BOX_TOLERANCE:
        return ["drawn box %s, the source's %s" % (got, want)]
    return []


def stem_in(folder, path, extension):
    return os.path.join(folder, os.path.splitext(os.path.basename(path))[0] + extension)


def main():
    args = sys.argv[1:]
    if len(args) < 3 or len(args) % 2 != 1 or args[0] in ("-h", "--help"):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    folder = os.path.abspath(args[0])
    pairs = list(zip(args[1::2], args[2::2]))
    converted = convert(folder, [p for pair in pairs for p in pair], "xlsx", "xlsx")
    printed = convert(folder, [p for pair in pairs for p in pair], "pdf", "pdf")
    for source, ours in pairs:
        problems = package_problems(ours) + order_problems(source, ours)
        mine = charts_of(ours, False)
        theirs = stem_in(converted, source, ".xlsx")
        reread = stem_in(converted, ours, ".xlsx")
        if not os.path.exists(theirs) or not os.path.exists(reread):
            problems.append("LibreOffice converted no .xlsx of the pair")
        else:
            problems += compare("openpyxl of ours against LibreOffice's of the source", charts_of(theirs, False), mine)
            problems += compare("LibreOffice's of ours against its of the source", charts_of(theirs, True),
                                charts_of(reread, True))
        problems += box_problems(stem_in(printed, source, ".pdf"), stem_in(printed, ours, ".pdf"))
        if problems:
            print("== " + os.path.basename(source))
            print("\n".join(problems))
    return 0


if __name__ == "__main__":
    sys.exit(main())
