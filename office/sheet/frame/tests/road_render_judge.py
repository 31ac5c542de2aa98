"""Judges the pictures of workbooks the frame saved: vantor-render's against LibreOffice's.

road_render_judge.py VANTOR_RENDER FOLDER BOOK=CELLS...: LibreOffice (headless, its profile in
FOLDER) prints every book (binary, or XLSX, whose geometry xlrd reads from LibreOffice's
binary conversion of it) to a PDF in one run, pdftoppm rasterises its pages at 96 dpi and
vantor-render renders every page of the book at 96 dpi. CELLS names, separated by spaces,
the cells or merged ranges to compare ("B2", "E1:F2"), on the first page or on the page of
a visible sheet ("2!B2", sheets counted from 1).

Each book holds two marker fills (MARKERS) that align both pictures: the cell grid between
them comes from the book's own row heights and column widths as xlrd reads them. Inside
each named cell, both pictures must show
- the same fill (each channel within 40: the frame keeps 16-bit pixels),
- ink or none, in the same colour (within 80), placed as LibreOffice places it across the
  cell by the alignment xlrd reads (within 2 pixels plus 1 a 100 of the text's width) and
  down it (within 2 pixels),
- the text LibreOffice prints there (pdftotext's words), as tesseract reads it from a
  288-dpi render of ours (letters compared, its spaces aside),
- on each side, a line or none (the screen's gridlines and header lines aside), of the same colour (within 80) and as many pixels thick
  (within 1).
One line per finding on stdout; exit 1 when any, 2 on a book neither reader can show.
"""
import os
import re
import subprocess
import sys

import numpy
import xlrd
from PIL import Image

from libreoffice_convert import convert

# (row, column) of the two marker cells and their colours; every row of the fixture table
# leaves them free.
MARKERS = (((0, 7), (0, 255, 0)), ((15, 0), (255, 0, 255)))
# What the sheet view draws around the cells, and paper does not show: the gridlines and the
# headers' separator lines.
SCREEN_ONLY = ((214, 211, 214), (115, 125, 123))


def near(a, b, tolerance):
    return all(abs(int(x) - int(y)) <= tolerance for x, y in zip(a, b))


def mask_of(pixels, rgb, tolerance):
    return numpy.abs(pixels.astype(int) - numpy.array(rgb)).max(axis=2) <= tolerance


def box_of(mask):
    ys, xs = numpy.nonzero(mask)
    return (int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1) if len(xs) else None


class Grid:
    """Pixel edges of a sheet's cells in one picture, from the markers and the book's sizes."""

    def __init__(self, sheet, pixels):
        self.sheet = sheet
        boxes = [box_of(mask_of(pixels, rgb, 60)) for _, rgb in MARKERS]
        if None in boxes:
            raise LookupError("a marker cell is not on the page")
        (r0, c0), (r1, c1) = (cell for cell, _ in MARKERS)
        self.x_scale = (boxes[0][0] - boxes[1][0]) / (self.col_start(c0) - self.col_start(c1))
        self.y_scale = (boxes[1][1] - boxes[0][1]) / (self.row_start(r1) - self.row_start(r0))
        self.x0 = boxes[1][0] - self.col_start(c1) * self.x_scale
        self.y0 = boxes[0][1] - self.row_start(r0) * self.y_scale

    def col_width(self, col):
        info = self.sheet.colinfo_map.get(col)
        if info is not None:
            return 0 if info.hidden else info.width
        return self.sheet.standardwidth or self.sheet.defcolwidth * 256

    def row_height(self, row):
        info = self.sheet.rowinfo_map.get(row)
        if info is not None:
            return 0 if info.hidden else info.height
        return self.sheet.default_row_height

    def col_start(self, col):
        return sum(self.col_width(c) for c in range(col))

    def row_start(self, row):
        return sum(self.row_height(r) for r in range(row))

    def box(self, row1, col1, row2, col2):
        """Left, top, right and bottom pixel edges of the cells."""
        return (round(self.x0 + self.col_start(col1) * self.x_scale),
                round(self.y0 + self.row_start(row1) * self.y_scale),
                round(self.x0 + self.col_start(col2 + 1) * self.x_scale),
                round(self.y0 + self.row_start(row2 + 1) * self.y_scale))


def cell_index(name):
    letters = name.rstrip("0123456789")
    col = 0
    for letter in letters:
        col = col * 26 + ord(letter) - ord("A") + 1
    return int(name[len(letters):]) - 1, col - 1


def named_range(text):
    """(page index, row1, col1, row2, col2) of "3!B2" or "E1:F2"."""
    page, _, cells = text.rpartition("!")
    first, _, last = cells.partition(":")
    row1, col1 = cell_index(first)
    row2, col2 = cell_index(last or first)
    return (int(page) - 1 if page else 0), row1, col1, row2, col2


def fill_of(area):
    colours, counts = numpy.unique(area.reshape(-1, 3), axis=0, return_counts=True)
    return tuple(int(v) for v in colours[counts.argmax()])


