#!/usr/bin/env python3
"""Workbooks for the sheet painting tests, and LibreOffice's judgement of the painter's sheets.

  sheet_judge.py book DIR    writes DIR/sheets.xlsx with openpyxl (fills, border styles,
                             merged ranges, wrapped, right, centred and justified text, a
                             sheet without grid lines: three sheets) and DIR/sheets.txt,
                             the same cells as lines the test builds its sheet pages from
  sheet_judge.py road DIR    writes DIR/road.xlsx: the same sheets, the book's default font
                             Liberation Sans 10.8 points, whose "0" LibreOffice measures as
                             the 8 pixels at 96 dpi the XLSX reader takes a character for
  sheet_judge.py screen DIR [--render RENDERER] PNG...
                             converts DIR/road.xlsx to PDF in one LibreOffice start; with a
                             RENDERER (vantor-render), in the same start DIR/digits.xlsx, a
                             row of columns in Liberation Serif 13 points, whose digit is
                             8 2/3 pixels at 96 dpi, not cut to whole ones: first the widths
                             of its columns as the renderer's find boxes give them against
                             LibreOffice's, within 0.75 points ("digits ok"). Renders
                             its pages at 200 dpi (the viewer's 100 %) and judges each screen
                             saved by the road, sheet after sheet: the lines of the cell boxes
                             the page area (below the 48-pixel title bar) shows, from the
                             sheet's first cell at the area's corner, within 2 pixels (the
                             in-process judge's pixel at 96 dpi) of LibreOffice's, and in
                             the probed cells it shows whole, text where LibreOffice's page
                             shows it. One line a screen.
                             A screen PNG@N shows sheet N scrolled sideways: judged from
                             the LibreOffice column line its first column line stands for,
                             one past the sheet's first cell at least ("ok N scrolled").
  sheet_judge.py judge DIR   converts the book to PDF in one LibreOffice start, renders each
                             page with pdftoppm at 96 dpi and compares it with the painter's
                             DIR/ours-<sheet>.pgm: the cell boxes (the lines of the cells'
                             thin borders) within one pixel, and for every probed cell
                             whether ink shows in it (text, or a dark fill), against what both must show. One
                             line a sheet: "ok <sheet>" or "fail <sheet> <why>". Then the
                             printed pages' texts DIR/ours-print-<sheet>.txt (a cell's text
                             a line, pages parted by form feeds) against pdftotext's of
                             LibreOffice's pages: as many pages, each cell's first word on
                             its page, and each page's words alike by difflib at 0.98 at
                             least where no text is cut: LibreOffice's PDF holds only the
                             part of a text that shows, stopped at a neighbour or wrapped.
                             One line a sheet: "print ok <sheet>" or "print fail <sheet> <why>".

Column widths are in LibreOffice's unit of the book's default font (7.4 pixels at 96 dpi, 111
twips) and row heights whole pixels at 96 dpi, so that a box's edges have one place on both
sides.
"""
import difflib
import os
import subprocess
import sys

import numpy as np
import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

TWIPS_PER_WIDTH_UNIT = 111
FACE = "Liberation Sans"
WIDE = "a text much wider than its cell"
ORIGIN = 10  # the painter draws its first cell this many pixels from the bitmap's corner

HALIGN = {None: 0, "left": 1, "center": 2, "right": 3, "justify": 5}
VALIGN = {"top": 0, "center": 1, "bottom": 2}
BORDER_STYLE = {None: 0, "thin": 1, "medium": 2, "dashed": 3, "dotted": 4, "thick": 5, "double": 6}


