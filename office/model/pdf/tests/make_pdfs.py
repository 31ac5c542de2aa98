#!/usr/bin/env python3
"""Writes the test PDFs with cairo's PDF surface, by hand, or through LibreOffice from an
ODT file written here: make_pdfs.py KIND PATH."""
import os
import random
import subprocess
import sys
import tempfile
import zipfile

import cairo


def text_page(path):
    # Odd size, two faces, colours, a filled rectangle over one word, metadata, outline, links.
    s = cairo.PDFSurface(path, 301.5, 405.25)
    s.set_metadata(cairo.PDFMetadata.TITLE, "Vorn test")
    s.set_metadata(cairo.PDFMetadata.AUTHOR, "Tester")
    s.set_metadata(cairo.PDFMetadata.SUBJECT, "Subject line")
    s.set_metadata(cairo.PDFMetadata.KEYWORDS, "alpha beta")
    s.set_metadata(cairo.PDFMetadata.CREATOR, "make_pdfs")
    s.set_metadata(cairo.PDFMetadata.CREATE_DATE, "2009-03-15T14:30:00")
    c = cairo.Context(s)
    c.set_source_rgb(1, 0, 0)
    c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(14)
    c.move_to(20, 40)
    c.show_text("Hello red world")
    c.set_source_rgb(0, 0, 1)
    c.select_font_face("DejaVu Serif", cairo.FONT_SLANT_ITALIC, cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(11)
    c.move_to(20, 80)
    c.show_text("second line here")
    # The same word twice at one place: bold by overprint.
    c.set_source_rgb(0, 0, 0)
    c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(12)
    for _ in range(2):
        c.move_to(20, 120)
        c.show_text("Overprinted")
    c.move_to(20, 160)
    c.show_text("covered")
    c.set_source_rgb(0.2, 0.6, 0.2)
    c.rectangle(15, 145, 80, 22)
    c.fill()
    c.tag_begin(cairo.TAG_LINK, "uri='https://example.org/a'")
    c.move_to(20, 200)
    c.show_text("link")
    c.tag_end(cairo.TAG_LINK)
    c.tag_begin(cairo.TAG_LINK, "dest='there'")
    c.move_to(120, 200)
    c.show_text("inside")
    c.tag_end(cairo.TAG_LINK)
    c.tag_begin(cairo.TAG_LINK, "page=2 pos=[72 700]")
    c.move_to(200, 200)
    c.show_text("next")
    c.tag_end(cairo.TAG_LINK)
    top = s.add_outline(cairo.PDF_OUTLINE_ROOT, "First", "page=1", 0)
    second = s.add_outline(cairo.PDF_OUTLINE_ROOT, "Zweite \u00dcbersicht", "page=2", cairo.PDFOutlineFlags.BOLD)
    s.add_outline(second, "Kind one", "page=2", 0)
    s.add_outline(second, "Kind two \u4e2d", "uri='mailto:someone@example.org'", 0)
    s.add_outline(cairo.PDF_OUTLINE_ROOT, "Third", "dest='there'", cairo.PDFOutlineFlags.ITALIC)
    c.show_page()
    s.set_size(500, 300)
    c.tag_begin(cairo.TAG_DEST, "name='there'")
    c.move_to(30, 50)
    c.show_text("There")
    c.tag_end(cairo.TAG_DEST)
    c.set_source_rgb(0.9, 0.5, 0.1)
    c.rectangle(100, 100, 200, 120)
    c.fill()
    c.arc(350, 150, 60, 0, 6.283)
    c.set_source_rgb(0.1, 0.3, 0.8)
    c.fill()
    c.show_page()
    s.finish()


def rgb_page(path):
    # Three stripes, red, green and blue: a swap of two channels shows.
    s = cairo.PDFSurface(path, 300, 300)
    c = cairo.Context(s)
    for i, colour in enumerate([(1, 0, 0), (0, 1, 0), (0, 0, 1)]):
        c.set_source_rgb(*colour)
        c.rectangle(0, 100 * i, 300, 100)
        c.fill()
    c.show_page()
    s.finish()


def pages(path, count):
    s = cairo.PDFSurface(path, 200, 100)
    c = cairo.Context(s)
    for i in range(count):
        c.move_to(10, 50)
        c.show_text("page %d" % (i + 1))
        c.show_page()
    s.finish()


def words(path):
    """Three pages of lines of words drawn from a few, some capitalised, for the search. No
    word is the start of another: the page model's whole-word match looks at the first
    occurrence in a line only."""
    vocabulary = ["alpha", "beta", "gamma", "Alpha", "delta", "beta", "epsilon"]
    pick = random.Random(66105)
    s = cairo.PDFSurface(path, 300, 400)
    c = cairo.Context(s)
    c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(12)
    for _ in range(3):
        for line in range(10):
            c.move_to(20, 40 + 30 * line)
            c.show_text(" ".join(pick.choice(vocabulary) for _ in range(pick.randint(1, 5))))
        c.show_page()
    s.finish()


class RawPdf:
    """A PDF written object by object, for structures cairo does not make: actions, named
    actions, hand-made outlines and hostile page trees."""

    def __init__(self):
        self.bodies = []

    def reserve(self):
        self.bodies.append(None)
        return len(self.bodies)

    def add(self, body):
        self.bodies.append(body)
        return len(self.bodies)

    def set(self, number, body):
        self.bodies[number - 1] = body

    def write(self, path, root):
        out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(self.bodies, 1):
            offsets.append(len(out))
            out += b"%d 0 obj\n" % number + body.encode("latin-1") + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.bodies) + 1)
        for offset in offsets:
            out += b"%010d 00000 n \n" % offset
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(self.bodies) + 1, root, xref)
        with open(path, "wb") as f:
            f.write(out)


