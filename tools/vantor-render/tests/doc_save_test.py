#!/usr/bin/env python3
"""vantor-render save --output x.doc on DOCX files (python-docx: formatted runs, a table of a
span, a table of 70 columns, two sections; seeds of the lists and tables documents,
lists_and_tables.py): olefile lists the saved file's streams ("1Table", "WordDocument", no
"Data" without pictures or a row's sprms past a page's room); LibreOffice's text of it holds the source's words (difflib on the
sorted words, at least 0.99); python-docx reads from LibreOffice's DOCX of it the source's
paragraphs (each of the source's style, by name), runs, list items and table cells (a row of more than the format's 63 cells goes
on in a row of its own); our own reader (`text`) reads it back to the source's words, and
LibreOffice's text and ours hold each bullet of the source's lists.
A document of its own first page's header and footer, and one with even pages' besides:
python-docx finds each in LibreOffice's DOCX of our file, and the even pages apart there.
A document of tables centred, at the right and at the left, of rows of set heights:
python-docx finds the alignments and the least heights. A document of tables of one cell,
each of its own borders (sides, lines, widths, colours): python-docx finds them on the cell.
A document of inline pictures: olefile finds "Data" and each picture's descriptor, shape and
store entry with the picture's bytes there, and LibreOffice's PDF of our file (pdftoppm)
draws each picture where its PDF of the source does, within 2 pixels.
A document of a floating GIF picture, a text box, a group of two and an inline rectangle:
olefile finds no "Data"
(the picture is the drawing group's), LibreOffice's DOCX of our file holds the picture as a
PNG of its colours and the group of its members where the source has them, within a twip,
and the text box's text.
A document of inline JPEG, GIF and BMP pictures: olefile finds the JPEG stored as it is and
the others as PNG, LibreOffice's DOCX of our file each picture at its size in its colour.
Usage: doc_save_test.py VANTOR_RENDER"""
import io
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
import zlib
from collections import Counter

import docx
import olefile
from PIL import Image
from lxml import etree
from docx.enum.table import WD_ROW_HEIGHT_RULE, WD_TABLE_ALIGNMENT
from docx.oxml.ns import qn
from docx.shared import Pt, RGBColor, Twips

import lists_and_tables

VANTOR = None
# A list item's label in LibreOffice's text (a number or letter and its stop, or a bullet)
# or a note's number.
LABEL = re.compile(r"^[0-9]+$|^([0-9]+|[a-zA-Z]|[ivxlcIVXLC]+)[.)]$|^[\u2022\u25e6\u25aa\uf0b7o-]$")


def run(*args):
    return subprocess.run([VANTOR, *args], capture_output=True, text=True, timeout=600)


def character_likeness(a, b):
    """How alike two texts' characters are, blanks aside and in any order: 1.0 the same."""
    ca, cb = Counter("".join(a)), Counter("".join(b))
    total = sum(ca.values()) + sum(cb.values())
    return 2 * sum((ca & cb).values()) / total if total else 1.0


def characters_kept(source, copy):
    """The share of the source's characters, blanks aside, that the copy holds as often."""
    ca, cb = Counter("".join(source)), Counter("".join(copy))
    total = sum(ca.values())
    return sum((ca & cb).values()) / total if total else 1.0


def words(path):
    done = run("text", path)
    if done.returncode != 0:
        raise AssertionError("text %s: %s" % (path, done.stderr))
    return done.stdout.split()


def formatted_document(path):
    d = docx.Document()
    p = d.add_paragraph()
    p.add_run("Plain & <tagged> text, ")
    p.add_run("bold").bold = True
    r = p.add_run(" large red")
    r.font.size = Pt(16)
    r.font.color.rgb = RGBColor(0xFF, 0, 0)
    t = d.add_table(rows=2, cols=3)
    for i, row in enumerate(t.rows):
        for j, cell in enumerate(row.cells):
            cell.text = "cell%d%d" % (i, j)
    t.cell(0, 0).merge(t.cell(0, 1))
    d.add_paragraph("Between the tables.")
    wide = d.add_table(rows=1, cols=70)
    for j, cell in enumerate(wide.rows[0].cells):
        cell.text = "w%d" % j
    d.add_paragraph("After the tables.")
    s = d.add_section()
    s.page_width, s.page_height = Twips(15840), Twips(12240)
    d.add_paragraph("The second section.")
    d.save(path)


W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
FOOTNOTES = ('<w:footnotes %s><w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p>'
             '</w:footnote><w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/>'
             '</w:r></w:p></w:footnote><w:footnote w:id="1"><w:p><w:r><w:footnoteRef/></w:r><w:r>'
             '<w:t xml:space="preserve"> The first note.</w:t></w:r></w:p></w:footnote><w:footnote w:id="2"><w:p>'
             '<w:r><w:footnoteRef/></w:r><w:r><w:t xml:space="preserve"> The second note.</w:t></w:r></w:p>'
             '</w:footnote></w:footnotes>' % W)


def marks_document(path):
    """Two footnotes, a hyperlink, a bookmark, a header and a footer of a page number."""
    from docx.opc.constants import RELATIONSHIP_TYPE as RT
    from docx.opc.packuri import PackURI
    from docx.opc.part import Part
    from docx.oxml import parse_xml
    d = docx.Document()
    part = Part(PackURI("/word/footnotes.xml"),
                "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml",
                FOOTNOTES.encode(), d.part.package)
    d.part.relate_to(part, RT.FOOTNOTES)
    p = d.add_paragraph("Noted here ")
    for n in (1, 2):
        p._p.append(parse_xml('<w:r %s><w:rPr><w:vertAlign w:val="superscript"/></w:rPr>'
                              '<w:footnoteReference w:id="%d"/></w:r>' % (W, n)))
        p.add_run(" and there " if n == 1 else " .")
    rid = d.part.relate_to("https://example.com/page", RT.HYPERLINK, is_external=True)
    p = d.add_paragraph("See ")
    p._p.append(parse_xml('<w:hyperlink %s xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/'
                          'relationships" r:id="%s"><w:r><w:t>the page</w:t></w:r></w:hyperlink>' % (W, rid)))
    p = d.add_paragraph()
    p._p.append(parse_xml('<w:bookmarkStart %s w:id="7" w:name="marked"/>' % W))
    p.add_run("Marked words")
    p._p.append(parse_xml('<w:bookmarkEnd %s w:id="7"/>' % W))
    d.sections[0].header.paragraphs[0].text = "The header"
    footer = d.sections[0].footer.paragraphs[0]
    footer.text = "The footer "
    footer._p.append(parse_xml('<w:fldSimple %s w:instr=" PAGE "><w:r><w:t>9</w:t></w:r></w:fldSimple>' % W))
    d.save(path)