def sheets():
    """Each sheet: columns' widths, rows' points, cells (row, col, text, options), merges,
    grid shown, and the probes (row, col, text expected there)."""
    widths = [10, 15, 20, 10, 15, 10]
    rows = [15, 30, 15, 15, 45, 15, 15, 15]
    fills = {
        "name": "Fills and borders", "widths": widths, "rows": rows, "grid": True, "merges": [],
        "cells": [(1, 1, "solid", {"fill": "FF0000"}), (2, 2, "", {"fill": "00B050"}),
                  (3, 3, "medium", {"border": "medium"}), (4, 1, "thick", {"border": "thick"}),
                  (5, 4, "double", {"border": "double"}), (6, 2, "dashed", {"border": "dashed"}),
                  (7, 3, "dotted", {"border": "dotted"})],
        "probes": [(1, 1, 1), (1, 2, 0), (2, 2, 1), (2, 3, 0), (6, 1, 0)],
    }
    text = {
        "name": "Text", "widths": widths, "rows": rows, "grid": True, "merges": [],
        "cells": [(0, 0, WIDE, {}), (2, 0, WIDE, {}), (2, 1, "x", {}),
                  (3, 2, WIDE, {"h": "center"}),
                  (4, 3, "a wrapped text that takes lines", {"h": "left", "wrap": True, "v": "top"}),
                  (5, 3, WIDE, {"h": "right"}), (6, 2, WIDE, {"h": "center"}), (6, 1, "y", {}),
                  (7, 1, "a justified text much wider than its cell", {"h": "justify"})],
        "cut": True,  # texts stopped at a neighbour, a justified one wrapped
        # The XLSX reader takes "justify" for left: the road's justified text spreads on.
        "unread": [(7, 2)],
        "probes": [(0, 1, 1), (0, 2, 1), (2, 2, 0), (3, 1, 1), (3, 3, 1), (4, 2, 0), (4, 4, 0),
                   (4, 3, 1), (5, 2, 1), (5, 1, 0), (5, 4, 0), (6, 3, 1), (7, 2, 0)],
    }
    merged = {
        "name": "Merged", "widths": widths, "rows": rows, "grid": False,
        "merges": [(1, 1, 2, 3), (4, 0, 6, 1)],
        "cells": [(1, 1, "merged and centred", {"h": "center", "v": "center"}),
                  (4, 0, "left and top", {"h": "left", "v": "top"}), (7, 4, "after", {})],
        "probes": [(1, 2, 1), (1, 4, 0), (4, 0, 1), (6, 1, 0), (7, 4, 1)],
    }
    return [fills, text, merged]


def side(style):
    return Side(style=style, color="000000") if style else Side(style=None)