def ink_of(area, fill):
    """The ink's box inside the area and its colour (the farthest quarter from the fill)."""
    distance = numpy.abs(area.astype(int) - numpy.array(fill)).max(axis=2)
    mask = distance > 120
    found = box_of(mask)
    if found is None:
        return None, None
    far = area[mask][numpy.argsort(distance[mask])[-max(1, int(mask.sum()) // 4):]]
    return found, tuple(int(v) for v in numpy.median(far, axis=0))


def line_on(pixels, edge, along, vertical, fill):
    """Thickness and colour of a line drawn at a cell's edge: the pixel columns (or rows) within
    2 of the edge whose middle part is mostly unlike the fill, or (0, None)."""
    first, last = along
    inset = (last - first) // 5
    found = []
    for at in range(edge - 2, edge + 3):
        strip = pixels[first + inset:last - inset, at] if vertical else pixels[at, first + inset:last - inset]
        unlike = numpy.abs(strip.astype(int) - numpy.array(fill)).max(axis=1) > 60
        for chrome in SCREEN_ONLY:
            unlike &= numpy.abs(strip.astype(int) - numpy.array(chrome)).max(axis=1) > 8
        if len(strip) and unlike.mean() >= 0.3:
            found.append(strip[unlike])
    if not found:
        return 0, None
    return len(found), tuple(int(v) for v in numpy.median(numpy.concatenate(found), axis=0))


def placement(kind, ink, box):
    """Where the ink lies across (kind "left", "right", "centre") or down the cell."""
    left, top, right, bottom = box
    if kind == "left":
        return ink[0]
    if kind == "right":
        return ink[2] - (right - left)
    if kind == "top":
        return ink[1]
    if kind == "bottom":
        return ink[3] - (bottom - top)
    if kind == "middle":
        return (ink[1] + ink[3] - (bottom - top)) / 2
    return (ink[0] + ink[2] - (right - left)) / 2


HORIZONTAL = {1: "left", 2: "centre", 3: "right", 6: "centre"}
VERTICAL = {0: "top", 1: "middle", 2: "bottom"}


def alignment(book, sheet, row, col):
    try:
        xf = book.xf_list[sheet.cell_xf_index(row, col)]
    except IndexError:  # a position past its row's cells: the default format's
        return "left", "bottom"
    across = HORIZONTAL.get(xf.alignment.hor_align)
    if across is None:  # general: numbers to the right, everything else to the left
        across = "right" if sheet.cell_type(row, col) == xlrd.XL_CELL_NUMBER else "left"
    return across, VERTICAL.get(xf.alignment.vert_align, "bottom")


def read_back(folder, pixels, box):
    """The letters tesseract reads in the box of the picture, on one line."""
    crop = Image.fromarray(pixels[box[1]:box[3], box[0]:box[2]]).convert("L").point(lambda v: 0 if v < 110 else 255)
    framed = Image.new("L", (crop.width + 40, crop.height + 40), 255)
    framed.paste(crop, (20, 20))
    path = os.path.join(folder, "cell.png")
    framed.save(path)
    read = subprocess.run(["tesseract", path, "-", "--psm", "7"], check=True, capture_output=True, text=True,
                          timeout=120, env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    return "".join(read.stdout.split())


def printed_words(pdf):
    """Each page's words as pdftotext places them, in 96-dpi pixels: [(text, x, y)]."""
    shown = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True,
                           timeout=300).stdout
    word = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')
    return [[(m.group(5), (float(m.group(1)) + float(m.group(3))) * 48 / 72,
              (float(m.group(2)) + float(m.group(4))) * 48 / 72) for m in word.finditer(page)]
            for page in shown.split("<page ")[1:]]


def compare_text(name, folder, large, large_grid, words, their_box, cells):
    """LibreOffice's words inside the cell against what tesseract reads in ours."""
    printed = "".join(text for text, x, y in words
                      if their_box[0] <= x < their_box[2] and their_box[1] <= y < their_box[3])
    if not printed:
        return []
    read = read_back(folder, large, large_grid.box(*cells[1:]))
    return [] if read == printed else ["%s: %r read, LibreOffice prints %r" % (name, read, printed)]


def compare_cell(name, book, sheet, ours, our_grid, theirs, their_grid, cells):
    findings = []
    _, row1, col1, row2, col2 = cells
    our_box, their_box = our_grid.box(row1, col1, row2, col2), their_grid.box(row1, col1, row2, col2)

    def inside(pixels, box):
        # Clear of the lines on the edges, double ones too.
        return pixels[box[1] + 3:box[3] - 2, box[0] + 3:box[2] - 2]

    our_area, their_area = inside(ours, our_box), inside(theirs, their_box)
    our_fill, their_fill = fill_of(our_area), fill_of(their_area)
    if not near(our_fill, their_fill, 40):
        findings.append("%s: fill %s, LibreOffice's %s" % (name, our_fill, their_fill))
    (our_ink, our_colour), (their_ink, their_colour) = ink_of(our_area, our_fill), ink_of(their_area, their_fill)
    if (our_ink is None) != (their_ink is None):
        findings.append("%s: ink %s, LibreOffice's %s" % (name, our_ink, their_ink))
    elif our_ink is not None:
        if not near(our_colour, their_colour, 80):
            findings.append("%s: ink colour %s, LibreOffice's %s" % (name, our_colour, their_colour))
        across, down = alignment(book, sheet, row1, col1)
        size = (their_area.shape[1], their_area.shape[0])
        for kind, tolerance in ((across, 2 + (their_ink[2] - their_ink[0]) / 100), (down, 2)):
            placed = placement(kind, our_ink, (0, 0, our_area.shape[1], our_area.shape[0]))
            wanted = placement(kind, their_ink, (0, 0) + size)
            if abs(placed - wanted) > tolerance:
                findings.append("%s: ink %s at %.1f, LibreOffice's at %.1f" % (name, kind, placed, wanted))
    for side, vertical, index in (("left", True, 0), ("top", False, 1), ("right", True, 2), ("bottom", False, 3)):
        our_span = (our_box[1], our_box[3]) if vertical else (our_box[0], our_box[2])
        their_span = (their_box[1], their_box[3]) if vertical else (their_box[0], their_box[2])
        our_line = line_on(ours, our_box[index], our_span, vertical, our_fill)
        their_line = line_on(theirs, their_box[index], their_span, vertical, their_fill)
        same = (our_line[0] == 0) == (their_line[0] == 0)
        if same and our_line[0] > 0:
            same = abs(our_line[0] - their_line[0]) <= 1 and near(our_line[1], their_line[1], 80)
        if not same:
            findings.append("%s: %s line %s, LibreOffice's %s" % (name, side, our_line, their_line))
    return findings


def pictures(tool, folder, saved, stem):
    """Our and LibreOffice's pages of the book, and ours three times the size for tesseract,
    as RGB arrays in page order."""
    subprocess.run(["pdftoppm", "-r", "96", "-png", os.path.join(folder, "pdf", stem + ".pdf"),
                    os.path.join(folder, stem + "-theirs")], check=True, timeout=300)
    for dpi, kind in (("96", "ours"), ("288", "large")):
        subprocess.run([tool, "render", "--dpi", dpi, saved, os.path.join(folder, stem + "-" + kind)], check=True,
                       capture_output=True, timeout=300)

    def pages(prefix):
        names = sorted((n for n in os.listdir(folder) if n.startswith(prefix + "-") and n.endswith(".png")),
                       key=lambda n: int(n[len(prefix) + 1:-4]))
        return [numpy.array(Image.open(os.path.join(folder, n)).convert("RGB")) for n in names]

    return pages(stem + "-ours"), pages(stem + "-theirs"), pages(stem + "-large")


def geometry_of(folder, saved):
    """The book as xlrd reads its sizes, fills and alignment: an XLSX book converted by
    LibreOffice to the binary form first (xlrd reads no formatting of XLSX)."""
    if not saved.lower().endswith(".xlsx"):
        return xlrd.open_workbook(saved, formatting_info=True)
    converted, = convert(folder, [saved], "xls", os.path.join(folder, "geometry"), timeout=300)
    return xlrd.open_workbook(converted, formatting_info=True)


def judge_book(tool, folder, saved, names):
    stem = os.path.splitext(os.path.basename(saved))[0]
    book = geometry_of(folder, saved)
    visible = [sheet for sheet in book.sheets() if sheet.visibility == 0]
    ours, theirs, large = pictures(tool, folder, saved, stem)
    words = printed_words(os.path.join(folder, "pdf", stem + ".pdf"))
    if len(ours) != len(visible) or len(theirs) != len(visible) or len(words) != len(visible):
        return ["%s: %d pages of ours, %d of LibreOffice's, %d visible sheets" %
                (stem, len(ours), len(theirs), len(visible))]
    findings = []
    for name in names:
        cells = named_range(name)
        sheet = visible[cells[0]]
        page = cells[0]
        grids = [Grid(sheet, pages[page]) for pages in (ours, theirs, large)]
        found = compare_cell(name, book, sheet, ours[page], grids[0], theirs[page], grids[1], cells)
        found += compare_text(name, folder, large[page], grids[2], words[page], grids[1].box(*cells[1:]), cells)
        findings += ["%s %s" % (stem, each) for each in found]
    return findings


def main():
    tool, folder, rows = sys.argv[1], sys.argv[2], [arg.partition("=") for arg in sys.argv[3:]]
    books = [saved for saved, _, _ in rows]
    convert(folder, books, "pdf", os.path.join(folder, "pdf"), timeout=600)
    findings = []
    for saved, _, names in rows:
        try:
            findings += judge_book(tool, folder, saved, names.split())
        except (LookupError, OSError, xlrd.XLRDError) as error:
            print("%s: %s" % (saved, error))
            return 2
    for found in findings:
        print(found)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
