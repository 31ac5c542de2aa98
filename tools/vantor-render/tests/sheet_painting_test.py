#!/usr/bin/env python3
"""vantor-render's `render` of a workbook page, as the painter's sheet branch paints it from the
records the sheet frame writes (no headers: the first cell at the picture's corner), against
LibreOffice's reading of the same book (make_sheets.py): its row heights and column widths as
openpyxl reads them from LibreOffice's .xlsx (gridlines at (twips x 96 + 720) / 1440 within 1
pixel; a 300-twip row 20 pixels; a width in characters counts the "0" of the book's font, as
fontTools measures it in the face fontconfig picks for that name), its fills (pdftoppm at 96 dpi: the same colours in the same order,
the same height) and its texts' horizontal placement (words found by `pdftotext -bbox`
scaled to 96 dpi, the ink of each on both pages measured inside its own cell: within 2
pixels plus 1 a 100 of the text's width) and the bottom-aligned texts' height (their lowest ink,
descenders whole, measured from the fill row's top edge: within 2 pixels), and every cell's text
read back by tesseract from a 288-dpi render against LibreOffice's CSV of the values as shown
(letters compared, tesseract's spaces aside; a wrapped text in a row too short for it only
begins the value; numbers too wide show hashes instead); and vantor-render's `text` of the
book, one page, its words those of LibreOffice's CSV in their order (difflib at 0.98).
Rendered with `--dpi 96`: at `--zoom 100` the engine draws page streams at 200 dpi.
Usage: sheet_painting_test.py VANTOR_RENDER MAKE_SHEETS"""
import csv
import difflib
import os
import re
import subprocess
import sys
import tempfile
import unittest

import openpyxl
from fontTools.ttLib import TTFont
from PIL import Image

TOOL = None
MAKER = None
GRID = (198, 195, 198)  # 198 grey as the 16-bit frame keeps it
FILLS = [(255, 0, 0), (0, 0, 255), (255, 255, 0), (0, 128, 0)]  # red, blue, yellow, green


def near(a, b, tolerance=40):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def dark(pixel):
    return max(pixel) < 110


def digit_twips(name, points):
    """The advance of "0" in twips, in the face fontconfig gives for the font's name."""
    path = subprocess.run(["fc-match", "-f", "%{file}", name], check=True, capture_output=True,
                          text=True).stdout
    face = TTFont(path)
    advance = face["hmtx"][face.getBestCmap()[ord("0")]][0]
    return advance * points * 20 / face["head"].unitsPerEm


def runs(pixels, test):
    """[first, last] spans of consecutive indexes whose pixel passes the test."""
    spans, start = [], None
    for i, p in enumerate(pixels + [None]):
        if p is not None and test(p):
            start = i if start is None else start
        elif start is not None:
            spans.append([start, i - 1])
            start = None
    return spans


class SheetPaintingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-sheets-")
        folder = cls.folder.name
        subprocess.run([sys.executable, MAKER, folder], check=True)
        book = cls.book = os.path.join(folder, "sheets.xls")
        profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
        for kind in ("xlsx", "pdf"):
            subprocess.run(["soffice", profile, "--headless", "--convert-to", kind, "--outdir", folder, book],
                           check=True, capture_output=True, timeout=600)
        # The cells' text as LibreOffice shows it (formatted values), one row a line.
        subprocess.run(["soffice", profile, "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false", "--outdir",
                        folder, book], check=True, capture_output=True, timeout=600)
        with open(os.path.join(folder, "sheets.csv"), newline="", encoding="utf-8") as shown_csv:
            cls.shown = list(csv.reader(shown_csv))
        # Three times the size for the reading back of the texts by tesseract.
        cls.large = os.path.join(folder, "large.png")
        large = subprocess.run([TOOL, "render", book, "--page", "1", "--dpi", "288", "--output", cls.large],
                               capture_output=True, text=True, timeout=300)
        assert large.returncode == 0, large.stderr
        subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", os.path.join(folder, "sheets.pdf"),
                        os.path.join(folder, "theirs")], check=True, timeout=300)
        words = subprocess.run(["pdftotext", "-bbox", os.path.join(folder, "sheets.pdf"), "-"], check=True,
                               capture_output=True, text=True, timeout=300).stdout
        cls.words = {m.group(5): [float(m.group(i)) * 96 / 72 for i in range(1, 5)] for m in re.finditer(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', words)}
        ours = os.path.join(folder, "ours.png")
        shown = subprocess.run([TOOL, "render", book, "--page", "1", "--dpi", "96", "--output", ours],
                               capture_output=True, text=True, timeout=300)
        assert shown.returncode == 0, shown.stderr
        cls.ours = Image.open(ours).convert("RGB")
        cls.theirs = Image.open(os.path.join(folder, "theirs.png")).convert("RGB")
        sheet = openpyxl.load_workbook(os.path.join(folder, "sheets.xlsx")).active
        cls.heights = [sheet.row_dimensions[r + 1].height for r in range(11)]
        cls.hidden = [sheet.row_dimensions[r + 1].hidden for r in range(11)]
        cls.widths = [sheet.column_dimensions[openpyxl.utils.get_column_letter(c + 1)].width for c in range(8)]
        font = sheet.parent._fonts[0]
        cls.digit = digit_twips(font.name, font.sz)
        cls.merged = [(m.min_row - 1, m.min_col - 1, m.max_row - 1, m.max_col - 1) for m in sheet.merged_cells.ranges]
        cls.all_hidden = [sheet.row_dimensions[r + 1].hidden for r in range(len(cls.shown))]
        cls.wraps = {(cell.row - 1, cell.column - 1) for line in sheet.iter_rows() for cell in line
                     if cell.alignment is not None and cell.alignment.wrap_text}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def column(self, image, x, top, bottom):
        return [image.getpixel((x, y)) for y in range(top, bottom)]

    def row(self, image, y, left, right):
        return [image.getpixel((x, y)) for x in range(left, right)]

    def our_edges(self, image=None):
        """The gridlines: the last pixel of each row, of each column, after the edge before
        the first (-1: the first cell starts at the picture's corner)."""
        image = image or self.ours
        w, h = image.size
        down = self.column(image, w - 3, 0, h)
        across = self.row(image, h - 3, 0, w)
        rows = [-1] + [y for y in range(h) if near(down[y], GRID, 4)]
        cols = [-1] + [x for x in range(w) if near(across[x], GRID, 4)]
        return rows, cols

    def test_gridlines_lie_on_the_row_edges_libreoffice_reads(self):
        rows, _ = self.our_edges()
        twips = [round(h * 20) for h, hidden in zip(self.heights, self.hidden) if not hidden]
        self.assertIn(300, twips)
        sizes = [b - a for a, b in zip(rows, rows[1:])]
        expected = [(t * 96 + 720) // 1440 for t in twips]
        self.assertGreaterEqual(len(sizes), len(expected))
        for n, (size, want) in enumerate(zip(sizes, expected)):
            self.assertLessEqual(abs(size - want), 1, "shown row %d: %d pixels, LibreOffice's height gives %d" %
                                 (n + 1, size, want))
        self.assertEqual(sizes[0], 20)  # a 300-twip row is 20 pixels

    def test_gridlines_lie_on_the_column_edges_libreoffice_reads(self):
        _, cols = self.our_edges()
        self.assertGreater(self.digit, 100)  # a 10-point "0" is some 7 pixels, never 9
        edge, expected = cols[0], []
        for width in self.widths:
            edge += (round(width * self.digit) * 96 + 720) // 1440
            expected.append(edge)
        self.assertGreaterEqual(len(cols) - 1, len(expected))
        for n, (ours, want) in enumerate(zip(cols[1:], expected)):
            self.assertLessEqual(abs(ours - want), 1, "right edge of column %d at %d, LibreOffice's width gives %d" %
                                 (n + 1, ours, want))

    def fills(self, image):
        """The fill row's colours left to right (indexes into FILLS) and its height in pixels."""
        w, h = image.size
        for y in range(h):
            line = self.row(image, y, 0, w)
            kinds = [next((i for i, f in enumerate(FILLS) if near(p, f)), -1) for p in line]
            found = []
            for x, kind in enumerate(kinds):
                if kind >= 0 and (x == 0 or kinds[x - 1] != kind):
                    found.append([[x, x], kind])
                elif kind >= 0:
                    found[-1][0][1] = x
            found = [f for f in found if f[0][1] - f[0][0] >= 8]
            if len(found) >= len(FILLS):
                middle = (found[0][0][0] + found[0][0][1]) // 2
                down = self.column(image, middle, y, h)
                height = next((k for k, p in enumerate(down) if not near(p, FILLS[found[0][1]])), len(down))
                return [index for _, index in found], height, y
        return [], 0, None

    def test_fills_are_those_libreoffice_shows(self):
        ours, our_height, _ = self.fills(self.ours)
        theirs, their_height, _ = self.fills(self.theirs)
        self.assertEqual(ours, theirs)
        self.assertEqual(ours, [0, 1, 2, 3])
        self.assertLessEqual(abs(our_height - their_height), 1)

    def their_columns(self):
        """Column edges of LibreOffice's page: the bordered row's vertical lines (dark in most
        of its pixel rows, whatever their dashes), each line's middle."""
        w, h = self.theirs.size
        below = int(self.words["merged"][3]) + 6
        for y in range(below, h - 16):
            band = [self.row(self.theirs, y + k, 0, w) for k in range(12)]
            counts = [sum(dark(line[x]) for line in band) for x in range(w)]
            marked = [x for x in range(w) if counts[x] >= 5]
            clusters = []
            for x in marked:
                if clusters and x - clusters[-1][-1] <= 4:
                    clusters[-1].append(x)
                else:
                    clusters.append([x])
            # A band wholly inside the row: every line is a thin vertical one.
            if len(clusters) >= 9 and max(len(c) for c in clusters) <= 6:
                return [(c[0] + c[-1]) / 2 for c in clusters]
        self.fail("no bordered row on LibreOffice's page below y %d" % below)

    @staticmethod
    def ink(image, top, bottom, left, right):
        """First and last dark column of ink in the band."""
        xs = [x for x in range(int(left), int(right)) for y in range(int(top), int(bottom))
              if dark(image.getpixel((x, y)))]
        return (min(xs), max(xs)) if xs else None

    def our_ink(self, top, bottom, left, right):
        return self.ink(self.ours, top, bottom, left, right)

    def their_ink(self, word):
        """LibreOffice's ink of a word, found inside its box."""
        x0, y0, x1, y1 = self.words[word]
        return self.ink(self.theirs, y0, y1, x0 - 2, x1 + 3)

    def test_texts_sit_where_libreoffice_places_them(self):
        rows, cols = self.our_edges()
        theirs = self.their_columns()
        # Cells of the corpus, by shown row: (word, row, first column, last column, alignment);
        # the overflowing text is measured by its first word, which starts in its cell.
        cases = [("left", 0, 0, 0, "left"), ("mid", 0, 1, 1, "centre"), ("right", 0, 2, 2, "right"),
                 ("overflowing", 1, 0, 0, "left"), ("42", 2, 3, 3, "right"), ("merged", 5, 1, 2, "centre")]
        for word, row, first, last, alignment in cases:
            with self.subTest(word):
                x0, x1 = self.their_ink(word)
                width = x1 - x0
                their_left, their_right = theirs[first], theirs[last + 1]
                our_left, our_right = cols[first], cols[last + 1]
                top = rows[row] + 1
                bottom = rows[row + 1] if alignment != "centre" or word != "merged" else rows[row + 2]
                reach = our_left + 2 + int(width) + 1 if word == "overflowing" else our_right
                ink = self.our_ink(top, bottom, our_left + 1, reach)
                self.assertIsNotNone(ink)
                tolerance = 2 + width / 100
                if alignment == "left":
                    placed, wanted = ink[0] - our_left, x0 - their_left
                elif alignment == "right":
                    placed, wanted = our_right - ink[1], their_right - x1
                else:
                    placed = (ink[0] + ink[1]) / 2 - (our_left + our_right) / 2
                    wanted = (x0 + x1) / 2 - (their_left + their_right) / 2
                self.assertLessEqual(abs(placed - wanted), tolerance, "%s: %.1f against LibreOffice's %.1f" %
                                     (word, placed, wanted))

    @staticmethod
    def ink_rows(image, top, bottom, left, right):
        """First and last dark row of ink in the band."""
        ys = [y for y in range(int(top), int(bottom)) for x in range(int(left), int(right))
              if dark(image.getpixel((x, y)))]
        return (min(ys), max(ys)) if ys else None

    def test_bottom_aligned_texts_sit_as_high_as_libreoffice_places_them(self):
        # The fill row's top edge is the one row edge both pages show; the texts of the rows
        # above it are measured from there: their ink's lowest row, descenders whole.
        rows, cols = self.our_edges()
        _, _, our_fill_top = self.fills(self.ours)
        _, _, their_fill_top = self.fills(self.theirs)
        self.assertIsNotNone(our_fill_top)
        self.assertIsNotNone(their_fill_top)
        # (word, shown row, first column, last column the ink may reach)
        for word, row, first, last in [("overflowing", 1, 0, 3), ("42", 2, 3, 3)]:
            with self.subTest(word):
                x0, y0, x1, y1 = self.words[word]
                theirs = self.ink_rows(self.theirs, y0 - 3, y1 + 4, x0, x1 + 1)
                ours = self.ink_rows(self.ours, rows[row] + 1, rows[row + 1] + 1, cols[first] + 1, cols[last + 1])
                self.assertIsNotNone(theirs)
                self.assertIsNotNone(ours)
                self.assertLess(ours[1], rows[row + 1], "%s: ink on the gridline" % word)
                placed, wanted = our_fill_top - ours[1], their_fill_top - theirs[1]
                self.assertLessEqual(abs(placed - wanted), 2, "%s: lowest ink %d pixels above the fills, "
                                     "LibreOffice's %d" % (word, placed, wanted))

    def read_back(self, image, box, lines):
        """The words tesseract reads in the box of the image, one line or a block."""
        # Ink black on white, whatever the fill: tesseract reads nothing on the yellow.
        crop = image.crop(box).convert("L").point(lambda v: 0 if v < 110 else 255)
        framed = Image.new("L", (crop.width + 40, crop.height + 40), 255)
        framed.paste(crop, (20, 20))
        path = os.path.join(self.folder.name, "cell.png")
        framed.save(path)
        read = subprocess.run(["tesseract", path, "-", "--psm", "7" if lines == 1 else "6"], check=True,
                              capture_output=True, text=True, timeout=120, env=dict(os.environ, OMP_THREAD_LIMIT="1"))
        return " ".join(read.stdout.split())

    def cell_box(self, rows, cols, row, col, shown_row):
        """The pixels a cell's text may show in: its merged range, or its row from its column to
        the next cell holding text (where an overflowing text stops)."""
        for top, left, bottom, right in self.merged:
            if (top, left) == (row, col):
                shown_bottom = shown_row + sum(not h for h in self.all_hidden[row:bottom + 1])
                return cols[left] + 1, rows[shown_row] + 1, cols[right + 1], rows[shown_bottom]
        values = self.shown[row]
        after = next((c for c in range(col + 1, len(values)) if values[c]), len(cols) - 1)
        return cols[col] + 1, rows[shown_row] + 1, cols[min(after, len(cols) - 1)], rows[shown_row + 1]

    def test_every_cell_shows_the_text_libreoffice_shows(self):
        image = Image.open(self.large).convert("RGB")
        rows, cols = self.our_edges(image)
        shown_row = 0
        checked = 0
        for row, values in enumerate(self.shown):
            if self.all_hidden[row]:
                continue
            for col, text in enumerate(values):
                if not text:
                    continue
                with self.subTest(row=row, col=col, text=text):
                    box = self.cell_box(rows, cols, row, col, shown_row)
                    wrapped = (row, col) in self.wraps
                    read = self.read_back(image, box, 2 if wrapped else 1)
                    if re.fullmatch(r"[\d.,]+", text) and not any(c.isdigit() for c in read):
                        continue  # too wide: hashes, as test_numbers_too_wide_show_hashes_centred checks
                    # Spaces as tesseract hears them differ: the letters are compared.
                    letters, wanted = read.replace(" ", ""), text.replace(" ", "")
                    if wrapped and box[3] - box[1] < 3 * 48:
                        # Its row shows the first line alone: a beginning of the text.
                        self.assertTrue(letters and wanted.startswith(letters), "%r of %r" % (read, text))
                    else:
                        self.assertEqual(letters, wanted, "%r read, %r shown" % (read, text))
                    checked += 1
            shown_row += 1
        self.assertGreaterEqual(checked, 8)

    def test_the_text_is_the_cells_libreoffice_shows(self):
        read = subprocess.run([TOOL, "text", self.book], capture_output=True, text=True, timeout=300)
        self.assertEqual(read.returncode, 0, read.stderr)
        pages = read.stdout.split("\f")
        self.assertEqual(len(pages), 1, "one sheet, one page")
        shown = " ".join(value for values in self.shown for value in values if value).split()
        ratio = difflib.SequenceMatcher(None, pages[0].split(), shown).ratio()
        self.assertGreaterEqual(ratio, 0.98, "%r against LibreOffice's %r" % (pages[0], shown))

    def test_numbers_too_wide_show_hashes_centred(self):
        # LibreOffice shows hashes there too, though fewer and at the cell's right; the sheet
        # view fills the cell with them, centred.
        self.assertIn("###", self.words)
        rows, cols = self.our_edges()
        ink = self.our_ink(rows[2] + 1, rows[3], cols[1] + 1, cols[2])
        self.assertIsNotNone(ink)
        self.assertLessEqual(abs((ink[0] - cols[1]) - (cols[2] - ink[1])), 3)
        self.assertGreater(ink[1] - ink[0], (cols[2] - cols[1]) * 2 // 3)


if __name__ == "__main__":
    TOOL, MAKER = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