def write_book(folder):
    book = openpyxl.Workbook()
    book.remove(book.active)
    lines = []
    for index, layout in enumerate(sheets()):
        sheet = book.create_sheet(layout["name"])
        sheet.sheet_view.showGridLines = layout["grid"]
        lines.append("sheet %d %d" % (index, 1 if layout["grid"] else 0))
        for c, width in enumerate(layout["widths"]):
            sheet.column_dimensions[openpyxl.utils.get_column_letter(c + 1)].width = width
            lines.append("col %d %d" % (c, round(width * TWIPS_PER_WIDTH_UNIT)))
        for r, points in enumerate(layout["rows"]):
            sheet.row_dimensions[r + 1].height = points
            lines.append("row %d %d" % (r, points * 20))
        options = {(r, c): (t, o) for r, c, t, o in layout["cells"]}
        # Every cell of the table is boxed by thin borders, so that the boxes can be found.
        for r in range(len(layout["rows"])):
            for c in range(len(layout["widths"])):
                text, opt = options.get((r, c), ("", {}))
                cell = sheet.cell(r + 1, c + 1)
                if text:
                    cell.value = text
                cell.font = Font(name=FACE, size=11)
                style = opt.get("border", "thin")
                cell.border = Border(left=side(style), right=side(style), top=side(style), bottom=side(style))
                h, v = opt.get("h"), opt.get("v", "bottom")
                cell.alignment = Alignment(horizontal=h, vertical=v, wrap_text=opt.get("wrap", False))
                fill = opt.get("fill")
                if fill:
                    cell.fill = PatternFill("solid", fgColor=fill)
                lines.append("cell %d %d %d %d %d %s %d %s" % (
                    r, c, HALIGN[h], VALIGN[v], 1 if opt.get("wrap") else 0, fill or "-", BORDER_STYLE[style],
                    text.encode("utf-8").hex() or "-"))
        for r1, c1, r2, c2 in layout["merges"]:
            sheet.merge_cells(start_row=r1 + 1, start_column=c1 + 1, end_row=r2 + 1, end_column=c2 + 1)
            lines.append("merge %d %d %d %d" % (r1, c1, r2, c2))
    book.save(os.path.join(folder, "sheets.xlsx"))
    with open(os.path.join(folder, "sheets.txt"), "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    return np.frombuffer(parts[4][: width * height], dtype=np.uint8).reshape(height, width)


def lines_of(dark, axis, reach):
    """Positions of the lines across `axis` that run at least `reach` pixels: runs of
    adjacent positions count as one, at their first pixel."""
    counts = dark.sum(axis=axis)
    found = np.where(counts >= reach)[0].tolist()
    merged = []
    for p in found:
        if not merged or p > merged[-1][-1] + 1:
            merged.append([p])
        else:
            merged[-1].append(p)
    return [run[0] for run in merged]


def judge_sheet(index, layout, ours, theirs):
    ncols, nrows = len(layout["widths"]), len(layout["rows"])
    width_px = sum(round(w * 7.4) for w in layout["widths"])
    height_px = sum(round(p * 4 / 3) for p in layout["rows"])
    results = []
    edges = {}
    for who, image in (("ours", ours), ("LibreOffice", theirs)):
        dark = image < 100
        # A merged range interrupts the lines inside it: a line runs at least 40 % across.
        xs = lines_of(dark, 0, int(0.4 * height_px))
        ys = lines_of(dark, 1, int(0.4 * width_px))
        if len(xs) != ncols + 1 or len(ys) != nrows + 1:
            return "fail %d %s shows %d column and %d row lines, not %d and %d" % (
                index, who, len(xs), len(ys), ncols + 1, nrows + 1)
        edges[who] = (xs, ys)
    (ox, oy), (tx, ty) = edges["ours"], edges["LibreOffice"]
    for axis, a, b in (("column", ox, tx), ("row", oy, ty)):
        for k in range(len(a)):
            if abs((a[k] - a[0]) - (b[k] - b[0])) > 1:
                results.append("%s edge %d at %d, LibreOffice's at %d" % (axis, k, a[k] - a[0], b[k] - b[0]))
    for r, c, expected in layout["probes"]:
        for who, image in (("ours", ours), ("LibreOffice", theirs)):
            xs, ys = edges[who]
            box = image[ys[r] + 3: ys[r + 1] - 2, xs[c] + 3: xs[c + 1] - 2]
            ink = bool((box < 160).sum() >= 3)  # text, or a fill as dark
            if ink != bool(expected):
                results.append("%s: cell (%d, %d) %s text" % (who, r, c, "shows" if ink else "lacks"))
    return "ok %d" % index if not results else "fail %d %s" % (index, "; ".join(results))


def judge_print(index, layout, ours_path, theirs):
    """The sheet's printed pages (a cell's text a line, pages parted by form feeds) against
    LibreOffice's pages."""
    with open(ours_path, encoding="ascii") as f:
        ours = [page.splitlines() for page in f.read().split("\f")]
    if len(ours) != len(theirs):
        return "print fail %d %d pages printed, LibreOffice's %d" % (index, len(ours), len(theirs))
    for n, (cells, peer) in enumerate(zip(ours, theirs)):
        words = peer.split()
        # pdftotext joins a word to a neighbour's that touches it ("muchx").
        joined = "".join(words)
        missing = [text for text in cells if text.split()[0] not in joined]
        if missing:
            return "print fail %d page %d: %r not on LibreOffice's page" % (index, n + 1, missing)
        ratio = difflib.SequenceMatcher(None, " ".join(cells).split(), words).ratio()
        if not layout.get("cut") and ratio < 0.98:
            return "print fail %d page %d: words alike at %.3f: %r against %r" % (index, n + 1, ratio, cells, peer)
    return "print ok %d" % index


def judge(folder):
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + os.path.join(folder, "lo"),
                    "--convert-to", "pdf", "--outdir", folder, os.path.join(folder, "sheets.xlsx")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["pdftoppm", "-r", "96", "-gray", os.path.join(folder, "sheets.pdf"),
                    os.path.join(folder, "lo")], check=True)
    pages = sorted(p for p in os.listdir(folder) if p.startswith("lo-") and p.endswith(".pgm"))
    layouts = sheets()
    if len(pages) != len(layouts):
        print("fail - LibreOffice printed %d pages for %d sheets" % (len(pages), len(layouts)))
        return
    for index, layout in enumerate(layouts):
        ours = read_pgm(os.path.join(folder, "ours-%d.pgm" % index))
        theirs = read_pgm(os.path.join(folder, pages[index]))
        print(judge_sheet(index, layout, ours, theirs))
    # Each sheet fits one of LibreOffice's pages: its pages are the sheet's own.
    texts = subprocess.run(["pdftotext", os.path.join(folder, "sheets.pdf"), "-"], check=True,
                           capture_output=True, text=True).stdout.split("\f")
    for index, layout in enumerate(layouts):
        print(judge_print(index, layout, os.path.join(folder, "ours-print-%d.txt" % index), [texts[index]]))


