#!/usr/bin/python3
"""Has LibreOffice make Word 97 documents from seeded python-docx ones, and judges them.

Usage: make_documents.py FOLDER [NAME...]

Writes FOLDER/NAME.doc for each document below (python-docx's NAME.docx converted by
`soffice --convert-to doc`), and what the judges read of each .doc: NAME.txt (LibreOffice's
`--convert-to txt`, the paragraph texts; for the lists also lists.pdftext and lists.layout,
pdftotext's reading of its PDF in reading order and laid out) and NAME.judge (python-docx's reading of the .doc
converted again to DOCX, one line a run: "run PARAGRAPH START LENGTH BOLD ITALIC UNDERLINE
STRIKE HALFPOINTS FONT", one a section: "section WIDTH HEIGHT LEFT RIGHT TOP BOTTOM
COLUMNS", in twips, and for each paragraph "para INDEX ALIGN LEFT FIRST BEFORE AFTER",
"tabs INDEX POSITION,..." ("-" for none), "border INDEX SIDES WIDTH FILL" (sides
1 top, 2 bottom, 4 left, 8 right; the widest side's eighths of a point; the clear
shading's fill, "-" for none), "borderline INDEX KIND SPACE SHADOW" (the last side
of top, left, bottom, right: its kind, its space in points, 1 when shadowed) and, where it sets one, "line INDEX exact TWIPS"
or "line INDEX multiple PERCENT" (the multiple of the font's own line, as fontconfig matches
the paragraph's font and FreeType reads its height, in per cent of the font's size).
One LibreOffice start makes each kind of file. With NAMEs, only those documents' .doc files
(one LibreOffice start), each from the seed it has in the whole set, for a test that reads no
judge. Exit 0 when all exist.
"""
import os
import random
import subprocess
import sys

import docx
import freetype
from docx.enum.section import WD_SECTION
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_LINE_SPACING, WD_TAB_ALIGNMENT
from docx.oxml.ns import qn
from docx.shared import Pt, Twips

WORDS = ("report budget figure quarter market growth value policy review summary plan result "
         "account item sales cost margin team office region total").split()
HANGUL = "보고서 예산 분기 시장 성장 가치 정책 검토 요약 계획 결과".split()
FACES = ("Liberation Serif", "Liberation Sans", "DejaVu Sans Mono")


def sentence(rng, n, words=WORDS):
    return " ".join(rng.choice(words) for _ in range(n)).capitalize() + "."


def attributes(d, rng):
    for _ in range(12):
        p = d.add_paragraph()
        for _ in range(rng.randint(1, 4)):
            r = p.add_run(sentence(rng, rng.randint(2, 8)) + " ")
            r.bold = rng.random() < 0.4
            r.italic = rng.random() < 0.4
            r.underline = rng.random() < 0.3
            r.font.strike = rng.random() < 0.2
            r.font.size = Pt(rng.choice((8, 10, 11, 14, 20)))
            r.font.name = rng.choice(FACES)


def spacing(d, rng):
    for i in range(10):
        p = d.add_paragraph(sentence(rng, rng.randint(5, 30)))
        f = p.paragraph_format
        f.alignment = (WD_ALIGN_PARAGRAPH.LEFT, WD_ALIGN_PARAGRAPH.CENTER, WD_ALIGN_PARAGRAPH.RIGHT,
                       WD_ALIGN_PARAGRAPH.JUSTIFY)[i % 4]
        f.left_indent = Twips(rng.choice((0, 360, 720)))
        f.first_line_indent = Twips(rng.choice((0, 240, -240)))
        f.space_before = Twips(rng.choice((0, 120, 240)))
        f.space_after = Twips(rng.choice((0, 60, 200)))
        f.line_spacing = (None, 1.5, 2.0, Pt(18))[i % 4]
        if i % 3 == 0:
            t = d.add_paragraph("\t".join(rng.choice(WORDS) for _ in range(3)))
            t.paragraph_format.tab_stops.add_tab_stop(Twips(2880))
            t.paragraph_format.tab_stops.add_tab_stop(Twips(5040))


