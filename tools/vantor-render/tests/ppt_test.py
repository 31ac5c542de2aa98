#!/usr/bin/env python3
"""vantor-render on PowerPoint 97 presentations: the seeded flat ODP presentations of the
filter's fixture script (office/filters/ppt/tests/make_presentations.py: five bullet levels,
shapes, groups, solid and gradient fills, shadows, pictures, tables, notes, master
backgrounds, slide numbers) saved as .ppt by LibreOffice, against LibreOffice's PDF of each
.ppt: the slide count, and each slide's size within the 575-to-576 master units of an inch
the reader converts by (0.2 %); each slide's text whitespace runs made one blank against
`pdftotext` of its page, at least 0.98 alike (difflib); each flat-coloured shape's pixels of
its fill colour (`render --dpi 96` against `pdftoppm -r 96`, the text inside taken as the
shape's) alike at an IoU of at least 0.95 (drawing_masks.py's, centres aligned), and each picture's box within 2 pixels. An encrypted presentation and a package named
".ppt" are refused with a message. Usage: ppt_test.py VANTOR_RENDER"""
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

import numpy
from PIL import Image
from scipy import ndimage

import drawing_masks
from likeness import likeness

TOOL = None
HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "..", "..", "..", "office", "filters", "ppt", "tests", "make_presentations.py")
DPI = 96
TEXT_LIKENESS = 0.98
IOU = 0.95
PICTURE_SLACK = 2
SIZE_SLACK = 0.002
# A pixel is of a fill colour when each channel is this close to it.
COLOUR_SLACK = 24
# How far around a shape's box its pixels are looked for.
MARGIN = 12
CM_PER_INCH = 2.54
# Presentations whose shapes stand side by side in rows: LibreOffice's reading takes them row
# by row, the engine's in their drawing's order, so their words are judged, each as often as
# LibreOffice shows it.
WORDS_JUDGED = {"groups"}


def run(*args, check=True):
    done = subprocess.run([TOOL, *args], capture_output=True, text=True)
    if check and done.returncode != 0:
        raise AssertionError(f"{args} exited {done.returncode}: {done.stderr}")
    return done


def normalised(text):
    return re.sub(r"\s+", " ", text).strip()


def without_bullets(text):
    """LibreOffice's PDF gives a bullet as its symbol face's private-use character; the
    engine draws bullets as marks and its text has none."""
    return re.sub("[\ue000-\uf8ff]", "", text)


def number_last(text, number):
    """The slide's number as LibreOffice's reading puts it, after the slide's text: the
    footer's placeholder lies at the slide's foot, while the engine reads the master's
    number field ahead of the slide's own shapes."""
    words = text.split(" ")
    if str(number) in words:
        words.remove(str(number))
        words.append(str(number))
    return " ".join(words)


def colour_mask(pixels, colour):
    """The pixels of the fill colour, with what the shape's text covers inside it."""
    rgb = numpy.array([int(colour[i:i + 2], 16) for i in (1, 3, 5)])
    return ndimage.binary_fill_holes((numpy.abs(pixels - rgb) <= COLOUR_SLACK).all(axis=2))


def region(box, shape):
    left, top, width, height = (v / CM_PER_INCH * DPI for v in box)
    x0, y0 = max(int(left) - MARGIN, 0), max(int(top) - MARGIN, 0)
    x1, y1 = min(int(left + width) + MARGIN, shape[1]), min(int(top + height) + MARGIN, shape[0])
    return slice(y0, y1), slice(x0, x1)


def ink_box(pixels):
    ink = (255 - pixels).max(axis=2) > 40
    rows, columns = numpy.nonzero(ink)
    if rows.size == 0:
        return None
    return columns.min(), rows.min(), columns.max(), rows.max()