def utf16_text(text):
    return "<FEFF" + text.encode("utf-16-be").hex().upper() + ">"


def page_tree(pdf, count, annots=None, rotate=None, claimed=None):
    """Pages of 200 x 300 points sharing one content stream; returns (pages, page numbers)."""
    contents = pdf.add("<< /Length 0 >>\nstream\n\nendstream")
    pages = pdf.reserve()
    kids = []
    for i in range(count):
        extra = ""
        if annots and i in annots:
            extra += " /Annots [%s]" % " ".join("%d 0 R" % a for a in annots[i])
        if rotate and i in rotate:
            extra += " /Rotate %d" % rotate[i]
        kids.append(pdf.add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 200 300] /Contents %d 0 R%s >>"
                            % (pages, contents, extra)))
    pdf.set(pages, "<< /Type /Pages /Kids [%s] /Count %d >>"
            % (" ".join("%d 0 R" % k for k in kids), claimed if claimed is not None else count))
    return pages, kids


def navigation(path):
    # Six pages, the third turned by 90 degrees; link annotations of every action kind on the
    # first and last pages; an outline of every action kind, titles beyond the BMP.
    pdf = RawPdf()
    first_annots = [pdf.reserve() for _ in range(16)]
    last_annots = [pdf.reserve() for _ in range(3)]
    pages, kids = page_tree(pdf, 6, annots={0: first_annots, 5: last_annots}, rotate={2: 90})
    actions = ["<< /S /Named /N /%s >>" % name for name in
               ("FirstPage", "PrevPage", "NextPage", "LastPage", "GoBack", "GoForward", "Quit",
                "FullScreen", "Find", "GoToPage", "Close", "Print")]
    actions += ["<< /S /GoToR /F (other.pdf) /D [0 /Fit] >>",
                "<< /S /Launch /F (run.sh) >>",
                "<< /S /GoTo /D [4 /XYZ 72 700 0] >>",
                "<< /S /GoTo /D [%d 0 R /XYZ 72 250 2] >>" % kids[4]]
    for i, (number, action) in enumerate(zip(first_annots, actions)):
        top = 290 - 15 * i
        pdf.set(number, "<< /Type /Annot /Subtype /Link /Rect [%d %d %d %d] /A %s >>"
                % (10 + i, top - 10, 60 + 3 * i, top, action))
    for i, (number, name) in enumerate(zip(last_annots, ("NextPage", "PrevPage", "LastPage"))):
        pdf.set(number, "<< /Type /Annot /Subtype /Link /Rect [20 %d 120 %d] /A << /S /Named /N /%s >> >>"
                % (200 - 20 * i, 215 - 20 * i, name))
    outline = pdf.reserve()
    items = [pdf.reserve() for _ in range(9)]
    kid_items = [pdf.reserve() for _ in range(2)]
    top = [
        ("Plain", ""),
        ("Faces \U0001F600 and \U0001D11E", " /First %d 0 R /Last %d 0 R /Count 2" % (kid_items[0], kid_items[1])),
        ("Turned page", " /A << /S /GoTo /D [%d 0 R /XYZ 72 700 0] >> /F 3 /C [1 0 0.5]" % kids[2]),
        ("Upright page", " /Dest [%d 0 R /XYZ 30 250 0]" % kids[3]),
        ("By number", " /Dest [4 /FitH 500]"),
        ("Elsewhere", " /A << /S /GoToR /F (other.pdf) /D [0 /Fit] >>"),
        ("Script", " /A << /S /JavaScript /JS (app.alert(1)) >>"),
        ("Unknown", " /A << /S /Frobnicate >>"),
        ("Nowhere", " /A << /S /GoTo /D (missing) >>"),
    ]
    for i, (title, extra) in enumerate(top):
        links = ""
        if i > 0:
            links += " /Prev %d 0 R" % items[i - 1]
        if i + 1 < len(items):
            links += " /Next %d 0 R" % items[i + 1]
        pdf.set(items[i], "<< /Title %s /Parent %d 0 R%s%s >>" % (utf16_text(title), outline, links, extra))
    pdf.set(kid_items[0], "<< /Title (Ten bytes) /Parent %d 0 R /Next %d 0 R /A << /S /URI /URI (http://a.b) >> >>"
            % (items[1], kid_items[1]))
    pdf.set(kid_items[1], "<< /Title %s /Parent %d 0 R /Prev %d 0 R /A << /S /Named /N /NextPage >> >>"
            % (utf16_text("\u4e2d" * 400), items[1], kid_items[0]))
    pdf.set(outline, "<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count 9 >>" % (items[0], items[-1]))
    root = pdf.add("<< /Type /Catalog /Pages %d 0 R /Outlines %d 0 R >>" % (pages, outline))
    pdf.write(path, root)


