#!/usr/bin/env python3
"""vantor-render on HWP 5.0 and HWP 3.0 documents that the HWP tests' writer makes from the format's
description (office/filters/hwp/tests/make_hwp.py; no Debian program reads HWP): the text
`vantor-render text` gives is exactly the document's, paragraph by paragraph, in order, over
two sections and their pages; a table's cells and a text box give their text in order and a
floating filled shape draws at its box; the special-symbol pairs read, are found and draw as their
marks; page 1 renders to a PNG; a password-protected document is
refused with a message; an HWP 3.0 document, compressed and not, gives its text in order over
its pages and renders, its table's and text frame's text in order and a drawing at its box,
also after a table wider than the text's column whose cells' words wrap (both versions);
flat-coloured PNG and JPEG pictures and OLE objects' presentations of both versions draw at
their boxes in the colour PIL decodes from the bytes embedded; every seed of the document fuzz
corpora (HWP, DOCX, RTF, Word 97, HTML) reads, tells its pages and renders with no sanitizer's
report.
Usage: hwp_test.py VANTOR_RENDER"""
import io
import json
import os
import random
import subprocess
import sys
import tempfile
import unittest

import numpy
from PIL import Image

import batch_runs

WRITER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "office", "filters", "hwp",
                      "tests", "make_hwp.py")
TOOL = None
WORDS = "report budget figure quarter market growth value policy review summary plan result".split()


def box_of(mask, top=0):
    """The box of a mask's set pixels (None without any) and how many are set, its rows from `top`."""
    ys, xs = numpy.nonzero(mask)
    if len(xs) == 0:
        return None, 0
    return (int(xs.min()), int(ys.min()) + top, int(xs.max()) + 1, int(ys.max()) + 1 + top), len(xs)


def write(folder, name, layout):
    path = os.path.join(folder, name)
    with open(path + ".json", "w") as out:
        json.dump(layout, out)
    subprocess.run([sys.executable, WRITER, path + ".json", path], check=True)
    return path


class HwpTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-hwp-")
        rng = random.Random(4)
        cls.texts = [[" ".join(rng.choice(WORDS) for _ in range(rng.randint(5, 60))) for _ in range(40)]
                     for _ in range(2)]
        layout = {"faces": ["Batang"], "char_shapes": [{}, {"size": 1400, "bold": True}],
                "sections": [{"page": [59528, 84188, False], "paragraphs": [{"text": t, "runs": [[0, i % 2]]}
                                                                            for i, t in enumerate(texts)]}
                             for texts in cls.texts]}
        cls.document = write(cls.folder.name, "text.hwp", layout)
        cls.locked = write(cls.folder.name, "locked.hwp", dict(layout, password=True))
        # Private-use pairs that name the quotation marks of the special-symbol set, the same
        # text with the marks themselves, and pairs just past the set's table.
        marked = "say {}quoted{} and {}x"
        page = [59528, 84188, False]
        cls.special = {name: write(cls.folder.name, name + ".hwp",
                                   {"sections": [{"page": page, "paragraphs": [{"text": marked.format(*marks)}]}]})
                       for name, marks in (("pairs", [chr(0xF0000 + i) for i in (2130, 2131, 2128)]),
                                           ("marks", ["\u201c", "\u201d", "\u2018"]),
                                           ("past", [chr(0xF0000 + i) for i in (2144, 2145, 2146)]))}
        cls.unpaged = write(cls.folder.name, "unpaged.hwp", {"sections": [{"paragraphs": [{"text": "alone"}]}]})
        # A bullet's paragraph and a number's between plain ones.
        cls.listed = write(cls.folder.name, "listed.hwp", {
            "numberings": [{"levels": [[0, "^1."]]}], "bullets": [{"char": "*"}],
            "para_shapes": [{}, {"head": 3, "head_id": 1}, {"head": 2, "head_id": 1}],
            "sections": [{"page": [59528, 84188, False], "paragraphs": [
                {"text": "plain"}, {"text": "bulleted item", "shape": 1}, {"text": "numbered item", "shape": 2},
                {"text": "last"}]}]})

        # A table of two rows, its first column spanning both; a text box; a red rectangle
        # floating in front of the text at (4000, 6000) twips from the paper's corner, 1440 x 720.
        cells = [{"col": 0, "row": 0, "rowspan": 2, "height": 2000, "paragraphs": [{"text": "spanning cell"}]},
                 {"col": 1, "row": 0, "height": 1000, "paragraphs": [{"text": "upper cell"}]},
                 {"col": 1, "row": 1, "height": 1000, "paragraphs": [{"text": "lower cell"}]}]
        objects = [{"size": [14400, 2000], "table": {"rows": 2, "columns": 2, "cells": cells}},
                   {"shape": {"kind": "textbox", "box": [0, 0, 14400, 3600], "paragraphs": [{"text": "boxed words"}]}},
                   {"property": 5 << 21, "offset": [20000, 30000], "size": [7200, 3600],
                    "shape": {"kind": "rect", "box": [0, 0, 7200, 3600], "line": [0, 0, 0],
                              "fill": {"solid": [0x0000FF, 0, -1]}}}]
        cls.objects = write(cls.folder.name, "objects.hwp", {"sections": [{"page": page, "paragraphs": [
            {"text": "before the objects"}, {"text": "", "objects": objects}, {"text": "after the objects"}]}]})

        # HWP 3.0: paragraphs of Latin words and Hangul, a page broken after the tenth.
        hangul = WORDS + ["\ud55c\uae00", "\ubb38\uc11c"]
        cls.old_texts = [" ".join(rng.choice(hangul) for _ in range(rng.randint(5, 40))) for _ in range(30)]
        old = [{"text": t, "lines": [900], "breaks": 2 if i == 9 else 0} for i, t in enumerate(cls.old_texts)]
        cls.older = {packed: write(cls.folder.name, "old-%s.hwp" % packed,
                                   {"version": 3, "compressed": packed, "paragraphs": old})
                     for packed in (True, False)}

        # HWP 3.0 objects: a 2 x 2 table, a formula's text frame and a red rectangle drawn on
        # the paper at 4000, 6000 twips (5000, 7500 units of 1/1800 inch).
        # Both as wide as the text's column (3266 twips between the writer's margins).
        cell = lambda x, y, text: {"x": x, "y": y, "width": 1800, "height": 900, "borders": [1, 1, 1, 1],
                                   "paragraphs": [{"text": text}]}
        table = {"box": {"width": 3600, "height": 1800, "cells": [cell(0, 0, "one"), cell(1800, 0, "two"),
                                                                   cell(0, 900, "six"), cell(1800, 900, "ten")]}}
        frame = {"box": {"kind": 2, "width": 3600, "height": 900,
                         "cells": [{"borders": [1, 1, 1, 1], "paragraphs": [{"text": "framed words"}]}]}}
        red = {"picture": {"kind": 3, "position": 3, "wrap": 1, "x": 5000, "y": 7500, "width": 1800, "height": 900,
                           "drawing": {"top": {"type": 2, "width": 1800, "height": 900, "fill": [255, 0, 0],
                                               "line": None}}}}
        cls.old_objects = write(cls.folder.name, "old-objects.hwp", {"version": 3, "paragraphs": [
            {"text": "before the objects"}, {"text": [table]}, {"text": [frame, red]}, {"text": "after the objects"}]})

        # The same after a table twice as wide as the text's column whose cells' words wrap.
        cls.wide_words = "one two three four five six seven eight nine ten"
        wide = {"size": [60000, 2000], "table": {"rows": 1, "columns": 2, "cells": [
            {"col": c, "row": 0, "height": 1000, "width": 30000, "paragraphs": [{"text": " ".join([cls.wide_words] * 2)}]}
            for c in range(2)]}}
        cls.wide_objects = write(cls.folder.name, "wide-objects.hwp", {"sections": [{"page": page, "paragraphs": [
            {"text": "before the objects"}, {"text": "", "objects": [wide, objects[2]]},
            {"text": "after the objects"}]}]})
        wide_cell = lambda x: {"x": x, "y": 0, "width": 8000, "height": 900, "borders": [1, 1, 1, 1],
                               "paragraphs": [{"text": cls.wide_words}]}
        old_wide = {"box": {"width": 16000, "height": 900, "cells": [wide_cell(0), wide_cell(8000)]}}
        cls.old_wide_objects = write(cls.folder.name, "old-wide-objects.hwp", {"version": 3, "paragraphs": [
            {"text": "before the objects"}, {"text": [old_wide]}, {"text": [red]}, {"text": "after the objects"}]})

        # Flat-coloured pictures floating on the paper, 1440 x 720 twips each, one above another
        # from (4000, 6000) twips, 4000 twips apart: HWP 5.0's from "BinData", HWP 3.0's
        # embedded in its blocks, and each version's OLE object's presentation.
        def encoded(kind, colour):
            out = io.BytesIO()
            Image.new("RGB", (40, 20), colour).save(out, kind)
            data = out.getvalue()
            with Image.open(io.BytesIO(data)) as decoded:
                return data.hex(), decoded.convert("RGB").getpixel((20, 10))
        (png, red), (jpeg, blue) = encoded("PNG", (255, 0, 0)), encoded("JPEG", (20, 60, 240))
        floating = lambda top, bin_id, kind="picture": {"property": 5 << 21, "offset": [20000, 30000 + 20000 * top],
                                                        "size": [7200, 3600],
                                                        "shape": {"kind": kind, "box": [0, 0, 7200, 3600],
                                                                  "bin": bin_id}}
        placed = lambda top, kind, name: {"picture": {"kind": kind, "name": name, "position": 3, "wrap": 1,
                                                      "x": 5000, "y": 7500 + 5000 * top, "width": 1800,
                                                      "height": 900}}
        cls.pictures = {
            "pictures": (write(cls.folder.name, "pictures.hwp", {
                "bin_data": [{"ext": "png", "hex": png}, {"ext": "jpg", "hex": jpeg}, {"ext": "OLE", "ole": png}],
                "sections": [{"page": page, "paragraphs": [
                    {"text": "before"},
                    {"text": "", "objects": [floating(0, 1), floating(1, 2), floating(2, 3, "ole")]},
                    {"text": "after"}]}]}), [red, blue, red]),
            "old-pictures": (write(cls.folder.name, "old-pictures.hwp", {
                "version": 3, "paragraphs": [
                    {"text": "before"},
                    {"text": [placed(0, 2, "pic1.png"), placed(1, 2, "pic2.jpg"), placed(2, 1, "1OLE")]},
                    {"text": "after"}],
                "blocks": [{"id": 1, "picture": "pic1.png", "hex": png}, {"id": 1, "picture": "pic2.jpg", "hex": jpeg},
                           {"id": 2, "ole": {"1OOO": png}}]}), [red, blue, red])}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_text_is_the_documents(self):
        done = subprocess.run([TOOL, "text", self.document], capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        ours = [line for line in done.stdout.replace("\f", "\n").split("\n") if line.strip()]
        self.assertEqual(" ".join(ours).split(), " ".join(sum(self.texts, [])).split())
        # Two sections of an A4 page each at least, the second starting a page of its own.
        self.assertGreaterEqual(done.stdout.count("\f"), 1)

    # The paragraphs of a list are read and found as they are drawn: a number reads as text
    # before its paragraph, a bullet's mark is passed over.
    def test_list_paragraphs_are_read_and_found(self):
        done = subprocess.run([TOOL, "text", self.listed], capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual([line.strip() for line in done.stdout.split("\n") if line.strip()],
                         ["plain", "bulleted item", "1. numbered item", "last"])
        for word in ("bulleted", "numbered", "1."):
            with self.subTest(word=word):
                found = subprocess.run([TOOL, "find", "--word", word, self.listed], capture_output=True, text=True,
                                       timeout=300)
                self.assertEqual(found.returncode, 0, found.stderr)
                self.assertEqual(found.stdout.split()[:2], ["1", "1"])

    # Also of a document whose section has no page definition: the format's A4.
    def test_page_one_renders(self):
        for name, document in (("defined", self.document), ("undefined", self.unpaged)):
            with self.subTest(page=name):
                out = os.path.join(self.folder.name, name + ".png")
                done = subprocess.run([TOOL, "render", "--page", "1", "--output", out, document],
                                      capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(out, "rb") as png:
                    self.assertEqual(png.read(8), b"\x89PNG\r\n\x1a\n")

    # The pairs read, are found and draw as the marks they name: the same ink as the marks
    # typed (the set's own widths space them), other ink than pairs past the table.
    def test_special_code_pairs_read_find_and_draw_as_their_marks(self):
        ink = {}
        for name, document in self.special.items():
            with self.subTest(document=name):
                done = subprocess.run([TOOL, "text", document], capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                if name != "past":
                    self.assertEqual(done.stdout.strip(), "say \u201cquoted\u201d and \u2018x")
                    found = subprocess.run([TOOL, "find", "--word", "\u201cquoted\u201d", document],
                                           capture_output=True, text=True, timeout=300)
                    self.assertEqual(found.returncode, 0, found.stderr)
                    self.assertEqual(found.stdout.split()[:2], ["1", "1"])
                out = os.path.join(self.folder.name, name + ".png")
                done = subprocess.run([TOOL, "render", "--page", "1", "--output", out, document],
                                      capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                with Image.open(out) as page:
                    ink[name] = sum(page.convert("L").histogram()[:128])
        self.assertGreater(ink["marks"], 0)
        self.assertEqual(ink["pairs"], ink["marks"])
        self.assertNotEqual(ink["past"], ink["marks"])

    def test_objects_give_their_text_and_draw_at_their_boxes(self):
        for name, document, texts in (
                ("objects", self.objects, ["before the objects", "spanning cell", "upper cell", "lower cell",
                                           "boxed words", "after the objects"]),
                ("old-objects", self.old_objects, ["before the objects", "one", "two", "six", "ten",
                                                   "framed words", "after the objects"]),
                ("wide-objects", self.wide_objects, ["before the objects"] + [" ".join([self.wide_words] * 2)] * 2 +
                 ["after the objects"]),
                ("old-wide-objects", self.old_wide_objects, ["before the objects"] + [self.wide_words] * 2 +
                 ["after the objects"])):
            with self.subTest(document=name):
                self.objects_give_their_text_and_draw_at_their_boxes(name, document, texts)

    def objects_give_their_text_and_draw_at_their_boxes(self, name, document, texts):
        done = subprocess.run([TOOL, "text", document], capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        # The words in order, whichever page or line they fall on.
        self.assertEqual(done.stdout.split(), " ".join(texts).split())
        out = os.path.join(self.folder.name, name + ".png")
        done = subprocess.run([TOOL, "render", "--page", "1", "--output", out, document],
                              capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        with Image.open(out) as page:
            rgb = page.convert("RGB")
            scale_x, scale_y = rgb.width / 11906, rgb.height / 16838
            box, _ = box_of((numpy.asarray(rgb) == (255, 0, 0)).all(axis=2))
        self.assertIsNotNone(box)
        expected = (4000 * scale_x, 6000 * scale_y, 5440 * scale_x, 6720 * scale_y)
        for got, want in zip(box, expected):
            self.assertLessEqual(abs(got - want), 2, (box, expected))

    # Each picture covers its box within 2 pixels, every pixel of it within a step of the
    # screen's 16-bit colour of PIL's decoding (the engine dithers to 16 bits).
    def test_pictures_draw_at_their_boxes(self):
        for name, (document, colours) in self.pictures.items():
            with self.subTest(document=name):
                out = os.path.join(self.folder.name, name + ".png")
                done = subprocess.run([TOOL, "render", "--page", "1", "--output", out, document],
                                      capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                with Image.open(out) as page:
                    pixels = numpy.asarray(page.convert("RGB"), dtype=numpy.int32)
                scale_x, scale_y = pixels.shape[1] / 11906, pixels.shape[0] / 16838
                steps = numpy.array([3, 2, 3])  # the bits each channel loses in 16-bit colour
                for i, colour in enumerate(colours):
                    expected = (4000 * scale_x, (6000 + 4000 * i) * scale_y, 5440 * scale_x,
                                (6720 + 4000 * i) * scale_y)
                    top = round(expected[1]) - 20
                    band = pixels[top:round(expected[3]) + 20]
                    near = (numpy.abs((band >> steps) - (numpy.array(colour) >> steps)) <= 1).all(axis=2)
                    box, count = box_of(near, top)
                    self.assertIsNotNone(box, (i, colour))
                    for got, want in zip(box, expected):
                        self.assertLessEqual(abs(got - want), 2, (i, box, expected))
                    self.assertEqual(count, (box[2] - box[0]) * (box[3] - box[1]), (i, "not flat"))

    def test_hwp3_text_is_the_documents(self):
        for packed, document in self.older.items():
            with self.subTest(compressed=packed):
                done = subprocess.run([TOOL, "text", document], capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                # Hangul lines may wrap inside a word: the characters are compared, blanks aside.
                self.assertEqual("".join(done.stdout.split()), "".join("".join(self.old_texts).split()))
                self.assertGreaterEqual(done.stdout.count("\f"), 1)
                out = os.path.join(self.folder.name, "old-%s.png" % packed)
                done = subprocess.run([TOOL, "render", "--page", "1", "--output", out, document],
                                      capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                with Image.open(out) as picture:
                    self.assertLess(picture.convert("L").getextrema()[0], 128)  # text drawn

    def test_a_password_is_refused(self):
        done = subprocess.run([TOOL, "text", self.locked], capture_output=True, text=True, timeout=300)
        self.assertNotEqual(done.returncode, 0)
        self.assertTrue(done.stderr.strip())


CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "fuzz", "corpus")
# The fuzzers only read these seeds into a document; laying their pages out (where the notes
# of a page that overflow go on to the next) is reached through the tool alone.
DOCUMENT_CORPORA = ("hwp_document", "docx_package", "rtf_document", "word97_document", "html_page")
SANITIZER_MARKS = ("runtime error:", "Sanitizer")


class CorpusSeedsTest(unittest.TestCase):
    def test_every_document_seed_reads_and_renders_cleanly(self):
        """`text`, `info` and `render` of every seed of the document corpora end in 0 or the
        tool's own error (1 with a message), never in a sanitizer's report."""
        env = dict(os.environ)
        env["UBSAN_OPTIONS"] = "halt_on_error=1:print_stacktrace=1:" + env.get("UBSAN_OPTIONS", "")
        with tempfile.TemporaryDirectory(prefix="vantor-render-seeds-") as folder:
            cases = []
            for corpus in DOCUMENT_CORPORA:
                for name in sorted(os.listdir(os.path.join(CORPUS, corpus))):
                    seed = os.path.join(CORPUS, corpus, name)
                    prefix = os.path.join(folder, name)
                    for command in (["text", seed], ["info", seed], ["render", "--zoom", "25", seed, prefix]):
                        cases.append((corpus, name, command))
            # One start for every command: a report halts the batch, which then fails with the
            # command it was running.
            runs = batch_runs.run_each(TOOL, [command for _, _, command in cases], env=env)
            for (corpus, name, command), done in zip(cases, runs):
                with self.subTest(corpus=corpus, seed=name, command=command[0]):
                    marks = [m for m in SANITIZER_MARKS if m in done.stderr]
                    self.assertEqual(marks, [], done.stderr[-3000:])
                    self.assertIn(done.returncode, (0, 1), done.stderr[-3000:])
                    if done.returncode != 0:
                        self.assertTrue(done.stderr.strip())


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    TOOL = sys.argv.pop(1)
    unittest.main()
