#!/usr/bin/env python3
"""vantor-render on Word 97 documents: the DOCX test's seeded python-docx documents (styled
text, sections of other sizes and columns, headers and footers) saved as .doc by LibreOffice (`soffice
--convert-to doc`), against LibreOffice's reading of each .doc (`soffice --convert-to
pdf`, then `pdftotext`, in reading order): the whole text, whitespace runs made one blank,
at least 0.99 alike (difflib), for seeded tables the same words; page counts within 3 %; page 1 rendered to a PNG. Three
seeds in CI, VANTOR_RENDER_DOC_EVERY=1 for twenty; beside them a document of 24 pages, as
.doc and as DOCX, longer than what the engine reads at its open, seven of thirty to sixty
pages of text flowing from page to page (Times New Roman, Arial, Cambria, Calibri, and
Liberation Serif and DejaVu Serif, which have no width row of the engine's), four on
document grids and two with paragraphs kept with the next, whose page counts hold only when
each line is as tall as its font's own line or grid steps (a multiple giving up its part of
the steps' room beyond the text), as wide as LibreOffice's face measures it, no paragraph
leaves a lone line on a page, and runs of paragraphs kept with the next move to a page
together. A python-docx bulleted list and a list of each symbol face bullet of the DOCX test,
saved as .doc: each bullet is drawn as the mark LibreOffice draws. A PNG, a JPEG and a WMF picture
inline: each as large as in LibreOffice's PDF and where its line starts (`render --zoom 75`
against `pdftoppm -r 150`), within 2 pixels. A document of floating drawings below its text
(a dashed rectangle, an ellipse with its shadow, a group of a rectangle and a group, a text
box, a rectangle holding text, a picture, a line with an arrowhead, a dashed star and a
star turned by 30°): each
drawing LibreOffice's page shows is found on ours, a picture's box within 2 pixels, the other
drawings' ink inside their boxes alike at an IoU of at least 0.95 and their boxes within 2
(`drawing_masks.py`; the dashed star, whose joins and dashes the engine draws its own way,
at 0.92 within 3), and the text boxes' lines those
of LibreOffice's PDF (difflib at least 0.99 over the lines sorted: the two readings take the
boxes in other orders). Usage: doc_test.py VANTOR_RENDER"""
import collections
import os
import subprocess
import sys
import tempfile
import unittest

import docx_test
import drawing_masks
from docx_test import (SYMBOL_BULLETS, assert_bullets_drawn, bullets_document, joined_as_drawn, normalised,
                       seeded_document)
from likeness import likeness

TOOL = None
SEEDS = range(20) if os.environ.get("VANTOR_RENDER_DOC_EVERY") == "1" else (0, 7, 13)
# What the Word 97 reader builds as LibreOffice shows it: styled text, sections, headers and
# footers with the page's number.
KINDS = ("text", "text", "section", "furniture")
# Tables with merged cells and shading: LibreOffice's PDF gives a merged cell's lines in
# another reading order, so their words are judged, each as often as LibreOffice shows it.
TABLE_KINDS = ("text", "table")
LONG_PAGES = 24
WORDS = "report budget figure quarter market growth value policy review summary plan result".split()


def grid_document(path):
    """Lines on a document grid of 20 points: single spacing, then 1.15 with 10 points after."""
    import random

    import docx
    from docx.enum.section import WD_SECTION
    from docx.oxml import parse_xml
    from docx.shared import Pt
    rng = random.Random(3)
    d = docx.Document()
    d.styles["Normal"].font.size = Pt(10)
    for index, (spacing, after) in enumerate(((1.0, 0), (1.15, 10))):
        section = d.sections[0] if index == 0 else d.add_section(WD_SECTION.NEW_PAGE)
        for old in section._sectPr.findall(docx.oxml.ns.qn("w:docGrid")):
            section._sectPr.remove(old)
        section._sectPr.append(parse_xml('<w:docGrid xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/'
                                         '2006/main" w:type="lines" w:linePitch="400"/>'))
        for _ in range(45):
            p = d.add_paragraph(" ".join(rng.choice(WORDS) for _ in range(rng.randint(10, 40))))
            p.paragraph_format.line_spacing, p.paragraph_format.space_after = spacing, Pt(after)
    d.save(path)