ROAD_FACE_POINTS = 10.8
ROAD_DPI = 200
TITLE_BAR = 48


DIGITS_FACE, DIGITS_POINTS = "Liberation Serif", 13
DIGITS_WIDTHS = [10, 20, 5, 30]
DIGITS_TOLERANCE = 0.75  # points: two pixels at the road's 200 dpi


def write_road_book(folder):
    write_book(folder)
    book = openpyxl.load_workbook(os.path.join(folder, "sheets.xlsx"))
    book._fonts[0] = Font(name=FACE, sz=ROAD_FACE_POINTS)  # the default font, style 0's
    book.save(os.path.join(folder, "road.xlsx"))
    os.remove(os.path.join(folder, "sheets.xlsx"))
    os.remove(os.path.join(folder, "sheets.txt"))


def digit_word(column):
    return "d%c" % (ord("a") + column)


def write_digits_book(folder):
    """A row of a word a column, the columns' widths in characters of a font whose digit is
    no whole number of pixels at 96 dpi; one more word past them marks the last's end."""
    book = openpyxl.Workbook()
    sheet = book.active
    for c, width in enumerate(DIGITS_WIDTHS):
        sheet.column_dimensions[openpyxl.utils.get_column_letter(c + 1)].width = width
    for c in range(len(DIGITS_WIDTHS) + 1):
        sheet.cell(row=1, column=c + 1, value=digit_word(c))
    book._fonts[0] = Font(name=DIGITS_FACE, sz=DIGITS_POINTS)
    book.save(os.path.join(folder, "digits.xlsx"))


def pdf_word_lefts(pdf):
    """Each word's left edge on the PDF's first page, in points, by its text."""
    import re
    out = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"], check=True,
                         capture_output=True, text=True).stdout
    return {m.group(2): float(m.group(1)) for m in re.finditer(r'<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>', out)}


def judge_digits(folder, renderer):
    """The columns' widths as the renderer's find boxes give them, against the distances of
    LibreOffice's left-aligned words (the same padding in each cell)."""
    book = os.path.join(folder, "digits.xlsx")
    theirs = pdf_word_lefts(os.path.join(folder, "digits.pdf"))
    words = [digit_word(c) for c in range(len(DIGITS_WIDTHS) + 1)]
    ours = []
    for word in words:
        # A page's line: its number, its count of hits, then each hit's left, top, right, bottom.
        out = subprocess.run([renderer, "find", "--word", word, book], check=True, capture_output=True,
                             text=True).stdout.split()
        if len(out) < 6 or out[1] == "0" or word not in theirs:
            return "digits fail no box of %s" % word
        ours.append(float(out[2]))
    for c in range(len(DIGITS_WIDTHS)):
        mine, lo = ours[c + 1] - ours[c], theirs[words[c + 1]] - theirs[words[c]]
        if abs(mine - lo) > DIGITS_TOLERANCE:
            return "digits fail column %d %.2f points wide, LibreOffice's %.2f" % (c, mine, lo)
    return "digits ok"


def read_png(path):
    from PIL import Image
    return np.asarray(Image.open(path).convert("L"))


