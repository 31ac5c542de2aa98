#!/usr/bin/env python3
"""vantor-render against poppler's own tools on the same PDF (20 pages of mixed sizes, some
turned by /Rotate): `render` against `pdftoppm -r 1.5Z` and `-r R` (numpy and Pillow), every
page and ranges as pdftoppm writes them, `info` against `pdfinfo`, `find` against the words and
boxes of `pdftotext -bbox`, `text` against `pdftotext -raw` (difflib); each document type told
by its content whatever its name; the progress bar on a terminal only; the tool's command line;
a page too large for the engine's memory, and the image tests' forged picture headers opened as
documents. CI samples a few pages and zooms; VANTOR_RENDER_FULL=1 runs them all.
Usage: vantor_render_test.py VANTOR_RENDER"""
import difflib
import json
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import numpy
from PIL import Image

import make_documents
from batch_runs import parsed, run_each

TOOL = None
HERE = os.path.dirname(os.path.abspath(__file__))
CODEC = os.path.join(HERE, "..", "..", "..", "office", "model", "tests")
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


def png_bytes(width, height):
    """A PNG of grey pixels whose header claims these sides (its data sized for at most 2 x 2)."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"\x80" * min(width, 2) for _ in range(min(height, 2)))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


OPENXML = "http://schemas.openxmlformats.org"


def write_picture_docx(path, picture):
    """A DOCX of one paragraph holding an inline picture of 72 x 72 points: `picture` its PNG
    bytes, or None for a picture its relationship names but the package lacks."""
    main = OPENXML
    body = ('<w:p><w:r><w:t>Before</w:t></w:r><w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/>'
            '<wp:docPr id="1" name="p"/><a:graphic><a:graphicData uri="%s/drawingml/2006/picture"><pic:pic>'
            '<pic:nvPicPr><pic:cNvPr id="1" name="p"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>'
            '<a:blip r:embed="rIdP"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>'
            '<a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm><a:prstGeom prst="rect"/></pic:spPr>'
            '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>' % main)
    write_docx(path, body, picture)


def write_path_docx(path, points):
    """A DOCX of one floating shape of 3 by 3 inches whose custom path has `points` lines."""
    lines = "".join('<a:lnTo><a:pt x="%d" y="%d"/></a:lnTo>' % (i * 37 % 1000, i * 91 % 1000) for i in range(points))
    body = ('<w:p><w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" '
            'relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
            '<wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV '
            'relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx="2743200" '
            'cy="2743200"/><wp:wrapNone/><wp:docPr id="1" name="s"/><a:graphic><a:graphicData '
            'uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp><wps:cNvSpPr/><wps:spPr>'
            '<a:xfrm><a:off x="0" y="0"/><a:ext cx="2743200" cy="2743200"/></a:xfrm><a:custGeom><a:pathLst><a:path '
            'w="1000" h="1000"><a:moveTo><a:pt x="0" y="0"/></a:moveTo>%s<a:close/></a:path></a:pathLst></a:custGeom>'
            '<a:noFill/><a:ln w="12700"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln></wps:spPr>'
            '<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r><w:r><w:t>x</w:t></w:r>'
            '</w:p>' % lines)
    write_docx(path, body, None)


def write_docx(path, body, picture):
    """A DOCX of `body` (paragraphs), with word/media/p.png as relationship rIdP when `picture`
    (its bytes) is not None."""
    import zipfile
    main = OPENXML
    rels = main + "/officeDocument/2006/relationships"
    document = ('<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="%s/wordprocessingml/2006/main" '
                'xmlns:wp="%s/drawingml/2006/wordprocessingDrawing" xmlns:a="%s/drawingml/2006/main" '
                'xmlns:pic="%s/drawingml/2006/picture" xmlns:r="%s" xmlns:wps="http://schemas.microsoft.com/office/'
                'word/2010/wordprocessingShape"><w:body>%s<w:sectPr/></w:body></w:document>'
                % (main, main, main, main, rels, body))
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0"?><Types xmlns="%s/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" '
                   'ContentType="image/png"/><Override PartName="/word/document.xml" ContentType="application/'
                   'vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>' % main)
        z.writestr("_rels/.rels", '<?xml version="1.0"?><Relationships xmlns="%s/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%s/officeDocument" Target="word/document.xml"/></Relationships>'
                   % (main, rels))
        z.writestr("word/_rels/document.xml.rels",
                   '<?xml version="1.0"?><Relationships xmlns="%s/package/2006/relationships">'
                   '<Relationship Id="rIdP" Type="%s/image" Target="media/p.png"/></Relationships>' % (main, rels))
        z.writestr("word/document.xml", document)
        if picture is not None:
            z.writestr("word/media/p.png", picture)


def run_all(commands, check=True):
    """run() of each command line, from one start of the tool."""
    runs = run_each(TOOL, commands)
    for done in runs:
        if check and done.returncode != 0:
            raise AssertionError(f"{done.args[1:]} exited {done.returncode}: {done.stderr}")
    return runs


def judged_words(path):
    """The words of each page as pdftotext -bbox finds them: (text, (xMin, yMin, xMax, yMax))."""
    out = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True, text=True, check=True).stdout
    root = ElementTree.fromstring(re.sub(r"<!DOCTYPE[^>]*>", "", out))
    namespace = "{http://www.w3.org/1999/xhtml}"
    return [[(w.text, tuple(float(w.get(k)) for k in ("xMin", "yMin", "xMax", "yMax")))
             for w in page.iter(namespace + "word")] for page in root.iter(namespace + "page")]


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


def assert_like(case, ours, peer):
    """Our frame is pdftoppm's within the painter's anti-aliasing (see MEAN_LIMIT)."""
    case.assertLessEqual(abs(ours.width - peer.width), 1)
    case.assertLessEqual(abs(ours.height - peer.height), 1)
    a = numpy.asarray(ours.convert("L"), dtype=numpy.int16)
    b = numpy.asarray(peer.convert("L"), dtype=numpy.int16)
    h, w = min(a.shape[0], b.shape[0]), min(a.shape[1], b.shape[1])
    d = numpy.abs(a[:h, :w] - b[:h, :w])
    case.assertLessEqual(d.mean(), MEAN_LIMIT)
    case.assertLessEqual((d > 64).mean(), FAR_LIMIT)


def image(path):
    with Image.open(path) as shown:
        return shown.copy()


def pdfinfo_pages(path, pages):
    """pdfinfo's page sizes as shown (width and height swapped on a page turned a quarter)."""
    out = subprocess.run(["pdfinfo", "-f", "1", "-l", str(pages), path], capture_output=True, text=True,
                         check=True).stdout
    count = int(re.search(r"^Pages:\s+(\d+)", out, re.M).group(1))
    sizes = {int(n): (float(w), float(h)) for n, w, h in re.findall(r"^Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+)", out, re.M)}
    turns = {int(n): int(r) for n, r in re.findall(r"^Page\s+(\d+) rot:\s+(\d+)", out, re.M)}
    return count, [sizes[n][::-1] if turns[n] % 180 else sizes[n] for n in sorted(sizes)]