def flowing_document(path, seed, font, size, spacing, paragraphs=600, pitch=None):
    """Paragraphs in one font and spacing, no page breaks: pages end where lines fill them; with
    a pitch (twips) on a document grid of lines."""
    import random

    import docx
    from docx.oxml import parse_xml
    from docx.oxml.ns import qn
    from docx.shared import Pt
    rng = random.Random(seed)
    d = docx.Document()
    normal = d.styles["Normal"]
    normal.font.size = Pt(size)
    normal.paragraph_format.line_spacing = spacing
    faces = normal.element.get_or_add_rPr().get_or_add_rFonts()
    for script in ("w:ascii", "w:hAnsi"):
        faces.set(qn(script), font)
    if pitch is not None:
        section = d.sections[0]._sectPr
        for old in section.findall(qn("w:docGrid")):
            section.remove(old)
        section.append(parse_xml('<w:docGrid xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
                                 'w:type="lines" w:linePitch="%d"/>' % pitch))
    for _ in range(paragraphs):
        d.add_paragraph(" ".join(rng.choice(WORDS) for _ in range(rng.randint(10, 40))))
    d.save(path)


def kept_document(path, seed, share, words, paragraphs):
    """Paragraphs kept with the next at the share given, in runs longer than a page and
    shorter: a run whose next paragraph does not fit goes to the next page whole."""
    import random

    import docx
    rng = random.Random(seed)
    d = docx.Document()
    for _ in range(paragraphs):
        p = d.add_paragraph(" ".join(rng.choice(WORDS) for _ in range(rng.randint(*words))))
        p.paragraph_format.keep_with_next = rng.random() < share
    d.save(path)


# Pictures of one colour each: a PNG, a JPEG and a metafile (a rectangle), inline in text.
PICTURE_COLOURS = ((220, 30, 30), (30, 60, 220), (30, 170, 60))


def placeable_metafile(colour):
    """A placeable WMF of 1000 by 500 units at 1000 an inch: a rectangle filled with `colour`
    (its background mode set a few times over, so that the records pass the 108 bytes by which
    a compressed metafile is told)."""
    import struct

    def record(function, *words):
        return struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dH" % len(words), *words)

    body = (record(0x020C, 500, 1000) + record(0x020B, 0, 0) +  # window extent, origin
            struct.pack("<IHHBBBBH", 7, 0x02FC, 0, colour[0], colour[1], colour[2], 0, 0) +  # solid brush
            record(0x012D, 0) + record(0x0102, 1) * 8 + record(0x041B, 500, 1000, 0, 0) + record(0x0000))
    words = (len(body) + 18) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, words, 1, 14, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1000, 500, 1000, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable[:20]):
        checksum ^= word
    return placeable[:20] + struct.pack("<H", checksum) + header + body


def pictures_document(path):
    """Text with a PNG, a JPEG and a WMF picture inline, each of its own colour and size."""
    import io

    import docx
    from docx.opc.packuri import PackURI
    from docx.shared import Inches
    from PIL import Image
    d = docx.Document()
    d.add_paragraph(" ".join(WORDS))
    for index, (kind, colour, width) in enumerate((("PNG", PICTURE_COLOURS[0], 2.0), ("JPEG", PICTURE_COLOURS[1], 1.5),
                                                   ("PNG", PICTURE_COLOURS[2], 1.0))):
        stream = io.BytesIO()
        Image.new("RGB", (200, 100), colour).save(stream, kind, quality=95)
        stream.seek(0)
        p = d.add_paragraph("picture %d " % index)
        p.add_run().add_picture(stream, width=Inches(width))
        p.add_run(" after it")
        if index == 2:
            # The third is the metafile: its part holds a WMF instead.
            blip = p._p.xpath(".//a:blip")[0]
            part = d.part.related_parts[blip.get("{http://schemas.openxmlformats.org/officeDocument/2006/"
                                                 "relationships}embed")]
            part._blob = placeable_metafile(colour)
            part._content_type = "image/x-wmf"
            part.partname = PackURI("/word/media/picture.wmf")
    d.add_paragraph(" ".join(reversed(WORDS)))
    d.save(path)