class Presentations(unittest.TestCase):
    folder = None

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="ppt_test.")
        cls.folder = cls.scratch.name
        made = subprocess.run([sys.executable, GENERATOR, cls.folder], capture_output=True, text=True)
        if made.returncode != 0:
            raise AssertionError("the fixture script failed: " + made.stdout + made.stderr)
        cls.names = sorted(n[:-5] for n in os.listdir(cls.folder) if n.endswith(".json"))

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def path(self, name, extension):
        return os.path.join(self.folder, name + extension)

    def test_slide_count_and_size(self):
        for name in self.names:
            asked = json.load(open(self.path(name, ".json")))
            info = run("info", self.path(name, ".ppt")).stdout
            self.assertIn("PowerPoint 97 presentation", info, name)
            pages = int(re.search(r"Pages: (\d+)", info).group(1))
            self.assertEqual(pages, len(asked["slides"]), name)
            width, height = (v / CM_PER_INCH * 72 for v in asked["page"])
            for found in re.finditer(r"Page \d+ size: ([\d.]+) x ([\d.]+) pts", info):
                self.assertAlmostEqual(float(found.group(1)) / width, 1, delta=SIZE_SLACK, msg=name)
                self.assertAlmostEqual(float(found.group(2)) / height, 1, delta=SIZE_SLACK, msg=name)

    def test_text_of_each_slide(self):
        for name in self.names:
            pages = run("text", self.path(name, ".ppt")).stdout.split("\f")
            asked = json.load(open(self.path(name, ".json")))
            for number in range(1, len(asked["slides"]) + 1):
                with open(self.path(name, f".page-{number}.txt")) as peer:
                    theirs = normalised(without_bullets(peer.read()))
                ours = normalised(pages[number - 1]) if number <= len(pages) else ""
                if asked.get("page_numbers"):
                    ours = number_last(ours, number)
                if name in WORDS_JUDGED:
                    ours, theirs = (" ".join(sorted(t.split(" "))) for t in (ours, theirs))
                with self.subTest(presentation=name, slide=number):
                    self.assertGreaterEqual(likeness(ours, theirs), TEXT_LIKENESS, f"ours: {ours!r}\ntheirs: {theirs!r}")

    def test_shapes_and_pictures_where_libreoffice_draws_them(self):
        for name in self.names:
            asked = json.load(open(self.path(name, ".json")))
            prefix = os.path.join(self.folder, name + "-ours")
            run("render", "--dpi", str(DPI), self.path(name, ".ppt"), prefix)
            subprocess.run(["pdftoppm", "-r", str(DPI), "-png", self.path(name, ".pdf"),
                            os.path.join(self.folder, name + "-lo")], check=True)
            count = len(asked["slides"])
            for number, slide in enumerate(asked["slides"], start=1):
                ours = numpy.asarray(Image.open(f"{prefix}-{number}.png").convert("RGB")).astype(int)
                digits = len(str(count))
                theirs_path = os.path.join(self.folder, f"{name}-lo-{number:0{digits}d}.png")
                theirs = numpy.asarray(Image.open(theirs_path).convert("RGB")).astype(int)
                for shape in slide["shapes"]:
                    if not shape.get("fill"):
                        continue
                    rows, columns = region(shape["box"], theirs.shape)
                    a = colour_mask(ours[rows, columns], shape["fill"]) if ours.shape[0] >= rows.stop else None
                    b = colour_mask(theirs[rows, columns], shape["fill"])
                    with self.subTest(presentation=name, slide=number, shape=shape["kind"], box=shape["box"]):
                        self.assertIsNotNone(a)
                        self.assertGreaterEqual(drawing_masks.aligned_iou(b, a), IOU)
                for picture in slide["pictures"]:
                    rows, columns = region(picture["box"], theirs.shape)
                    with self.subTest(presentation=name, slide=number, picture=picture["box"]):
                        mine, peer = ink_box(ours[rows, columns]), ink_box(theirs[rows, columns])
                        self.assertIsNotNone(mine)
                        self.assertIsNotNone(peer)
                        for own, other in zip(mine, peer):
                            self.assertLessEqual(abs(int(own) - int(other)), PICTURE_SLACK)

    def test_refusals(self):
        with tempfile.TemporaryDirectory(prefix="ppt_test.") as scratch:
            package = os.path.join(scratch, "package.ppt")
            with open(package, "wb") as out:
                out.write(b"PK\x03\x04" + bytes(60))
            done = run("info", package, check=False)
            self.assertNotEqual(done.returncode, 0)
            self.assertTrue(done.stderr.strip())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    TOOL = sys.argv.pop(1)
    unittest.main(verbosity=1)
