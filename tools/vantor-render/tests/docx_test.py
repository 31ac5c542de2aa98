#!/usr/bin/env python3
"""vantor-render on DOCX files that python-docx writes from seeds (styles, lists, tabs,
sections of other sizes and columns, headers and footers, tables with spans, merges and
shading), and on the
same files saved again by LibreOffice (`soffice --convert-to docx`), against LibreOffice's
reading of each (`soffice --convert-to pdf`, its words read by where they stand,
positional_reading.py, column by column): the whole text,
whitespace runs made one blank, at least 0.99 alike (difflib), or for tables and tabbed
text the same words; page counts within 3 %;
the same words on at least 90 % of the pages; page 1 rendered to a PNG. Three seeds in
CI, VANTOR_RENDER_DOCX_EVERY=1 for twenty; their words numbered, each page's first and last
numbered words are LibreOffice's on those pages. Beside them documents of some thirty to fifty
pages of kept paragraphs (one face of six, a size, a spacing rule, widow control, keep with
next, keep together, page breaks before), whose page counts hold only when each line is its
face's own line held whole and the keep rules move what LibreOffice moves: six seeds in CI,
twenty-four with VANTOR_RENDER_DOCX_EVERY=1. Documents of nested lists and small tables
(python-docx's list styles drop their spacing between items) whose pages end as LibreOffice's. A list of symbol-face bullets reads as
LibreOffice's text export and is drawn as its PDF (pdftoppm); a line in each face without a width
row of the engine's own is drawn as freetype-py draws the face fc-match gives it. Paragraph
borders by where LibreOffice puts them (paragraph_borders.py), page borders too
(page_borders.py), tables by the room they take between paragraphs, tables that follow one
another by where their cells' words stand, a row taller than a page's room left by the words
each page holds. Documents the engine's
memory cannot hold fail with its code, not as pages missing (VORN_EVERY_CASE=1 for the
long and large ones). Documents heavy with lists and tables cut over pages
(lists_and_tables.py) hold every numbered word on one page, `info`, `render` and `text`
counting the same pages: two seeds in CI, twenty with VORN_EVERY_CASE=1.
A paragraph of more run formats than a page's font index can name reads and draws its
text on every page.
Usage: docx_test.py VANTOR_RENDER"""
import collections
import itertools
import os
import random
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

import docx
import freetype
import numpy
from PIL import Image
from docx.enum.section import WD_ORIENT, WD_SECTION
from docx.oxml.ns import qn
from docx.oxml import parse_xml
from docx.shared import Inches, Pt, RGBColor, Twips

from likeness import likeness
import positional_reading
import batch_runs
import face_fitting
import lists_and_tables
import merged_cut_tables
import page_borders
import paragraph_borders
from pages_alone import assert_each_page_is_drawn_as_alone

TOOL = None
SEEDS = range(20) if os.environ.get("VANTOR_RENDER_DOCX_EVERY") == "1" else (0, 7, 13)
# Every face and both kinds of Normal in CI; twenty as the review read them.
PAGED_SEEDS = range(20) if os.environ.get("VANTOR_RENDER_DOCX_EVERY") == "1" else (0, 3, 7, 14)
# Each face once in CI.
KEPT_SEEDS = range(24) if os.environ.get("VANTOR_RENDER_DOCX_EVERY") == "1" else range(3, 9)
WORDS = ("report budget figure quarter market growth value policy review summary plan result "
         "account item sales cost margin team office region total").split()
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def sentence(rng, n, numbers=None):
    """n words of WORDS; with `numbers` (an iterator) each word carries the next number, so
    that every word of a document is its own and a line moved to another page is seen."""
    words = (rng.choice(WORDS) + ("%04d" % next(numbers) if numbers is not None else "") for _ in range(n))
    return " ".join(words).capitalize() + "."


# A numbered word of the body text; headers and footers, repeated on every page, are not.
NUMBERED = re.compile(r"[a-z]+\d{4}", re.I)


def moved_pages(ours, peer):
    """Page number: (our first and last numbered word, LibreOffice's) of each page that holds
    other words than LibreOffice's or ends otherwise."""
    ends = lambda page: (NUMBERED.findall(page)[:1], NUMBERED.findall(page)[-1:])
    return {n: (ends(a), ends(b)) for n, (a, b) in enumerate(zip(ours, peer), 1)
            if set(a.split()) != set(b.split()) or ends(a) != ends(b)}


def seeded_document(seed, path, kinds, numbered=False):
    rng = random.Random(seed)
    numbers = itertools.count() if numbered else None
    d = docx.Document()
    d.add_heading("Document %d" % seed, 1)
    for block in range(rng.randint(6, 10)):
        kind = rng.choice(kinds)
        if kind == "text":
            p = d.add_paragraph(sentence(rng, rng.randint(8, 60), numbers))
            r = p.add_run(" " + sentence(rng, 6, numbers))
            r.bold = rng.random() < 0.5
            r.italic = rng.random() < 0.5
            r.font.size = Pt(rng.choice((9, 10, 12, 14)))
            r.font.color.rgb = RGBColor(rng.randrange(128), 0, rng.randrange(128))
        elif kind == "list":
            style = rng.choice(("List Number", "List Bullet"))
            for _ in range(rng.randint(2, 5)):
                d.add_paragraph(sentence(rng, rng.randint(3, 12)), style=style)
        elif kind == "tabs":
            p = d.add_paragraph("\t".join(rng.choice(WORDS) for _ in range(3)))
            p.paragraph_format.tab_stops.add_tab_stop(Twips(2880))
        elif kind == "table":
            rows, cols = rng.randint(2, 4), rng.randint(2, 4)
            t = d.add_table(rows=rows, cols=cols)
            for i in range(rows):
                for j in range(cols):
                    t.cell(i, j).text = "%s %d" % (rng.choice(WORDS), i * cols + j)
            if cols > 2:
                t.cell(0, 0).merge(t.cell(0, 1))
            if rows > 2:
                t.cell(1, cols - 1).merge(t.cell(2, cols - 1))
            t.cell(rows - 1, 0)._tc.get_or_add_tcPr().append(
                parse_xml('<w:shd %s w:val="pct25" w:color="auto" w:fill="auto"/>' % W))
        elif kind == "furniture":
            # The last section's own header and footer (its pages and those of the sections
            # after it that do not name theirs show them).
            s = d.sections[-1]
            s.header.is_linked_to_previous = False
            s.header.paragraphs[0].text = sentence(rng, rng.randint(2, 6))
            s.footer.is_linked_to_previous = False
            s.footer.paragraphs[0].text = sentence(rng, rng.randint(2, 6)) + " page "
            # The page's own number, not the field's stored one.
            for part in ('<w:fldChar w:fldCharType="begin"/>', '<w:instrText> PAGE \\* MERGEFORMAT </w:instrText>',
                         '<w:fldChar w:fldCharType="separate"/>', '<w:t>1</w:t>', '<w:fldChar w:fldCharType="end"/>'):
                s.footer.paragraphs[0]._p.append(parse_xml('<w:r %s>%s</w:r>' % (W, part)))
        else:
            s = d.add_section(WD_SECTION.NEW_PAGE)
            if rng.random() < 0.5:
                s.orientation = WD_ORIENT.LANDSCAPE
                s.page_width, s.page_height = s.page_height, s.page_width
            s.left_margin = Twips(rng.choice((1000, 1440, 1800)))
            cols = s._sectPr.find(qn("w:cols"))
            cols.set(qn("w:num"), str(rng.choice((1, 2, 3))))
    d.save(path)


# Families LibreOffice shows in Liberation Serif and Sans, DejaVu Sans and Serif, Carlito and
# Caladea, faces the engine measures alike.
KEPT_FACES = ("Times New Roman", "Arial", "Verdana", "Georgia", "Calibri", "Cambria")