def png(width, height, rgb, size=None):
    """A PNG of one colour, padded by a private chunk to `size` bytes when given."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    head = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    body = chunk(b"IDAT", zlib.compress(rows))
    end = chunk(b"IEND", b"")
    if size is not None:
        body += chunk(b"prVt", b"\0" * (size - len(head) - len(body) - len(end) - 12))
    return head + body + end


# The inline pictures of the pictures document: colour, pixels, box in twips, PNG size.
PICTURES = [((255, 0, 0), (40, 20), (2880, 1440), 1000), ((0, 0, 255), (30, 30), (1440, 1440), None)]


def pictures_document(path):
    d = docx.Document()
    folder = os.path.dirname(path)
    for i, (rgb, (w, h), (tw, th), size) in enumerate(PICTURES):
        name = os.path.join(folder, "picture%d.png" % i)
        with open(name, "wb") as f:
            f.write(png(w, h, rgb, size))
        # Each picture starts its paragraph: its box does not hang on the text's font.
        p = d.add_paragraph()
        shape = p.add_run().add_picture(name, width=Twips(tw), height=Twips(th))
        # No space around the picture, which LibreOffice would give an inline picture without
        # its distances.
        for side in ("distT", "distB", "distL", "distR"):
            shape._inline.set(side, "0")
        p.add_run(" after picture %d." % i)
    d.add_paragraph("No picture here.")
    d.save(path)


# The picture kinds document's inline pictures: kind, colour, width in twips (each 720 high).
# (A WMF is not among them: LibreOffice shows our metafile records as nothing, as it inflates
# every metafile record and takes its size from the record's size in EMU, where ours are
# stored plain, placeable header and all, of no size.)
PICTURE_KINDS = [("JPEG", (200, 40, 40), 1440), ("GIF", (40, 200, 40), 1800), ("BMP", (40, 40, 200), 2160)]


def picture_kinds_document(path):
    d = docx.Document()
    folder = os.path.dirname(path)
    for kind, rgb, width in PICTURE_KINDS:
        name = os.path.join(folder, "kind." + kind.lower())
        Image.new("RGB", (32, 16), rgb).save(name, kind)
        p = d.add_paragraph("A %s picture: " % kind)
        p.add_run().add_picture(name, width=Twips(width), height=Twips(720))
    d.save(path)


def inline_pictures(path):
    """A DOCX's inline pictures in their order: (width, height in EMU, the picture's bytes)."""
    with zipfile.ZipFile(path) as z:
        body = etree.fromstring(z.read("word/document.xml"))
        rels = etree.fromstring(z.read("word/_rels/document.xml.rels"))
        targets = {r.get("Id"): r.get("Target") for r in rels}
        wp = "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}"
        a = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
        r = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
        out = []
        for inline in body.iter(wp + "inline"):
            extent = inline.find(wp + "extent")
            blip = next(inline.iter(a + "blip"))
            out.append((int(extent.get("cx")), int(extent.get("cy")), z.read("word/" + targets[blip.get(r + "embed")])))
        return out


# The drawings document's objects: a GIF picture (red left, blue right) at an offset from its
# column and paragraph, a text box and a group of a rectangle and an oval beside the margin,
# and a rectangle in a line. LibreOffice's DOCX of our file must name each at these places (EMU), within a twip.
DRAWN_PICTURE = ("column", 1800000, "paragraph", 360000, 1440000, 720000)
DRAWN_GROUP = ("margin", 228600, "paragraph", 114300, 2286000, 914400)
# The text box: 36pt, 18pt from its margin and paragraph, 144pt by 54pt (it does not grow to
# its text).
DRAWN_BOX = ("margin", 457200, "paragraph", 228600, 1828800, 685800)
EMU_OF_POINT = 12700
VML = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
       'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
       'xmlns:w10="urn:schemas-microsoft-com:office:word"')


def gif(width, height):
    picture = Image.new("P", (width, height))
    picture.putpalette([255, 0, 0, 0, 0, 255] + [0] * 762)
    for x in range(width):
        for y in range(height):
            picture.putpixel((x, y), 0 if x < width // 2 else 1)
    out = io.BytesIO()
    picture.save(out, "GIF")
    return out.getvalue()


def drawings_document(path):
    from docx.oxml import parse_xml
    d = docx.Document()
    run_ = d.add_paragraph("A picture.").add_run()
    run_.add_picture(io.BytesIO(gif(40, 20)), width=DRAWN_PICTURE[4], height=DRAWN_PICTURE[5])
    anchor_picture(run_, DRAWN_PICTURE)
    d.add_paragraph("A text box.")._p.append(parse_xml(
        '<w:r %s><w:pict><v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" '
        'path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path gradientshapeok="t" '
        'o:connecttype="rect"/></v:shapetype><v:shape id="box" type="#_x0000_t202" style="position:absolute;'
        'margin-left:%gpt;margin-top:%gpt;width:%gpt;height:%gpt;z-index:1;mso-position-horizontal-relative:%s;'
        'mso-position-vertical-relative:%s" fillcolor="#ffff00" strokecolor="#0000ff"><v:textbox>'
        '<w:txbxContent><w:p><w:r><w:t>Inside the box</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape>'
        '</w:pict></w:r>' % ((VML,) + tuple(DRAWN_BOX[i] / EMU_OF_POINT for i in (1, 3, 4, 5)) + DRAWN_BOX[0:3:2])))
    d.add_paragraph("A group.")._p.append(parse_xml(
        '<w:r %s><w:pict><v:group id="g" style="position:absolute;margin-left:18pt;margin-top:9pt;width:180pt;'
        'height:72pt;z-index:2;mso-position-horizontal-relative:margin;mso-position-vertical-relative:paragraph" '
        'coordorigin="0,0" coordsize="1800,720"><v:rect style="position:absolute;left:0;top:0;width:800;height:720" '
        'fillcolor="#00ff00"/><v:oval style="position:absolute;left:1000;top:0;width:800;height:720" '
        'fillcolor="#ff00ff"/><w10:wrap type="topAndBottom"/></v:group></w:pict></w:r>' % VML))
    end = d.add_paragraph("An inline rectangle ")
    end._p.append(parse_xml('<w:r %s><w:pict><v:rect style="width:72pt;height:36pt" fillcolor="#ff0000"/></w:pict>'
                            '</w:r>' % VML))
    end.add_run(" in the line.")
    d.save(path)


# The header drawings document's header: a green rectangle and a text box (EMU from the page),
# and a GIF picture (red left, blue right) beside them.
HEADER_RECT = ("page", 914400, "page", 228600, 914400, 304800)
HEADER_BOX = ("page", 2286000, "page", 228600, 1371600, 457200)
HEADER_PICTURE = ("page", 4572000, "page", 228600, 762000, 381000)


def vml_style(place):
    """The VML style of a floating shape at `place` (references, offsets and size in EMU)."""
    h, x, v, y, width, height = place
    return ("position:absolute;margin-left:%gpt;margin-top:%gpt;width:%gpt;height:%gpt;z-index:1;"
            "mso-position-horizontal-relative:%s;mso-position-vertical-relative:%s"
            % (x / EMU_OF_POINT, y / EMU_OF_POINT, width / EMU_OF_POINT, height / EMU_OF_POINT, h, v))


def anchor_picture(run_, place):
    """The run's inline picture floated to `place` (references and offsets in EMU), the text
    around it."""
    from docx.oxml import parse_xml
    inline = run_._r.xpath(".//wp:inline")[0]
    h, x, v, y = place[:4]
    anchor = inline.xml.replace(
        "<wp:inline", '<wp:anchor behindDoc="0" distT="0" distB="0" distL="0" distR="0" simplePos="0" locked="0" '
        'layoutInCell="1" allowOverlap="1" relativeHeight="2"', 1).replace("</wp:inline>", "</wp:anchor>")
    anchor = anchor.replace(
        "<wp:extent", '<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="%s"><wp:posOffset>%d</wp:posOffset>'
        '</wp:positionH><wp:positionV relativeFrom="%s"><wp:posOffset>%d</wp:posOffset></wp:positionV><wp:extent'
        % (h, x, v, y), 1).replace("<wp:docPr", '<wp:wrapSquare wrapText="bothSides"/><wp:docPr', 1)
    inline.getparent().replace(inline, parse_xml(anchor))


def header_drawings_document(path):
    from docx.oxml import parse_xml
    d = docx.Document()
    header = d.sections[0].header.paragraphs[0]
    header.text = "A header with drawings."
    header._p.append(parse_xml('<w:r %s><w:pict><v:rect style="%s" fillcolor="#00ff00" stroked="f"/></w:pict></w:r>'
                               % (VML, vml_style(HEADER_RECT))))
    header._p.append(parse_xml(
        '<w:r %s><w:pict><v:shape id="hbox" type="#_x0000_t202" style="%s" fillcolor="#ffff00" stroked="f"><v:textbox>'
        '<w:txbxContent><w:p><w:r><w:t>In the header box</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape>'
        '</w:pict></w:r>' % (VML, vml_style(HEADER_BOX))))
    run_ = header.add_run()
    run_.add_picture(io.BytesIO(gif(40, 20)), width=HEADER_PICTURE[4], height=HEADER_PICTURE[5])
    anchor_picture(run_, HEADER_PICTURE)
    d.add_paragraph("The body of a document whose header holds drawings.")
    d.save(path)


def docx_anchors(path, part="document.xml"):
    """The floating drawings of a DOCX's part (its body by default): (horizontal reference,
    offset, vertical reference, offset, width, height, wrap, presets, picture part, text,
    widest line) each."""
    with zipfile.ZipFile(path) as z:
        body = etree.fromstring(z.read("word/" + part))
        rels = etree.fromstring(z.read("word/_rels/%s.rels" % part))
        targets = {r.get("Id"): r.get("Target") for r in rels}
        out = []
        wp = "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}"
        a = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
        r = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
        for anchor in body.iter(wp + "anchor"):
            h, v = anchor.find(wp + "positionH"), anchor.find(wp + "positionV")
            extent = anchor.find(wp + "extent")
            wrap = [c.tag.replace(wp, "") for c in anchor if c.tag.startswith(wp + "wrap")]
            blips = [b.get(r + "embed") for b in anchor.iter(a + "blip")]
            picture = z.read("word/" + targets[blips[0]]) if blips else None
            out.append((h.get("relativeFrom"), int(h.findtext(wp + "posOffset")), v.get("relativeFrom"),
                        int(v.findtext(wp + "posOffset")), int(extent.get("cx")), int(extent.get("cy")),
                        wrap[0] if wrap else None, [g.get("prst") for g in anchor.iter(a + "prstGeom")], picture,
                        "".join(t.text or "" for t in anchor.iter(qn("w:t"))),
                        max([int(ln.get("w", "0")) for ln in anchor.iter(a + "ln")] or [0])))
        return out


# The furniture document's headers and footers: its own on the first page, the even pages' and
# the odd pages'. (kind, where): the text.
FURNITURE = {(kind, where): "%s %s" % (where.title(), kind) for kind in ("header", "footer")
             for where in ("first", "even", "odd")}


def furniture_document(path, even=True):
    d = docx.Document()
    section = d.sections[0]
    section.different_first_page_header_footer = True
    d.settings.odd_and_even_pages_header_footer = even
    for (kind, where), text in FURNITURE.items():
        if where == "even" and not even:
            continue
        story = getattr(section, {"first": "first_page_", "even": "even_page_", "odd": ""}[where] + kind)
        story.paragraphs[0].text = text
    d.add_paragraph("The body of a document of one page.")
    d.save(path)


# The rows document's tables: alignment, and each row's least height in twips (0: none).
ROWS = [(WD_TABLE_ALIGNMENT.CENTER, [720, 0, 1440]), (WD_TABLE_ALIGNMENT.RIGHT, [0, 360]),
        (WD_TABLE_ALIGNMENT.LEFT, [500])]


def rows_document(path):
    d = docx.Document()
    for n, (alignment, heights) in enumerate(ROWS):
        d.add_paragraph("Table %d follows here." % n)
        t = d.add_table(rows=len(heights), cols=2)
        t.alignment = alignment
        for i, (row, height) in enumerate(zip(t.rows, heights)):
            row.cells[0].width = row.cells[1].width = Twips(2000)
            for j, cell in enumerate(row.cells):
                cell.text = "t%dr%dc%d" % (n, i, j)
            if height:
                row.height = Twips(height)
                row.height_rule = WD_ROW_HEIGHT_RULE.AT_LEAST
    d.save(path)


# The borders document's tables, one cell each: the sides drawn, their line, width in eighths
# of a point and colour.
BOX = ("top", "left", "bottom", "right")
BORDERS = [(BOX, "single", 4, "FF0000"), (("top", "bottom"), "double", 8, "0000FF"), (BOX, "dotted", 12, "00FF00"),
           (BOX, "dashed", 16, "000000"), (("left",), "dotDash", 6, "800080"), (BOX, "dotDotDash", 24, "808080"),
           (("right", "bottom"), "thickThinSmallGap", 24, "00FFFF")]


def borders_document(path):
    from docx.oxml import parse_xml
    w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    d = docx.Document()
    for n, (sides, line, size, colour) in enumerate(BORDERS):
        d.add_paragraph("Table %d follows here." % n)
        cell = d.add_table(rows=1, cols=1).cell(0, 0)
        cell.text = "b%d" % n
        edges = "".join('<w:%s w:val="%s" w:sz="%d" w:space="0" w:color="%s"/>' % (side, line, size, colour)
                        for side in sides)
        edges += "".join('<w:%s w:val="nil"/>' % side for side in BOX if side not in sides)
        cell._tc.get_or_add_tcPr().append(parse_xml("<w:tcBorders %s>%s</w:tcBorders>" % (w, edges)))
    d.save(path)


def records(data, start, end):
    """The drawing records in data[start:end]: (type, instance, version, body start, length);
    a container's children follow it."""
    found = []
    while start + 8 <= end:
        first, kind, length = struct.unpack_from("<HHI", data, start)
        found.append((kind, first >> 4, first & 15, start + 8, length))
        # A container's body is its children; a store entry's picture follows its FBSE.
        start += 8 if first & 15 == 15 else 8 + (36 if kind == 0xF007 else length)
    return found


