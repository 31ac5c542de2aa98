"""Documents heavy with lists and tables whose every word is numbered, so that a word lost
or shown twice is seen: bulleted and numbered lists nested up to three deep, paragraphs,
and tables whose cells run long enough that rows are cut over pages, with cells merged
down several rows (their text joined into the first) and across columns. Drawing and
reading such pages lays them out again, joining each cut table and cutting it anew: what a
page holds must not change, nor the page count."""
import itertools
import random

import docx
from docx.enum.style import WD_STYLE_TYPE
from docx.shared import Inches, Pt

WORDS = ("report budget figure quarter market growth value policy review summary plan result "
         "account item sales cost margin team office region total").split()
FACES = (None, "Calibri", "Times New Roman", "Arial", "Cambria")


def sentence(rng, n, numbers):
    """n words, each numbered by the next of `numbers`."""
    return " ".join(rng.choice(WORDS) + "%04d" % next(numbers) for _ in range(n)).capitalize() + "."


class ParagraphStyles:
    """A document's paragraphs in its styles named, each name looked up once: python-docx
    looks a name up through every style of the document at each paragraph given one, the
    most of a document's making. The paragraphs are what `add_paragraph` makes."""

    def __init__(self, d):
        self.part, self.ids = d.part, {}

    def add(self, container, text, name):
        if name not in self.ids:
            self.ids[name] = self.part.get_style_id(name, WD_STYLE_TYPE.PARAGRAPH)
        paragraph = container.add_paragraph(text)
        paragraph._p.style = self.ids[name]
        return paragraph


def add_list(d, rng, numbers, styles):
    base = rng.choice(("List Bullet", "List Number"))
    for _ in range(rng.randint(3, 9)):
        level = rng.choice(("", " 2", " 3")) if rng.random() < 0.5 else ""
        styles.add(d, sentence(rng, rng.randint(3, 30), numbers), base + level)


def add_table(d, rng, numbers, styles):
    """A table of 4 to 12 rows; some cells long, a column merged down three to six rows, a
    row's first cells merged across, bullets in cells. Columns are wide enough for every
    word, so that no word is broken."""
    rows, cols = rng.randint(4, 12), rng.randint(2, 4)
    t = d.add_table(rows=rows, cols=cols)
    if rng.random() < 0.6:
        t.style = "Table Grid"
    if cols < 4 and rng.random() < 0.5:
        for column in t.columns:
            column.width = Inches(rng.choice((1.5, 1.75, 2.0)))
            for cell in column.cells:
                cell.width = column.width
    # The cells by row (what `t.cell` gives, which lists them all anew at each call): text
    # leaves the grid as it stands, so the list holds until the merges below.
    cells = t._cells
    for i in range(rows):
        for j in range(cols):
            if rng.random() < 0.35:
                cells[i * cols + j].text = sentence(rng, rng.choice((1, 4, 12, 30, 70)), numbers)
            if rng.random() < 0.1:
                styles.add(cells[i * cols + j], sentence(rng, rng.randint(4, 20), numbers), "List Bullet")
    for column in rng.sample(range(cols), rng.randint(1, 2)):
        down = rng.randint(3, min(6, rows))
        top = rng.randint(0, rows - down)
        t.cell(top, column).merge(t.cell(top + down - 1, column))
    if cols > 2 and rng.random() < 0.4:
        row = rng.randrange(rows)
        merged = t._cells
        # A row whose cells a merge down already joined is left as it stands.
        if merged[row * cols]._tc is not merged[row * cols + 1]._tc and all(
                merged[r * cols + c]._tc.vMerge is None for r in range(rows) for c in (0, 1)):
            t.cell(row, 0).merge(t.cell(row, 1))


def lists_and_tables_document(seed, path):
    """The seed's document at `path`: Normal in a face of FACES at 10 to 12 points, margins of
    three quarters of an inch to an inch and a quarter, twenty to thirty-five blocks."""
    rng = random.Random(7000 + seed)
    numbers = itertools.count()
    d = docx.Document()
    face = FACES[seed % len(FACES)]
    if face:
        d.styles["Normal"].font.name = face
    d.styles["Normal"].font.size = Pt(rng.choice((10, 11, 12)))
    s = d.sections[0]
    s.left_margin = s.right_margin = Inches(rng.choice((0.75, 1.0, 1.25)))
    d.add_heading(sentence(rng, 4, numbers), 1)
    styles = ParagraphStyles(d)
    for _ in range(rng.randint(20, 35)):
        k = rng.random()
        if k < 0.2:
            d.add_paragraph(sentence(rng, rng.randint(15, 70), numbers))
        elif k < 0.5:
            add_list(d, rng, numbers, styles)
        else:
            add_table(d, rng, numbers, styles)
            # Tables that follow one another would show as one, the columns of all scaled to
            # the last one's, some too narrow for their words.
            d.add_paragraph(sentence(rng, rng.randint(2, 12), numbers))
    d.add_paragraph(sentence(rng, 6, numbers))
    d.save(path)


