#!/usr/bin/env python3
"""Writes the test PDFs with cairo's PDF surface: make_pdfs.py KIND PATH."""
import sys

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


def pages(path, count):
    s = cairo.PDFSurface(path, 200, 100)
    c = cairo.Context(s)
    for i in range(count):
        c.move_to(10, 50)
        c.show_text("page %d" % (i + 1))
        c.show_page()
    s.finish()


if __name__ == "__main__":
    kind, out = sys.argv[1], sys.argv[2]
    if kind == "text":
        text_page(out)
    elif kind.startswith("pages"):
        pages(out, int(kind[5:]))
    else:
        sys.exit("unknown kind " + kind)