def looping_outline(path):
    # Items that name each other as next and as first child, and a kid list through itself.
    pdf = RawPdf()
    pages, kids = page_tree(pdf, 2)
    outline = pdf.reserve()
    a, b, c = pdf.reserve(), pdf.reserve(), pdf.reserve()
    pdf.set(a, "<< /Title (A) /Parent %d 0 R /Next %d 0 R /First %d 0 R /Last %d 0 R /Count 1 /Dest [%d 0 R /Fit] >>"
            % (outline, b, a, a, kids[0]))
    pdf.set(b, "<< /Title (B) /Parent %d 0 R /Next %d 0 R /First %d 0 R /Last %d 0 R /Count 1 >>"
            % (outline, a, c, c))
    pdf.set(c, "<< /Title (C) /Parent %d 0 R /Next %d 0 R /First %d 0 R /Last %d 0 R /Count 1 >>" % (b, c, b, b))
    pdf.set(outline, "<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count 2 >>" % (a, b))
    root = pdf.add("<< /Type /Catalog /Pages %d 0 R /Outlines %d 0 R >>" % (pages, outline))
    pdf.write(path, root)


def extreme_destinations(path):
    # Outline items and links whose destinations name pages and places at the ends of the
    # integer and number ranges.
    pdf = RawPdf()
    dests = ["[2147483647 /XYZ 0 0 0]", "[2147483646 /Fit]", "[-2147483648 /Fit]", "[-1 /FitH 5]",
             "[0 /XYZ 1e30 -1e30 1e30]", "[0 /FitR -1e300 -1e300 1e300 1e300]"]
    annots = [pdf.reserve() for _ in dests]
    pages, _ = page_tree(pdf, 2, annots={0: annots})
    for i, (number, dest) in enumerate(zip(annots, dests)):
        pdf.set(number, "<< /Type /Annot /Subtype /Link /Rect [10 %d 60 %d] /Dest %s >>" % (20 * i, 20 * i + 10, dest))
    outline = pdf.reserve()
    items = [pdf.reserve() for _ in dests]
    for i, (number, dest) in enumerate(zip(items, dests)):
        links = (" /Prev %d 0 R" % items[i - 1] if i > 0 else "") + (
            " /Next %d 0 R" % items[i + 1] if i + 1 < len(items) else "")
        pdf.set(number, "<< /Title (D%d) /Parent %d 0 R%s /Dest %s >>" % (i, outline, links, dest))
    pdf.set(outline, "<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count %d >>" % (items[0], items[-1], len(items)))
    root = pdf.add("<< /Type /Catalog /Pages %d 0 R /Outlines %d 0 R >>" % (pages, outline))
    pdf.write(path, root)


def page_tree_only(path, count, claimed=None):
    pdf = RawPdf()
    pages, _ = page_tree(pdf, count, claimed=claimed)
    pdf.write(path, pdf.add("<< /Type /Catalog /Pages %d 0 R >>" % pages))


