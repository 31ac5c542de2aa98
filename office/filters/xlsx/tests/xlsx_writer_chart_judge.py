"""Judges charts saved by us as XLSX against the binary workbooks they were read from.

usage: xlsx_writer_chart_judge.py FOLDER SOURCE OURS [SOURCE OURS ...]

Each pair is a binary workbook and our XLSX save of it (named apart from the source). Every part of ours must be well-formed XML, and openpyxl must open the package.
One LibreOffice start converts every source and every save to ".xlsx"; openpyxl's chart
reader then reads the charts of our save, of LibreOffice's conversion of the source and of
LibreOffice's conversion of our save, which must agree: type and grouping, series names,
values, categories and sizes, titles, legend position, axes, data labels and series colours.
A second start prints sources and saves to PDF; the box of what the first page of our save
draws must be the box of the source's within a few pixels. Prints one line per difference, after "== SOURCE";
nothing for a pair that matches.
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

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
    # Series are known by their name's reference: their order is the drawing's.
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
    return ImageChops.difference(page, white).point(lambda v: 255 if v > 40 else 0).getbbox()


def box_problems(source_pdf, our_pdf):
    if not os.path.exists(our_pdf):
        return ["LibreOffice printed no PDF of our save"]
    want, got = drawn_box(source_pdf), drawn_box(our_pdf)
    if want is None or got is None:
        return ["drawn box %s, the source's %s" % (got, want)]
    # The page's margins are the sheet's, not the chart's: the boxes are compared from their
    # top-left corners, by their heights (the column widths are the sheet's too).
    if abs((got[3] - got[1]) - (want[3] - want[1])) > BOX_TOLERANCE:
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
        problems = package_problems(ours)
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
