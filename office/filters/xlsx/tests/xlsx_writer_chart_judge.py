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


def label_lines(series_index, labels):
    if labels is None:
        return []
    shown = [name for name in ("showVal", "showCatName", "showSerName", "showPercent") if getattr(labels, name)]
    return ["series %d labels %s %s" % (series_index, " ".join(shown), labels.dLblPos or "")]


def colour_of(series):
    properties = series.spPr
    if properties is None or properties.solidFill is None or properties.solidFill.srgbClr is None:
        return ""
    return str(properties.solidFill.srgbClr.val).lower()


def chart_lines(chart, colours):
    lines = saved_chart_judge.chart_lines(chart)
    for i, series in enumerate(chart.series):
        lines += label_lines(i, series.dLbls)
        if colours:
            lines.append("series %d colour %s" % (i, colour_of(series)))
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
    problems = []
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
    if want is None or got is None or any(abs(a - b) > BOX_TOLERANCE for a, b in zip(want, got)):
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