def inner(lines, extent):
    """The lines strictly inside an extent, clear of its edges."""
    return [p for p in lines if 2 < p < extent - 2]


def longest_runs(dark, axis):
    """For each column (axis 0) or row (axis 1), its longest run of dark pixels."""
    lines = dark.T if axis == 0 else dark
    longest = np.zeros(lines.shape[0], dtype=int)
    run = np.zeros(lines.shape[0], dtype=int)
    for k in range(lines.shape[1]):
        run = np.where(lines[:, k], run + 1, 0)
        longest = np.maximum(longest, run)
    return longest


def unbroken_lines(dark, axis, reach):
    """Positions of the lines across `axis` with an unbroken run of `reach` pixels (text,
    whatever its width, has gaps); adjacent positions count as one, at their first."""
    found = np.where(longest_runs(dark, axis) >= reach)[0].tolist()
    return [p for k, p in enumerate(found) if k == 0 or p > found[k - 1] + 1]


def visible_lines(image, table_w, table_h):
    """The lines of the cell boxes an image of the top-left of a table shows, clear of its
    edges: a line runs unbroken over 30 % of the part of the table in view (a merged range
    breaks the lines inside it)."""
    height, width = image.shape
    dark = image < 100
    xs = inner(unbroken_lines(dark, 0, int(0.3 * min(table_h, height))), width)
    ys = inner(unbroken_lines(dark, 1, int(0.3 * min(table_w, width))), height)
    return xs, ys


def judge_screen(index, layout, screen, theirs, scrolled=False):
    """A screen's page area against the same window of LibreOffice's page, from the sheet's
    first cell or, `scrolled`, from the column line the screen's first one stands for, at
    least a column in."""
    scale = ROAD_DPI / 96
    area = screen[TITLE_BAR:, :]
    height, width = area.shape
    table_w = sum(round(w * 7.4) for w in layout["widths"]) * scale
    table_h = sum(round(p * 4 / 3) for p in layout["rows"]) * scale
    peer_dark = theirs < 100
    # Every box's lines on LibreOffice's whole page, as the in-process judge finds them.
    full_x = lines_of(peer_dark, 0, int(0.4 * table_h))
    full_y = lines_of(peer_dark, 1, int(0.4 * table_w))
    if len(full_x) != len(layout["widths"]) + 1 or len(full_y) != len(layout["rows"]) + 1:
        return "fail %d LibreOffice shows %d column and %d row lines" % (index, len(full_x), len(full_y))
    ours_x, ours_y = visible_lines(area, table_w, table_h)
    if scrolled:
        # The shifts that lay the screen's first column line on one of LibreOffice's past the
        # first, within the tolerance, which the rest of the lines must then match.
        shifts = [p - full_x[0] - ours_x[0] + d for p in full_x[1:] if ours_x and p - full_x[0] > ours_x[0]
                  for d in range(-2, 3)]
    else:
        shifts = [0]
    verdicts = []
    for shift in shifts:
        verdict = judge_window(index, layout, area, theirs, (full_x, full_y), shift, (ours_x, ours_y),
                               (table_w, table_h))
        if verdict.startswith("ok") and scrolled:
            # The widths repeat: the shift is the one whose page also has the screen's ink.
            agreement = ink_agreement(area, window_of(theirs, full_x[0] + shift, full_y[0], area.shape))
            verdict = verdict + " scrolled" if agreement >= 0.7 else "fail %d ink alike only %.2f" % (index, agreement)
        if verdict.startswith("ok"):
            return verdict
        verdicts.append(verdict)
    # The shift that came nearest, by the fewest complaints.
    return min(verdicts, key=lambda v: v.count(";")) if verdicts else "fail %d no line to scroll by" % index


def window_of(page, left, top, shape):
    """The part of `page` from (left, top) of a screen's `shape`, white past the page."""
    window = np.full(shape, 255, dtype=np.uint8)
    part = page[top: top + shape[0], left: left + shape[1]]
    window[: part.shape[0], : part.shape[1]] = part
    return window


