#!/usr/bin/env python3
"""vantor-render on seeded web pages of the elements a page holds besides its text: tables
(borders, spacing, padding, pixel and percent widths, column and row spans, colours, CSS
borders), nested ordered and bulleted lists, bordered divisions, PNG, JPEG and
GIF pictures at their own size and at sizes given, VML shapes and form controls, against
LibreOffice Writer's reading of each page (`--infilter="HTML (StarWriter)" --convert-to
pdf`). The text (`text`, `pdftotext -layout`: a table's row on one line, as ours reads it)
at least 0.98 alike (difflib), whitespace runs made one blank; LibreOffice draws a bullet
the engine's reading leaves out, as it does for every list. Each picture's box (`render
--zoom 208`, `pdftoppm -r 150`), found by its own colour, as wide and high as LibreOffice's
within 2 of its pixels. Usage: html_elements_test.py VANTOR_RENDER"""
import os
import random
import re
import subprocess
import sys
import tempfile
import unittest

import numpy
from PIL import Image

from likeness import likeness

TOOL = None
SEEDS = (1, 2, 3, 4, 5, 6)
WORDS = "report budget figure quarter market growth value policy review summary plan result".split()
# No positioned division: LibreOffice piles those past its printed page's end at its foot,
# over one another, one's text lost, where the web page shows each at its place.
KINDS = ("table", "spanned", "list", "division", "picture", "picture", "shape", "form", "paragraph")
# Picture files of each kind; every picture of a page is a file of its own colour.
FORMATS = (("png", "PNG"), ("jpg", "JPEG"), ("gif", "GIF"))
PEER_DPI = 150
# A picture's colour in either rendering: JPEG and scaling move a channel a few steps.
TOLERANCE = 24


def colour_of(index):
    """Far from black, white, grey, the shapes' red and each other."""
    return (40 + (index * 67) % 160, 60 + (index * 113) % 150, 200 - (index * 41) % 120)


class SeededPage:
    """A page of the seed's blocks and the pictures it shows, each as (file, colour, size)."""

    def __init__(self, seed, folder):
        self.rng = random.Random(seed)
        self.seed = seed
        self.folder = folder
        self.pictures = []
        blocks = [getattr(self, kind)() for kind in (self.rng.choice(KINDS) for _ in range(16))]
        self.html = ('<html xmlns:v="urn:schemas-microsoft-com:vml"><head><title>Seeded %d</title></head><body>\n%s\n'
                     "</body></html>\n" % (seed, "\n".join(blocks)))

    def words(self, low, high):
        return " ".join(self.rng.choice(WORDS) for _ in range(self.rng.randint(low, high)))

    def table(self):
        # Cells of a word or two, so that a row is one line of LibreOffice's PDF as well.
        rows, columns = self.rng.randint(2, 4), self.rng.randint(2, 4)
        attributes = self.rng.choice(('border=1', 'border="2" cellspacing="4" cellpadding="3"', 'width="80%" border=1',
                                      'width="500" style="border: 1px solid #336699"', 'bgcolor="#eeeeee" border'))
        out = ["<table %s>" % attributes]
        for _ in range(rows):
            out.append("<tr>")
            column = 0
            while column < columns:
                span = self.rng.choice((1, 1, 1, 2)) if column + 1 < columns else 1
                out.append("<td%s>%s</td>" % (' colspan="2"' if span == 2 else "", self.words(1, 2)))
                column += span
            out.append("</tr>")
        return "".join(out) + "</table>"

    def spanned(self):
        # The row-spanned cell at its top: LibreOffice, as HTML, centres a cell's text.
        return ('<table border=1 width="%d"><tr><td rowspan="2" valign="top">%s</td><td>%s</td></tr><tr><td>%s</td>'
                '</tr><tr><td style="border: 2px solid red">%s</td><td bgcolor="#ccddee">%s</td></tr></table>' %
                (self.rng.choice((300, 400, 600)), *(self.words(1, 2) for _ in range(5))))

    def list(self):
        outer, inner = self.rng.choice(("ol", "ul", "ol type=a")), self.rng.choice(("ol", "ul"))
        items = "".join("<li>%s</li>" % self.words(2, 6) for _ in range(3))
        nested = "".join("<li>%s</li>" % self.words(1, 4) for _ in range(2))
        return "<%s>%s<li>%s<%s>%s</%s></li></%s>" % (outer, items, self.words(1, 3), inner, nested, inner,
                                                     outer.split()[0])

    def division(self):
        return '<div style="border: 1px solid black; padding: 4px">%s</div>' % self.words(5, 15)

    def picture(self):
        extension, kind = self.rng.choice(FORMATS)
        size = (self.rng.randint(20, 90), self.rng.randint(12, 70))
        colour = colour_of(len(self.pictures))
        name = "seed%d-picture%d.%s" % (self.seed, len(self.pictures), extension)
        Image.new("RGB", size, colour).save(os.path.join(self.folder, name), kind)
        given = self.rng.choice(("", ' width="120" height="50"', ' width="40"', ' height="30"'))
        width = int(re.search(r'width="(\d+)"', given).group(1)) if "width" in given else None
        height = int(re.search(r'height="(\d+)"', given).group(1)) if "height" in given else None
        if width is None and height is None:
            width, height = size
        elif height is None:
            height = round(size[1] * width / size[0])
        elif width is None:
            width = round(size[0] * height / size[1])
        self.pictures.append((colour, (width, height), ("width" in given) != ("height" in given)))
        return '<p>%s <img src="%s"%s> %s</p>' % (self.words(2, 5), name, given, self.words(2, 5))

    def shape(self):
        return '<p>%s <v:rect style="width:80px;height:30px" fillcolor="red"></v:rect> %s</p>' % (
            self.words(2, 5), self.words(2, 5))

    def form(self):
        # LibreOffice's PDF shows no control's value; the engine's reading reads none.
        return '<form><p>%s <input type="text"> <input type="checkbox" checked> %s</p></form>' % (
            self.words(1, 3), self.words(1, 3))

    def paragraph(self):
        return "<p>%s</p>" % self.words(10, 30)