def styles(d, rng):
    for level in (1, 2, 3):
        d.add_heading(sentence(rng, 3), level)
        d.add_paragraph(sentence(rng, 20))
        d.add_paragraph(sentence(rng, 6), style="Quote")


def sections(d, rng):
    d.add_paragraph(sentence(rng, 40))
    for columns, width, left in ((3, 12240, 1800), (2, 11906, 1440), (1, 15840, 1000)):
        s = d.add_section(WD_SECTION.NEW_PAGE)
        s.page_width, s.left_margin = Twips(width), Twips(left)
        s._sectPr.find(qn("w:cols")).set(qn("w:num"), str(columns))
        for _ in range(3):
            d.add_paragraph(sentence(rng, 30))


def hangul(d, rng):
    for _ in range(8):
        d.add_paragraph(sentence(rng, 12, HANGUL) + " " + sentence(rng, 4))


def long_text(d, rng):
    for _ in range(220):
        d.add_paragraph(sentence(rng, rng.randint(20, 60)))


def table(d, rng):
    d.add_paragraph(sentence(rng, 10))
    t = d.add_table(rows=3, cols=3)
    for i, cell in enumerate(t._cells):
        cell.text = "%s %d" % (rng.choice(WORDS), i)
    d.add_paragraph(sentence(rng, 10))


def worded_table(d, rng, rows, cols):
    """A gridded table after a sentence, each cell a word and its number."""
    d.add_paragraph(sentence(rng, 8))
    t = d.add_table(rows=rows, cols=cols)
    t.style = "Table Grid"
    for i, cell in enumerate(t._cells):
        cell.text = "%s %d" % (rng.choice(WORDS), i)
    return t


def tables(d, rng):
    """Merged cells across and down, a table in a cell (and one in its cell), shading."""
    from docx.oxml import parse_xml
    w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    t = worded_table(d, rng, 4, 4)
    t.cell(0, 0).merge(t.cell(0, 1)).text = "across"
    t.cell(1, 3).merge(t.cell(3, 3)).text = "down"
    t.cell(2, 0).merge(t.cell(3, 1)).text = "block"
    t.cell(0, 2)._tc.get_or_add_tcPr().append(parse_xml('<w:shd %s w:val="clear" w:color="auto" w:fill="FFC000"/>' % w))
    d.add_paragraph(sentence(rng, 8))
    outer = d.add_table(rows=2, cols=2)
    outer.style = "Table Grid"
    for i, cell in enumerate(outer._cells):
        cell.text = "outer %d" % i
    inner = outer.cell(0, 1).add_table(rows=2, cols=2)
    for i, cell in enumerate(inner._cells):
        cell.text = "inner %d" % i
    inner.cell(1, 1).add_table(rows=1, cols=2).cell(0, 1).text = "deepest"
    outer.cell(1, 0).add_paragraph(sentence(rng, 4))
    d.add_paragraph(sentence(rng, 8))


def page_table(d, rng):
    """A table of 60 rows that goes on over pages, a row of merged cells on the way."""
    t = worded_table(d, rng, 60, 3)
    t.cell(30, 0).merge(t.cell(30, 1)).text = "merged on the way"
    d.add_paragraph(sentence(rng, 8))


def fields(d, rng):
    """A link, a page number field and a bookmark among text."""
    from docx.opc.constants import RELATIONSHIP_TYPE
    from docx.oxml import parse_xml
    w = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
         'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
    link = d.part.relate_to("https://example.com/report", RELATIONSHIP_TYPE.HYPERLINK, is_external=True)
    p = d.add_paragraph(sentence(rng, 4) + " ")
    p._p.append(parse_xml('<w:hyperlink %s r:id="%s"><w:r><w:t>the linked words</w:t></w:r></w:hyperlink>' % (w, link)))
    p.add_run(" " + sentence(rng, 3))
    p = d.add_paragraph("page ")
    p._p.append(parse_xml('<w:fldSimple %s w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>' % w))
    p.add_run(" of the text")
    p = d.add_paragraph(sentence(rng, 3) + " ")
    p._p.append(parse_xml('<w:bookmarkStart %s w:id="7" w:name="marked"/>' % w))
    p.add_run("marked words")
    p._p.append(parse_xml('<w:bookmarkEnd %s w:id="7"/>' % w))
    p.add_run(" " + sentence(rng, 3))
    d.add_paragraph(sentence(rng, 6))