def ink_agreement(ours, theirs, reach=2):
    """The lesser share of either image's ink lying within `reach` pixels of the other's."""
    def near(ink):
        grown = ink.copy()
        for dy in range(-reach, reach + 1):
            for dx in range(-reach, reach + 1):
                grown |= np.roll(np.roll(ink, dy, 0), dx, 1)
        return grown
    a, b = ours < 160, theirs < 160
    if not a.any() or not b.any():
        return 0.0
    return min((a & near(b)).sum() / a.sum(), (b & near(a)).sum() / b.sum())


def judge_window(index, layout, area, theirs, full, shift, ours_lines, table):
    """The screen's area against LibreOffice's page from `shift` pixels right of the sheet's
    first cell: `full` LibreOffice's column and row lines, `ours_lines` the screen's."""
    height, width = area.shape
    full_x, full_y = full
    ours_x, ours_y = ours_lines
    table_w, table_h = table
    window = window_of(theirs, full_x[0] + shift, full_y[0], area.shape)
    peer_x, peer_y = visible_lines(window, table_w, table_h)
    results = []
    for axis, ours, peer in (("column", ours_x, peer_x), ("row", ours_y, peer_y)):
        if len(ours) != len(peer):
            results.append("%s lines at %s, LibreOffice's at %s" % (axis, ours, peer))
            continue
        for k, (a, b) in enumerate(zip(ours, peer)):
            if abs(a - b) > 2:
                results.append("%s line %d at %d, LibreOffice's at %d" % (axis, k + 1, a, b))
    if not results:
        # The boxes from LibreOffice's lines, which the screen's match: those inside it whole.
        xs = [p - full_x[0] - shift for p in full_x]
        ys = [p - full_y[0] for p in full_y]
        def inked(image, r, c):
            return bool((image[ys[r] + 4: ys[r + 1] - 3, xs[c] + 4: xs[c + 1] - 3] < 160).sum() >= 3)
        for r, c, _ in layout["probes"]:
            if ys[r + 1] >= height or xs[c + 1] >= width or xs[c] < 0 or (r, c) in layout.get("unread", []):
                continue
            # At the road's scale texts reach other cells than at 96 dpi: LibreOffice's say.
            expected = inked(window, r, c)
            if inked(area, r, c) != expected:
                results.append("cell (%d, %d) %s text" % (r, c, "lacks" if expected else "shows"))
    return "ok %d" % index if not results else "fail %d %s" % (index, "; ".join(results))


def judge_screens(folder, shots):
    folder = os.path.abspath(folder)  # LibreOffice's profile is a file URL
    renderer = None
    if len(shots) >= 2 and shots[0] == "--render":
        renderer, shots = shots[1], shots[2:]
    books = [os.path.join(folder, "road.xlsx")]
    if renderer is not None:
        # Written once the road is over: the file manager's first row stays road.xlsx.
        write_digits_book(folder)
        books.append(os.path.join(folder, "digits.xlsx"))
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + os.path.join(folder, "lo"),
                    "--convert-to", "pdf", "--outdir", folder] + books,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if renderer is not None:
        print(judge_digits(folder, renderer))
    subprocess.run(["pdftoppm", "-r", str(ROAD_DPI), "-gray", os.path.join(folder, "road.pdf"),
                    os.path.join(folder, "road")], check=True)
    pages = sorted(p for p in os.listdir(folder) if p.startswith("road-") and p.endswith(".pgm"))
    layouts = sheets()
    plain = 0
    for shot in shots:
        path, scrolled, sheet = shot.partition("@")
        index = int(sheet) if scrolled else plain
        plain += 0 if scrolled else 1
        print(judge_screen(index, layouts[index], read_png(path), read_pgm(os.path.join(folder, pages[index])),
                           bool(scrolled)))


def main():
    commands = {"book": write_book, "judge": judge, "road": write_road_book}
    if len(sys.argv) >= 4 and sys.argv[1] == "screen":
        judge_screens(sys.argv[2], sys.argv[3:])
        return
    if len(sys.argv) != 3 or sys.argv[1] not in commands:
        sys.stderr.write(__doc__)
        sys.exit(2)
    commands[sys.argv[1]](sys.argv[2])


if __name__ == "__main__":
    main()
