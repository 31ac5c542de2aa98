#!/usr/bin/env python3
"""vantor-render against poppler's own tools on the same PDF (20 pages of mixed sizes, some
turned by /Rotate): `render` against `pdftoppm -r 1.5Z` (numpy and Pillow), `find` against
the words and boxes of `pdftotext -bbox`, `text` against `pdftotext -raw` (difflib); and the tool's
command line; a page too large for the engine's memory, and the image tests' forged picture
headers opened as documents. CI samples a few pages and zooms; VANTOR_RENDER_FULL=1 runs
them all.
Usage: vantor_render_test.py VANTOR_RENDER"""
import difflib
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import numpy
from PIL import Image

import make_documents

TOOL = None
HERE = os.path.dirname(os.path.abspath(__file__))
FULL = os.environ.get("VANTOR_RENDER_FULL") == "1"
PAGES = 20
ZOOMS = [50, 75, 100, 150, 200, 300, 400]
# The sample CI runs: a small page, a turned one, a large zoom and the smallest.
SAMPLE = [(1, 100), (3, 50), (5, 200), (1, 400)]

# A frame is the page as pdftoppm draws it within the tolerance of the page painter's
# anti-aliasing: the size within a pixel, the mean grey difference at most 5 steps of 255,
# and at most 3 % of the pixels more than 64 steps apart (glyph edges).
MEAN_LIMIT = 5.0
# Frames beyond the engine's memory (the phone's budget: the screen bitmap and the page
# tiles) are refused; the smallest refused here is about 4.7 M pixels.
LARGEST_DRAWN = 4_000_000
FAR_LIMIT = 0.03
# The forged picture headers CI opens (VANTOR_RENDER_FULL=1: all of them).
FORGED_SAMPLE = r"_(0x1|1x1|65535x65535|2147483647x2147483647|4294967295x4294967295)[_.]|\^"


def run(*args, check=True):
    done = subprocess.run([TOOL, *args], capture_output=True, text=True)
    if check and done.returncode != 0:
        raise AssertionError(f"{args} exited {done.returncode}: {done.stderr}")
    return done


def judged_words(path, page):
    """The words of a page as pdftotext -bbox finds them: (text, (xMin, yMin, xMax, yMax))."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), path, "-"],
                         capture_output=True, text=True, check=True).stdout
    out = re.sub(r"<!DOCTYPE[^>]*>", "", out)
    root = ElementTree.fromstring(out)
    return [(w.text, tuple(float(w.get(k)) for k in ("xMin", "yMin", "xMax", "yMax")))
            for w in root.iter("{http://www.w3.org/1999/xhtml}word")]


def found_pages(out):
    """vantor-render find's lines: page -> (count, [boxes])."""
    pages = {}
    for line in out.strip().split("\n"):
        numbers = line.split()
        boxes = [tuple(float(v) for v in numbers[i:i + 4]) for i in range(2, len(numbers), 4)]
        pages[int(numbers[0])] = (int(numbers[1]), boxes)
    return pages


def normalised(text):
    return " ".join(text.split())


class VantorRenderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-test-")
        cls.pdf = os.path.join(cls.folder.name, "mixed.pdf")
        subprocess.run([sys.executable, os.path.join(HERE, "make_documents.py"), str(PAGES), cls.pdf], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def rendered(self, page, zoom):
        """Our frame (None when the tool said it does not fit the engine's memory) and
        pdftoppm's."""
        ours = os.path.join(self.folder.name, f"ours-{page}-{zoom}.png")
        done = run("render", "--page", str(page), "--zoom", str(zoom), "--output", ours, self.pdf, check=False)
        prefix = os.path.join(self.folder.name, f"peer-{page}-{zoom}")
        subprocess.run(["pdftoppm", "-r", str(zoom * 1.5), "-f", str(page), "-l", str(page), "-png", "-singlefile",
                        self.pdf, prefix], check=True)
        with Image.open(prefix + ".png") as image:
            peer = image.copy()
        if done.returncode == 1 and "does not fit the engine's memory" in done.stderr:
            self.assertFalse(os.path.exists(ours))
            return None, peer
        self.assertEqual(done.returncode, 0, done.stderr)
        with Image.open(ours) as image:
            return image.copy(), peer

    def test_render_matches_pdftoppm_at_each_zoom(self):
        cases = [(p, z) for p in range(1, PAGES + 1) for z in ZOOMS] if FULL else SAMPLE
        for page, zoom in cases:
            with self.subTest(page=page, zoom=zoom):
                ours, peer = self.rendered(page, zoom)
                if ours is None:
                    # Refused, never shown blank: only frames beyond the phone's memory.
                    self.assertGreater(peer.width * peer.height, LARGEST_DRAWN)
                    continue
                self.assertLessEqual(peer.width * peer.height, LARGEST_DRAWN * 2)
                self.assertLessEqual(abs(ours.width - peer.width), 1)
                self.assertLessEqual(abs(ours.height - peer.height), 1)
                a = numpy.asarray(ours.convert("L"), dtype=numpy.int16)
                b = numpy.asarray(peer.convert("L"), dtype=numpy.int16)
                h, w = min(a.shape[0], b.shape[0]), min(a.shape[1], b.shape[1])
                d = numpy.abs(a[:h, :w] - b[:h, :w])
                self.assertLessEqual(d.mean(), MEAN_LIMIT)
                self.assertLessEqual((d > 64).mean(), FAR_LIMIT)

    def test_the_continuous_column_gives_the_same_pngs(self):
        cases = [(p, z) for p in range(1, PAGES + 1) for z in (50, 100, 200)] if FULL else SAMPLE
        for page, zoom in cases:
            with self.subTest(page=page, zoom=zoom):
                frames = []
                for mode in ([], ["--continuous"]):
                    out = os.path.join(self.folder.name, f"mode-{page}-{zoom}-{len(mode)}.png")
                    done = run("render", *mode, "--page", str(page), "--zoom", str(zoom), "--output", out, self.pdf,
                               check=False)
                    if done.returncode != 0:
                        frames.append(done.stderr.split(": ")[-1])
                        continue
                    with Image.open(out) as image:
                        frames.append(numpy.asarray(image.convert("RGB")))
                if isinstance(frames[0], str):
                    self.assertEqual(frames[1], frames[0], "refused alike")
                    continue
                self.assertEqual(frames[0].shape, frames[1].shape)
                self.assertEqual(int((frames[0] != frames[1]).sum()), 0, "pixel for pixel")
        # A one-page document has no column to show.
        single = os.path.join(self.folder.name, "single.pdf")
        subprocess.run([sys.executable, os.path.join(HERE, "make_documents.py"), "1", single], check=True)
        done = run("render", "--continuous", "--output", os.path.join(self.folder.name, "single.png"), single,
                   check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("cannot be shown in the continuous view", done.stderr)

    def test_find_gives_each_pages_hits_and_boxes_as_pdftotext(self):
        words = ["alpha", "vantor"] if not FULL else ["alpha", "beta", "gamma", "delta", "vantor", "page", "zeta"]
        judged = [judged_words(self.pdf, p) for p in range(1, PAGES + 1)]
        for word in words:
            found = found_pages(run("find", "--word", word, self.pdf).stdout)
            self.assertEqual(sorted(found), list(range(1, PAGES + 1)))
            for page in range(1, PAGES + 1):
                with self.subTest(word=word, page=page):
                    count, boxes = found[page]
                    peers = [box for text, box in judged[page - 1] if text == word]
                    self.assertEqual(count, len(peers))
                    self.assertEqual(len(boxes), count)
                    # Each box is one of pdftotext's, every edge within a point (turned
                    # pages too), and no peer box is claimed twice.
                    for box in boxes:
                        near = [p for p in peers if max(abs(a - b) for a, b in zip(box, p)) <= 1.0]
                        self.assertTrue(near, f"{box} is none of {peers}")
                        peers.remove(near[0])
        # A word on no page: every page 0, no boxes.
        found = found_pages(run("find", "--word", "omega", self.pdf).stdout)
        self.assertEqual(list(found.values()), [(0, [])] * PAGES)

    def test_text_is_pdftotexts_raw_text_page_by_page(self):
        pages = run("text", self.pdf).stdout.rstrip("\n").split("\f")
        self.assertEqual(len(pages), PAGES)
        for page in range(1, PAGES + 1):
            peer = subprocess.run(["pdftotext", "-raw", "-f", str(page), "-l", str(page), self.pdf, "-"],
                                  capture_output=True, text=True, check=True).stdout
            ratio = difflib.SequenceMatcher(None, normalised(pages[page - 1]), normalised(peer)).ratio()
            self.assertGreaterEqual(ratio, 0.99, f"page {page}")

    def test_a_codec_page_stream_renders_at_its_page_size_and_reads_its_text(self):
        # The page model's codec writes the stream (letter pages, 12240 x 15840 twips).
        codec = os.path.join(HERE, "..", "..", "..", "office", "model", "tests")
        description = subprocess.run([sys.executable, os.path.join(codec, "kdw_fixture.py"), "full"],
                                     capture_output=True, text=True, check=True).stdout
        source = os.path.join(self.folder.name, "full.json")
        stream = os.path.join(self.folder.name, "full.kdw")
        with open(source, "w") as f:
            f.write(description)
        subprocess.run([sys.executable, os.path.join(codec, "kdw_codec.py"), "encode", source, stream], check=True)
        for zoom in (50, 100):
            out = os.path.join(self.folder.name, f"stream-{zoom}.png")
            run("render", "--page", "2", "--zoom", str(zoom), "--output", out, stream)
            with Image.open(out) as image:
                # The engine's 200 dpi at zoom 100: 8.5 x 11 inches.
                self.assertEqual(image.size, (1700 * zoom // 100, 2200 * zoom // 100))
        self.assertIn("not in the document", run("render", "--page", "3", "--output", out, stream,
                                                 check=False).stderr)
        # Text: page 1 has no text line; page 2's one line, turned 45 degrees, is marked as a
        # bullet, which is not read. Unmarked, the turned line is read as page 2's text.
        self.assertEqual(run("text", stream).stdout, "\f\n")
        document = json.loads(description)
        for block in document["blocks"]:
            for sub in block.get("page", {}).get("subs", []):
                for record in sub.get("records", []):
                    if record["kind"] == 55 and record["fields"]["runs"][0]["text"] == "second":
                        self.assertEqual(record["fields"]["rotation"], 45)
                        record["fields"]["bulletFlag"] = 0
        with open(source, "w") as f:
            json.dump(document, f)
        unmarked = os.path.join(self.folder.name, "unmarked.kdw")
        subprocess.run([sys.executable, os.path.join(codec, "kdw_codec.py"), "encode", source, unmarked], check=True)
        self.assertEqual(run("text", unmarked).stdout, "\fsecond\n")

    def test_a_page_too_large_for_the_engines_memory_fails(self):
        # A 3000-point page at 400 %: 25,000 pixels a side, never a blank frame of the screen
        # the engine had before.
        large = os.path.join(self.folder.name, "large.pdf")
        make_documents.write(1, large, size=(3000, 3000))
        out = os.path.join(self.folder.name, "large.png")
        for zoom in (100, 400):
            with self.subTest(zoom=zoom):
                done = run("render", "--zoom", str(zoom), "--output", out, large, check=False)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertRegex(done.stderr, r"\Avantor-render: (page 1 at zoom \d+ \(\d+ x \d+ pixels\) does not "
                                              r"fit the engine's memory|the engine sent no frame of page 1)\n")
                self.assertFalse(os.path.exists(out))

    def test_forged_picture_headers_fail_with_a_message_or_render(self):
        # The image tests' forged headers opened as documents: each renders (a valid picture)
        # or fails with a line; those that claim a side of 0 or past 65536, or more than 2^32
        # pixels, always fail; no sanitizer speaks.
        sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "office", "graphics", "images", "tests", "judges"))
        import forged_headers
        folder = os.path.join(self.folder.name, "forged")
        names = forged_headers.write(folder)
        if not FULL:
            # Every format at a side of 0 and of 1, the largest square it can claim, and the
            # products past 64 bits (the BMP, GIF, PNG and TIFF faults these once found).
            names = [n for n in names if re.search(FORGED_SAMPLE, n)]
        out = os.path.join(self.folder.name, "forged.png")
        for name in names:
            with self.subTest(name=name):
                done = run("render", "--output", out, os.path.join(folder, name), check=False)
                self.assertNotIn("runtime error", done.stderr)
                self.assertNotIn("Sanitizer", done.stderr)
                sides = re.search(r"_(\d+)x(\d+)", name)
                w, h = (int(sides[1]), int(sides[2])) if sides else (0, 0)
                hostile = min(w, h) == 0 or max(w, h) > 65536 or w * h > 1 << 32
                if done.returncode == 0:
                    self.assertFalse(hostile)
                    with Image.open(out) as image:
                        self.assertGreater(image.width * image.height, 0)
                else:
                    self.assertEqual(done.returncode, 1)
                    self.assertRegex(done.stderr, r"\Avantor-render: [^\n]+\n")
                if os.path.exists(out):
                    os.remove(out)

    def test_command_line_as_a_unix_tool(self):
        shown = run("--help")
        self.assertIn("usage: vantor-render", shown.stdout)
        self.assertEqual(shown.stderr.strip().split("\n")[0] if shown.stderr.strip() else "", "")
        missing = os.path.join(self.folder.name, "missing.pdf")
        damaged = os.path.join(self.folder.name, "damaged.pdf")
        with open(damaged, "wb") as f:
            f.write(b"%PDF-1.4\nnot a document\n")
        unwritable = os.path.join(self.folder.name, "no-folder", "out.png")
        rows = [
            ([], 2, "a command and a document"),
            (["paint", self.pdf], 2, "no command 'paint'"),
            (["render", self.pdf], 2, "--output"),
            (["find", self.pdf], 2, "--word"),
            (["render", "--zoom", "0", "--output", "x.png", self.pdf], 2, "--zoom"),
            (["text", "--continuous", self.pdf], 2, "--continuous is for render"),
            (["render", "--zoom", "1001", "--output", "x.png", self.pdf], 2, "--zoom"),
            (["render", "--output", "x.png", missing], 1, "no such file"),
            (["render", "--output", "x.png", damaged], 1, "cannot be opened"),
            (["render", "--page", "21", "--output", "x.png", self.pdf], 1, "page 21 is not in the document"),
            (["render", "--output", unwritable, self.pdf], 1, "cannot be written"),
        ]
        for args, status, message in rows:
            with self.subTest(args=args):
                done = run(*args, check=False)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertIn("vantor-render: ", done.stderr)
                self.assertIn(message, done.stderr)
        self.assertFalse(os.path.exists(unwritable))


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