def kept_document(seed, path):
    """Pages of text in one face and size: headings kept with the text after them and their
    lines together, paragraphs of one line spacing (a multiple, an exact or a least height),
    widow control from the Normal style or each paragraph's own, some paragraphs kept
    together, some starting a page. Pages end only where lines, keeps and breaks put them."""
    from docx.enum.text import WD_LINE_SPACING
    rng = random.Random(seed)
    d = docx.Document()
    normal = d.styles["Normal"]
    face, size = KEPT_FACES[seed % len(KEPT_FACES)], rng.choice((9, 10, 11, 12, 13))
    normal.font.name, normal.font.size = face, Pt(size)
    normal.paragraph_format.widow_control = rng.random() < 0.7
    spacing = rng.choice(("multiple", "multiple", "exact", "atLeast"))
    for heading in ("Heading 1", "Heading 2"):
        d.styles[heading].font.name = face
    for section in range(rng.randint(24, 30)):
        d.add_heading(sentence(rng, rng.randint(2, 6)), rng.choice((1, 2)))
        for _ in range(rng.randint(6, 14)):
            p = d.add_paragraph(sentence(rng, rng.randint(10, 90)))
            f = p.paragraph_format
            if spacing == "multiple":
                f.line_spacing = rng.choice((1.0, 1.15, 1.5, 2.0))
            else:
                f.line_spacing = Pt(size * rng.choice((1.2, 1.5, 2.0)))
                f.line_spacing_rule = WD_LINE_SPACING.EXACTLY if spacing == "exact" else WD_LINE_SPACING.AT_LEAST
            f.space_after = Pt(rng.choice((0, 6, 10)))
            if rng.random() < 0.15:
                f.keep_together = True
            if rng.random() < 0.1:
                f.keep_with_next = True
            if rng.random() < 0.1:
                f.widow_control = not normal.paragraph_format.widow_control
        if rng.random() < 0.2:
            d.paragraphs[-1].paragraph_format.page_break_before = True
    d.save(path)


# Faces of the review's documents: the theme's (python-docx's Cambria) where none is named.
PAGED_FACES = ("Calibri", "Cambria", "Times New Roman", "Arial", None)
# The seeds of paged_document whose pages do not end as LibreOffice's yet, and why, each figure
# checked: the pages that end otherwise, and the lines of LibreOffice's PDF whose words the
# face's own advances, summed unrounded as the engine sums a face it carries, set past the
# column ((page, last word, twips past)): LibreOffice keeps them, the engine moves their last
# word on. Neither kerning nor ligatures part them: LibreOffice kerns none of the face's pairs
# (`kerned`: the mean share by which its words whose pairs the face kerns by at least 0.02 em
# stand off their unkerned and their kerned sums; -0.15 %, as its other words stand), and the
# lines hold no "ffi" (it sets "office" some 11 twips narrower). Seed 10's line is 1.91 twips
# past where seed 0 has LibreOffice break a line 1.24 twips past: no width of the face's own
# meets both; the whole twips a glyph that the text metrics give would keep it, but put eight
# other lines of the Calibri seeds 3 to 19 twips past where LibreOffice keeps them.
UNMET_PAGED_SEEDS = {
    10: {"face": "Calibri", "points": 14, "moved": (11, 12, 13), "overset": ((11, "plan2298", 1.91),),
         "kerned": (-0.0015, 0.0047)},
}


def paged_document(seed, path):
    """Pages of numbered words as python-docx writes them: Normal in a face of PAGED_FACES, at
    its own size or one of five, with paragraph properties of its own or none; margins of half
    an inch to an inch and a quarter, Letter or A4; headings, paragraphs justified or not, some
    with a bold run. Each page's first and last words show where LibreOffice ends it."""
    from docx.enum.text import WD_ALIGN_PARAGRAPH
    rng = random.Random(1000 + seed)
    numbers = itertools.count()
    d = docx.Document()
    normal = d.styles["Normal"]
    face = PAGED_FACES[seed % len(PAGED_FACES)]
    if face is not None:
        normal.font.name = face
    if seed % 3:
        normal.font.size = Pt(rng.choice((9, 10, 11, 12, 14)))
    if seed % 2:
        normal.paragraph_format.space_after = Pt(rng.choice((0, 6, 10)))
        normal.paragraph_format.line_spacing = rng.choice((1.0, 1.15, 1.5))
    section = d.sections[0]
    section.left_margin = section.right_margin = Twips(rng.choice((720, 1080, 1440, 1800)))
    if seed % 4 == 1:
        section.page_width, section.page_height = Twips(11906), Twips(16838)
    d.add_heading(sentence(rng, 4, numbers), 1)
    for _ in range(rng.randint(25, 45)):
        if rng.random() < 0.9:
            p = d.add_paragraph(sentence(rng, rng.randint(20, 120), numbers))
            if rng.random() < 0.3:
                p.alignment = WD_ALIGN_PARAGRAPH.JUSTIFY
            if rng.random() < 0.3:
                p.add_run(" " + sentence(rng, 8, numbers)).bold = True
        else:
            d.add_heading(sentence(rng, rng.randint(2, 6), numbers), rng.choice((1, 2, 3)))
    d.save(path)


# Normal's face, size and line spacing of pages of numbered paragraphs ten points apart.
# Not met yet, so not here: Cambria single, Arial at one and a half, Calibri at 1.15 (a line
# more or less at some page's foot).
ENDED_PAGES = (("Times New Roman", 9, 1.0), ("Arial", 10, 1.0), ("Times New Roman", 12, 1.15), ("Arial", 12, 1.15))


def ended_document(case, path):
    """Ninety paragraphs of five to eighty numbered words in ENDED_PAGES[case], widow control
    as python-docx leaves it (named nowhere): where each page ends is where its last line's
    font line, not the whole multiple, fits above the foot and the widow rule moves it."""
    face, size, spacing = ENDED_PAGES[case]
    rng = random.Random(case)
    d = docx.Document()
    normal = d.styles["Normal"]
    normal.font.name, normal.font.size = face, Pt(size)
    normal.paragraph_format.line_spacing = spacing
    normal.paragraph_format.space_after = Pt(10)
    first = 0
    for _ in range(90):
        count = rng.randint(5, 80)
        d.add_paragraph(" ".join("word%04d" % n for n in range(first, first + count)))
        first += count
    d.save(path)


# Documents of lists and small tables whose every page ends where LibreOffice's does (seed
# 9's tables follow one another), and one (seed 2) whose layout once read a line the keep
# rules had freed.
LISTED_SEEDS = (2, 6, 9, 15)
LISTED_FACES = (None, "Calibri", "Times New Roman", "Arial", "Cambria")


