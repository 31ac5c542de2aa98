#!/usr/bin/python3
"""Judges the charts of PPTX slides as the viewer draws them against LibreOffice's PDF.

Usage: chart_judge.py VANTOR_RENDER FOLDER
       chart_judge.py make FOLDER

Writes into FOLDER, with the XLSX tests' writer (embedded_chart_judge.py), a slide showing
openpyxl's column chart of two series with its workbook embedded (chart.pptx), and three
that must not show it: the chart part without its external data (nodata.pptx), the chart's
part missing (nopart.pptx) and the frame's relationship missing (norel.pptx). One
LibreOffice start makes chart.pdf; it and the viewer's slides are rasterised at 96 dpi.
Judged: on chart.pptx the chart area's fill stands where LibreOffice's does, each bar's box
(a run of columns of a series' colour) has its left and right edges within TOLERANCE pixels
of LibreOffice's, all bars stand on one baseline, and each bar's height as a share of the
tallest one's is LibreOffice's within SHARE. The bars' tops and bottoms themselves are
printed, not judged: the sheet charts' layout gives the category labels more room below the
plot area than LibreOffice does (the same chart in a workbook draws so too), so that our
plot area is shorter;
nodata.pptx draws nothing in the frame (no bitmap: neither the chart nor the placeholder);
nopart.pptx and norel.pptx show the frame's 0xF0F0F0 placeholder. Prints one line per
check; the last line "ok" when all pass, else what failed. Exit 0 either way unless
something could not run. `make` writes the four packages alone.
"""
import io
import os
import re
import subprocess
import sys
import zipfile

import numpy
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "xlsx", "tests"))
import embedded_chart_judge as charts  # noqa: E402  (the XLSX tests' chart and its documents)

WIDTH, HEIGHT = 600, 400  # the chart frame in pixels at 96 dpi
FRAME = (48, 48)  # its top-left corner: 457200 EMU
TOLERANCE = 4
SHARE = 0.03
PLACEHOLDER = "F0F0F0"  # drawn in 16 bits: within 8 of it


def variant(source, target, change):
    """A copy of the package `source` with `change(name, bytes)` applied to each part (None
    leaves the part out)."""
    with zipfile.ZipFile(source) as package, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        for name in package.namelist():
            data = change(name, package.read(name))
            if data is not None:
                out.writestr(name, data)
    return target


def make(folder):
    charts.make(folder)
    main = charts.write_pptx(folder, WIDTH * charts.EMU_PER_PIXEL, HEIGHT * charts.EMU_PER_PIXEL)
    no_data = variant(main, os.path.join(folder, "nodata.pptx"), lambda name, data: re.sub(
        rb"<externalData [^>]*/>", b"", data) if name == "ppt/charts/chart1.xml" else data)
    no_part = variant(main, os.path.join(folder, "nopart.pptx"),
                      lambda name, data: None if name.startswith("ppt/charts/") else data)
    no_rel = variant(main, os.path.join(folder, "norel.pptx"), lambda name, data: re.sub(
        rb'<Relationship Id="rId2"[^>]*/>', b"", data) if name == "ppt/slides/_rels/slide1.xml.rels" else data)
    return main, no_data, no_part, no_rel


def libreoffice_page(folder, source):
    env = dict(os.environ, HOME=folder)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "profile"), "--headless",
                    "--convert-to", "pdf", "--outdir", folder, source], check=True, capture_output=True, env=env,
                   timeout=600)
    stem = os.path.splitext(source)[0]
    subprocess.run(["pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-singlefile", "-png", stem + ".pdf",
                    stem + "-lo"], check=True)
    return numpy.array(Image.open(stem + "-lo.png").convert("RGB"))


def viewer_page(render, source):
    png = os.path.splitext(source)[0] + "-ours.png"
    subprocess.run([render, "--dpi", "96", "render", source, "--page", "1", "--output", png], check=True,
                   capture_output=True, timeout=300)
    return numpy.array(Image.open(png).convert("RGB"))


def box_of(mask):
    rows, cols = numpy.nonzero(mask)
    if len(rows) == 0:
        return None
    return int(cols.min()), int(rows.min()), int(cols.max()) + 1, int(rows.max()) + 1


def bars(pixels, colour):
    """The boxes of the runs of columns holding the colour, left to right."""
    mask = charts.near(pixels, colour)
    # A legend key is a small square: bars are taller than it.
    columns = mask.sum(axis=0) > 12
    found, start = [], None
    for x, used in enumerate(list(columns) + [False]):
        if used and start is None:
            start = x
        elif not used and start is not None:
            box = box_of(mask[:, start:x])
            found.append((start + box[0], box[1], start + box[2], box[3]))
            start = None
    return found


def frame_pixels(pixels):
    x, y = FRAME
    return pixels[y:y + HEIGHT, x:x + WIDTH]


def judge_chart(ours, theirs, failures):
    ours_area, their_area = box_of(charts.near(ours, charts.CHART_FILL, 8)), box_of(
        charts.near(theirs, charts.CHART_FILL, 8))
    print("chart area: ours %s, LibreOffice's %s" % (ours_area, their_area))
    if ours_area is None or their_area is None or max(abs(a - b) for a, b in zip(ours_area, their_area)) > TOLERANCE:
        failures.append("the chart area")
    mine = [bar for colour in charts.SERIES for bar in bars(ours, colour)]
    its = [bar for colour in charts.SERIES for bar in bars(theirs, colour)]
    print("bars (left, top, right, bottom): ours %s, LibreOffice's %s" % (mine, its))
    if len(mine) != len(its) or not mine:
        failures.append("the bars' count")
        return
    edges = max(max(abs(m[0] - t[0]), abs(m[2] - t[2])) for m, t in zip(mine, its))
    baseline = max(m[3] for m in mine) - min(m[3] for m in mine)
    tallest = (max(m[3] - m[1] for m in mine), max(t[3] - t[1] for t in its))
    shares = max(abs((m[3] - m[1]) / tallest[0] - (t[3] - t[1]) / tallest[1]) for m, t in zip(mine, its))
    print("worst left or right edge %d px, baseline spread %d px, worst height share %.3f" % (edges, baseline,
                                                                                            shares))
    if edges > TOLERANCE:
        failures.append("the bars' edges")
    if baseline > 1:
        failures.append("the bars' baseline")
    if shares > SHARE:
        failures.append("the bars' heights")


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    render, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    main_deck, no_data, no_part, no_rel = make(folder)
    if render == "make":
        return 0
    failures = []
    judge_chart(viewer_page(render, main_deck), libreoffice_page(folder, main_deck), failures)
    blank = frame_pixels(viewer_page(render, no_data))
    drawn = int((blank.min(axis=2) < 250).sum())
    print("nodata.pptx: %d pixels drawn in the frame" % drawn)
    if drawn != 0:
        failures.append("nodata.pptx")
    for source in (no_part, no_rel):
        frame = frame_pixels(viewer_page(render, source))
        share = charts.near(frame, PLACEHOLDER, 8).mean()
        print("%s: %.3f of the frame is the placeholder's grey" % (os.path.basename(source), share))
        if share < 0.95:
            failures.append(os.path.basename(source))
    print("ok" if not failures else "failed: " + ", ".join(failures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