def drawings_document(path):
    """A paragraph of text, then floating drawings below it that no text runs around (a flat
    OpenDocument text that LibreOffice converts): their colours tell them apart."""
    import base64
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../office/filters/ole/tests"))
    import make_drawings
    picture = base64.b64encode(make_drawings.png(40, 30, 11)).decode()
    style = ('<style:style style:name="{name}" style:family="graphic"><style:graphic-properties {fill} '
             'svg:stroke-color="#000000" svg:stroke-width="{width}cm" {extra} style:wrap="run-through" '
             'style:run-through="foreground"/></style:style>')
    styles = "".join((
        style.format(name="red", fill='draw:fill="solid" draw:fill-color="#ff0000"', width="0.1",
                     extra='draw:stroke="dash"'),
        style.format(name="blue", fill='draw:fill="solid" draw:fill-color="#3366cc"', width="0.05",
                     extra='draw:shadow="visible" draw:shadow-offset-x="0.2cm" draw:shadow-offset-y="0.2cm"'),
        style.format(name="box", fill='draw:fill="solid" draw:fill-color="#ffee99"', width="0.03", extra=""),
        style.format(name="arrow", fill='draw:fill="none"', width="0.08",
                     extra='draw:marker-end="Arrow" draw:marker-end-width="0.3cm"'),
        style.format(name="pic", fill='draw:fill="none"', width="0", extra='draw:stroke="none"')))
    at = 'text:anchor-type="paragraph"'
    body = f"""
 <text:p>Drawings below this paragraph, none of them in its way.
  <draw:rect draw:style-name="red" {at} svg:x="1cm" svg:y="2cm" svg:width="4cm" svg:height="2cm"/>
  <draw:ellipse draw:style-name="blue" {at} svg:x="7cm" svg:y="2cm" svg:width="3cm" svg:height="2cm"/>
  <draw:g {at}>
   <draw:rect draw:style-name="box" svg:x="1cm" svg:y="6cm" svg:width="2cm" svg:height="1cm"/>
   <draw:g>
    <draw:ellipse draw:style-name="blue" svg:x="4cm" svg:y="6cm" svg:width="2cm" svg:height="2cm"/>
    <draw:rect draw:style-name="blue" svg:x="7cm" svg:y="6cm" svg:width="1cm" svg:height="2cm"/>
   </draw:g>
  </draw:g>
  <draw:frame draw:style-name="box" {at} svg:x="1cm" svg:y="10cm" svg:width="6cm" svg:height="3cm"><draw:text-box>
   <text:p>First box line one.</text:p><text:p>Second line of the box.</text:p></draw:text-box></draw:frame>
  <draw:rect draw:style-name="box" {at} svg:x="9cm" svg:y="10cm" svg:width="5cm" svg:height="3cm">
   <text:p>Text in a rectangle.</text:p></draw:rect>
  <draw:frame draw:style-name="pic" {at} svg:x="11cm" svg:y="2cm" svg:width="4cm" svg:height="3cm"><draw:image>
   <office:binary-data>{picture}</office:binary-data></draw:image></draw:frame>
  <draw:line draw:style-name="arrow" {at} svg:x1="1cm" svg:y1="15cm" svg:x2="8cm" svg:y2="16cm"/>
  <draw:custom-shape draw:style-name="red" {at} svg:x="10cm" svg:y="15cm" svg:width="3cm" svg:height="3cm">
   <draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="star5"/></draw:custom-shape>
  <draw:custom-shape draw:style-name="box" {at} svg:width="3cm" svg:height="3cm"
   draw:transform="rotate(0.5236) translate(2cm 20cm)">
   <draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="star5"/></draw:custom-shape>
 </text:p>
"""
    with open(path, "w", encoding="utf-8") as f:
        f.write(f"{make_drawings.PROLOGUE}<office:automatic-styles>{styles}</office:automatic-styles>"
                f"<office:body><office:text>{body}</office:text></office:body></office:document>")