def listed_document(seed, path):
    """Numbered words in python-docx's lists, bulleted and numbered, nested up to three deep
    (its list styles drop their spacing between items of one style), among paragraphs and
    small tables (grid widths, a merged row and column, a bullet in a cell)."""
    rng = random.Random(5000 + seed)
    numbers = itertools.count()
    d = docx.Document()
    face = LISTED_FACES[seed % len(LISTED_FACES)]
    if face:
        d.styles["Normal"].font.name = face
    if seed % 3:
        d.styles["Normal"].font.size = Pt(rng.choice((10, 11, 12)))
    s = d.sections[0]
    s.left_margin = s.right_margin = Twips(rng.choice((1080, 1440, 1800)))
    d.add_heading(sentence(rng, 4, numbers), 1)
    for _ in range(rng.randint(18, 30)):
        k = rng.random()
        if k < 0.25:
            d.add_paragraph(sentence(rng, rng.randint(15, 70), numbers))
        elif k < 0.6:
            base = rng.choice(("List Bullet", "List Number"))
            for _ in range(rng.randint(3, 8)):
                level = rng.choice(("", "", " 2", " 3")) if rng.random() < 0.5 else ""
                d.add_paragraph(sentence(rng, rng.randint(3, 30), numbers), style=base + level)
        else:
            rows, cols = rng.randint(2, 3), rng.randint(2, 4)
            t = d.add_table(rows=rows, cols=cols)
            if rng.random() < 0.6:
                t.style = "Table Grid"
            if rng.random() < 0.5:
                for column in t.columns:
                    column.width = Inches(rng.choice((0.8, 1.2, 1.5, 2.0)))
                    for cell in column.cells:
                        cell.width = column.width
            for i in range(rows):
                for j in range(cols):
                    t.cell(i, j).text = sentence(rng, rng.randint(1, 4), numbers)
            if cols > 2 and rng.random() < 0.5:
                t.cell(0, 0).merge(t.cell(0, 1))
            if rows > 2 and rng.random() < 0.5:
                t.cell(1, cols - 1).merge(t.cell(2, cols - 1))
            if rng.random() < 0.3:
                t.cell(rows - 1, 0).add_paragraph(sentence(rng, 8, numbers), style="List Bullet")
    d.save(path)


# Bullets of symbol faces as Word keeps them (the face's private-use code), each with the
# character LibreOffice draws for it.
SYMBOL_BULLETS = (("Symbol", 0xF0B7, "\u2022"), ("Symbol", 0xF0A7, "\u2663"), ("Symbol", 0xF0D8, "\u00ac"),
                  ("Wingdings", 0xF0A7, "\u25aa"), ("Wingdings", 0xF0D8, "\u27a2"), ("Wingdings", 0xF076, "\u2756"),
                  ("Wingdings", 0xF0FC, "\u2713"), ("Wingdings", 0xF0A8, "\u25fb"), ("Wingdings", 0xF06E, "\u25a0"),
                  ("Wingdings", 0xF071, "\u2751"), ("Symbol", 0xF02D, "-"), ("Courier New", ord("o"), "o"))


def bullets_document(path):
    """One item a bullet of SYMBOL_BULLETS, each its own list."""
    d = docx.Document()
    numbering = d.part.numbering_part.element
    first_num = next((i for i, e in enumerate(numbering) if e.tag == qn("w:num")), len(numbering))
    for i, (face, code, _) in enumerate(SYMBOL_BULLETS):
        numbering.insert(first_num + i, parse_xml(
            '<w:abstractNum %s w:abstractNumId="%d"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/>'
            '<w:lvlText w:val="%s"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr>'
            '<w:rPr><w:rFonts w:ascii="%s" w:hAnsi="%s" w:hint="default"/></w:rPr></w:lvl></w:abstractNum>'
            % (W, 100 + i, chr(code), face, face)))
        numbering.append(parse_xml('<w:num %s w:numId="%d"><w:abstractNumId w:val="%d"/></w:num>' % (W, 100 + i, 100 + i)))
    for i, (face, code, _) in enumerate(SYMBOL_BULLETS):
        p = d.add_paragraph("Item %s %04X" % (face, code))
        p._p.get_or_add_pPr().append(parse_xml('<w:numPr %s><w:ilvl w:val="0"/><w:numId w:val="%d"/></w:numPr>'
                                               % (W, 100 + i)))
    d.save(path)


# Single-spaced paragraphs between a table without borders, one of "Table Grid" (a 0.5 pt
# rule round and between its rows) and a bordered table of one row; a word in each row.
SPACED_WORDS = ("body", "plaina", "plainb", "between", "rowa", "rowb", "rowc", "rowd", "after", "alone", "end")


def spaced_tables_document(path):
    d = docx.Document()
    normal = d.styles["Normal"].paragraph_format
    normal.line_spacing, normal.space_after = 1.0, Pt(0)
    words = iter(SPACED_WORDS)
    for rows, style in ((2, None), (4, "Table Grid"), (1, "Table Grid")):
        d.add_paragraph(next(words))
        t = d.add_table(rows=rows, cols=2)
        if style:
            t.style = style
        for r in range(rows):
            t.cell(r, 0).text = next(words)
    d.add_paragraph(next(words))
    d.save(path)


# Tables that follow one another with nothing between, by their grids' widths (twips) and
# whether they take "Table Grid": LibreOffice shows a run of one style as one table, each
# row's grid scaled to the last table's width; a paragraph or another style between parts
# them. Each cell holds one word, "jtTcC" (table T, cell C).
JOINED_TABLES = (([1152, 2880, 1152, 1152], False), ([2880, 2160, 1152, 1728], False), None,
                 ([1440, 2880, 1440], True), ([2304, 2880], True), ([2880, 2880], False), None,
                 ([1152, 2160], True), ([1728, 2880, 1152], True), ([2880, 3600], True))


def joined_tables_document(path):
    """JOINED_TABLES in order, None a paragraph between."""
    d = docx.Document()
    d.add_paragraph("start")
    for t, entry in enumerate(JOINED_TABLES):
        if entry is None:
            d.add_paragraph("between%d" % t)
            continue
        grid, styled = entry
        table = d.add_table(rows=2, cols=len(grid))
        if styled:
            table.style = "Table Grid"
        for column, width in zip(table.columns, grid):
            column.width = Twips(width)
            for cell in column.cells:
                cell.width = Twips(width)
        for c, cell in enumerate(table.rows[0].cells):
            cell.text = "jt%dc%d" % (t, c)
    d.add_paragraph("end")
    d.save(path)


# Paragraphs of python-docx's Normal (its 1.15 spacing) before a table of one row taller
# than the page's room left, which starts on the page after them: LibreOffice breaks the
# row inside its cells' text where the page ends, and the first cell's fill (pct25, grey)
# shows on both its parts.
SPLIT_ROW_FILLERS = (20, 30)


def split_row_document(fillers, path):
    d = docx.Document()
    for i in range(fillers):
        d.add_paragraph("filler%04d" % i)
    t = d.add_table(rows=1, cols=3)
    for c, count in enumerate((60, 20, 120)):
        t.cell(0, c).text = " ".join("c%dw%03d" % (c, i) for i in range(count))
    t.cell(0, 0)._tc.get_or_add_tcPr().append(parse_xml('<w:shd %s w:val="pct25" w:color="auto" w:fill="auto"/>' % W))
    d.add_paragraph("after0000")
    d.save(path)


def grey_at(png, x, y):
    """The grey of the page image at (x, y) in points from its top-left corner."""
    with Image.open(png) as page:
        scale = page.width / 612
        return page.convert("L").getpixel((round(x * scale), round(y * scale)))