def shape_ids(info):
    """The drawing data's spidMax and the id of each shape of its drawings (each after its
    label byte, past the drawing group)."""
    spid_max = struct.unpack_from("<I", info, 16)[0]
    ids, at = [], 8 + struct.unpack_from("<I", info, 4)[0]
    while at + 9 <= len(info):
        end = at + 9 + struct.unpack_from("<I", info, at + 5)[0]
        ids += [struct.unpack_from("<I", info, body)[0] for kind, _, _, body, _ in records(info, at + 1, end)
                if kind == 0xF00A]
        at = end
    return spid_max, ids


def boxes(image, colours):
    """Each colour's bounding box of pixels in the picture (left, top, right, bottom)."""
    pixels = image.convert("RGB").load()
    found = {}
    for y in range(image.height):
        for x in range(image.width):
            r, g, b = pixels[x, y]
            for rgb in colours:
                if all(abs(v - want) < 40 for v, want in zip((r, g, b), rgb)):
                    left, top, right, bottom = found.get(rgb, (x, y, x, y))
                    found[rgb] = (min(left, x), min(top, y), max(right, x), max(bottom, y))
    return found


def cell_text(tc):
    """A cell's paragraphs' texts, blank-separated."""
    return " ".join("".join(t.text or "" for t in p.iter(qn("w:t"))) for p in tc.iter(qn("w:p")))