def headers(d, rng):
    """First, odd and even pages' headers, a footer with the page's number, and a second
    section with an odd header of its own that keeps the first's even one."""
    from docx.oxml import parse_xml
    w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    d.settings.odd_and_even_pages_header_footer = True
    first = d.sections[0]
    first.different_first_page_header_footer = True
    first.first_page_header.paragraphs[0].text = "first page header"
    first.header.paragraphs[0].text = "odd page header"
    first.even_page_header.paragraphs[0].text = "even page header"
    for footer in (first.footer, first.even_page_footer):
        p = footer.paragraphs[0]
        p.text = "page "
        p._p.append(parse_xml('<w:fldSimple %s w:instr=" PAGE "><w:r><w:t>9</w:t></w:r></w:fldSimple>' % w))
    # Three pages in the first section (first, even, odd), as few words as that takes: the
    # document seeds the fuzz harness, whose inputs stay fast.
    for page in range(3):
        d.add_paragraph(sentence(rng, 20)).paragraph_format.page_break_before = page > 0
    second = d.add_section(WD_SECTION.NEW_PAGE)
    second.different_first_page_header_footer = False
    second.header.is_linked_to_previous = False
    second.header.paragraphs[0].text = "second section header"
    d.add_paragraph(sentence(rng, 20))