# Media boxes (with an origin off zero) and page rotations of the "mixed" document.
MIXED_PAGES = [((0, 0, 595, 842), 0), ((0, 0, 612, 792), 90), ((10, 20, 310, 220), 180), ((0, 0, 200.5, 500), 270),
               ((0, 0, 842, 595), 0), ((0, 0, 400, 300), -90)]


def mixed(path):
    pdf = RawPdf()
    contents = pdf.add("<< /Length 0 >>\nstream\n\nendstream")
    pages = pdf.reserve()
    kids = [pdf.add("<< /Type /Page /Parent %d 0 R /MediaBox [%s] /Rotate %d /Contents %d 0 R >>"
                    % (pages, " ".join("%g" % v for v in box), rotate, contents)) for box, rotate in MIXED_PAGES]
    pdf.set(pages, "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % k for k in kids), len(kids)))
    pdf.write(path, pdf.add("<< /Type /Catalog /Pages %d 0 R >>" % pages))


ODT_MANIFEST = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
"""

ODT_NAMESPACES = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                  'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
                  'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
                  'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"')

# A5 landscape with 2 cm margins; three pages, the second and third by page breaks.
ODT_STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles %s>
 <office:automatic-styles>
  <style:page-layout style:name="layout">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="14.8cm" style:print-orientation="landscape"
     fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="layout"/>
 </office:master-styles>
</office:document-styles>
""" % ODT_NAMESPACES

ODT_CONTENT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content %s>
 <office:automatic-styles>
  <style:style style:name="big" style:family="paragraph">
   <style:text-properties style:font-name="DejaVu Sans" fo:font-family="DejaVu Sans" fo:font-size="20pt"
     fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="body" style:family="paragraph">
   <style:text-properties fo:font-family="DejaVu Serif" fo:font-size="12pt" fo:color="#1030c0"/>
  </style:style>
  <style:style style:name="next" style:family="paragraph">
   <style:paragraph-properties fo:break-before="page"/>
   <style:text-properties fo:font-family="DejaVu Sans" fo:font-size="11pt" fo:font-style="italic"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="big">Written by Writer</text:p>
   <text:p text:style-name="body">Plain serif words in blue on the first page.</text:p>
   <text:p text:style-name="next">Second page in italics.</text:p>
   <text:p text:style-name="next">Third and last page.</text:p>
  </office:text>
 </office:body>
</office:document-content>
""" % ODT_NAMESPACES


def writer(path):
    # The ODT file is written here; LibreOffice turns it into the PDF.
    with tempfile.TemporaryDirectory() as work:
        odt = os.path.join(work, "writer.odt")
        with zipfile.ZipFile(odt, "w") as z:
            z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text")
            z.writestr("META-INF/manifest.xml", ODT_MANIFEST, zipfile.ZIP_DEFLATED)
            z.writestr("styles.xml", ODT_STYLES, zipfile.ZIP_DEFLATED)
            z.writestr("content.xml", ODT_CONTENT, zipfile.ZIP_DEFLATED)
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"), "--headless",
                        "--convert-to", "pdf", "--outdir", work, odt], check=True, capture_output=True)
        os.replace(os.path.join(work, "writer.pdf"), path)


def right_to_left(path):
    # Right-to-left words drawn from their left end, as a PDF writer lays them out: the last
    # letter first. One word of letters only, and one with a number, whose digits are drawn
    # left to right.
    s = cairo.PDFSurface(path, 300, 200)
    c = cairo.Context(s)
    c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(14)
    c.move_to(100, 40)
    c.show_text("\u05dd\u05d5\u05dc\u05e9")
    c.move_to(100, 80)
    c.show_text("12\u05e8\u05e4\u05e1")
    c.show_page()
    s.finish()


if __name__ == "__main__":
    kind, out = sys.argv[1], sys.argv[2]
    if kind == "text":
        text_page(out)
    elif kind == "words":
        words(out)
    elif kind == "rgb":
        rgb_page(out)
    elif kind == "writer":
        writer(out)
    elif kind == "navigation":
        navigation(out)
    elif kind == "mixed":
        mixed(out)
    elif kind == "right_to_left":
        right_to_left(out)
    elif kind == "loop":
        looping_outline(out)
    elif kind == "extremes":
        extreme_destinations(out)
    elif kind.startswith("claims"):
        page_tree_only(out, 1, claimed=int(kind[6:]))
    elif kind.startswith("tree"):
        page_tree_only(out, int(kind[4:]))
    elif kind.startswith("pages"):
        pages(out, int(kind[5:]))
    else:
        sys.exit("unknown kind " + kind)