def document_words(path, furniture=False):
    """python-docx's words of the document: its paragraphs', its tables' cells', with
    `furniture` its first header's and footer's and its notes'."""
    from lxml import etree
    d = docx.Document(path)
    # Each paragraph's texts, its hyperlinks' among them.
    text = ["".join(t.text or "" for t in p._p.iter(qn("w:t"))) for p in d.paragraphs]
    for part in (d.sections[0].header, d.sections[0].footer) if furniture else ():
        text += [p.text for p in part.paragraphs]
    for rel in d.part.rels.values() if furniture else ():
        if rel.reltype.endswith("/footnotes"):
            for note in etree.fromstring(rel.target_part.blob):
                text.append("".join(t.text or "" for t in note.iter(qn("w:t"))))
    for t in d.tables:
        for row in t.rows:
            for tc in row._tr.tc_lst:
                text.append(cell_text(tc))
    return " ".join(text).split()


def cells(table):
    return [[c.text for c in row.cells] for row in table.rows]


def listed(d):
    """The list items: paragraphs numbered by their own properties or by their style's."""
    def numbered(p):
        for element in (p._p.pPr, p.style.element.pPr if p.style is not None else None):
            if element is not None and element.find(qn("w:numPr")) is not None:
                return True
        return False
    return [p.text for p in d.paragraphs if numbered(p)]


class DocSaveTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-doc-save-")
        folder = cls.folder.name
        formatted_document(os.path.join(folder, "formatted.docx"))
        marks_document(os.path.join(folder, "marks.docx"))
        # Seed 0's table is cut over pages with a piece not yet laid out when saved; seed 1's
        # has a merge down across the cut.
        for seed in (0, 1, 3, 4):
            lists_and_tables.lists_and_tables_document(seed, os.path.join(folder, "lists%d.docx" % seed))
        pictures_document(os.path.join(folder, "pictures.docx"))
        furniture_document(os.path.join(folder, "furniture.docx"))
        rows_document(os.path.join(folder, "rows.docx"))
        borders_document(os.path.join(folder, "borders.docx"))
        furniture_document(os.path.join(folder, "firstonly.docx"), even=False)
        drawings_document(os.path.join(folder, "drawings.docx"))
        header_drawings_document(os.path.join(folder, "headerdrawings.docx"))
        picture_kinds_document(os.path.join(folder, "picturekinds.docx"))
        cls.names = ["formatted", "lists0", "lists1", "lists3", "lists4", "marks", "pictures", "furniture",
                     "firstonly", "rows", "borders"]
        for name in cls.names:
            done = run("save", "--output", os.path.join(folder, name + ".doc"), os.path.join(folder, name + ".docx"))
            if done.returncode != 0:
                raise AssertionError("save %s: %s" % (name, done.stderr))
        cls.drawn = ["drawings", "headerdrawings", "picturekinds"]
        for name in cls.drawn:
            done = run("save", "--output", os.path.join(folder, name + ".doc"), os.path.join(folder, name + ".docx"))
            if done.returncode != 0:
                raise AssertionError("save %s: %s" % (name, done.stderr))
        docs = [os.path.join(folder, n + ".doc") for n in cls.names + cls.drawn]
        profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
        converted = os.path.join(folder, "converted")
        for target in ("txt:Text (encoded):UTF8", "docx:MS Word 2007 XML"):
            subprocess.run(["soffice", profile, "--headless", "--convert-to", target, "--outdir", converted, *docs],
                           check=True, capture_output=True, timeout=600)
        # The pictures drawn from our file and from the source, side by side.
        for source, stem in ((cls.path_of("pictures.doc"), "ours"), (cls.path_of("pictures.docx"), "theirs")):
            out = os.path.join(folder, stem)
            subprocess.run(["soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", out, source],
                           check=True, capture_output=True, timeout=600)
            subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile",
                            os.path.join(out, os.path.splitext(os.path.basename(source))[0] + ".pdf"),
                            os.path.join(folder, stem)], check=True, capture_output=True, timeout=600)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    @classmethod
    def path_of(cls, name):
        return os.path.join(cls.folder.name, name)

    def path(self, name):
        return self.path_of(name)

    def test_olefile_lists_the_data_stream_only_with_pictures(self):
        for name in self.names:
            with olefile.OleFileIO(self.path(name + ".doc")) as ole:
                # The 63 bordered cells' descriptors of the wide table's row are more than a
                # page's record holds: its sprms go to "Data".
                data = ["Data"] if name in ("pictures", "formatted") else []
                self.assertEqual(sorted("/".join(e) for e in ole.listdir()), ["1Table"] + data + ["WordDocument"], name)

    def test_the_pictures_entries_in_data_hold_their_boxes_shapes_and_bytes(self):
        with olefile.OleFileIO(self.path("pictures.doc")) as ole:
            data = ole.openstream("Data").read()
        start = 0
        for number, (rgb, pixels, (width, height), size) in enumerate(PICTURES, 1):
            with self.subTest(picture=number):
                lcb, header = struct.unpack_from("<IH", data, start)
                self.assertEqual(header, 68)
                self.assertEqual(struct.unpack_from("<HH", data, start + 28), (width, height))  # dxaGoal, dyaGoal
                found = records(data, start + 68, start + lcb)
                self.assertEqual([(k, v) for k, _, v, _, _ in found],
                                 [(0xF004, 15), (0xF00A, 2), (0xF00B, 3), (0xF010, 0), (0xF007, 2), (0xF01E, 0)])
                shape = found[1]
                self.assertEqual(shape[1], 75)  # a picture frame
                self.assertEqual(struct.unpack_from("<I", data, shape[3])[0], 1025 + number)
                opt = found[2]
                properties = dict(struct.unpack_from("<HI", data, opt[3] + 6 * i) for i in range(opt[1]))
                self.assertEqual(properties[0x0104], number)  # the store entry it shows
                blip = found[5]
                self.assertEqual(blip[1], 0x6E0)
                with open(self.path("picture%d.png" % (number - 1)), "rb") as f:
                    picture = f.read()
                if size is not None:
                    self.assertEqual((len(picture), blip[4]), (1000, 1017))
                self.assertEqual(data[blip[3] + 17:blip[3] + blip[4]], picture)
                self.assertEqual(blip[3] + blip[4], start + lcb)
                start += lcb

    def test_each_picture_kind_is_stored_and_opens_at_its_size(self):
        # JPEG is stored as it is, GIF and BMP encoded again as PNG; LibreOffice's DOCX of our
        # file holds each picture at the source's size, in its colour.
        with olefile.OleFileIO(self.path("picturekinds.doc")) as ole:
            data = ole.openstream("Data").read()
        stored, start = [], 0
        while start + 6 <= len(data) and struct.unpack_from("<H", data, start + 4)[0] == 68:
            lcb = struct.unpack_from("<I", data, start)[0]
            stored.append(records(data, start + 68, start + lcb)[5][0])
            start += lcb
        self.assertEqual(stored, [0xF01D, 0xF01E, 0xF01E])
        ours = inline_pictures(os.path.join(self.path("converted"), "picturekinds.docx"))
        self.assertEqual(len(ours), len(PICTURE_KINDS))
        for (kind, rgb, width), (cx, cy, picture) in zip(PICTURE_KINDS, ours):
            with self.subTest(kind=kind):
                self.assertLessEqual(abs(cx - width * 635), 635)
                self.assertLessEqual(abs(cy - 720 * 635), 635)
                image = Image.open(io.BytesIO(picture)).convert("RGB")
                self.assertEqual(image.size, (32, 16))
                for got, want in zip(image.getpixel((16, 8)), rgb):
                    self.assertLessEqual(abs(got - want), 8, (kind, image.getpixel((16, 8))))

    def test_libreoffice_draws_the_pictures_at_the_sources_boxes(self):
        colours = [rgb for rgb, _, _, _ in PICTURES]
        ours = boxes(Image.open(self.path("ours.png")), colours)
        theirs = boxes(Image.open(self.path("theirs.png")), colours)
        for rgb, _, (width, height), _ in PICTURES:
            with self.subTest(colour=rgb):
                self.assertIn(rgb, ours)
                for a, b in zip(ours[rgb], theirs[rgb]):
                    self.assertLessEqual(abs(a - b), 2, (ours[rgb], theirs[rgb]))
                left, top, right, bottom = ours[rgb]
                self.assertLessEqual(abs(right - left + 1 - width / 20), 2)  # 72 dpi: a pixel a point
                self.assertLessEqual(abs(bottom - top + 1 - height / 20), 2)

    def test_floating_drawings_keep_their_anchors_text_and_pictures(self):
        # The picture is written as a PNG into the drawing group's store (no "Data": it is not
        # inline), LibreOffice finds it, the text box's text and the group's two members at
        # their places, the picture's halves in their colours.
        with olefile.OleFileIO(self.path("drawings.doc")) as ole:
            self.assertEqual(sorted("/".join(e) for e in ole.listdir()), ["1Table", "WordDocument"])
            word = ole.openstream("WordDocument").read()
            table = ole.openstream("1Table").read()
        # The text box story after the main text: the box's text and mark, the story's closing
        # mark; its table names the story's ranges and the box's shape (the picture is 1026).
        ccp_text, ccp_txbx = struct.unpack_from("<I", word, 0x4C)[0], struct.unpack_from("<I", word, 0x64)[0]
        story = word[1024 + 2 * ccp_text:1024 + 2 * (ccp_text + ccp_txbx)].decode("utf-16-le")
        self.assertEqual(story, "Inside the box\r\r")
        fc, lcb = struct.unpack_from("<II", word, 154 + 8 * 56)
        self.assertEqual(lcb, 3 * 4 + 2 * 22)
        self.assertEqual(struct.unpack_from("<III", table, fc), (0, 15, 16))
        self.assertEqual(struct.unpack_from("<iiHIii", table, fc + 12), (1, 0, 0, 0xFFFFFFFF, 1027, 0))
        # The drawing group's spidMax is one past the largest id its shapes take.
        fc, lcb = struct.unpack_from("<II", word, 154 + 8 * 50)
        spid_max, ids = shape_ids(table[fc:fc + lcb])
        self.assertEqual(len(ids), len(set(ids)), ids)
        self.assertEqual(spid_max, max(ids) + 1, ids)
        found = docx_anchors(os.path.join(self.path("converted"), "drawings.docx"))
        self.assertEqual(len(found), 4, found)
        picture, box, group, inline = found
        # The inline rectangle at its place in the line, its size kept.
        self.assertEqual(inline[:3], ("column", 0, "paragraph"))
        self.assertLessEqual(abs(inline[4] - 914400), 635)
        self.assertLessEqual(abs(inline[5] - 457200), 635)
        self.assertEqual(inline[7], ["rect"])
        for (h, x, v, y, width, height), (h2, x2, v2, y2, width2, height2, *_) in (
                (DRAWN_PICTURE, picture), (DRAWN_GROUP, group)):
            self.assertEqual((h, v), (h2, v2))
            for ours, theirs in ((x2, x), (y2, y), (width2, width), (height2, height)):
                self.assertLessEqual(abs(ours - theirs), 635, found)
        self.assertEqual(picture[6], "wrapSquare")
        self.assertEqual(picture[8][:8], b"\x89PNG\r\n\x1a\n")
        pixels = Image.open(io.BytesIO(picture[8])).convert("RGB")
        self.assertEqual((pixels.getpixel((5, 10)), pixels.getpixel((35, 10))), ((255, 0, 0), (0, 0, 255)))
        self.assertEqual(box[9], "Inside the box")
        # The box keeps the source's size (it was written as growing to its text, and
        # LibreOffice shrank it to its one line); LibreOffice sets a frame's line outside its
        # box, so its box is the source's grown by the line on each side.
        h, x, v, y, width, height = DRAWN_BOX
        line = box[10]
        self.assertEqual((box[0], box[2]), (h, v))
        for ours, theirs in ((box[1] + line, x), (box[3] + line, y), (box[4] - 2 * line, width),
                             (box[5] - 2 * line, height)):
            self.assertLessEqual(abs(ours - theirs), 635, (box, DRAWN_BOX))
        self.assertEqual(box[6], "wrapNone")
        self.assertEqual(sorted(group[7]), ["ellipse", "rect"])
        self.assertEqual(group[6], "wrapTopAndBottom")

    def test_header_drawings_are_the_headers_own(self):
        # The header's shapes are anchored in the header story (PlcspaHdr, ids from 2050) and
        # drawn in the drawing group's second drawing (label 1), the box's text in the header
        # text box story; LibreOffice finds them in its header part at the source's places,
        # and our reader draws them where it draws the source's.
        path = self.path("headerdrawings.doc")
        with olefile.OleFileIO(path) as ole:
            word = ole.openstream("WordDocument").read()
            table = ole.openstream("1Table").read()
        ccps = struct.unpack_from("<11I", word, 0x40)[3:]  # text, notes, headers, ..., header boxes
        header_start = ccps[0] + ccps[1]
        chars = word[1024:1024 + 2 * (sum(ccps) + 1)].decode("utf-16-le")
        boxes_start = sum(ccps[:7])
        self.assertEqual(chars[boxes_start:boxes_start + ccps[7]], "In the header box\r\r")
        fc, lcb = struct.unpack_from("<II", word, 154 + 8 * 41)
        self.assertEqual(lcb, 4 * 4 + 26 * 3)
        cps = struct.unpack_from("<4I", table, fc)
        self.assertEqual([chars[header_start + cp] for cp in cps[:3]], ["\x08"] * 3)
        self.assertEqual([struct.unpack_from("<i", table, fc + 16 + 26 * i)[0] for i in range(3)], [2050, 2051, 2052])
        fc, lcb = struct.unpack_from("<II", word, 154 + 8 * 58)
        self.assertEqual(struct.unpack_from("<III", table, fc), (0, 18, 19))
        self.assertEqual(struct.unpack_from("<i", table, fc + 12 + 14)[0], 2051, "the box's shape")
        fc, lcb = struct.unpack_from("<II", word, 154 + 8 * 50)
        info = table[fc:fc + lcb]
        # One past the last id (2052), two clusters, six shapes, two drawings.
        self.assertEqual(struct.unpack_from("<4I", info, 16), (2053, 3, 6, 2))
        spid_max, ids = shape_ids(info)
        self.assertEqual(spid_max, max(ids) + 1, "one past the largest id")
        labels, at = [], 8 + struct.unpack_from("<I", info, 4)[0]
        while at < len(info):
            labels.append(info[at])
            at += 1 + 8 + struct.unpack_from("<I", info, at + 5)[0]
        self.assertEqual(labels, [0, 1])

        found = docx_anchors(os.path.join(self.path("converted"), "headerdrawings.docx"), "header1.xml")
        self.assertEqual(len(found), 3, found)
        self.assertEqual(docx_anchors(os.path.join(self.path("converted"), "headerdrawings.docx")), [])
        for place in (HEADER_RECT, HEADER_BOX, HEADER_PICTURE):
            with self.subTest(place=place):
                near = [f for f in found if abs(f[1] - place[1]) <= 635]
                self.assertEqual(len(near), 1, found)
                self.assertEqual((near[0][0], near[0][2]), (place[0], place[2]))
                for ours, theirs in zip(near[0][3:6], place[3:6]):
                    self.assertLessEqual(abs(ours - theirs), 635, found)
        self.assertIn("In the header box", [f[9] for f in found])
        self.assertIn(b"\x89PNG\r\n\x1a\n", [f[8][:8] for f in found if f[8]])

        colours = [(0, 255, 0), (255, 255, 0), (0, 0, 255)]
        drawn = {}
        for name in ("headerdrawings.doc", "headerdrawings.docx"):
            png = self.path(name + ".png")
            done = run("render", "--page", "1", "--dpi", "72", "--output", png, self.path(name))
            self.assertEqual(done.returncode, 0, done.stderr)
            drawn[name] = boxes(Image.open(png), colours)
        for rgb in colours:
            with self.subTest(colour=rgb):
                self.assertIn(rgb, drawn["headerdrawings.doc"])
                for a, b in zip(drawn["headerdrawings.doc"][rgb], drawn["headerdrawings.docx"][rgb]):
                    self.assertLessEqual(abs(a - b), 2, drawn)

    def test_libreoffice_and_our_reader_read_the_sources_words(self):
        for name in self.names:
            theirs = sorted(document_words(self.path(name + ".docx")))
            with open(self.path("converted/%s.txt" % name), encoding="utf-8-sig") as f:
                libreoffice = sorted(f.read().split())
            ours = sorted(words(self.path(name + ".doc")))
            self.assertGreater(len(theirs), 5)
            # LibreOffice's text gives the list items' labels besides: every word of the source
            # is there as often, and the others are labels.
            self.assertEqual(Counter(theirs) - Counter(libreoffice), Counter(), name)
            extra = Counter(libreoffice) - Counter(theirs)
            self.assertTrue(all(LABEL.match(w) for w in extra), (name, extra))
            # Our text is the layout's: a narrow cell breaks its word over lines ("w10" shows
            # as "w 1 0"), and it holds the headers, footers, notes and their marks besides
            # the body. So the saved file is read as the source is, and no character of the
            # source's words is missing from it.
            source = words(self.path(name + ".docx"))
            self.assertGreaterEqual(character_likeness(sorted(source), ours), 0.99, name)
            self.assertGreaterEqual(characters_kept(theirs, ours), 0.99, name)
            # Every bullet of the source's lists: in LibreOffice's text of our file (the writer
            # kept it, its symbol face with it) and in our reading of it (the reader shows it).
            bullets = "".join(source).count("\u2022")
            self.assertEqual("".join(libreoffice).count("\u2022"), bullets, name)
            self.assertEqual("".join(ours).count("\u2022"), bullets, name)

    def test_python_docx_reads_the_sources_paragraphs_lists_and_tables(self):
        for name in self.names:
            source = docx.Document(self.path(name + ".docx"))
            saved = docx.Document(self.path("converted/%s.docx" % name))
            # (An empty paragraph that only ends a section is its mark alone, which LibreOffice
            # reads as no paragraph.)
            self.assertEqual([p.text for p in saved.paragraphs if p.text],
                             [p.text for p in source.paragraphs if p.text], name)
            # Each paragraph of the source's style, by its name.
            self.assertEqual([p.style.name for p in saved.paragraphs if p.text],
                             [p.style.name for p in source.paragraphs if p.text], name)
            self.assertEqual(listed(saved), listed(source), name)
            self.assertEqual(len(saved.tables), len(source.tables), name)
            for theirs, ours in zip(source.tables, saved.tables):
                if len(theirs.columns) <= 63:
                    self.assertEqual(cells(ours), cells(theirs), name)
        saved = docx.Document(self.path("converted/formatted.docx"))
        runs = [(r.text, bool(r.bold), r.font.size) for r in saved.paragraphs[0].runs]
        self.assertEqual(runs[1][:2], ("bold", True))
        self.assertEqual(runs[2][0], " large red")
        self.assertEqual(runs[2][2], Pt(16))
        self.assertEqual(saved.paragraphs[0].runs[2].font.color.rgb, RGBColor(0xFF, 0, 0))
        # The row of 70 cells: 63, then the 7 left on a row of their own (which LibreOffice
        # fills out to its grid with empty cells).
        wide = [[cell_text(tc) for tc in row._tr.tc_lst] for row in saved.tables[1].rows]
        self.assertEqual(len(wide), 2)
        self.assertEqual(len(wide[0]), 63)
        self.assertEqual([t for t in wide[0] + wide[1] if t], ["w%d" % j for j in range(70)])
        self.assertEqual([(s.page_width, s.page_height) for s in saved.sections],
                         [(s.page_width, s.page_height) for s in docx.Document(self.path("formatted.docx")).sections])

    def test_first_and_even_pages_keep_their_headers_and_footers(self):
        for name, even in (("furniture", True), ("firstonly", False)):
            with self.subTest(name):
                saved = docx.Document(self.path("converted/%s.docx" % name))
                section = saved.sections[0]
                self.assertTrue(section.different_first_page_header_footer)
                self.assertEqual(saved.settings.odd_and_even_pages_header_footer, even)
                for (kind, where), text in FURNITURE.items():
                    if where == "even" and not even:
                        continue
                    story = getattr(section, {"first": "first_page_", "even": "even_page_", "odd": ""}[where] + kind)
                    self.assertEqual([p.text for p in story.paragraphs if p.text], [text], (kind, where))

    def test_tables_keep_their_alignment_and_rows_their_heights(self):
        saved = docx.Document(self.path("converted/rows.docx"))
        self.assertEqual(len(saved.tables), len(ROWS))
        for n, (table, (alignment, heights)) in enumerate(zip(saved.tables, ROWS)):
            with self.subTest(table=n):
                # LibreOffice writes a table at the left without its alignment.
                self.assertEqual(table.alignment or WD_TABLE_ALIGNMENT.LEFT, alignment)
                found = [(r.height or 0, r.height_rule if r.height else None) for r in table.rows]
                self.assertEqual(found, [(Twips(h), WD_ROW_HEIGHT_RULE.AT_LEAST) if h else (0, None) for h in heights])

    def test_cells_keep_their_borders(self):
        saved = docx.Document(self.path("converted/borders.docx"))
        self.assertEqual(len(saved.tables), len(BORDERS))
        for n, (table, (sides, line, size, colour)) in enumerate(zip(saved.tables, BORDERS)):
            with self.subTest(table=n):
                tc = table.cell(0, 0)._tc
                found = {e.tag.split("}")[1]: (e.get(qn("w:val")), e.get(qn("w:sz")), e.get(qn("w:color")))
                         for edges in tc.iter(qn("w:tcBorders")) for e in edges
                         if e.get(qn("w:val")) not in ("nil", "none")}
                self.assertEqual(found, {side: (line, str(size), colour) for side in sides})

    def test_notes_links_bookmarks_headers_and_footers_are_kept(self):
        saved = docx.Document(self.path("converted/marks.docx"))
        body = saved.element.body
        references = [e.get(qn("w:id")) for e in body.iter(qn("w:footnoteReference"))]
        self.assertEqual(len(references), 2)
        notes = [r.target_part for r in saved.part.rels.values() if r.reltype.endswith("/footnotes")]
        self.assertEqual(len(notes), 1)
        texts = {}
        for note in notes[0].element if hasattr(notes[0], "element") else \
                __import__("lxml.etree").etree.fromstring(notes[0].blob):
            texts[note.get(qn("w:id"))] = "".join(t.text or "" for t in note.iter(qn("w:t"))).strip()
        self.assertEqual([texts[r] for r in references], ["The first note.", "The second note."])
        # Auto-numbered notes: no custom mark stands for either.
        self.assertEqual([e.get(qn("w:customMarkFollows")) for e in body.iter(qn("w:footnoteReference"))],
                         [None, None])
        links = [saved.part.rels[e.get(qn("r:id"))].target_ref for e in body.iter(qn("w:hyperlink"))]
        self.assertEqual(links, ["https://example.com/page"])
        self.assertIn("marked", [e.get(qn("w:name")) for e in body.iter(qn("w:bookmarkStart"))])
        section = saved.sections[0]
        self.assertEqual([p.text for p in section.header.paragraphs if p.text], ["The header"])
        footer = [p for p in section.footer.paragraphs if p.text]
        self.assertEqual([p.text for p in footer], ["The footer 1"])
        # The page number is a PAGE field.
        instructions = [e.text for e in footer[0]._p.iter(qn("w:instrText"))]
        instructions += [e.get(qn("w:instr")) for e in footer[0]._p.iter(qn("w:fldSimple"))]
        self.assertEqual([i.strip() for i in instructions if i and i.strip()], ["PAGE"])


if __name__ == "__main__":
    VANTOR = sys.argv.pop(1)
    unittest.main()