def notes(d, rng):
    """Footnotes where their references stand (one in a table's cell) and endnotes after the
    text: python-docx's package given the two notes parts."""
    from docx.opc.packuri import PackURI
    from docx.opc.part import Part
    from docx.oxml import parse_xml
    main = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
    w = 'xmlns:w="%s"' % main
    kinds = {"footnote": [], "endnote": []}

    def reference(p, kind):
        number = len(kinds[kind]) + 1
        kinds[kind].append("%s %d %s" % (kind, number, sentence(rng, rng.randint(3, 8))))
        p._p.append(parse_xml('<w:r %s><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:%sReference w:id="%d"/>'
                              '</w:r>' % (w, kind, number)))

    for i in range(6):
        p = d.add_paragraph(sentence(rng, rng.randint(10, 30)))
        reference(p, "footnote" if i % 2 == 0 else "endnote")
        p.add_run(" " + sentence(rng, 5))
    t = d.add_table(rows=1, cols=2)
    t.cell(0, 0).text = "noted cell"
    reference(t.cell(0, 0).paragraphs[0], "footnote")
    d.add_paragraph(sentence(rng, 8))
    for kind, texts in kinds.items():
        # The first note of each kind ends in a field: its result shows, not its instructions.
        field = ('<w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>' if kind == "footnote" else
                 '<w:fldSimple w:instr=" HYPERLINK &quot;https://example.com/&quot; "><w:r><w:t>the site</w:t></w:r>'
                 '</w:fldSimple>')
        body = "".join('<w:%s w:id="%d"><w:p><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:%sRef/></w:r>'
                       '<w:r><w:t xml:space="preserve"> %s </w:t></w:r>%s</w:p></w:%s>'
                       % (kind, i + 1, kind, text, field if i == 0 else "", kind)
                       for i, text in enumerate(texts))
        separators = ('<w:%s w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:%s>'
                      '<w:%s w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p>'
                      '</w:%s>' % ((kind,) * 4))
        xml = '<w:%ss %s>%s%s</w:%ss>' % (kind, w, separators, body, kind)
        part = Part(PackURI("/word/%ss.xml" % kind),
                    "application/vnd.openxmlformats-officedocument.wordprocessingml.%ss+xml" % kind, xml.encode(),
                    d.part.package)
        d.part.relate_to(part, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/%ss" % kind)


def borders(d, rng):
    from docx.oxml import parse_xml
    w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    box = ("left", "right", "top", "bottom")
    for sides, size, fill, kind, space in (
            (("top", "bottom"), 8, None, "single", 0), (box, 12, "FFFF00", "single", 0), ((), 0, "00B0F0", "", 0),
            (("bottom",), 24, None, "single", 0), (box, 4, None, "double", 4), (("top",), 8, None, "dotted", 1),
            (box, 8, None, "dashed", 6), (("right",), 6, None, "dotDash", 2), (box, 12, None, "thinThickSmallGap", 3),
            (box, 4, None, "thickThinSmallGap", 0), (box, 18, None, "thinThickThinSmallGap", 8),
            (box, 8, None, "dotDotDash shadow", 5)):
        p = d.add_paragraph(sentence(rng, 12))
        ppr = p._p.get_or_add_pPr()
        if sides:
            val, shadow = (kind.split() + [""])[:2]
            ppr.append(parse_xml("<w:pBdr %s>%s</w:pBdr>" % (w, "".join(
                '<w:%s w:val="%s" w:sz="%d" w:space="%d" w:color="FF0000"%s/>' % (
                    s, val, size, space, ' w:shadow="1"' if shadow else "") for s in sides))))
        if fill:
            ppr.append(parse_xml('<w:shd %s w:val="clear" w:color="auto" w:fill="%s"/>' % (w, fill)))
        d.add_paragraph(sentence(rng, 5))


# A list of three levels of its own: roman from 3, letters in parentheses after a blank,
# and the three numbers joined.
OUTLINE = """<w:abstractNum %s w:abstractNumId="90"><w:multiLevelType w:val="multilevel"/>
<w:lvl w:ilvl="0"><w:start w:val="3"/><w:numFmt w:val="upperRoman"/><w:lvlText w:val="%%1."/>
<w:pPr><w:ind w:left="360" w:hanging="360"/></w:pPr></w:lvl>
<w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:suff w:val="space"/>
<w:lvlText w:val="(%%2)"/><w:pPr><w:ind w:left="1080" w:hanging="360"/></w:pPr></w:lvl>
<w:lvl w:ilvl="2"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%%1.%%2.%%3"/>
<w:pPr><w:ind w:left="1800" w:hanging="720"/></w:pPr></w:lvl></w:abstractNum>"""


def lists(d, rng):
    from docx.oxml import parse_xml
    w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    numbering = d.part.numbering_part.element
    numbering.insert(0, parse_xml(OUTLINE % w))
    numbering.append(parse_xml('<w:num %s w:numId="90"><w:abstractNumId w:val="90"/></w:num>' % w))
    d.add_paragraph(sentence(rng, 6))
    # Numbers, bullets, a second numbered list, and the first going on after them.
    for style in ("List Number", "List Bullet", "List Number 2", "List Bullet 2", "List Number"):
        for _ in range(rng.randint(2, 4)):
            d.add_paragraph(sentence(rng, rng.randint(2, 6)), style=style)
        d.add_paragraph(sentence(rng, 4))
    for level in (0, 1, 1, 2, 2, 0, 1, 2, 0):
        p = d.add_paragraph(sentence(rng, rng.randint(2, 5)))
        numpr = p._p.get_or_add_pPr().get_or_add_numPr()
        numpr.get_or_add_ilvl().val = level
        numpr.get_or_add_numId().val = 90


def private(d, rng):
    # Characters of the private planes 15 and 16 (high halves 0xDB80-0xDBBF) and of another plane.
    d.add_paragraph("one \U000F0000 two \U000F02EF three \U0001F600 four " + sentence(rng, 3))


# East Asian line breaking, character indents, the borders between paragraphs and beside
# them, one paragraph each ("typo N" its text), then an insertion by Ann and a deletion by
# Bob tracked.
TYPOGRAPHY = ('<w:kinsoku w:val="0"/>', '<w:overflowPunct w:val="0"/>', '<w:topLinePunct/>',
              '<w:autoSpaceDE w:val="0"/>', '<w:autoSpaceDN w:val="0"/>', '<w:suppressAutoHyphens/>',
              '<w:ind w:leftChars="200" w:rightChars="100" w:firstLineChars="50"/>',
              '<w:pBdr><w:between w:val="single" w:sz="12" w:space="1" w:color="FF0000"/>'
              '<w:bar w:val="single" w:sz="4" w:space="1" w:color="0000FF"/></w:pBdr>')


def typography(d, rng):
    from docx.oxml import parse_xml
    w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    for i, row in enumerate(TYPOGRAPHY + TYPOGRAPHY[-1:]):
        p = d.add_paragraph("typo %d %s" % (i, sentence(rng, 4)))
        element = parse_xml(row.replace(">", " %s>" % w, 1) if row.endswith("</w:pBdr>") else
                            row.replace("/>", " %s/>" % w, 1))
        p._p.get_or_add_pPr().append(element)
    p = d.add_paragraph("tracked ")
    for kind, author, date, text in (("ins", "Ann", "2020-05-06T07:08:00Z", "<w:t>inserted</w:t>"),
                                     ("del", "Bob", "2021-01-02T03:04:00Z", "<w:delText>deleted</w:delText>")):
        p._p.append(parse_xml('<w:%s %s w:id="%d" w:author="%s" w:date="%s"><w:r>%s</w:r></w:%s>' %
                              (kind, w, len(p._p), author, date, text, kind)))


DOCUMENTS = {"attributes": attributes, "spacing": spacing, "styles": styles, "sections": sections,
             "hangul": hangul, "long": long_text, "table": table,
             "borders": borders,
             "private": private, "lists": lists, "typography": typography, "tables": tables,
             "fields": fields, "headers": headers, "notes": notes, "pagetable": page_table}


def inherited(value_of, *chain):
    """The first value that the objects of the chain (run, then styles along their bases) set."""
    for start in chain:
        item = start
        while item is not None:
            value = value_of(item)
            if value is not None:
                return value
            item = getattr(item, "base_style", None)
    return None


def defaults(d, tag, attribute):
    """A value of the document defaults' run or paragraph properties (w:docDefaults)."""
    found = d.styles.element.find(qn("w:docDefaults"))
    for element in (found.iter(qn(tag)) if found is not None else ()):
        value = element.get(qn("w:" + attribute))
        if value is not None:
            return value
    return None


def own_line(family):
    """The line height in ems of the face fontconfig gives for the family."""
    found = subprocess.run(["fc-match", "-f", "%{file}\n%{index}", family], capture_output=True, text=True,
                           check=True).stdout.split("\n")
    face = freetype.Face(found[0], int(found[1] or 0))
    return face.height / face.units_per_EM


def table_cells(d):
    """Every table's cells, tables in cells after the cell's table, in the order they stand:
    "cell TABLE ROW SPAN ROWS TEXT" (the grid columns and rows it takes; TEXT its paragraphs'
    texts joined by a line feed, in hex, "-" for none). Cells continuing a merge are the
    merge's."""
    out = []
    for t, tbl in enumerate(d.element.body.iter(qn("w:tbl"))):
        rows = [[tc for tc in tr if tc.tag == qn("w:tc")] for tr in tbl if tr.tag == qn("w:tr")]

        def props(tc):
            pr = tc.find(qn("w:tcPr"))
            span = pr.find(qn("w:gridSpan")) if pr is not None else None
            merge = pr.find(qn("w:vMerge")) if pr is not None else None
            return (int(span.get(qn("w:val"))) if span is not None else 1,
                    None if merge is None else merge.get(qn("w:val"), "continue"))

        columns = []
        for row in rows:
            at, starts = 0, []
            for tc in row:
                starts.append(at)
                at += props(tc)[0]
            columns.append(starts)
        for r, row in enumerate(rows):
            for c, tc in enumerate(row):
                span, merge = props(tc)
                if merge == "continue":
                    continue
                down = 1
                if merge == "restart":
                    while r + down < len(rows) and columns[r][c] in columns[r + down]:
                        below = rows[r + down][columns[r + down].index(columns[r][c])]
                        if props(below)[1] != "continue":
                            break
                        down += 1
                text = "\n".join("".join(x.text or "" for x in p.iter(qn("w:t"))) for p in tc if p.tag == qn("w:p"))
                out.append("cell %d %d %d %d %s" % (t, r, span, down, text.encode().hex() or "-"))
    return out


def note_texts(path):
    """The texts of the DOCX's footnotes and endnotes in their order: "note KIND TEXT" (the
    text's words joined by "_"), separators left out."""
    import zipfile
    from xml.etree import ElementTree
    out = []
    with zipfile.ZipFile(path) as package:
        for kind in ("footnote", "endnote"):
            name = "word/%ss.xml" % kind
            if name not in package.namelist():
                continue
            for note in ElementTree.fromstring(package.read(name)).iter(qn("w:" + kind)):
                if note.get(qn("w:type")) in ("separator", "continuationSeparator", "continuationNotice"):
                    continue
                text = "".join(t.text or "" for t in note.iter(qn("w:t")))
                out.append("note %s %s" % (kind, "_".join(text.split())))
    return out


def judge(path, out):
    """Effective values: a run's own, its style's, its paragraph style's, the defaults'."""
    d = docx.Document(path)
    lines = []
    default_size = int(defaults(d, "w:sz", "val") or 0)
    for index, p in enumerate(d.paragraphs):
        at = 0
        fmt = lambda name: inherited(lambda x: getattr(x if hasattr(x, "alignment") else x.paragraph_format, name),
                                     p.paragraph_format, p.style)
        align = fmt("alignment")
        before = fmt("space_before")
        after = fmt("space_after")
        lines.append("para %d %d %d %d %d %d" % (
            index, int(align) if align is not None and int(align) < 4 else 0, (fmt("left_indent") or 0) // 635,
            (fmt("first_line_indent") or 0) // 635,
            before // 635 if before is not None else int(defaults(d, "w:spacing", "before") or 0),
            after // 635 if after is not None else int(defaults(d, "w:spacing", "after") or 0)))
        # The paragraph's style by its name, blanks as underscores.
        lines.append("style %d %s" % (index, p.style.name.replace(" ", "_") if p.style is not None else "-"))
        # The stops set, not those a "clear" takes away.
        stops = [t for t in p.paragraph_format.tab_stops if t.alignment != WD_TAB_ALIGNMENT.CLEAR]
        lines.append("tabs %d %s" % (index, ",".join(str(t.position // 635) for t in stops) or "-"))
        ppr = p._p.pPr
        bdr = ppr.find(qn("w:pBdr")) if ppr is not None else None
        shown = [(b.tag.split("}")[1], int(b.get(qn("w:sz"), "0"))) for b in (bdr if bdr is not None else ())
                 if b.get(qn("w:val")) not in ("nil", "none")]
        bits = {"top": 1, "bottom": 2, "left": 4, "right": 8}
        shd = ppr.find(qn("w:shd")) if ppr is not None else None
        fill = shd.get(qn("w:fill")) if shd is not None and shd.get(qn("w:val")) == "clear" else None
        lines.append("border %d %d %d %s" % (index, sum(bits.get(n, 0) for n, _ in shown),
                                             max((sz for _, sz in shown), default=0),
                                             fill if fill not in (None, "auto") else "-"))
        last = [b for n in ("top", "left", "bottom", "right") for b in (bdr if bdr is not None else ())
                if b.tag.split("}")[1] == n and b.get(qn("w:val")) not in ("nil", "none")][-1:]
        for b in last:
            lines.append("borderline %d %s %s %d" % (index, b.get(qn("w:val")), b.get(qn("w:space"), "0"),
                                                     b.get(qn("w:shadow")) in ("1", "true", "on")))
        spacing = p.paragraph_format.line_spacing
        if spacing is not None:
            exact = p.paragraph_format.line_spacing_rule == WD_LINE_SPACING.EXACTLY
            family = inherited(lambda x: x.font.name, *(p.runs[:1] + [p.style])) or defaults(d, "w:rFonts", "ascii")
            lines.append("line %d %s %.4f" % (index, "exact" if exact else "multiple",
                                                spacing // 635 if exact else spacing * 100 * own_line(family)))
        for r in p.runs:
            font = lambda name: inherited(lambda x: getattr(x.font, name), r, r.style, p.style)
            size = font("size")
            lines.append("run %d %d %d %d %d %d %d %d %s" % (
                index, at, len(r.text), bool(font("bold")), bool(font("italic")), bool(font("underline")),
                bool(font("strike")), size.pt * 2 if size is not None else default_size,
                (font("name") or "").replace(" ", "_")))
            at += len(r.text)
    lines += table_cells(d)
    lines += note_texts(path)
    for s in d.sections:
        cols = s._sectPr.find(qn("w:cols"))
        count = int(cols.get(qn("w:num"), "1")) if cols is not None else 1
        sizes = tuple(int(v or 0) // 635 for v in (s.page_width, s.page_height, s.left_margin, s.right_margin,
                                                   s.top_margin, s.bottom_margin))
        lines.append("section %d %d %d %d %d %d %d" % (sizes + (count,)))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    folder = os.path.abspath(sys.argv[1])
    names = sys.argv[2:] or list(DOCUMENTS)
    unknown = [n for n in names if n not in DOCUMENTS]
    if unknown:
        print("make_documents.py: no such document: %s" % ", ".join(unknown), file=sys.stderr)
        return 2
    written = os.path.join(folder, "written")
    resaved = os.path.join(folder, "resaved")
    os.makedirs(written, exist_ok=True)
    os.makedirs(resaved, exist_ok=True)
    for seed, (name, make) in enumerate(DOCUMENTS.items()):
        if name in names:
            d = docx.Document()
            make(d, random.Random(seed))
            d.save(os.path.join(written, name + ".docx"))
    profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")

    def run(target, outdir, paths):
        subprocess.run(["soffice", profile, "--headless", "--convert-to", target, "--outdir", outdir, *paths],
                       check=True, capture_output=True, timeout=600)

    run("doc:MS Word 97", folder, [os.path.join(written, n + ".docx") for n in names])
    if sys.argv[2:]:
        missing = [n for n in names if not os.path.exists(os.path.join(folder, n + ".doc"))]
        if missing:
            print("make_documents.py: not made: %s" % ", ".join(missing), file=sys.stderr)
        return 1 if missing else 0
    docs = [os.path.join(folder, n + ".doc") for n in DOCUMENTS]
    run("txt:Text (encoded):UTF8", folder, docs)
    run("docx:MS Word 2007 XML", resaved, docs)
    # The lists as LibreOffice lays them out: its text export indents list items with blanks.
    run("pdf", folder, [os.path.join(folder, "lists.doc")])
    for mode, suffix in (([], ".pdftext"), (["-layout"], ".layout")):
        subprocess.run(["pdftotext", *mode, os.path.join(folder, "lists.pdf"), os.path.join(folder, "lists" + suffix)],
                       check=True, timeout=60)
    for name in DOCUMENTS:
        judge(os.path.join(resaved, name + ".docx"), os.path.join(folder, name + ".judge"))
    missing = [n for n in DOCUMENTS for e in (".doc", ".txt", ".judge") if not os.path.exists(os.path.join(folder, n + e))]
    if missing:
        print("make_documents.py: not made: %s" % ", ".join(missing), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