class FloatingPage:
    """Pictures floated left and right, by `align` and by the style's `float`, each at the
    start of a paragraph long enough to wrap beside it and below it."""

    FLOATS = (('align="right"', True), ('style="float: left"', False), ('align="left"', False),
              ('style="float:right"', True))
    # Saturated: no grey of the text's edges comes near any of them.
    COLOURS = ((220, 60, 60), (60, 170, 60), (60, 60, 220), (220, 160, 40))

    def __init__(self, folder):
        rng = random.Random(7)
        self.pictures = []
        self.sides = []
        blocks = []
        for index, (how, right) in enumerate(self.FLOATS):
            size = (60 + 20 * index, 40 + 10 * index)
            colour = self.COLOURS[index]
            name = "floating%d.png" % index
            Image.new("RGB", size, colour).save(os.path.join(folder, name), "PNG")
            self.pictures.append((colour, size, False))
            self.sides.append(right)
            text = " ".join(rng.choice(WORDS) for _ in range(90))
            blocks.append('<p><img src="%s" width="%d" height="%d" %s>%s</p>' % (name, size[0], size[1], how, text))
        self.html = "<html><head><title>Floating</title></head><body>\n%s\n</body></html>\n" % "\n".join(blocks)


class FloatingDivisionsPage:
    """Bordered, filled divisions floated right and left, each before a paragraph long enough to
    wrap beside it and below it."""

    FLOATS = (True, False)
    COLOURS = ((220, 60, 60), (60, 60, 220))

    def __init__(self):
        rng = random.Random(11)
        self.pictures = []
        self.sides = list(self.FLOATS)
        blocks = []
        for index, right in enumerate(self.FLOATS):
            colour = self.COLOURS[index]
            self.pictures.append((colour, None, False))
            text = " ".join(rng.choice(WORDS) for _ in range(90))
            blocks.append('<div style="float:%s;width:%dpx;height:%dpx;border:1px solid #%02x%02x%02x;'
                          'background-color:#%02x%02x%02x"></div><p>%s</p>' %
                          ("right" if right else "left", 120 + 40 * index, 60 + 20 * index, *colour, *colour, text))
        self.html = "<html><head><title>Floating</title></head><body>\n%s\n</body></html>\n" % "\n".join(blocks)


class FloatingTablesPage:
    """Filled tables aligned right and left, each before a paragraph long enough to wrap
    beside it and below it (LibreOffice floats a table by its `align`, not by a CSS float)."""

    FLOATS = (True, False)
    COLOURS = ((220, 60, 60), (60, 60, 220))

    def __init__(self):
        rng = random.Random(13)
        self.pictures = []
        self.sides = list(self.FLOATS)
        blocks = []
        for index, right in enumerate(self.FLOATS):
            colour = self.COLOURS[index]
            self.pictures.append((colour, None, False))
            text = " ".join(rng.choice(WORDS) for _ in range(90))
            blocks.append('<table align="%s" width="%d" border="0" cellspacing="0" cellpadding="0"><tr>'
                          '<td height="%d" bgcolor="#%02x%02x%02x"></td></tr></table><p>%s</p>' %
                          ("right" if right else "left", 140 + 40 * index, 50 + 20 * index, *colour, text))
        self.html = "<html><head><title>Floating</title></head><body>\n%s\n</body></html>\n" % "\n".join(blocks)