def info(out):
    """vantor-render info's type, page count and page sizes."""
    kind = re.search(r"^Type: (.+)$", out, re.M).group(1)
    count = int(re.search(r"^Pages: (\d+)$", out, re.M).group(1))
    sizes = [(float(w), float(h)) for w, h in re.findall(r"^Page \d+ size: ([\d.]+) x ([\d.]+) pts$", out, re.M)]
    return kind, count, sizes


class VantorRenderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-test-")
        cls.pdf = os.path.join(cls.folder.name, "mixed.pdf")
        cls.frames = {}
        subprocess.run([sys.executable, os.path.join(HERE, "make_documents.py"), str(PAGES), cls.pdf], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def drawn(self, page, zoom):
        """vantor-render's answer to rendering `page` at `zoom` alone, and the PNG's path: drawn
        once for the class, whichever test asks first."""
        self.draw((page, zoom))
        return type(self).frames[page, zoom]

    def draw(self, *cases):
        """drawn() of each (page, zoom) of `cases` not drawn yet, all in one start of the tool."""
        frames = type(self).frames
        wanted = [case for case in dict.fromkeys(cases) if case not in frames]
        if not wanted:
            return
        outputs = [os.path.join(self.folder.name, f"ours-{page}-{zoom}.png") for page, zoom in wanted]
        runs = run_all([["render", "--page", str(page), "--zoom", str(zoom), "--output", ours, self.pdf]
                        for (page, zoom), ours in zip(wanted, outputs)], check=False)
        for case, done, ours in zip(wanted, runs, outputs):
            frames[case] = (done, ours)

    def rendered(self, page, zoom):
        """Our frame (None when the tool said it does not fit the engine's memory) and
        pdftoppm's."""
        done, ours = self.drawn(page, zoom)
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
        self.draw(*cases)
        for page, zoom in cases:
            with self.subTest(page=page, zoom=zoom):
                ours, peer = self.rendered(page, zoom)
                if ours is None:
                    # Refused, never shown blank: only frames beyond the phone's memory.
                    self.assertGreater(peer.width * peer.height, LARGEST_DRAWN)
                    continue
                self.assertLessEqual(peer.width * peer.height, LARGEST_DRAWN * 2)
                assert_like(self, ours, peer)

    def test_the_continuous_column_gives_the_same_pngs(self):
        cases = [(p, z) for p in range(1, PAGES + 1) for z in (50, 100, 200)] if FULL else SAMPLE
        self.draw(*cases)
        continuous = {case: os.path.join(self.folder.name, "continuous-%d-%d.png" % case) for case in cases}
        shown = dict(zip(cases, run_all([["render", "--continuous", "--page", str(page), "--zoom", str(zoom), "--output",
                                          continuous[page, zoom], self.pdf] for page, zoom in cases], check=False)))
        for page, zoom in cases:
            with self.subTest(page=page, zoom=zoom):
                frames = []
                for mode in ([], ["--continuous"]):
                    if mode:
                        done, out = shown[page, zoom], continuous[page, zoom]
                    else:
                        done, out = self.drawn(page, zoom)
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
        judged = judged_words(self.pdf)
        self.assertEqual(len(judged), PAGES)
        runs = run_all([["find", "--word", word, self.pdf] for word in words + ["omega"]])
        for word, done in zip(words, runs):
            found = found_pages(done.stdout)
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
        found = found_pages(runs[-1].stdout)
        self.assertEqual(list(found.values()), [(0, [])] * PAGES)

    def test_text_is_pdftotexts_raw_text_page_by_page(self):
        pages = run("text", self.pdf).stdout.rstrip("\n").split("\f")
        self.assertEqual(len(pages), PAGES)
        # pdftotext ends each page with a form feed.
        peers = subprocess.run(["pdftotext", "-raw", self.pdf, "-"], capture_output=True, text=True,
                               check=True).stdout.split("\f")
        self.assertEqual(len(peers), PAGES + 1)
        for page in range(1, PAGES + 1):
            peer = peers[page - 1]
            ratio = difflib.SequenceMatcher(None, normalised(pages[page - 1]), normalised(peer)).ratio()
            self.assertGreaterEqual(ratio, 0.99, f"page {page}")

    def page_stream(self, name):
        """The page model's codec's stream of two letter pages (12240 x 15840 twips) at `name`,
        its description beside it (`name`.json), and the description. Encoded once for the
        class; each test reads its own copy."""
        cls = type(self)
        if not hasattr(cls, "stream_made"):
            description = subprocess.run([sys.executable, os.path.join(CODEC, "kdw_fixture.py"), "full"],
                                         capture_output=True, text=True, check=True).stdout
            source = os.path.join(self.folder.name, "made.kdw.json")
            with open(source, "w") as f:
                f.write(description)
            made = os.path.join(self.folder.name, "made.kdw")
            subprocess.run([sys.executable, os.path.join(CODEC, "kdw_codec.py"), "encode", source, made], check=True)
            cls.stream_made = (made, description)
        made, description = cls.stream_made
        stream = os.path.join(self.folder.name, name)
        shutil.copyfile(made, stream)
        with open(stream + ".json", "w") as f:
            f.write(description)
        return stream, description

    def test_a_codec_page_stream_renders_at_its_page_size_and_reads_its_text(self):
        stream, description = self.page_stream("full.kdw")
        source = os.path.join(self.folder.name, "full.kdw.json")
        zooms = (50, 100)
        outs = [os.path.join(self.folder.name, f"stream-{zoom}.png") for zoom in zooms]
        run_all([["render", "--page", "2", "--zoom", str(zoom), "--output", out, stream] for zoom, out in zip(zooms, outs)])
        for zoom, out in zip(zooms, outs):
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
        subprocess.run([sys.executable, os.path.join(CODEC, "kdw_codec.py"), "encode", source, unmarked], check=True)
        self.assertEqual(run("text", unmarked).stdout, "\fsecond\n")

    def test_render_writes_every_page_or_a_range_as_pdftoppm(self):
        # Every page at a small resolution, each beside pdftoppm's of the same page.
        prefix = os.path.join(self.folder.name, "all")
        run("render", "--dpi", "36", self.pdf, prefix)
        peer = os.path.join(self.folder.name, "peer-all")
        subprocess.run(["pdftoppm", "-r", "36", "-png", self.pdf, peer], check=True)
        written = sorted(f for f in os.listdir(self.folder.name) if f.startswith("all-"))
        self.assertEqual(written, sorted(f"all-{n}.png" for n in range(1, PAGES + 1)))
        for page in range(1, PAGES + 1):
            with self.subTest(page=page):
                assert_like(self, image(f"{prefix}-{page}.png"), image(f"{peer}-{page:02d}.png"))
        # Pages of one size are each drawn afresh, never the page before them again; a page
        # stream's pages as each alone.
        uniform = os.path.join(self.folder.name, "uniform.pdf")
        subprocess.run([sys.executable, os.path.join(HERE, "make_documents.py"), "uniform", uniform], check=True)
        run("render", "--dpi", "72", uniform, os.path.join(self.folder.name, "uniform"))
        subprocess.run(["pdftoppm", "-r", "72", "-png", uniform, os.path.join(self.folder.name, "peer-uniform")],
                       check=True)
        for page in range(1, 5):
            with self.subTest(uniform=page):
                assert_like(self, image(os.path.join(self.folder.name, f"uniform-{page}.png")),
                            image(os.path.join(self.folder.name, f"peer-uniform-{page}.png")))
        stream, _ = self.page_stream("pages.kdw")
        run("render", "--zoom", "20", stream, os.path.join(self.folder.name, "stream"))
        run_all([["render", "--zoom", "20", "--page", str(page), "--output",
                  os.path.join(self.folder.name, f"stream-alone-{page}.png"), stream] for page in (1, 2)])
        for page in (1, 2):
            with self.subTest(stream=page):
                alone = os.path.join(self.folder.name, f"stream-alone-{page}.png")
                every = numpy.asarray(image(os.path.join(self.folder.name, f"stream-{page}.png")).convert("L"),
                                      dtype=numpy.int16)
                shown = numpy.asarray(image(alone).convert("L"), dtype=numpy.int16)
                self.assertEqual(every.shape, shown.shape)
                self.assertLessEqual((numpy.abs(every - shown) > 64).mean(), 0.001)
        # A range; a last page past the end is the end, as pdftoppm takes it.
        rows = [(["--first", "3", "--last", "5"], [3, 4, 5]), (["--page", "7"], [7]),
                (["--first", "19", "--last", "40"], [19, 20]), (["--last", "2"], [1, 2])]
        run_all([["render", "--zoom", "10", *options, self.pdf, os.path.join(self.folder.name, "range" + "".join(options))]
                 for options, _ in rows])
        for options, pages in rows:
            with self.subTest(options=options):
                prefix = os.path.join(self.folder.name, "range" + "".join(options))
                written = sorted(f for f in os.listdir(self.folder.name) if f.startswith(os.path.basename(prefix) + "-"))
                self.assertEqual(written, sorted(f"{os.path.basename(prefix)}-{n}.png" for n in pages))
        # A failure stops the pages at the one that failed: those before it are written.
        unwritable = os.path.join(self.folder.name, "no-folder", "page")
        done = run("render", "--zoom", "10", self.pdf, unwritable, check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn(unwritable + "-1.png: cannot be written", done.stderr)

    def test_a_resolution_gives_pdftoppms_frame_at_that_resolution(self):
        # The resolutions that are whole zooms (the engine's 150 dpi at 100 %) draw pdftoppm's frame.
        cases = [(p, r) for p in range(1, PAGES + 1) for r in (36, 72, 150, 300)] if FULL else \
            [(1, 72), (3, 36), (2, 300)]
        drawn = {case: os.path.join(self.folder.name, "dpi-%d-%d.png" % case) for case in cases}
        run_all([["render", "--page", str(page), "--dpi", str(dpi), "--output", drawn[page, dpi], self.pdf]
                 for page, dpi in cases])
        for page, dpi in cases:
            with self.subTest(page=page, dpi=dpi):
                ours = drawn[page, dpi]
                peer = os.path.join(self.folder.name, f"peer-dpi-{page}-{dpi}")
                subprocess.run(["pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), "-png", "-singlefile",
                                self.pdf, peer], check=True)
                assert_like(self, image(ours), image(peer + ".png"))
        # Any other takes the nearest zoom: 100 dpi is 67 %, the frame half a percent larger.
        ours = os.path.join(self.folder.name, "dpi-100.png")
        stream, _ = self.page_stream("dpi.kdw")
        out = os.path.join(self.folder.name, "stream-dpi.png")
        odd, letter, done = run_all([["render", "--page", "3", "--dpi", "100", "--output", ours, self.pdf],
                                     ["render", "--page", "2", "--dpi", "100", "--output", out, stream],
                                     ["render", "--dpi", "7200", "--output", out + ".fine.png", self.pdf]],
                                    check=False)
        self.assertEqual((odd.returncode, letter.returncode), (0, 0), odd.stderr + letter.stderr)
        self.assertEqual(image(ours).size, (round(500 * 1.5 * 67 / 72), round(420 * 1.5 * 67 / 72)))
        # A page stream's letter page: 8.5 x 11 inches.
        self.assertEqual(image(out).size, (850, 1100))
        # A resolution past the view's zooms for this document.
        self.assertEqual(done.returncode, 1)
        self.assertIn("--dpi 7200 is zoom 4800 for this document, outside 1 to 1000", done.stderr)

    def test_info_gives_pdfinfos_page_count_and_sizes(self):
        boxes = os.path.join(self.folder.name, "boxes.pdf")
        subprocess.run([sys.executable, os.path.join(HERE, "make_documents.py"), "boxes", boxes], check=True)
        # Whole sizes, then fractions of a point (A4), crop boxes and boxes off the origin.
        for path, done in zip((self.pdf, boxes), run_all([["info", self.pdf], ["info", boxes]])):
            with self.subTest(path=os.path.basename(path)):
                kind, count, sizes = info(done.stdout)
                peer_count, peer_sizes = pdfinfo_pages(path, count)
                self.assertEqual((kind, count), ("PDF", peer_count))
                self.assertEqual(sizes, peer_sizes)
        stream, _ = self.page_stream("info.kdw")
        self.assertEqual(info(run("info", stream).stdout), ("page stream", 2, [(612.0, 792.0)] * 2))

    def test_each_document_type_is_told_by_its_content_not_its_name(self):
        folder = self.folder.name
        stream, _ = self.page_stream("kind.kdw")
        lines = "".join(f"line {n} of the notes, in plain words\n" for n in range(1, 121))
        texts = {"notes.txt": lines.encode(), "utf16.txt": "\ufeff".encode("utf-16-le") + lines.encode("utf-16-le"),
                 "latin.txt": "caf\xe9 cr\xe8me\n".encode("latin-1") * 40}
        for name, data in texts.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        with open(self.pdf, "rb") as f:
            pdf = f.read()
        named = {"pdf-as-text.txt": pdf, "pdf-no-name": b"\n" * 10 + pdf, "stream-as-pdf.pdf": open(stream, "rb").read(),
                 "text-as-pdf.pdf": lines.encode(), "picture.txt": b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR"}
        for name, data in named.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        rows = [("pdf-as-text.txt", "PDF", PAGES), ("pdf-no-name", "PDF", PAGES), ("kind.kdw", "page stream", 2),
                ("stream-as-pdf.pdf", "page stream", 2), ("notes.txt", "plain text", 3),
                ("text-as-pdf.pdf", "plain text", 3), ("utf16.txt", "plain text", 3), ("latin.txt", "plain text", 1)]
        texts = ("notes.txt", "text-as-pdf.pdf", "utf16.txt")
        runs = run_all([["info", os.path.join(folder, name)] for name, _, _ in rows] +
                       [["text", os.path.join(folder, name)] for name in texts])
        for (name, kind, count), done in zip(rows, runs):
            with self.subTest(name=name):
                shown = info(done.stdout)
                self.assertEqual(shown[:2], (kind, count))
        # A plain text reads back as its lines, and is laid out to the phone's screen width.
        for name, done in zip(texts, runs[len(rows):]):
            with self.subTest(name=name):
                self.assertEqual(normalised(done.stdout), normalised(lines))
        prefix = os.path.join(folder, "notes")
        run("render", os.path.join(folder, "text-as-pdf.pdf"), prefix)
        for page in (1, 2, 3):
            shown = numpy.asarray(image(f"{prefix}-{page}.png").convert("L"))
            self.assertEqual(shown.shape[1], 480)
            self.assertGreater((shown < 128).mean(), 0.01, "text drawn")
        _, _, sizes = info(run("info", os.path.join(folder, "notes.txt")).stdout)
        self.assertEqual([w for w, _ in sizes], [480 * 72 / 200] * 3)
        # Pictures are shown as a page of their own, each told by its content.
        pictures = (("PNG", "png-as.txt"), ("BMP", "bmp-as.pdf"), ("GIF", "gif-no-name"), ("JPEG", "jpeg-as.png"),
                    ("TIFF", "tiff-as.gif"))
        for kind, name in pictures:
            Image.new("RGB", (40, 30), (200, 10, 10)).save(os.path.join(folder, name), format=kind)
        runs = run_all([[command, *extra, os.path.join(folder, name)] for _, name in pictures
                        for command, extra in (("info", []), ("render", ["--output", os.path.join(folder, name + ".png")]),
                                               ("text", []))])
        for (kind, name), (shown, _, read) in zip(pictures, zip(*[iter(runs)] * 3)):
            with self.subTest(picture=kind):
                self.assertEqual(info(shown.stdout)[:2], (f"{kind} picture", 1))
                self.assertGreater(image(os.path.join(folder, name + ".png")).width, 0)
                self.assertEqual(read.stdout, "\n")
        # A picture cut short is the engine's to refuse; what no filter reads is refused by its content.
        done = run("info", os.path.join(folder, "picture.txt"), check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("cannot be opened", done.stderr)
        with open(os.path.join(folder, "unknown.bin"), "wb") as f:
            f.write(b"\x00\x01\x02\x03 no document at all")
        done = run("info", os.path.join(folder, "unknown.bin"), check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("not a document the engine opens", done.stderr)
        # A password-protected package (a compound file holding the encrypted zip) is said to be
        # encrypted, whatever its name, not taken for no document at all.
        streams = os.path.join(folder, "encrypted")
        os.makedirs(streams, exist_ok=True)
        for stream in ("EncryptionInfo", "EncryptedPackage"):
            with open(os.path.join(streams, stream), "wb") as f:
                f.write(os.urandom(600))
        names = ("locked.docx", "locked.bin")
        for name in names:
            subprocess.run(["gsf", "createole", os.path.join(folder, name), "EncryptionInfo", "EncryptedPackage"],
                           cwd=streams, check=True, capture_output=True)
        for name, done in zip(names, run_all([["info", os.path.join(folder, name)] for name in names], check=False)):
            with self.subTest(encrypted=name):
                self.assertEqual(done.returncode, 1)
                self.assertIn("encrypted (engine error -5)", done.stderr)

    def test_the_progress_bar_shows_on_a_terminal_only(self):
        prefix = os.path.join(self.folder.name, "bar")
        piped = run("render", "--zoom", "10", "--last", "3", self.pdf, prefix)
        self.assertNotIn("%", piped.stderr)
        rows = [(["--last", "3"], True), (["--page", "2"], False)]
        for options, drawn in rows:
            with self.subTest(options=options):
                leader, follower = pty.openpty()
                done = subprocess.run([TOOL, "render", "--zoom", "10", *options, self.pdf, prefix], stdout=follower,
                                      stderr=follower)
                os.close(follower)
                shown = b""
                try:
                    while chunk := os.read(leader, 4096):
                        shown += chunk
                except OSError:
                    pass
                os.close(leader)
                self.assertEqual(done.returncode, 0)
                self.assertEqual(b"100%" in shown, drawn, shown)

    def test_a_page_too_large_for_the_engines_memory_fails(self):
        # A 3000-point page at 400 %: 25,000 pixels a side, never a blank frame of the screen
        # the engine had before.
        large = os.path.join(self.folder.name, "large.pdf")
        make_documents.write([((0, 0, 3000, 3000), None, 0)], large)
        out = os.path.join(self.folder.name, "large.png")
        zooms = (100, 400)
        for zoom, done in zip(zooms, run_all([["render", "--zoom", str(zoom), "--output", out, large] for zoom in zooms],
                                             check=False)):
            with self.subTest(zoom=zoom):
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
        outputs = {name: os.path.join(self.folder.name, f"forged-{n}.png") for n, name in enumerate(names)}
        runs = run_all([["render", "--output", outputs[name], os.path.join(folder, name)] for name in names], check=False)
        for name, done in zip(names, runs):
            out = outputs[name]
            with self.subTest(name=name):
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

    def test_a_picture_that_does_not_decode_is_told_as_such(self):
        # A DOCX whose one picture claims sides no decoder takes, or none: its pages are drawn
        # without it (exit 0, as for a missing picture) and the message says so, never that
        # the document was read in part.
        rows = [("a picture that decodes", png_bytes(2, 2), ""),
                ("a side of 100000", png_bytes(100000, 100000), "could not be decoded"),
                ("a side of 0", png_bytes(1, 0), "could not be decoded"),
                ("a picture missing from the package", None, "")]
        paths = [os.path.join(self.folder.name, f"picture-{n}.docx") for n in range(len(rows))]
        for path, (_, picture, _) in zip(paths, rows):
            write_picture_docx(path, picture)
        runs = run_all([["render", "--output", path + ".png", path] for path in paths], check=False)
        for (name, _, message), done in zip(rows, runs):
            with self.subTest(name=name):
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertNotIn("only part of it was read", done.stderr)
                if message:
                    self.assertRegex(done.stderr, r"\Avantor-render: [^\n]+: a picture in it could not be decoded "
                                                  r"and is not drawn\n\Z")
                else:
                    self.assertEqual(done.stderr, "")

    def test_a_path_of_200000_points_is_drawn_at_every_resolution(self):
        # A custom path past the points every shape path holds is cut to them, as VML's are:
        # drawn whole it spent the engine's memory from 200 dpi on ("page 1 has no size").
        path = os.path.join(self.folder.name, "points.docx")
        write_path_docx(path, 200000)
        dpis = (150, 200)
        outs = [os.path.join(self.folder.name, f"points-{dpi}.png") for dpi in dpis]
        runs = run_all([["render", "--dpi", str(dpi), "--output", out, path] for dpi, out in zip(dpis, outs)], check=False)
        for dpi, out, done in zip(dpis, outs, runs):
            with self.subTest(dpi=dpi):
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                with Image.open(out) as image:
                    grey = numpy.asarray(image.convert("L"))
                self.assertGreater(int((grey < 128).sum()), 1000, "the path's lines are drawn")

    def test_a_batch_answers_each_line_as_a_start_of_its_own(self):
        # Failures between the lines (a usage error, a document the engine refuses, a frame
        # beyond its memory) leave nothing that changes the lines after them.
        folder = self.folder.name
        damaged = os.path.join(folder, "batch-damaged.pdf")
        with open(damaged, "wb") as f:
            f.write(b"%PDF-1.4\nnot a document\n")
        large = os.path.join(folder, "batch-large.pdf")
        make_documents.write([((0, 0, 3000, 3000), None, 0)], large)
        lines = [[], ["--help"], ["paint", self.pdf], ["info", self.pdf], ["render", "--output", "x.png", damaged],
                 ["find", "--word", "alpha", self.pdf], ["render", "--zoom", "400", "--output", "{out}", large],
                 ["render", "--page", "3", "--zoom", "50", "--output", "{out}", self.pdf], ["text", self.pdf],
                 ["info", self.pdf]]
        def named(args, kind, n):
            return [a.replace("{out}", os.path.join(folder, f"batch-{kind}-{n}.png")) for a in args]
        alone = [run(*named(args, "alone", n), check=False) for n, args in enumerate(lines)]
        batched = run_all([named(args, "batched", n) for n, args in enumerate(lines)], check=False)
        for n, (start, line) in enumerate(zip(alone, batched)):
            with self.subTest(line=lines[n]):
                self.assertEqual((line.returncode, line.stdout, line.stderr),
                                 (start.returncode, start.stdout, start.stderr))
                files = [os.path.join(folder, f"batch-{kind}-{n}.png") for kind in ("alone", "batched")]
                self.assertEqual([os.path.exists(f) for f in files], [os.path.exists(files[0])] * 2)
                if os.path.exists(files[0]):
                    with open(files[0], "rb") as a, open(files[1], "rb") as b:
                        self.assertEqual(a.read(), b.read(), "the same PNG, byte for byte")
        self.assertTrue(os.path.exists(os.path.join(folder, "batch-batched-7.png")))
        # A batch is not run within a batch; a last line may go without its line feed; no
        # lines, no answers.
        rows = [(b"batch\n", [(2, "batch takes its command lines on standard input")]),
                (b"--zoom\t5\tbatch\n", [(2, "batch takes its command lines")]),
                (f"info\t{self.pdf}".encode(), [(0, "")]), (b"", []),
                # No start takes a NUL in an argument: the line is refused, not cut there.
                (f"info\t{self.pdf}\0-not-this\ninfo\t{self.pdf}\n".encode(), [(2, "a NUL byte"), (0, "")])]
        # Leading NAME=VALUE words set a variable for their line alone: the next line finds
        # the batch's own environment again, the variable unset or as it was.
        limit = "VANTOR_RENDER_BAND_PIXELS"
        rows += [(f"{limit}=0\tinfo\t{self.pdf}\ninfo\t{self.pdf}\n".encode(),
                  [(2, f"{limit} is '0', not a count"), (0, "")]),
                 (f"{limit}=5\t{limit}=x\tinfo\t{self.pdf}\ninfo\t{self.pdf}\n".encode(),
                  [(2, f"{limit} is 'x'"), (0, "")]),
                 (f"{limit}=x\tinfo\t{self.pdf}\n{limit}=0\tinfo\t{self.pdf}\n".encode(),
                  [(2, "'x'"), (2, "'0'")])]
        for given, wanted in rows:
            with self.subTest(given=given):
                done = subprocess.run([TOOL, "batch"], input=given, capture_output=True)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                answers = [(status, err.decode()) for status, _, err in parsed(done.stdout)]
                self.assertEqual([status for status, _ in answers], [status for status, _ in wanted])
                for (_, err), (_, message) in zip(answers, wanted):
                    self.assertIn(message, err)
        held = dict(os.environ, **{limit: "12x"})
        lines = f"{limit}=5\tinfo\t{self.pdf}\ninfo\t{self.pdf}\n".encode()
        done = subprocess.run([TOOL, "batch"], input=lines, capture_output=True, env=held)
        self.assertEqual([(status, b"12x" in err) for status, _, err in parsed(done.stdout)], [(0, False), (2, True)])
        # A standard stream closed: refused with 1, never an answer or a message given to
        # another stream that took its place.
        for closed in ("<&-", ">&-", "2>&-"):
            with self.subTest(closed=closed):
                done = subprocess.run(["sh", "-c", f'exec "$0" batch {closed}', TOOL],
                                      input=f"info\t{self.folder.name}/missing.pdf\n".encode(), capture_output=True)
                self.assertEqual(done.returncode, 1, done.stdout)
                self.assertEqual(done.stdout, b"")
                if closed != "2>&-":
                    self.assertRegex(done.stderr, rb"\Avantor-render: batch: cannot [^\n]+\n\Z")
        # The batch itself takes nothing else.
        done = run("batch", self.pdf, check=False)
        self.assertEqual(done.returncode, 2)
        self.assertIn("batch takes its command lines on standard input", done.stderr)

    def test_command_line_as_a_unix_tool(self):
        shown = run("--help")
        self.assertIn("usage: vantor-render", shown.stdout)
        self.assertEqual(shown.stderr.strip().split("\n")[0] if shown.stderr.strip() else "", "")
        missing = os.path.join(self.folder.name, "missing.pdf")
        damaged = os.path.join(self.folder.name, "damaged.pdf")
        with open(damaged, "wb") as f:
            f.write(b"%PDF-1.4\nnot a document\n")
        unwritable = os.path.join(self.folder.name, "no-folder", "out.png")
        empty = os.path.join(self.folder.name, "empty.txt")
        open(empty, "wb").close()
        self.assertIn('tools/README.md, section "vantor-render"', shown.stdout)
        rows = [
            ([], 2, "a command and a document"),
            (["paint", self.pdf], 2, "no command 'paint'"),
            (["render", self.pdf], 2, "render wants a DOCUMENT and a PREFIX, or --output FILE"),
            (["render", self.pdf, "a", "b"], 2, "a command, a document and a prefix, not 'b'"),
            (["render", "--output", "x.png", self.pdf, "prefix"], 2, "render wants a DOCUMENT and a PREFIX"),
            (["render", "--first", "2", "--last", "4", "--output", "x.png", self.pdf], 2, "--output takes one page"),
            (["render", "--first", "5", "--last", "4", self.pdf, "p"], 2, "--last 4 comes before --first 5"),
            (["render", "--zoom", "50", "--dpi", "72", self.pdf, "p"], 2, "--zoom and --dpi do not go together"),
            (["render", "--dpi", "0", self.pdf, "p"], 2, "--dpi"),
            (["info", "--page", "2", self.pdf], 2, "--first, --last and --page are for render"),
            (["text", "--dpi", "72", self.pdf], 2, "--dpi is for render"),
            (["find", "--word", "a", "--output", "x.png", self.pdf], 2, "--output is for render"),
            (["info", self.pdf, "extra"], 2, "a command and a document are wanted"),
            (["render", "--first", "21", self.pdf, "p"], 1, "page 21 is not in the document (1 to 20)"),
            (["info", missing], 1, "no such file"),
            (["find", self.pdf], 2, "--word"),
            (["render", "--zoom", "0", "--output", "x.png", self.pdf], 2, "--zoom"),
            (["text", "--continuous", self.pdf], 2, "--continuous is for render"),
            (["render", "--zoom", "1001", "--output", "x.png", self.pdf], 2, "--zoom"),
            (["render", "--output", "x.png", missing], 1, "no such file"),
            (["render", "--output", "x.png", empty], 1, "an empty file, not a document"),
            (["render", self.folder.name, "p"], 1, "not a regular file"),
            (["info", "/dev/null"], 1, "not a regular file"),
            (["render", "--output", "x.png", damaged], 1, "cannot be opened"),
            (["render", "--page", "21", "--output", "x.png", self.pdf], 1, "page 21 is not in the document"),
            (["render", "--output", unwritable, self.pdf], 1, "cannot be written"),
        ]
        for (args, status, message), done in zip(rows, run_all([args for args, _, _ in rows], check=False)):
            with self.subTest(args=args):
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertIn("vantor-render: ", done.stderr)
                self.assertIn(message, done.stderr)
        self.assertFalse(os.path.exists(unwritable))


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
