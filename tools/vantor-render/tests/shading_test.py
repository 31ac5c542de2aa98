#!/usr/bin/env python3
"""vantor-render on DOCX paragraphs and table cells shaded by each kind of `w:shd` value,
and on paragraph, table and cell borders, against LibreOffice's reading of the same files
(`soffice --convert-to pdf`, then `pdftoppm`): a paragraph or cell is shaded (or a border
drawn) in one rendering only when it is in the other, and it shows the same colour; and
the words around hyperlinks. A pattern shading shows as LibreOffice shows it: its colours
mixed into one. Usage: shading_test.py VANTOR_RENDER"""
import collections
import os
import subprocess
import sys
import tempfile
import unittest

import docx
from docx.oxml import parse_xml
from PIL import Image

TOOL = None
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
# (name, the w:shd attributes, the colour LibreOffice shows, or None for no shading).
CASES = (
    ("clear-fill", 'w:val="clear" w:color="auto" w:fill="FFFF00"', (255, 255, 0)),
    ("clear-colour-only", 'w:val="clear" w:color="0000FF"', None),
    ("clear-automatic", 'w:val="clear" w:color="auto" w:fill="auto"', None),
    ("solid-automatic", 'w:val="solid" w:color="auto" w:fill="FFFF00"', (0, 0, 0)),
    ("solid-colour", 'w:val="solid" w:color="4080C0" w:fill="FFFF00"', (64, 128, 192)),
    ("pct25-automatic", 'w:val="pct25" w:color="auto" w:fill="auto"', (191, 191, 191)),
    ("nil", 'w:val="nil"', None),
    ("nil-fill", 'w:val="nil" w:color="auto" w:fill="FFFF00"', None),
    ("no-value-fill", 'w:color="auto" w:fill="FFFF00"', (255, 255, 0)),
    ("unknown-fill", 'w:val="horzStripes" w:color="auto" w:fill="FFFF00"', (255, 255, 0)),
    ("unknown", 'w:val="bogus"', None),
    ("horzStripe-colour", 'w:val="horzStripe" w:color="0000FF" w:fill="FFFF00"', (170, 170, 85)),
    ("diagCross-automatic", 'w:val="diagCross" w:color="auto" w:fill="auto"', (170, 170, 170)),
    ("pct10-colour", 'w:val="pct10" w:color="C00000" w:fill="FFFFFF"', (249, 230, 230)),
    ("pct50-colour", 'w:val="pct50" w:color="0000FF" w:fill="FFFF00"', (128, 128, 128)),
    # The paragraph that ends a section keeps its shading.
    ("ends-a-section", 'w:val="clear" w:color="auto" w:fill="00FFFF"', (0, 255, 255)),
)
# (name, the w:shd attributes of a table's middle cell, the colour, or None).
CELL_CASES = (
    ("cell-clear-fill", 'w:val="clear" w:color="auto" w:fill="FFFF00"', (255, 255, 0)),
    ("cell-pct25-automatic", 'w:val="pct25" w:color="auto" w:fill="auto"', (191, 191, 191)),
    ("cell-pct50-colour", 'w:val="pct50" w:color="0000FF" w:fill="FFFFFF"', (128, 128, 255)),
    ("cell-solid-colour", 'w:val="solid" w:color="4080C0" w:fill="FFFF00"', (64, 128, 192)),
    ("cell-no-value-fill", 'w:color="auto" w:fill="00FFFF"', (0, 255, 255)),
    # A cell's "nil" shows its fill, where a paragraph's shows nothing.
    ("cell-nil-fill", 'w:val="nil" w:color="auto" w:fill="FFFF00"', (255, 255, 0)),
    ("cell-nil", 'w:val="nil"', None),
    ("cell-horzStripe-colour", 'w:val="horzStripe" w:color="0000FF" w:fill="FFFF00"', (170, 170, 85)),
    ("cell-thinDiagCross-automatic", 'w:val="thinDiagCross" w:color="auto" w:fill="auto"', (170, 170, 170)),
)
SIDES = ("top", "left", "bottom", "right")
# (name, where the borders stand (a paragraph, a table, the cells of its middle row), their
# w:val, colour and size, the colour, or None).
BORDER_CASES = (
    ("paragraph-box", "paragraph", "single", "0000FF", 24, (0, 0, 255)),
    ("paragraph-nil", "paragraph", "nil", "0000FF", 24, None),
    ("table-borders", "table", "single", "FF0000", 24, (255, 0, 0)),
    ("table-double", "table", "double", "00A000", 12, (0, 160, 0)),
    ("table-without-borders", "table", None, None, 0, None),
    ("cell-own-borders", "cell", "single", "00A000", 24, (0, 160, 0)),
)
# A shading band covers this share of the page at least; text alone stays far below.
SHADED_SHARE = 0.004
# The engine's frame holds 16-bit colours.
TOLERANCE = 10


def shaded_document(path, attributes, ends_section):
    d = docx.Document()
    p = d.add_paragraph("Shaded paragraph text")
    p._p.get_or_add_pPr().append(parse_xml("<w:shd %s %s/>" % (W, attributes)))
    if ends_section:
        # python-docx ends the section with an empty paragraph of its own: the shaded one ends it.
        d.add_section()
        holder = d.paragraphs[-1]._p
        p._p.get_or_add_pPr().append(holder.pPr.sectPr)
        holder.getparent().remove(holder)
    d.add_paragraph("plain")
    d.save(path)


def borders(element, value, colour, size):
    return "<w:%s %s>%s</w:%s>" % (element, W, "".join(
        '<w:%s w:val="%s" w:color="%s" w:sz="%d"/>' % (side, value, colour, size)
        for side in SIDES + (("insideH", "insideV") if element == "tblBorders" else ())), element)