# The least IoU of the drawings' ink, and how far each drawing's box may stand from
# LibreOffice's in pixels, by kind. The dashed star is held apart: the file asks round joins
# and the long dash of 8 widths on and 3 off, which LibreOffice draws; the engine strokes
# every outline mitred (limit 2) and dashes its long dash 8 on and 2 off. Its 36° tips so
# reach half a pen (3 pixels) further, and a dash covers the outer half of the pen where
# LibreOffice leaves a gap all round the star (0.926; round joins alone give 0.928, the 8
# and 3 dash alone 0.957 and a box within 3, both 0.960 within 0).
DRAWN_LEAST_IOU = {"filled": 0.95, "line": 0.95, "star": 0.92}
DRAWN_BOX_PIXELS = {"filled": 2, "line": 2, "star": 3}


def picture_boxes(path, colours):
    """The box (left, top, right, bottom in pixels) of each colour's pixels in a PNG page."""
    import numpy
    from PIL import Image
    pixels = numpy.asarray(Image.open(path).convert("RGB")).astype(int)
    boxes = []
    for colour in colours:
        near = (numpy.abs(pixels - numpy.array(colour)).max(axis=2) < 40)
        ys, xs = numpy.nonzero(near)
        boxes.append((xs.min(), ys.min(), xs.max(), ys.max()) if len(xs) else None)
    return boxes


def bulleted_document(path):
    """python-docx's bulleted list: its template's bullet is Symbol's private-use code."""
    import docx
    d = docx.Document()
    for word in WORDS[:4]:
        d.add_paragraph("Item " + word, style="List Bullet")
    d.save(path)


def long_document(path):
    """Twenty-four pages, each ended by a page break: more than the engine reads at its open."""
    import random

    import docx
    rng = random.Random(11)
    d = docx.Document()
    for page in range(LONG_PAGES):
        for _ in range(8):
            d.add_paragraph(" ".join(rng.choice(WORDS) for _ in range(rng.randint(10, 40))))
        if page + 1 < LONG_PAGES:
            d.add_page_break()
    d.save(path)


class DocTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-doc-")
        cls.reading = {}
        folder = cls.folder.name
        profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
        run = lambda *args: subprocess.run(["soffice", profile, "--headless", *args], capture_output=True,
                                           check=True, timeout=600)
        written = []
        for seed in SEEDS:
            written.append(os.path.join(folder, "seed%d.docx" % seed))
            seeded_document(seed, written[-1], KINDS)
        tabled = []
        for seed in SEEDS:
            tabled.append(os.path.join(folder, "tables%d.docx" % seed))
            seeded_document(seed, tabled[-1], TABLE_KINDS)
        written.append(os.path.join(folder, "grid.docx"))
        grid_document(written[-1])
        # Cambria and Calibri as well: LibreOffice shows them in Caladea and Carlito.
        # Cambria at 12 points and 1.5 lines keeps its pages only when no paragraph leaves a
        # lone line at a page's top or bottom. Liberation Serif and DejaVu Serif have no width
        # row of the engine's: they measure as the faces the host draws them with.
        for seed, font, size, spacing in ((4, "Times New Roman", 11, 1.15), (5, "Arial", 10, 1.5),
                                          (8, "Cambria", 11, 1.15), (9, "Calibri", 11, 1.0),
                                          (2, "Cambria", 12, 1.5), (21, "Liberation Serif", 13, 1.15),
                                          (24, "DejaVu Serif", 10, 1.5)):
            written.append(os.path.join(folder, "flowing%d.docx" % seed))
            flowing_document(written[-1], seed, font, size, spacing)
        # On grids: a line of text taller than a step takes two, then its multiple; one within
        # a step takes one; a multiple gives up its part of the steps' room beyond the text.
        for seed, font, size, spacing, pitch in ((6, "Times New Roman", 11, 2.0, 240), (7, "Arial", 16, 1.0, 360),
                                                 (10, "Times New Roman", 12, 1.5, 400),
                                                 (11, "Times New Roman", 10, 1.15, 312)):
            written.append(os.path.join(folder, "grid%d.docx" % seed))
            flowing_document(written[-1], seed, font, size, spacing, 300, pitch)
        for seed, share, words, paragraphs in ((34, 0.7, (80, 200), 150), (33, 0.9, (10, 40), 400)):
            written.append(os.path.join(folder, "kept%d.docx" % seed))
            kept_document(written[-1], seed, share, words, paragraphs)
        written.append(os.path.join(folder, "long.docx"))
        long_document(written[-1])
        cls.pictures = os.path.join(folder, "pictures.docx")
        pictures_document(cls.pictures)
        cls.drawings = os.path.join(folder, "drawings.fodt")
        drawings_document(cls.drawings)
        bullets = [os.path.join(folder, name + ".docx") for name in ("bulleted", "faces")]
        bulleted_document(bullets[0])
        bullets_document(bullets[1])
        # One LibreOffice start for each kind of conversion (a start is most of a small one's time).
        run("--convert-to", "doc:MS Word 97", "--outdir", folder, *written, *bullets, *tabled, cls.pictures,
            cls.drawings)
        cls.pictures = cls.pictures[:-5] + ".doc"
        cls.drawings = cls.drawings[:-5] + ".doc"
        cls.documents = [name[:-5] + ".doc" for name in written]
        cls.tabled = [name[:-5] + ".doc" for name in tabled]
        cls.bullets = [name[:-5] + ".doc" for name in bullets]
        # The long DOCX as well (under another name, for a PDF of its own): the engine reads
        # both kinds page by page.
        cls.documents.append(os.path.join(folder, "long-docx.docx"))
        os.symlink(written[-1], cls.documents[-1])
        run("--convert-to", "pdf", "--outdir", folder, *cls.documents, *cls.bullets, *cls.tabled, cls.pictures,
            cls.drawings)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def read(self, document):
        """Our pages, LibreOffice's, and how alike the two texts are: each document read once."""
        if document not in self.reading:
            done = subprocess.run([TOOL, "text", document], capture_output=True, text=True, timeout=300)
            self.assertEqual(done.returncode, 0, done.stderr)
            pdf = os.path.splitext(document)[0] + ".pdf"
            peer = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True).stdout
            # Word by word: a long document's characters would take difflib minutes.
            ratio = likeness(normalised(done.stdout).split(), normalised(peer).split())
            self.reading[document] = done.stdout.split("\f"), peer.split("\f")[:-1], ratio
        return self.reading[document]

    def test_text_is_libreoffices(self):
        for document in self.documents:
            with self.subTest(document=os.path.basename(document)):
                ours, _, ratio = self.read(document)
                self.assertGreaterEqual(ratio, 0.99, normalised("\f".join(ours))[:200])

    def test_table_words_are_libreoffices(self):
        for document in self.tabled:
            with self.subTest(document=os.path.basename(document)):
                ours, peer, _ = self.read(document)
                # pdftotext reads the words of two cells that touch as one.
                theirs = collections.Counter(normalised("\f".join(peer)).split())
                self.assertEqual(joined_as_drawn(normalised("\f".join(ours)).split(), theirs), theirs)

    def test_pages_are_libreoffices(self):
        for document in self.documents:
            with self.subTest(document=os.path.basename(document)):
                ours, peer, _ = self.read(document)
                self.assertLessEqual(abs(len(ours) - len(peer)), len(peer) * 3 // 100, (len(ours), len(peer)))

    # A symbol face's bullet in a .doc is drawn as LibreOffice draws it: each mark of ink starting
    # a line of our page 1 is of the size and shape of LibreOffice's there. (The page text passes
    # a bullet's mark over; office_word97_tests reads the bullet as LibreOffice's text export.)
    def test_symbol_bullets_are_drawn_as_libreoffices(self):
        faces = [("Symbol", 0xF0B7, "\u2022")] * len(WORDS[:4]), SYMBOL_BULLETS
        for document, bullets in zip(self.bullets, faces):
            with self.subTest(document=os.path.basename(document)):
                assert_bullets_drawn(self, document, bullets)

    # Inline pictures (PNG, JPEG, WMF) are drawn as large as LibreOffice draws them and where
    # their lines start: at 75 % (150 dots an inch) against its PDF at 150, each picture's
    # size and left edge, and the first one's top, within 2 pixels. (A line holding a picture
    # is laid out without the font's depth below it, so later lines stand a few pixels high.)
    def test_pictures_stand_as_libreoffices(self):
        folder = self.folder.name
        ours = os.path.join(folder, "pictures-ours.png")
        done = subprocess.run([TOOL, "render", "--page", "1", "--zoom", "75", "--output", ours, self.pictures],
                              capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        subprocess.run(["pdftoppm", "-r", "150", "-f", "1", "-l", "1", "-png", "-singlefile", self.pictures[:-4] + ".pdf",
                        os.path.join(folder, "pictures-peer")], check=True, timeout=60)
        peer = picture_boxes(os.path.join(folder, "pictures-peer.png"), PICTURE_COLOURS)
        for index, (box, theirs) in enumerate(zip(picture_boxes(ours, PICTURE_COLOURS), peer)):
            with self.subTest(picture=index):
                self.assertIsNotNone(theirs)
                self.assertIsNotNone(box)
                size = lambda b: (b[2] - b[0], b[3] - b[1])
                self.assertLessEqual(max(abs(a - b) for a, b in zip(size(box), size(theirs))), 2, (box, theirs))
                self.assertLessEqual(abs(box[0] - theirs[0]), 2, (box, theirs))
                if index == 0:
                    self.assertLessEqual(abs(box[1] - theirs[1]), 2, (box, theirs))

    def page_one(self, document, name):
        """Our page 1 at 75 % and LibreOffice's at 150 dots an inch."""
        folder = self.folder.name
        ours = os.path.join(folder, name + "-ours.png")
        done = subprocess.run([TOOL, "render", "--page", "1", "--zoom", "75", "--output", ours, document],
                              capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        subprocess.run(["pdftoppm", "-r", "150", "-f", "1", "-l", "1", "-png", "-singlefile", document[:-4] + ".pdf",
                        os.path.join(folder, name + "-peer")], check=True, timeout=60)
        return ours, os.path.join(folder, name + "-peer.png")

    # Floating drawings (shapes, a group's members, text boxes, a picture, a line, a star)
    # are drawn where LibreOffice draws them and as it draws them.
    def test_drawings_stand_as_libreoffices(self):
        ours, peer = self.page_one(self.drawings, "drawings")
        found = drawing_masks.compared(ours, peer)
        # The rectangle, the ellipse with its shadow, the group's three, the two text boxes,
        # the picture, the line, the dashed star and the turned one.
        self.assertEqual(len(found), 11, found)
        for theirs, mine, iou in found:
            width, height = theirs[2] - theirs[0], theirs[3] - theirs[1]
            kind = "line" if height < width / 4 else "star" if theirs[0] > 650 and theirs[1] > 950 else "filled"
            with self.subTest(drawing=theirs, kind=kind):
                self.assertIsNotNone(mine)
                self.assertLessEqual(max(abs(a - b) for a, b in zip(mine, theirs)), DRAWN_BOX_PIXELS[kind],
                                     (mine, theirs))
                self.assertGreaterEqual(iou, DRAWN_LEAST_IOU[kind], (mine, theirs))

    def test_text_boxes_read_as_libreoffices(self):
        import difflib
        done = subprocess.run([TOOL, "text", self.drawings], capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        peer = subprocess.run(["pdftotext", self.drawings[:-4] + ".pdf", "-"], capture_output=True, text=True,
                              check=True).stdout
        lines = lambda text: sorted(line for line in (normalised(l) for l in text.split("\n")) if line)
        ours, theirs = lines(done.stdout), lines(peer)
        self.assertIn("Text in a rectangle.", ours)
        self.assertGreaterEqual(difflib.SequenceMatcher(None, ours, theirs).ratio(), 0.99, (ours, theirs))

    def test_page_one_renders(self):
        document = self.documents[0]
        out = os.path.join(self.folder.name, "page.png")
        done = subprocess.run([TOOL, "render", "--page", "1", "--output", out, document], capture_output=True,
                              text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(out, "rb") as png:
            self.assertEqual(png.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    TOOL = docx_test.TOOL = sys.argv.pop(1)
    unittest.main()