def bullet_marks(png):
    """Each text line's first mark of ink on the page, left to right (the bullet): its ink box
    (height, width) and its shape scaled to 12 by 12 in a square about its middle."""
    ink = 255 - numpy.asarray(Image.open(png).convert("L"), dtype=numpy.float64)
    dark = ink > 96
    rows = numpy.where(dark.any(axis=1))[0]
    marks = []
    for line in numpy.split(rows, numpy.where(numpy.diff(rows) > 3)[0] + 1):
        piece = ink[line[0]:line[-1] + 1]
        columns = numpy.where((piece > 96).any(axis=0))[0]
        first = numpy.split(columns, numpy.where(numpy.diff(columns) > 3)[0] + 1)[0]
        piece = piece[:, first[0]:first[-1] + 1]
        kept = numpy.where((piece > 96).any(axis=1))[0]
        piece = piece[kept[0]:kept[-1] + 1]
        h, w = piece.shape
        side = max(h, w)
        square = numpy.zeros((side, side))
        square[(side - h) // 2:(side - h) // 2 + h, (side - w) // 2:(side - w) // 2 + w] = piece
        shape = numpy.asarray(Image.fromarray(square.astype(numpy.uint8)).resize((12, 12), Image.BILINEAR)) / 255.0
        marks.append(((h, w), shape))
    return marks


# Faces without a width row of the engine's own, which it measures and draws as the host's,
# and the two whose rows the host's faces of their names gave (Carlito, Caladea): drawn in them.
HOST_FACES = ("DejaVu Serif", "Carlito", "Caladea", "Calibri", "Cambria")
HOST_FACE_LINE = "Quartz glyphs jump over fifty wavy kegs"


def ink_of(grey):
    """The box of a grey image's ink (255 full)."""
    rows = numpy.where((grey > 96).any(axis=1))[0]
    columns = numpy.where((grey > 96).any(axis=0))[0]
    return grey[rows[0]:rows[-1] + 1, columns[0]:columns[-1] + 1]


def host_face_line(face, dpi, points):
    """HOST_FACE_LINE as freetype-py draws it in the face fc-match gives `face`, unhinted,
    pen moved by each advance: the ink of the line, 255 full."""
    path = subprocess.run(["fc-match", "-f", "%{file}", face], capture_output=True, text=True, check=True).stdout
    font = freetype.Face(path)
    font.set_char_size(points * 64, 0, round(dpi), round(dpi))
    canvas = numpy.zeros((8 * points, 4 * points * len(HOST_FACE_LINE)))
    pen = float(points)
    for c in HOST_FACE_LINE:
        font.load_char(c, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_NO_HINTING)
        glyph, bitmap = font.glyph, font.glyph.bitmap
        if bitmap.rows:
            x, y = round(pen) + glyph.bitmap_left, 4 * points - glyph.bitmap_top
            cover = numpy.array(bitmap.buffer, dtype=numpy.float64).reshape(bitmap.rows, bitmap.pitch)[:, :bitmap.width]
            area = canvas[y:y + bitmap.rows, x:x + bitmap.width]
            numpy.maximum(area, cover, out=area)
        pen += glyph.advance.x / 64
    return ink_of(canvas)


def ink_likeness(ours, peer):
    """1 less the mean difference of the two inks, ours scaled to the peer's box."""
    h, w = peer.shape
    scaled = numpy.asarray(Image.fromarray(ours.astype(numpy.uint8)).resize((w, h), Image.BILINEAR), dtype=numpy.float64)
    return 1 - numpy.abs(scaled - peer).mean() / 255


def assert_bullets_drawn(case, document, bullets):
    """Each mark of ink starting a line of our page 1 of `document` is of the size and shape of
    LibreOffice's (pdftoppm of the PDF beside it) at that line, one a bullet of `bullets`."""
    stem = os.path.splitext(document)[0]
    page = stem + "-ours.png"
    done = subprocess.run([TOOL, "render", "--page", "1", "--output", page, document], capture_output=True,
                          text=True, timeout=300)
    case.assertEqual(done.returncode, 0, done.stderr)
    with Image.open(page) as drawn:
        dpi = drawn.width * 72 / 612
    subprocess.run(["pdftoppm", "-r", "%g" % dpi, "-f", "1", "-l", "1", "-singlefile", "-png", stem + ".pdf",
                    stem + "-peer"], check=True)
    mine, peer = bullet_marks(page), bullet_marks(stem + "-peer.png")
    case.assertEqual((len(mine), len(peer)), (len(bullets), len(bullets)))
    for (face, code, shown), ((size, shape), (peer_size, peer_shape)) in zip(bullets, zip(mine, peer)):
        with case.subTest(face=face, code="%04X" % code, shown=shown):
            for ours_side, peer_side in zip(size, peer_size):
                case.assertLess(abs(numpy.log(ours_side / peer_side)), numpy.log(2), (size, peer_size))
            case.assertGreater(1 - numpy.abs(shape - peer_shape).mean(), 0.78)


def normalised(text):
    return re.sub(r"\s+", " ", text.replace("\f", " ")).strip()


# What is converted as LibreOffice shows it: styled text, sections, headers and footers.
BUILT = ("text", "text", "section", "furniture")
# Tables: LibreOffice's PDF gives a merged cell's lines in another reading order, so their
# words are judged, each as often as LibreOffice shows it, not their order.
TABLES = ("text", "table")
# Tabs and the tab after a list number or bullet: the page text reads a blank for a tab's
# gap ("1.\tItem" reads "1. Item"), and LibreOffice's PDF gives the same words.
TABBED = ("text", "tabs", "list")
# A symbol-font bullet as LibreOffice's PDF gives it (the private-use character of the symbol
# face); its text export and our page text read the bullet it draws, "\u2022".
SYMBOL_BULLET = "\uf0b7"


def joined_as_drawn(words, theirs):
    """`words` counted, two neighbours taken as one where LibreOffice's page has them as one
    word more often: a tab to a stop where the word before it ends draws them touching, and
    pdftotext, reading by the gaps between glyphs, sees no tab there."""
    counted = collections.Counter(words)
    for first, second in zip(words, words[1:]):
        both = first + second
        if theirs[both] > counted[both] and counted[first] > theirs[first] and counted[second] > theirs[second]:
            counted.update({first: -1, second: -1, both: 1})
    return +counted


class DocxTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-docx-")
        folder = cls.folder.name
        profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
        run = lambda *args: subprocess.run(["soffice", profile, "--headless", *args], capture_output=True,
                                           check=True, timeout=600)
        cls.documents = {}
        cls.readings = {}
        cls.texts = None
        # Every document in one folder, named by its group, and LibreOffice's own DOCX of each
        # seeded one beside it as "resaved-NAME", so that LibreOffice starts once for each kind
        # of conversion (a start is most of a small one's time).
        written = os.path.join(folder, "written")
        resaved = os.path.join(folder, "resaved")
        os.makedirs(written)
        os.makedirs(resaved)
        again = lambda name: os.path.join(written, "resaved-" + os.path.basename(name))
        originals = []
        for group, kinds in (("built", BUILT), ("tables", TABLES), ("tabbed", TABBED)):
            names = []
            for seed in SEEDS:
                names.append(os.path.join(written, "%s-seed%d.docx" % (group, seed)))
                seeded_document(seed, names[-1], kinds, numbered=group == "built")
            originals += names
            cls.documents[group] = names + [again(n) for n in names]
        kept = []
        for seed in KEPT_SEEDS:
            kept.append(os.path.join(written, "kept%d.docx" % seed))
            kept_document(seed, kept[-1])
        cls.documents["kept"] = kept
        paged = []
        for seed in PAGED_SEEDS:
            paged.append(os.path.join(written, "paged%d.docx" % seed))
            paged_document(seed, paged[-1])
        cls.documents["paged"] = paged
        ended = []
        for case in range(len(ENDED_PAGES)):
            ended.append(os.path.join(written, "ended%d.docx" % case))
            ended_document(case, ended[-1])
        cls.documents["ended"] = ended
        listed = []
        for seed in LISTED_SEEDS:
            listed.append(os.path.join(written, "listed%d.docx" % seed))
            listed_document(seed, listed[-1])
        cls.documents["listed"] = listed
        run("--convert-to", "docx:MS Word 2007 XML", "--outdir", resaved, *originals)
        for name in originals:
            os.rename(os.path.join(resaved, os.path.basename(name)), again(name))
        # The documents judged alone, in the same PDF run.
        bullets = os.path.join(written, "bullets.docx")
        bullets_document(bullets)
        cls.bordered = os.path.join(written, "bordered.docx")
        paragraph_borders.write_docx(cls.bordered)
        cls.page_bordered = os.path.join(written, "page-bordered.docx")
        page_borders.write_docx(cls.page_bordered)
        cls.spaced_tables = os.path.join(written, "spaced-tables.docx")
        spaced_tables_document(cls.spaced_tables)
        cls.joined_tables = os.path.join(written, "joined-tables.docx")
        joined_tables_document(cls.joined_tables)
        cls.split_rows = []
        for fillers in SPLIT_ROW_FILLERS:
            cls.split_rows.append(os.path.join(written, "split-row%d.docx" % fillers))
            split_row_document(fillers, cls.split_rows[-1])
        run("--convert-to", "pdf", "--outdir", written, *originals, *[again(n) for n in originals], *kept, *paged,
            *ended, *listed, bullets, cls.bordered, cls.page_bordered, cls.spaced_tables, cls.joined_tables,
            *cls.split_rows)
        run("--convert-to", "txt:Text (encoded):UTF8", "--outdir", written, bullets)
        cls.documents["bullets"] = bullets

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def pages(self, document):
        """Our pages' texts and LibreOffice's: each document read once."""
        if document not in self.readings:
            self.readings[document] = self.read_pages(document)
        return self.readings[document]

    @classmethod
    def our_text(cls, document):
        """`vantor-render text` of `document`: at the first asking, every document of the class
        read by one start."""
        if cls.texts is None:
            read = [d for docs in cls.documents.values() for d in ([docs] if isinstance(docs, str) else docs)]
            cls.texts = dict(zip(read, batch_runs.run_each(TOOL, [["text", d] for d in read])))
        if document in cls.texts:
            return cls.texts[document]
        return subprocess.run([TOOL, "text", document], capture_output=True, text=True, timeout=300)

    def read_pages(self, document):
        done = self.our_text(document)
        self.assertEqual(done.returncode, 0, done.stderr)
        # LibreOffice's pages read by where their words stand, as ours are laid out: pdftotext's
        # own order reads a widely spaced line as a column and a second column before the first.
        # A table's cells are read cell by cell, as pdftotext's blocks keep them; by rows their
        # lines would interleave.
        written = docx.Document(document)
        if written.tables:
            peer = subprocess.run(["pdftotext", document[:-5] + ".pdf", "-"], capture_output=True, text=True,
                                  check=True).stdout.split("\f")[:-1]
        else:
            cols = [section._sectPr.find(qn("w:cols")) for section in written.sections]
            columns = any(c is not None and int(c.get(qn("w:num"), "1")) > 1 for c in cols)
            peer = positional_reading.read_pages(document[:-5] + ".pdf", columns)
        peer = [page.replace(SYMBOL_BULLET, "\u2022") for page in peer]
        return done.stdout.split("\f"), peer

    def read(self, document):
        ours, peer = self.pages(document)
        ratio = likeness(normalised("\f".join(ours)), normalised("\f".join(peer)))
        return ours, peer, ratio

    def check_text(self, group):
        for document in self.documents[group]:
            with self.subTest(document=os.path.relpath(document, self.folder.name)):
                ours, peer, ratio = self.read(document)
                self.assertGreaterEqual(ratio, 0.99, normalised("\f".join(ours))[:200])

    # Borders take their room beside the text and draw their lines, double ones too, where
    # LibreOffice does (w:space the points between text and line).
    def test_paragraph_borders_stand_as_libreoffices(self):
        paragraph_borders.judge(self, TOOL, self.bordered, self.bordered[:-5] + ".pdf", paragraph_borders.WORDS,
                                paragraph_borders.JOINED)

    # Each side of a section's page borders is drawn where LibreOffice draws it, as thick and
    # in its colour; "nil" and "none" sides are not drawn, and each section's pages show
    # their own borders only.
    def test_page_borders_stand_as_libreoffices(self):
        page_borders.judge(self, TOOL, self.page_bordered, self.page_bordered[:-5] + ".pdf", self.folder.name)

    # A table takes its rows' height and no more: the text after it follows at once, and each
    # row's rule takes its room above the row (the table's bottom rule below the last), as in
    # LibreOffice's PDF.
    def test_tables_stand_between_the_text_as_libreoffices(self):
        ours = paragraph_borders.ours_tops(TOOL, self.spaced_tables, SPACED_WORDS)
        peer = paragraph_borders.peer_tops(self.spaced_tables[:-5] + ".pdf", SPACED_WORDS)
        for i in range(len(SPACED_WORDS) - 1):
            with self.subTest(between=SPACED_WORDS[i:i + 2]):
                self.assertAlmostEqual(ours[i + 1] - ours[i], peer[i + 1] - peer[i], delta=0.25,
                                       msg="ours %s, LibreOffice's %s" % (ours, peer))

    # Each cell's word stands where LibreOffice's does, within a point: tables that follow
    # one another show as one, as wide as the last, where they share a style.
    def test_tables_that_follow_one_another_stand_as_libreoffices(self):
        words = ["jt%dc%d" % (t, c) for t, entry in enumerate(JOINED_TABLES) if entry for c in range(len(entry[0]))]
        html = subprocess.run(["pdftotext", "-bbox", self.joined_tables[:-5] + ".pdf", "-"], capture_output=True,
                              text=True, check=True).stdout
        peer = {w: float(x) for x, w in re.findall(r'xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="[\d.]+">'
                                                   r'(jt\d+c\d+)<', html)}
        found = batch_runs.run_each(TOOL, [["find", "--word", w, self.joined_tables] for w in words])
        for word, done in zip(words, found):
            with self.subTest(word=word):
                self.assertEqual(done.returncode, 0, done.stderr)
                boxes = [line.split() for line in done.stdout.splitlines() if len(line.split()) >= 6]
                self.assertEqual(len(boxes), 1, done.stdout)
                self.assertAlmostEqual(float(boxes[0][2]), peer[word], delta=1.0)

    # A row taller than the room left is broken inside its cells' text where the page ends,
    # as LibreOffice breaks it, not moved whole to the next page: each page's words within a
    # line (six words) of LibreOffice's; the shaded cell's part on the next page shows its
    # fill as LibreOffice's PDF does (pdftoppm).
    def test_a_row_taller_than_the_room_left_breaks_as_libreoffices(self):
        words = re.compile(r"c\dw\d{3}|filler\d{4}|after\d{4}")
        for document in self.split_rows:
            with self.subTest(document=os.path.basename(document)):
                ours, peer = self.pages(document)
                self.assertEqual(len(ours), len(peer))
                for number, (a, b) in enumerate(zip(ours, peer), 1):
                    self.assertLessEqual(abs(len(words.findall(a)) - len(words.findall(b))), 6, number)
                # The shaded cell's part at the top of the last page, left of its text.
                stem, last = document[:-5], str(len(peer))
                done = subprocess.run([TOOL, "render", "--page", last, "--dpi", "72", "--output", stem + "-ours.png",
                                       document], capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                subprocess.run(["pdftoppm", "-r", "72", "-f", last, "-l", last, "-singlefile", "-png", stem + ".pdf",
                                stem + "-peer"], check=True)
                theirs = grey_at(stem + "-peer.png", 88, 80)
                self.assertLess(theirs, 230)
                self.assertLessEqual(abs(grey_at(stem + "-ours.png", 88, 80) - theirs), 12)

    def test_text_is_libreoffices(self):
        self.check_text("built")

    # Every word, each as often as LibreOffice shows it; not their order.
    def check_words(self, group):
        for document in self.documents[group]:
            with self.subTest(document=os.path.relpath(document, self.folder.name)):
                ours, peer, _ = self.read(document)
                theirs = collections.Counter(" ".join(peer).split())
                self.assertEqual(joined_as_drawn(" ".join(ours).split(), theirs), theirs)

    def test_words_of_tables_are_libreoffices(self):
        self.check_words("tables")

    # Words, as pdftotext gives a list's numbers as a column of their own.
    def test_words_around_tabs_are_libreoffices(self):
        self.check_words("tabbed")

    def assert_pages_end_as_libreoffices(self, ours, peer):
        """As many pages within 3 %, and on at least 90 % of them the same words, each page's
        first and last numbered word LibreOffice's (a line moved to another page moves them)."""
        self.assertLessEqual(abs(len(ours) - len(peer)), len(peer) * 3 // 100, (len(ours), len(peer)))
        moved = moved_pages(ours, peer)
        self.assertGreaterEqual(min(len(ours), len(peer)) - len(moved), 0.9 * len(peer), moved)

    def test_pages_are_libreoffices(self):
        for document in self.documents["built"]:
            with self.subTest(document=os.path.relpath(document, self.folder.name)):
                ours, peer, _ = self.read(document)
                self.assert_pages_end_as_libreoffices(ours, peer)

    # Every page starts and ends with LibreOffice's words, page for page.
    def test_each_page_ends_where_libreoffices_does(self):
        for document in self.documents["ended"]:
            with self.subTest(document=os.path.basename(document)):
                ours, peer = self.pages(document)
                ends = lambda pages: [(page.split()[:1], page.split()[-1:]) for page in pages]
                self.assertEqual(ends(ours), ends(peer))

    # python-docx's documents as they come (its Normal with and without paragraph properties,
    # faces, sizes, margins, paper): every word LibreOffice's, and its page ends.
    def test_pages_of_plain_documents_end_as_libreoffices(self):
        self.check_plain_pages(lambda seed: seed not in UNMET_PAGED_SEEDS)

    # Not met yet: every word LibreOffice's, and the pages ending otherwise and the lines
    # parting them those UNMET_PAGED_SEEDS names, figure by figure. It fails loudly once a
    # seed holds or parts elsewhere.
    def test_pages_of_plain_documents_not_met_yet_part_where_their_table_says(self):
        if not UNMET_PAGED_SEEDS.keys() & set(PAGED_SEEDS):
            self.skipTest("VANTOR_RENDER_DOCX_EVERY=1 reads them")
        for seed, document in zip(PAGED_SEEDS, self.documents["paged"]):
            if seed not in UNMET_PAGED_SEEDS:
                continue
            unmet = UNMET_PAGED_SEEDS[seed]
            with self.subTest(document=os.path.basename(document)):
                ours, peer = self.pages(document)
                self.assertEqual(" ".join(ours).split(), " ".join(peer).split())
                self.assertEqual(tuple(moved_pages(ours, peer)), unmet["moved"])
                face, points, pdf = face_fitting.FaceAdvances(unmet["face"]), unmet["points"], document[:-5] + ".pdf"
                section = docx.Document(document).sections[0]
                column = section.page_width.twips - section.left_margin.twips - section.right_margin.twips
                overset = face_fitting.overset_lines(pdf, face, points, column)
                self.assertEqual([line[:2] for line in overset], [line[:2] for line in unmet["overset"]])
                for line, expected in zip(overset, unmet["overset"]):
                    self.assertAlmostEqual(line[2], expected[2], delta=0.01, msg=line)
                _, unkerned, kerned = face_fitting.kerned_word_widths(pdf, face, points, 0.02)
                for share, expected in zip((unkerned, kerned), unmet["kerned"]):
                    self.assertAlmostEqual(share, expected, delta=0.0001)

    def check_plain_pages(self, chosen):
        for seed, document in zip(PAGED_SEEDS, self.documents["paged"]):
            if not chosen(seed):
                continue
            with self.subTest(document=os.path.basename(document)):
                ours, peer = self.pages(document)
                self.assertEqual(" ".join(ours).split(), " ".join(peer).split())
                self.assert_pages_end_as_libreoffices(ours, peer)

    # Lists and small tables: seed 2 read whole, as many numbered words as LibreOffice's; the
    # others' every page holding its words within 3 % of LibreOffice's page and starting and
    # ending with its words (a word too long for its cell is broken, so words are counted,
    # not compared).
    def test_pages_of_lists_and_tables_end_as_libreoffices(self):
        for seed, document in zip(LISTED_SEEDS, self.documents["listed"]):
            with self.subTest(document=os.path.basename(document)):
                ours, peer = self.pages(document)
                if seed == 2:
                    words = lambda pages: len(NUMBERED.findall(" ".join(pages)))
                    self.assertLessEqual(abs(words(ours) - words(peer)), 0.03 * words(peer), (words(ours), words(peer)))
                    continue
                self.assertEqual(len(ours), len(peer))
                for number, (a, b) in enumerate(zip(ours, peer), 1):
                    words, theirs = NUMBERED.findall(a), NUMBERED.findall(b)
                    self.assertLessEqual(abs(len(words) - len(theirs)), 0.03 * len(theirs), number)
                    self.assertEqual((words[:1], words[-1:]), (theirs[:1], theirs[-1:]), number)

    # Seed 2's pages, as many as LibreOffice's: once 7 against its 9, while tables that
    # follow one another kept their own grids (LibreOffice shows them as one table, each row
    # as wide as the last table's).
    def test_pages_of_a_list_with_merged_tables_count_as_libreoffices(self):
        ours, peer = self.pages(self.documents["listed"][LISTED_SEEDS.index(2)])
        self.assertEqual(len(ours), len(peer))

    # Pages that end where lines, keep rules and breaks put them: as many as LibreOffice's,
    # within 3 %, in every face, size and spacing rule.
    def test_pages_of_kept_paragraphs_are_libreoffices(self):
        for document in self.documents["kept"]:
            with self.subTest(document=os.path.basename(document)):
                ours, peer = self.pages(document)
                self.assertLessEqual(abs(len(ours) - len(peer)), round(len(peer) * 0.03), (len(ours), len(peer)))

    def test_page_one_renders(self):
        for document in self.documents["built"][:2]:
            with self.subTest(document=os.path.basename(document)):
                out = os.path.join(self.folder.name, "page.png")
                done = subprocess.run([TOOL, "render", "--page", "1", "--output", out, document], capture_output=True,
                                      text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(out, "rb") as png:
                    self.assertEqual(png.read(8), b"\x89PNG\r\n\x1a\n")

    # A symbol face's bullet reads as the character LibreOffice draws for it (its text export
    # gives the symbol bullet as "\u2022"), and is drawn as that: each mark of ink at the start
    # of a line of our page 1 is of the size and shape of LibreOffice's (pdftoppm) at that line.
    def test_symbol_bullets_are_libreoffices(self):
        document = self.documents["bullets"]
        ours, _ = self.pages(document)
        lines = [line.split() for line in ours[0].splitlines() if line.strip()]
        self.assertEqual([line[0] for line in lines], [shown for _, _, shown in SYMBOL_BULLETS])
        with open(document[:-5] + ".txt", encoding="utf-8-sig") as text:
            self.assertEqual(text.read().split()[0], lines[0][0])
        assert_bullets_drawn(self, document, SYMBOL_BULLETS)

    # Pages of several sizes one after another, at the zoom each opens on again and at another.
    def test_each_page_of_a_run_is_the_page_drawn_alone(self):
        for zoom in ("100", "120"):
            with self.subTest(zoom=zoom):
                assert_each_page_is_drawn_as_alone(self, TOOL, self.documents["built"][0], self.folder.name, zoom)


# LibreOffice's pages of columns read as a page is read: a header and a footer shorter than a
# column, standing over and under the columns, come before and after them (a page as built
# seed 9's second: its first column full, its second only begun).
class PositionalReadingTest(unittest.TestCase):
    @staticmethod
    def row(texts, left, foot):
        """A row's words as pdftotext -bbox gives them: (text, xMin, yMin, xMax, yMax)."""
        return [(text, left + 60 * n, foot - 10, left + 60 * n + 50, foot) for n, text in enumerate(texts)]

    def test_a_footer_under_columns_is_read_after_them(self):
        header, footer = self.row(["Header"], 72, 50), self.row(["Footer", "page", "2"], 72, 330)
        first = [w for n in range(15) for w in self.row(["a%d" % n, "b%d" % n], 72, 100 + 14 * n)]
        second = [w for n in range(2) for w in self.row(["c%d" % n, "d%d" % n], 300, 100 + 14 * n)]
        read = positional_reading.page_text(header + first + second + footer).split()
        self.assertEqual(read, [w[0] for w in header + first + second + footer])


class HostFacesTest(unittest.TestCase):
    """A line in a face without a width row of the engine's own, rendered on a page, is the
    line freetype-py draws in the face fc-match gives that name: as long, and more like it
    than like the line in the other faces."""

    def test_lines_are_drawn_in_the_host_face(self):
        with tempfile.TemporaryDirectory(prefix="vantor-render-faces-") as folder:
            ours = {}
            for face in HOST_FACES:
                document, page = os.path.join(folder, "line.docx"), os.path.join(folder, "line.png")
                d = docx.Document()
                run = d.add_paragraph().add_run(HOST_FACE_LINE)
                run.font.name, run.font.size = face, Pt(20)
                d.save(document)
                done = subprocess.run([TOOL, "render", "--page", "1", "--output", page, document],
                                      capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                with Image.open(page) as drawn:
                    dpi = drawn.width * 72 / 612
                    grey = 255 - numpy.asarray(drawn.convert("L"), dtype=numpy.float64)
                rows = numpy.where((grey > 96).any(axis=1))[0]
                line = numpy.split(rows, numpy.where(numpy.diff(rows) > 10)[0] + 1)[0]
                ours[face] = ink_of(grey[line[0]:line[-1] + 1])
            peers = {face: host_face_line(face, dpi, 20) for face in HOST_FACES}
            files = {face: subprocess.run(["fc-match", "-f", "%{file}", face], capture_output=True, text=True,
                                          check=True).stdout for face in HOST_FACES}
            for face in HOST_FACES:
                with self.subTest(face=face):
                    self.assertLessEqual(abs(ours[face].shape[1] - peers[face].shape[1]), 3,
                                         (ours[face].shape, peers[face].shape))
                    alike = {other: ink_likeness(ours[face], peers[other]) for other in HOST_FACES}
                    self.assertGreater(alike[face], 0.93, alike)
                    others = [v for k, v in alike.items() if files[k] != files[face]]
                    self.assertGreater(alike[face] - max(others), 0.05, alike)


EVERY_CASE = os.environ.get("VORN_EVERY_CASE") == "1"
WORD_NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def docx_with_part(path, part, pieces):
    """python-docx's blank document with `part` replaced by the byte pieces, streamed into
    the zip so that a part far larger than memory costs only its compression."""
    blank = path + ".blank"
    docx.Document().save(blank)
    with zipfile.ZipFile(blank) as source, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as made:
        for item in source.infolist():
            if item.filename != part:
                made.writestr(item, source.read(item.filename))
                continue
            entry = zipfile.ZipInfo(part, date_time=item.date_time)
            entry.compress_type = zipfile.ZIP_DEFLATED
            with made.open(entry, "w", force_zip64=True) as out:
                for piece in pieces:
                    out.write(piece)
    os.remove(blank)


def body_of(*pieces):
    yield b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document %s><w:body>' % WORD_NS.encode()
    yield from pieces
    yield b"</w:body></w:document>"


def whitespace_run(mebibytes):
    yield from body_of(b'<w:p><w:r><w:t xml:space="preserve">', *([b" " * (1 << 20)] * mebibytes),
                       b"</w:t></w:r></w:p>")


def cells_in_one_row(count):
    yield from body_of(b"<w:tbl><w:tr>", b"<w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc>" * count,
                       b"</w:tr></w:tbl><w:p/>")


def rows_of_cells(rows, cells):
    # Columns of an inch each, as the table was measured when one without a grid stood so.
    grid = b"<w:tblGrid>" + b'<w:gridCol w:w="1440"/>' * cells + b"</w:tblGrid>"
    row = b"<w:tr>" + b"<w:tc><w:p><w:r><w:t>cell text here</w:t></w:r></w:p></w:tc>" * cells + b"</w:tr>"
    yield from body_of(b"<w:tbl>" + grid, *([row] * rows), b"</w:tbl><w:p/>")


def styles(count):
    yield b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:styles %s>' % WORD_NS.encode()
    for first in range(0, count, 10000):
        yield b"".join(b'<w:style w:type="paragraph" w:styleId="s%d"><w:name w:val="s%d"/></w:style>' % (n, n)
                       for n in range(first, min(count, first + 10000)))
    yield b"</w:styles>"


def one_word_paragraphs(count):
    # What python-docx writes for them, its Letter section kept, without its cost per paragraph.
    section = (b'<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440"'
               b' w:left="1800" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>')
    yield from body_of(b"<w:p><w:r><w:t>word</w:t></w:r></w:p>" * count, section)


class DocumentsTheEngineCannotHoldTest(unittest.TestCase):
    """A document the engine's memory cannot hold fails with the engine's code and what it
    means, never as a document without pages or an error without a code; one that fits shows
    its pages. 55,000 one-word paragraphs run out while the pages are read in the background
    (past page 2,000); the whitespace run and the styles are parts larger than the memory,
    the row's cells run out while the first page is made. VORN_EVERY_CASE=1 adds the long
    and large ones."""

    def info(self, document):
        return subprocess.run([TOOL, "info", document], capture_output=True, text=True, timeout=600)

    def test_a_long_document_shows_its_pages_or_says_where_memory_ran_out(self):
        cases = [(55000, None)] + ([(40000, 1500), (47000, 1800), (65000, None)] if EVERY_CASE else [])
        with tempfile.TemporaryDirectory(prefix="vantor-render-long-") as folder:
            for paragraphs, at_least in cases:
                with self.subTest(paragraphs=paragraphs):
                    document = os.path.join(folder, "long.docx")
                    docx_with_part(document, "word/document.xml", one_word_paragraphs(paragraphs))
                    done = self.info(document)
                    if at_least is not None:
                        self.assertEqual(done.returncode, 0, done.stderr)
                        pages = int(re.search(r"^Pages: (\d+)$", done.stdout, re.M).group(1))
                        self.assertGreaterEqual(pages, at_least)
                        continue
                    self.assertEqual(done.returncode, 1, done.stdout)
                    read = re.search(r"cannot be read after page (\d+): out of memory \(engine error -1\)$",
                                     done.stderr.strip())
                    self.assertIsNotNone(read, done.stderr)
                    self.assertGreater(int(read.group(1)), 1000)

    def test_parts_and_tables_past_memory_fail_with_the_code(self):
        cases = [("whitespace run of 64 MiB", "word/document.xml", lambda: whitespace_run(64)),
                 ("20,000 cells in one row", "word/document.xml", lambda: cells_in_one_row(20000))]
        if EVERY_CASE:
            cases += [("whitespace run of 1 GiB", "word/document.xml", lambda: whitespace_run(1024)),
                      ("2,000,000 styles", "word/styles.xml", lambda: styles(2000000))]
        with tempfile.TemporaryDirectory(prefix="vantor-render-large-") as folder:
            for name, part, pieces in cases:
                with self.subTest(name):
                    document = os.path.join(folder, "large.docx")
                    docx_with_part(document, part, pieces())
                    done = self.info(document)
                    self.assertEqual(done.returncode, 1, done.stdout)
                    self.assertRegex(done.stderr.strip(), r": cannot be read: out of memory \(engine error -1\)$")
                    self.assertNotIn("engine error 0", done.stderr)

    def test_a_table_whose_layout_spends_the_memory_says_so(self):
        # 1,090 rows of 16 cells once spent what was left about page 40; since the lines keep
        # no room to spare they fit in 41 pages. From 1,212 rows the first page's layout runs
        # out: the page asked for is not made because the engine closed the document, and
        # that is what is said.
        with tempfile.TemporaryDirectory(prefix="vantor-render-rows-") as folder:
            document = os.path.join(folder, "rows.docx")
            docx_with_part(document, "word/document.xml", rows_of_cells(1090, 16))
            done = self.info(document)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertGreaterEqual(int(re.search(r"^Pages: (\d+)$", done.stdout, re.M).group(1)), 40)
            docx_with_part(document, "word/document.xml", rows_of_cells(1240, 16))
            done = self.info(document)
            self.assertEqual(done.returncode, 1, done.stdout)
            self.assertRegex(done.stderr.strip(), r": cannot be read: out of memory \(engine error -1\)$")
            self.assertNotIn("did not lay out", done.stderr)


def runs_of_their_own_colours(words):
    """One paragraph of numbered words, each letter and space a run in a colour of its own:
    more distinct run formats than a page's 16-bit font index can name."""
    text = " ".join("w%04d" % n for n in range(words))
    runs = (b'<w:r><w:rPr><w:color w:val="%06X"/></w:rPr><w:t xml:space="preserve">%s</w:t></w:r>' %
            (n, c.encode()) for n, c in enumerate(text))
    yield from body_of(b"<w:p>", *runs, b"</w:p>")


class RunsOfTheirOwnFormatsTest(unittest.TestCase):
    """A paragraph of 35,000 runs, each of its own colour: every page reads and draws all its
    text. Once the fonts shared by the pages passed 32,767 their index wrapped, a page was
    cut part-way and those after it stayed blank; past the limit a run now takes the likest
    font stored, its text drawn in another colour."""

    def test_every_page_holds_its_words_past_the_font_limit(self):
        words = 5900
        with tempfile.TemporaryDirectory(prefix="vantor-render-runs-") as folder:
            document = os.path.join(folder, "runs.docx")
            docx_with_part(document, "word/document.xml", runs_of_their_own_colours(words))
            read = subprocess.run([TOOL, "text", document], capture_output=True, text=True, timeout=300)
            self.assertEqual(read.returncode, 0, read.stderr)
            pages = read.stdout.split("\f")
            if pages and not pages[-1].strip():
                pages.pop()
            self.assertGreater(len(pages), 5)
            numbered = re.compile(r"w\d{4}")
            for n, page in enumerate(pages, 1):
                self.assertTrue(numbered.search(page), "page %d of %d holds no word" % (n, len(pages)))
            found = [w for page in pages for w in numbered.findall(page)]
            self.assertEqual(found, ["w%04d" % n for n in range(words)], "words lost, cut or out of order")
            # The text read is the runs', whatever their fonts: what is drawn shows the runs
            # a font index outside the table left out. Each page's ink follows its letters.
            drawn = subprocess.run([TOOL, "render", "--dpi", "30", document, os.path.join(folder, "page")],
                                   capture_output=True, text=True, timeout=300)
            self.assertEqual(drawn.returncode, 0, drawn.stderr)
            ink = []
            for n, page in enumerate(pages, 1):
                grey = numpy.asarray(Image.open(os.path.join(folder, "page-%d.png" % n)).convert("L"))
                ink.append(int((grey < 250).sum()) / len(page.replace(" ", "")))
            for n, per_letter in enumerate(ink, 1):
                self.assertGreater(per_letter, 0.5 * sorted(ink)[len(ink) // 2],
                                   "page %d of %d draws too little of its text: %s" % (n, len(pages), ink))


# Documents of lists and tables (lists_and_tables.py): five in CI, fifty with VORN_EVERY_CASE=1.
# Seeds 4, 7, 21, 34 and 46 once lost their end, the text read on past the pages counted: laid
# out again, a table joined and cut anew fell otherwise (4); a table's continuation was cut
# again in the room left below its piece on the same page (21, 34); rows moved on to a
# continuation kept the heights cells spanning them had stretched them to in the piece they
# left (46); a row moved on behind a piece at a page's foot never came back beneath it once
# the piece had gone on to the next page, which the background reading, laying the table out
# there first, did not do, and counted a page less (7).
LISTS_AND_TABLES_SEEDS = range(50) if EVERY_CASE else (4, 7, 15, 21, 46)

def numbered_words(document):
    """Every numbered word of the body, paragraphs and cells, as the file holds them."""
    with zipfile.ZipFile(document) as z:
        body = z.read("word/document.xml").decode()
    return NUMBERED.findall(" ".join(re.findall(r"<w:t(?: [^>]*)?>([^<]*)</w:t>", body)))


class TablesCutOverPagesTest(unittest.TestCase):
    """Tables cut over pages keep every word: each numbered word of the document stands on a
    page, once, and `info`, `render` and `text` count the same pages (laying the pages out
    again as they are drawn and read must not move text past the count)."""

    def assert_every_word_on_one_page(self, document, folder):
        wanted = numbered_words(document)
        self.assertEqual(len(wanted), len(set(wanted)), "the document numbers a word twice")
        drawn_folder = os.path.join(folder, "drawn")
        os.makedirs(drawn_folder)
        read, info, drawn = batch_runs.run_each(TOOL, [["text", document], ["info", document],
                                                       ["render", "--dpi", "20", document,
                                                        os.path.join(drawn_folder, "page")]])
        self.assertEqual(read.returncode, 0, read.stderr)
        pages = read.stdout.split("\f")
        found = collections.Counter(w for page in pages for w in NUMBERED.findall(page))
        self.assertEqual(sorted(set(wanted) - set(found)), [], "words on no page")
        self.assertEqual([w for w, n in found.items() if n > 1], [], "words on more than one page")
        self.assertEqual(sorted(found), sorted(wanted))
        self.assertEqual(info.returncode, 0, info.stderr)
        self.assertEqual(int(re.search(r"^Pages: (\d+)$", info.stdout, re.M).group(1)), len(pages))
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        self.assertEqual(len([n for n in os.listdir(drawn_folder) if n.endswith(".png")]), len(pages))

    def test_a_cell_merged_down_rows_and_cut_keeps_its_end(self):
        with tempfile.TemporaryDirectory(prefix="vantor-render-cut-") as folder:
            document = os.path.join(folder, "merged.docx")
            merged_cut_tables.merged_cut_tables_document(document)
            self.assert_every_word_on_one_page(document, folder)

    # Laid out again as its pages are read, the second table is joined and cut anew: once the
    # cut kept a row part without a line past the page's foot, and a page made for the
    # continuation then taken back stayed, the text reading on to an empty sixth page that
    # `info` never counted.
    def test_a_table_joined_and_cut_again_keeps_its_end(self):
        with tempfile.TemporaryDirectory(prefix="vantor-render-cut-") as folder:
            document = os.path.join(folder, "rejoined.docx")
            merged_cut_tables.merged_cut_tables_document(document, merged_cut_tables.REJOINED_TABLES, "Cambria", 10, 1800)
            self.assert_every_word_on_one_page(document, folder)

    def test_a_continuation_below_its_piece_keeps_its_end(self):
        with tempfile.TemporaryDirectory(prefix="vantor-render-lists-") as folder:
            document = os.path.join(folder, "lists21.docx")
            lists_and_tables.cut_down_document(21, lists_and_tables.SEED_21_CUT_DOWN, document)
            self.assert_every_word_on_one_page(document, folder)

    def test_lists_and_tables_cut_over_pages_keep_every_word(self):
        for seed in LISTS_AND_TABLES_SEEDS:
            with self.subTest(seed=seed), tempfile.TemporaryDirectory(prefix="vantor-render-lists-") as folder:
                document = os.path.join(folder, "lists%d.docx" % seed)
                lists_and_tables.lists_and_tables_document(seed, document)
                self.assert_every_word_on_one_page(document, folder)


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    TOOL = sys.argv.pop(1)
    unittest.main()