def three_by_three(d):
    t = d.add_table(rows=3, cols=3)
    for r in range(3):
        for c in range(3):
            t.cell(r, c).text = "cell %d %d" % (r, c)
    return t


def shaded_cell_document(path, attributes):
    d = docx.Document()
    t = three_by_three(d)
    t.cell(1, 1)._tc.get_or_add_tcPr().append(parse_xml("<w:shd %s %s/>" % (W, attributes)))
    d.add_paragraph("plain")
    d.save(path)


def bordered_document(path, where, value, colour, size):
    d = docx.Document()
    if where == "paragraph":
        p = d.add_paragraph("Bordered paragraph text")
        p._p.get_or_add_pPr().append(parse_xml(borders("pBdr", value, colour, size)))
    else:
        t = three_by_three(d)
        if where == "table" and value is not None:
            t._tbl.tblPr.append(parse_xml(borders("tblBorders", value, colour, size)))
        elif where == "cell":
            t._tbl.tblPr.append(parse_xml(borders("tblBorders", "nil", "000000", 4)))
            for cell in t.rows[1].cells:
                cell._tc.get_or_add_tcPr().append(parse_xml(borders("tcBorders", value, colour, size)))
    d.add_paragraph("plain")
    d.save(path)


def linked_document(path):
    """Paragraphs with hyperlinks inside bookmarks: the words read must be LibreOffice's."""
    from docx.opc.constants import RELATIONSHIP_TYPE as RT
    d = docx.Document()
    for n in range(3):
        p = d.add_paragraph("Paragraph %d ends with" % n)
        rid = d.part.relate_to("https://example.com/%d" % n, RT.HYPERLINK, is_external=True)
        p._p.append(parse_xml('<w:hyperlink %s xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/'
                              'relationships" r:id="%s"><w:r><w:t xml:space="preserve"> a link %d</w:t></w:r>'
                              '</w:hyperlink>' % (W, rid, n)))
        p._p.insert(1, parse_xml('<w:bookmarkStart %s w:id="%d" w:name="mark%d"/>' % (W, n, n)))
        p._p.append(parse_xml('<w:bookmarkEnd %s w:id="%d"/>' % (W, n)))
    d.save(path)


def band(path):
    """The most common colour other than white and its share of the page."""
    with Image.open(path) as image:
        pixels = list(image.convert("RGB").getdata())
    counts = collections.Counter(p for p in pixels if p != (255, 255, 255))
    if not counts:
        return None, 0.0
    colour, count = counts.most_common(1)[0]
    return colour, count / len(pixels)


class ShadingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-shading-")
        folder = cls.folder.name
        cls.documents = {}
        for name, attributes, _ in CASES:
            cls.documents[name] = os.path.join(folder, name + ".docx")
            shaded_document(cls.documents[name], attributes, name == "ends-a-section")
        for name, attributes, _ in CELL_CASES:
            cls.documents[name] = os.path.join(folder, name + ".docx")
            shaded_cell_document(cls.documents[name], attributes)
        for name, where, value, colour, size, _ in BORDER_CASES:
            cls.documents[name] = os.path.join(folder, name + ".docx")
            bordered_document(cls.documents[name], where, value, colour, size)
        cls.documents["links"] = os.path.join(folder, "links.docx")
        linked_document(cls.documents["links"])
        profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
        subprocess.run(["soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", folder,
                        *cls.documents.values()], capture_output=True, check=True, timeout=600)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def peer(self, name):
        prefix = os.path.join(self.folder.name, "peer-" + name)
        subprocess.run(["pdftoppm", "-r", "50", "-f", "1", "-l", "1", "-png", "-singlefile",
                        os.path.join(self.folder.name, name + ".pdf"), prefix], check=True, timeout=300)
        return band(prefix + ".png")

    def ours(self, name):
        out = os.path.join(self.folder.name, "ours-" + name + ".png")
        done = subprocess.run([TOOL, "render", "--page", "1", "--dpi", "50", "--output", out, self.documents[name]],
                              capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        return band(out)

    def judge(self, name, expected):
        peer_colour, peer_share = self.peer(name)
        our_colour, our_share = self.ours(name)
        # The case's own expectation holds for LibreOffice too, or the judge changed.
        self.assertEqual(peer_share >= SHADED_SHARE, expected is not None, (peer_colour, peer_share))
        self.assertEqual(our_share >= SHADED_SHARE, peer_share >= SHADED_SHARE, (our_colour, our_share))
        if expected is not None:
            for ours, peer in zip(our_colour, peer_colour):
                self.assertLessEqual(abs(ours - peer), TOLERANCE, (our_colour, peer_colour))

    def test_each_shading_shows_as_libreoffice_shows_it(self):
        for name, _, expected in CASES + CELL_CASES:
            with self.subTest(shading=name):
                self.judge(name, expected)

    # A hyperlink's text stands in a text line of its own: the page text reads the blank
    # before it and the break after it as LibreOffice does ("with a link", not "witha link").
    def test_words_around_hyperlinks_are_libreoffices(self):
        pdf = os.path.join(self.folder.name, "links.pdf")
        peer = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True,
                              timeout=300).stdout.split()
        done = subprocess.run([TOOL, "text", self.documents["links"]], capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.split(), peer)

    def test_each_border_shows_as_libreoffice_shows_it(self):
        for name, *_, expected in BORDER_CASES:
            with self.subTest(borders=name):
                self.judge(name, expected)


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    TOOL = sys.argv.pop(1)
    unittest.main()