class BorderedPage:
    """Pictures bordered by the style, each border and picture of a colour of its own: the
    border's box and the picture's within it."""

    BORDERS = (((230, 40, 40), (60, 170, 60), 4, 120, 60), ((40, 40, 230), (220, 160, 40), 2, 70, 50))

    def __init__(self, folder):
        blocks = []
        for index, (border, picture, width, wide, high) in enumerate(self.BORDERS):
            name = "bordered%d.png" % index
            Image.new("RGB", (wide, high), picture).save(os.path.join(folder, name), "PNG")
            blocks.append('<p>word <img src="%s" width="%d" height="%d" style="border: %dpx solid #%02x%02x%02x"> '
                          'word</p>' % (name, wide, high, width, *border))
        self.html = "<html><head><title>Bordered</title></head><body>\n%s\n</body></html>\n" % "\n".join(blocks)


def normalised(text):
    return re.sub(r"\s+", " ", text.replace("\f", " ")).strip()


def longest_run(indexes):
    """The length of the longest run of consecutive indexes."""
    best = run = 0
    for i, index in enumerate(indexes):
        run = run + 1 if i > 0 and index == indexes[i - 1] + 1 else 1
        best = max(best, run)
    return best


def channels(image):
    """The image's red, green and blue planes, each a contiguous array of bytes."""
    return numpy.ascontiguousarray(numpy.moveaxis(numpy.asarray(image.convert("RGB")), 2, 0))


def colour_mask(planes, colour):
    """Where every channel is within TOLERANCE of the colour's, compared byte plane by plane
    (whole-image arithmetic in wider integers spent most of these judges' time)."""
    mask = numpy.ones(planes.shape[1:], dtype=bool)
    for plane, value in zip(planes, colour):
        mask &= plane >= max(0, value - TOLERANCE)
        mask &= plane <= min(255, value + TOLERANCE)
    return mask


def holding_a_few(mask, axis):
    """The indexes of the rows (axis 1) or columns (axis 0) holding at least 3 of the mask's pixels."""
    return numpy.nonzero(numpy.count_nonzero(mask, axis=axis) >= 3)[0]


def extent(box):
    """Width and height of a (left, top, right, bottom) box of pixels."""
    return box[2] - box[0] + 1, box[3] - box[1] + 1


def placements(path, colours):
    """For each colour's block: its bounding box (left, top, right, bottom), how much of the
    box is its colour (text run under it shows through), and the dark pixels beside it on
    each side, within its rows (text wrapped beside it)."""
    with Image.open(path) as image:
        planes = channels(image)
    dark = planes.max(axis=0) < 100
    found = []
    for colour in colours:
        mask = colour_mask(planes, colour)
        rows = holding_a_few(mask, 1)
        columns = holding_a_few(mask, 0)
        if len(rows) == 0:
            found.append(None)
            continue
        left, top, right, bottom = columns[0], rows[0], columns[-1], rows[-1]
        filled = mask[top:bottom + 1, left:right + 1].mean()
        band = dark[top:bottom + 1]
        found.append(((left, top, right, bottom), filled, int(band[:, :left].sum()), int(band[:, right + 1:].sum())))
    return found


def boxes(path, colours):
    """The width and height, in the picture's pixels, of each colour's block: the longest
    runs of rows and of columns holding a few of its pixels (a stray one elsewhere, where
    anti-aliasing mixes a like colour, stretches no box)."""
    Image.MAX_IMAGE_PIXELS = None
    with Image.open(path) as image:
        planes = channels(image)
    found = []
    for colour in colours:
        mask = colour_mask(planes, colour)
        rows = holding_a_few(mask, 1).tolist()
        columns = holding_a_few(mask, 0).tolist()
        found.append((longest_run(columns), longest_run(rows)) if rows and columns else None)
    return found


class HtmlElementsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-html-elements-")
        cls.pages = []
        folder = cls.folder.name
        for seed in SEEDS:
            page = SeededPage(seed, folder)
            path = os.path.join(folder, "seed%d.html" % seed)
            with open(path, "w", encoding="utf-8") as out:
                out.write(page.html)
            cls.pages.append((path, page))
        cls.floating = FloatingPage(folder)
        with open(os.path.join(folder, "floating.html"), "w", encoding="utf-8") as out:
            out.write(cls.floating.html)
        cls.floating_divisions = FloatingDivisionsPage()
        with open(os.path.join(folder, "floating-divisions.html"), "w", encoding="utf-8") as out:
            out.write(cls.floating_divisions.html)
        cls.floating_tables = FloatingTablesPage()
        with open(os.path.join(folder, "floating-tables.html"), "w", encoding="utf-8") as out:
            out.write(cls.floating_tables.html)
        with open(os.path.join(folder, "bordered.html"), "w", encoding="utf-8") as out:
            out.write(BorderedPage(folder).html)
        profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
        subprocess.run(["soffice", profile, "--headless", "--infilter=HTML (StarWriter)", "--convert-to", "pdf",
                        "--outdir", folder, *(path for path, _ in cls.pages),
                        os.path.join(folder, "floating.html"), os.path.join(folder, "floating-divisions.html"),
                        os.path.join(folder, "floating-tables.html"),
                        os.path.join(folder, "bordered.html")], capture_output=True, check=True,
                       timeout=600)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def run_tool(self, *arguments):
        done = subprocess.run([TOOL, *arguments], capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def test_text_is_libreoffices(self):
        for path, _ in self.pages:
            with self.subTest(page=os.path.relpath(path, self.folder.name)):
                peer = subprocess.run(["pdftotext", "-layout", path[:-5] + ".pdf", "-"], capture_output=True,
                                      text=True, check=True).stdout.replace("\u2022", " ")
                ours = normalised(self.run_tool("text", path))
                self.assertGreaterEqual(likeness(ours, normalised(peer)), 0.98, ours[:300])

    def test_pictures_take_libreoffices_boxes(self):
        judged = 0
        for path, page in self.pages:
            if not page.pictures:
                continue
            png = path[:-5] + "-ours.png"
            # Some of these pages at this zoom are screens the engine's memory cannot make
            # whole, below the size the tool draws in bands at once: drawn in bands as well.
            self.run_tool("render", "--zoom", "208", "--page", "1", "--output", png, path)
            points_wide = float(self.run_tool("info", path).split("Page 1 size: ")[1].split(" x ")[0])
            with Image.open(png) as image:
                scale = PEER_DPI / 72.0 / (image.size[0] / points_wide)
            prefix = path[:-5] + "-peer"
            subprocess.run(["pdftoppm", "-r", str(PEER_DPI), "-png", path[:-5] + ".pdf", prefix], check=True,
                           capture_output=True, timeout=120)
            colours = [colour for colour, _, _ in page.pictures]
            peer = [None] * len(colours)
            # A picture on any of LibreOffice's printed pages.
            for name in sorted(os.listdir(self.folder.name)):
                if name.startswith(os.path.basename(prefix)):
                    peer = [p or b for p, b in zip(peer, boxes(os.path.join(self.folder.name, name), colours))]
            for (colour, size, alone), mine, theirs in zip(page.pictures, boxes(png, colours), peer):
                with self.subTest(page=os.path.relpath(path, self.folder.name), picture=size):
                    self.assertIsNotNone(mine, "the picture is drawn")
                    if alone:
                        # One side given: LibreOffice shows a PNG or GIF at its own size
                        # then; ours scales the other side with it, as HTML does.
                        theirs = [side * PEER_DPI / 96.0 for side in size]
                    self.assertIsNotNone(theirs, "LibreOffice shows the picture")
                    ours = [round(side * scale, 1) for side in mine]
                    self.assertLessEqual(abs(ours[0] - theirs[0]), 2, (ours, theirs))
                    self.assertLessEqual(abs(ours[1] - theirs[1]), 2, (ours, theirs))
                    judged += 1
        self.assertGreater(judged, 5)

    def word_boxes(self, path):
        """Every hit of the page's words on its first page, in points: one batch of finds."""
        lines = "".join("find\t--word\t%s\t%s\n" % (word, path) for word in WORDS)
        done = subprocess.run([TOOL, "batch"], input=lines, capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        found = []
        for line in done.stdout.splitlines():
            if line.startswith("1 "):
                numbers = [float(n) for n in line.split()[2:]]
                found.extend(tuple(numbers[i:i + 4]) for i in range(0, len(numbers), 4))
        return found

    def test_floating_pictures_stand_at_their_side_with_the_text_beside(self):
        self.judge_floats("floating.html", self.floating)

    def test_floating_divisions_stand_at_their_side_with_the_text_beside(self):
        self.judge_floats("floating-divisions.html", self.floating_divisions)

    def test_floating_tables_stand_at_their_side_with_the_text_beside(self):
        self.judge_floats("floating-tables.html", self.floating_tables)

    def judge_floats(self, name, page):
        """Each of the page's floating blocks at its side with text beside it, where
        LibreOffice has it, in its size."""
        path = os.path.join(self.folder.name, name)
        png = path[:-5] + "-ours.png"
        self.run_tool("render", "--zoom", "208", "--page", "1", "--output", png, path)
        points_wide = float(self.run_tool("info", path).split("Page 1 size: ")[1].split(" x ")[0])
        subprocess.run(["pdftoppm", "-r", str(PEER_DPI), "-png", "-f", "1", "-l", "1", "-singlefile",
                        path[:-5] + ".pdf", path[:-5] + "-peer-first"], check=True, capture_output=True, timeout=120)
        colours = [colour for colour, _, _ in page.pictures]
        words = self.word_boxes(path)
        self.assertGreater(len(words), 100)
        found = {}
        for who, image in (("ours", png), ("LibreOffice", path[:-5] + "-peer-first.png")):
            with Image.open(image) as opened:
                width = opened.size[0]
            found[who] = placements(image, colours)
            for right, placed in zip(page.sides, found[who]):
                with self.subTest(who=who, right=right):
                    self.assertIsNotNone(placed, "the picture is drawn")
                    (left, top, far, bottom), filled, before, after = placed
                    self.assertGreater(filled, 0.98, "no text drawn over the picture")
                    self.assertGreater(left if right else width / 2, width / 2 if right else far, "at its side")
                    self.assertGreater(before if right else after, 200, "text beside it")
                    if who == "ours":
                        # A word hidden under the picture still has its box.
                        area = [edge * points_wide / width for edge in (left, top, far, bottom)]
                        under = [w for w in words if w[0] < area[2] - 1 and w[2] > area[0] + 1 and
                                 w[1] < area[3] - 1 and w[3] > area[1] + 1]
                        self.assertEqual(under, [], "no word under the picture")
        with Image.open(png) as opened:
            scale = PEER_DPI / 72.0 / (opened.size[0] / points_wide)
        for right, mine, theirs in zip(page.sides, found["ours"], found["LibreOffice"]):
            with self.subTest(right=right):
                ours = [side * scale for side in extent(mine[0])]
                peer = extent(theirs[0])
                self.assertLessEqual(abs(ours[0] - peer[0]), 2, (ours, peer))
                self.assertLessEqual(abs(ours[1] - peer[1]), 2, (ours, peer))

    def test_a_pictures_border_is_drawn_round_it_as_libreoffice_draws_it(self):
        path = os.path.join(self.folder.name, "bordered.html")
        png = path[:-5] + "-ours.png"
        self.run_tool("render", "--zoom", "208", "--page", "1", "--output", png, path)
        points_wide = float(self.run_tool("info", path).split("Page 1 size: ")[1].split(" x ")[0])
        subprocess.run(["pdftoppm", "-r", str(PEER_DPI), "-png", "-f", "1", "-l", "1", "-singlefile",
                        path[:-5] + ".pdf", path[:-5] + "-peer-first"], check=True, capture_output=True, timeout=120)
        with Image.open(png) as opened:
            scale = PEER_DPI / 72.0 / (opened.size[0] / points_wide)
        colours = [colour for border, picture, _, _, _ in BorderedPage.BORDERS for colour in (border, picture)]
        ours = placements(png, colours)
        peer = placements(path[:-5] + "-peer-first.png", colours)
        for index in range(len(BorderedPage.BORDERS)):
            with self.subTest(picture=index):
                (border, ring, _, _), (picture, _, _, _) = ours[2 * index], ours[2 * index + 1]
                # A ring round the picture, to the pixels its edges round to.
                self.assertLess(ring, 0.5, "a ring, not a block")
                self.assertTrue(border[0] < picture[0] and border[1] < picture[1] and border[2] >= picture[2] - 2 and
                                border[3] >= picture[3] - 2, (border, picture))
                mine = [side * scale for side in extent(border)]
                theirs = extent(peer[2 * index][0])
                self.assertLessEqual(abs(mine[0] - theirs[0]), 2, (mine, theirs))
                self.assertLessEqual(abs(mine[1] - theirs[1]), 2, (mine, theirs))

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    TOOL = sys.argv.pop(1)
    unittest.main()
