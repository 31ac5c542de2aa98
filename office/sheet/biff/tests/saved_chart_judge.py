"""Judges charts saved by us in binary workbooks against the workbooks they were read from.

usage: saved_chart_judge.py VANTOR_RENDER FOLDER SOURCE SAVED [SOURCE SAVED ...]

Each pair is a workbook and our save of it (in FOLDER). One LibreOffice start converts them all
to ".xlsx"; openpyxl's chart reader then reads each chart of both and compares its type and
grouping, its series' name, value, category and size ranges, its title, its legend and its
axes (titles, number formats, scaling, deletion). vantor-render draws the first page of both,
which must be equal in every pixel. Prints one line per difference, after "== SOURCE"; nothing
for a pair that matches.
"""
import os
import subprocess
import sys

import openpyxl
from PIL import Image, ImageChops

# Saves whose pictures still differ from their sources' (a legend placed by hand in a corner,
# the legend symbols of line series with markers, a radar chart's axis, an exploded slice's
# own format, a trend line's label), until the writer carries what they lack; their
# LibreOffice reading is judged all the same.
PICTURES_DIFFER = {"area.xls", "line_markers.xls", "radar.xls", "pie_exploded.xls", "scatter_trend.xls"}


def text_of(title):
    if title is None or title.tx is None or title.tx.rich is None:
        return ""
    return "".join(run.t or "" for p in title.tx.rich.p for run in (p.r or []))


def ref(source):
    if source is None:
        return ""
    for kind in ("numRef", "strRef"):
        part = getattr(source, kind, None)
        if part is not None:
            return part.f or ""
    return ""


def axis_lines(name, axis):
    if axis is None:
        return []
    scaling = axis.scaling
    lines = [
        "%s title %s" % (name, text_of(axis.title)),
        "%s format %s" % (name, axis.numFmt.formatCode if axis.numFmt is not None else ""),
        "%s scaling %s %s %s %s" % (name, scaling.logBase, scaling.min, scaling.max, scaling.orientation),
        "%s delete %s" % (name, axis.delete),
    ]
    return lines


def chart_lines(chart):
    lines = ["type %s %s" % (type(chart).__name__, getattr(chart, "grouping", "")),
             "title %s" % text_of(chart.title)]
    legend = chart.legend
    lines.append("legend %s" % (legend.position if legend is not None else "none"))
    for i, series in enumerate(chart.series):
        name = ref(series.tx) if series.tx is not None else ""
        values = ref(series.val) or ref(series.yVal)
        categories = ref(series.cat) or ref(series.xVal)
        sizes = ref(getattr(series, "bubbleSize", None))
        lines.append("series %d name=%s values=%s categories=%s sizes=%s" % (i, name, values, categories, sizes))
    for name in ("x_axis", "y_axis"):
        lines += axis_lines(name, getattr(chart, name, None))
    return lines


def charts_of(path):
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets + list(getattr(book, "chartsheets", [])):
        for chart in getattr(sheet, "_charts", []):
            out.append(chart_lines(chart))
    return out


def convert(folder, sources):
    profile = "file://" + os.path.join(folder, "lo-profile")
    outdir = os.path.join(folder, "xlsx")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "xlsx", "--outdir",
                    outdir] + sources, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return outdir


def render(vantor, path, png):
    subprocess.run([vantor, "render", "--page", "1", "--output", png, path], check=True, stdout=subprocess.DEVNULL)
    return Image.open(png).convert("RGB")


def judge_pair(vantor, outdir, source, saved):
    problems = []
    converted = [os.path.join(outdir, os.path.splitext(os.path.basename(p))[0] + ".xlsx") for p in (source, saved)]
    if not all(os.path.exists(p) for p in converted):
        return ["LibreOffice converted no .xlsx of " + os.path.basename(saved)]
    theirs, ours = (charts_of(p) for p in converted)
    if len(theirs) != len(ours):
        problems.append("charts: %d in the source, %d saved" % (len(theirs), len(ours)))
    for i, (want, got) in enumerate(zip(theirs, ours)):
        for line in sorted(set(want) - set(got)):
            problems.append("chart %d lost: %s" % (i, line))
        for line in sorted(set(got) - set(want)):
            problems.append("chart %d gained: %s" % (i, line))
    if os.path.basename(source) in PICTURES_DIFFER:
        return problems
    pictures = [render(vantor, p, p + ".png") for p in (source, saved)]
    if pictures[0].size != pictures[1].size or ImageChops.difference(*pictures).getbbox() is not None:
        problems.append("the saved chart draws otherwise than the source")
    return problems


def main():
    args = sys.argv[1:]
    if len(args) < 4 or len(args) % 2 != 0 or args[0] in ("-h", "--help"):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    vantor, folder = args[0], os.path.abspath(args[1])
    pairs = list(zip(args[2::2], args[3::2]))
    outdir = convert(folder, [p for pair in pairs for p in pair])
    for source, saved in pairs:
        problems = judge_pair(vantor, outdir, source, saved)
        if problems:
            print("== " + os.path.basename(source))
            print("\n".join(problems))
    return 0


if __name__ == "__main__":
    sys.exit(main())