def cut_down_document(seed, kept, path):
    """The seed's document at `path` with only the blocks of `kept` (pairs of a block's index
    among the body's blocks and, for a table, the indexes of the rows it keeps, else None)."""
    lists_and_tables_document(seed, path)
    d = docx.Document(path)
    body = d.element.body
    blocks = [b for b in body if not b.tag.endswith("}sectPr")]
    rows_of = dict(kept)
    for i, block in enumerate(blocks):
        if i not in rows_of:
            body.remove(block)
        elif rows_of[i] is not None:
            rows = block.findall("{http://schemas.openxmlformats.org/wordprocessingml/2006/main}tr")
            for j, row in enumerate(rows):
                if j not in rows_of[i]:
                    block.remove(row)
    d.save(path)


# Seed 21's document cut down (blocks and rows for cut_down_document): a table cut where its
# cells' lines let it, above the page's foot, its continuation once placed in the room left
# below and cut again at the foot; laid out again, the pieces fell otherwise and reading the
# pages ran on past the count.
SEED_21_CUT_DOWN = sorted(
    [(b, None) for b in (0, 6, 7, 9, 10, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 27, 29, 32, 36, 38, 39, 43,
                         46, 47, 48, 49, 50, 51, 52, 53, 54, 55)]
    + [(1, [0, 4, 5]), (3, [3]), (8, [10]), (24, [0]), (26, [0, 4]), (33, [0, 2, 6, 7]), (40, [7]),
       (44, [3, 6, 7, 8])])

# Seed 7's document cut down: the first piece of a table of two rows, the second longer than
# a page, was cut below its first row at a page's foot; laid out whole, that line went on to
# the next page and the second row, not cut, never came back beneath its first. Read page by
# page, the table came to that page whole and was cut inside its second row, a page less.
SEED_7_CUT_DOWN = sorted(
    [(b, None) for b in (0, 1, 2, 3, 4, 5, 6, 10, 14, 15, 16, 17, 18, 19, 20, 21, 25, 29, 30, 31, 34, 36)]
    + [(7, [0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11]), (11, [0]), (13, [0]), (22, list(range(6))), (24, list(range(12))),
       (26, list(range(6))), (28, list(range(8))), (35, list(range(7))), (37, [0, 1])])

# Seed 16's document cut down: its last table's third row, under a cell spanning the two
# above, reaches the page's foot with its first line fitting above it. Laid out whole, the
# spanning cell and the row beneath it stood taller than their text when the cut was
# decided, the row line the cut looked for lay below the foot, and the third row moved on
# whole; laid out again, they stood fitted and the row was cut below its first line.
SEED_16_CUT_DOWN = [(0, None), (1, None), (2, None), (3, None), (4, [0, 1, 2, 3, 4, 9, 10, 11]), (5, None), (6, None),
                    (7, [0, 1, 2, 3]), (8, None), (9, [2, 7]), (10, None), (12, None), (13, None), (14, [0, 3, 5])]

# Seed 25's document cut down: its last table, whose cells merged down rows stand taller
# than their text when first laid out, passes the page's foot by their blank feet alone, so
# the cut there moves no row on. The continuation that cut made stayed without rows, alone
# at the top of a page made for it: five pages where four hold the text.
SEED_25_CUT_DOWN = [(0, None), (1, None), (2, None), (3, None), (4, None), (5, None), (6, None), (7, None), (8, [0]),
                    (10, [0, 1, 2, 3]), (34, [0, 2, 6])]

# Seed 38's document cut down: the same cut moving no row on, with the table's paragraph
# mark gone on with the continuation's anchor; with the continuation gone again, the mark
# stood on a line of its own below the table until the document was laid out again.
SEED_38_CUT_DOWN = [(1, [1, 4, 5, 6, 7, 8, 9, 10]), (6, None), (7, [0, 1, 3]), (32, None), (35, [11])]

# Seed 31's document cut down: a table fitted to its cells' text at a page's foot comes out
# shorter and fits whole; the paragraph mark after it kept the height the table had before.
SEED_31_CUT_DOWN = [(71, [8, 10]), (73, None), (74, [3]), (105, None), (106, [10])]

# Seed 8's document cut down: a table cut at the first page's foot, the table right after it
# (one table's piece with it) on the next page. The cut's rest went to the top of that piece,
# and of the rows it held already, none yet fitted to its text, only the rows moved there
# were fitted: laid out whole, its row stood as tall as the reader had made it, laid out
# again fitted.
SEED_8_CUT_DOWN = [(29, [7]), (30, None), (31, [0]), (33, [1])]

# Seed 272's document cut down: a table cut at a page's foot, its continuation's anchor
# taking the paragraph mark after it to the next line, then the table moved on whole to the
# next page, the continuation joined back into it. The mark stayed behind on a line of its own
# below the table, the table after it a line lower, until the document was laid out again.
SEED_272_JOINED_CUT_DOWN = [(27, None), (28, [3, 9, 10, 11]), (30, [0, 3, 4, 5, 9]), (31, None), (32, [3, 7, 8]),
                            (33, None), (34, None), (35, None), (36, None), (37, None), (38, [0]), (39, None),
                            (40, [0, 1, 4, 5]), (56, [5])]

# Seed 3's document cut down: a table cut inside a row at the first page's foot, one cell of
# the row crossing the foot, another cell's lines all ending above it but below where the
# first breaks. The cut went where the crossing cell breaks, and the other cell's last lines,
# which fit, went on with the rest; how far they went hung on whether a layout before had cut
# that cell already (seed 39, read page by page and laid out whole).
SEED_3_CUT_DOWN = [(55, None), (56, None), (57, [0, 1])]
