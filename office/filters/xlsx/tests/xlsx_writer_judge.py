"""Reads a saved XLSX package as independent readers do and prints what the tests compare.

parts FILE          the part names, sorted, then the workbook relationships (id type target);
                    fails on a part without a content type or a relationship naming no part
cells FILE [values] openpyxl's reading (with "values" the stored results in place of formulas): per sheet its name and state, each cell's value with
                    its type, number format, font, fill and border, merges, heights
placed PDF OURS     each word of the source's print whose column stands more than two pixels
                    away in ours (poppler's words: the nearer of their two edges)
setup XLS           per worksheet of a binary workbook the page margins its records hold
layout FILE         per sheet the widths openpyxl gives its first twelve columns (characters, to
                    a tenth) and the page margins (inches)
hidden FILE         per sheet openpyxl's hidden rows: their count, the first and last three,
                    and whether rows are hidden by default
view FILE           per sheet its state and openpyxl's frozen panes, the active sheet
pictures FILE       the media Defaults of the content types, then per sheet the id and
                    target of its picture's relationship and of its picture element
raw FILE SHEET REF  the cell element of the worksheet part: t, v and f as stored
array FILE          the cells of columns D and E of the first sheet: formula kind, range and
                    text as stored (dashes without one), and the value
arrays FILE [beyond] writes a book (openpyxl) of numbers in A1:A3 and C1:C3, a one-cell array
                    formula in E1 and one over F1:F3; with "beyond" also G1 over G1:XFD1048576
                    and H2 over A1:B2, a range that does not start at its cell
escaped FOLDER      writes texts holding control characters and a literal "_x0041_": shared
                    strings and a rich text (xlsxwriter, shared.xlsx), inline strings
                    (openpyxl, inline.xlsx), both escaped as the format does
texts FILE          each text cell of the first sheet as openpyxl reads it (repr)
media FILE          per media file its bytes in hexadecimal, or a PNG's size and pixels (PIL)
linked FILE         writes a book whose formulas name two other workbooks, with their cached cells
links FILE          openpyxl's reading of the external links (target, sheets, cached cells), the
                    formulas of the first sheet, and the calculation chain's cells as stored
office-links FODS   LibreOffice's reading of the links: each linked sheet (file, sheet) and its
                    cached values, then the formulas of the book's own sheets (file names only)
protection FILE PASSWORD  per sheet openpyxl's protection flag and whether its hash is PASSWORD's
selections FILE     per sheet its direction, panes and selections as openpyxl reads them
part FILE NAME      the part's text as stored
drawn FILE [FORMAT] writes a book of one sheet whose drawing holds shapes, a connector, a group
                    and a picture (PNG, or the PIL format given)
anchors FILE        openpyxl's reading of the pictures (anchor cells and offsets, size), then
                    per drawing part the kind and cells of each anchor and its shape's element
office-shapes FODS  LibreOffice's reading of the shapes: per shape its kind, geometry, place on
                    the sheet and size (cm), turn, flips, fill, line and arrow heads, text;
                    a group's members indented after it
"""
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELS = "{http://schemas.openxmlformats.org/package/2006/relationships}"


CONTENT_TYPES = "{http://schemas.openxmlformats.org/package/2006/content-types}"


def check_package(package):
    """Fails unless every part has a content type, every override and internal relationship
    names a part, and every relationship id of a part is its own."""
    names = set(package.namelist())
    types = ET.fromstring(package.read("[Content_Types].xml"))
    defaults = {d.get("Extension").lower() for d in types.iter(CONTENT_TYPES + "Default")}
    overrides = {o.get("PartName").lstrip("/") for o in types.iter(CONTENT_TYPES + "Override")}
    assert overrides <= names, "content types of no part: %s" % sorted(overrides - names)
    for name in names - {"[Content_Types].xml"}:
        assert name in overrides or name.rsplit(".", 1)[-1].lower() in defaults, "no content type: " + name
    for name in (n for n in names if n.endswith(".rels")):
        folder = posixpath.dirname(posixpath.dirname(name))
        ids = set()
        for r in ET.fromstring(package.read(name)).iter(RELS + "Relationship"):
            assert r.get("Id") not in ids, "%s: id %s twice" % (name, r.get("Id"))
            ids.add(r.get("Id"))
            if r.get("TargetMode") != "External":
                target = posixpath.normpath(posixpath.join(folder, r.get("Target"))).lstrip("/")
                assert target in names, "%s: %s names no part" % (name, target)


def parts(path):
    with zipfile.ZipFile(path) as package:
        for name in sorted(package.namelist()):
            print(name)
            if name.endswith((".xml", ".rels")):
                ET.fromstring(package.read(name))
        check_package(package)
        rels = ET.fromstring(package.read("xl/_rels/workbook.xml.rels"))
        for r in rels.iter(RELS + "Relationship"):
            print(r.get("Id"), r.get("Type").rsplit("/", 1)[-1], r.get("Target"))


def cells(path, values=None):
    import openpyxl
    book = openpyxl.load_workbook(path, data_only=values == "values")
    for sheet in book.worksheets:
        print("sheet", sheet.title, sheet.sheet_state)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                font = cell.font
                # Fifteen digits, as many as every reader shows.
                value = "%.15g" % cell.value if isinstance(cell.value, float) else repr(cell.value)
                print(cell.coordinate, type(cell.value).__name__, value, cell.number_format,
                      "bold" if font.b else "-", "italic" if font.i else "-", font.sz, font.name,
                      cell.fill.fill_type, cell.fill.fgColor.rgb if cell.fill.fill_type else "-",
                      cell.border.left.style)
        for cell in sorted(c.coordinate for row in sheet.iter_rows() for c in row if c.hyperlink):
            link = sheet[cell].hyperlink
            print("link", cell, link.target or "", link.location or "")
        for merged in sorted(str(m) for m in sheet.merged_cells.ranges):
            print("merge", merged)
        for number, dimension in sorted(sheet.row_dimensions.items()):
            if dimension.customHeight:
                print("height", number, dimension.height)


LAYOUT_COLUMNS = 12
MARGIN_SIDES = ("left", "right", "top", "bottom", "header", "footer")


def layout(path):
    import openpyxl
    from openpyxl.utils import get_column_letter
    for sheet in openpyxl.load_workbook(path).worksheets:
        # The width each of the first columns is drawn at, in the format's characters, to a
        # tenth: a save keeps what the source holds to 1/256 of one, LibreOffice to its own
        # twips. A column no run names has the default width.
        default = sheet.sheet_format.defaultColWidth
        widths = {}
        for dimension in sheet.column_dimensions.values():
            if dimension.customWidth and dimension.width is not None:
                for col in range(dimension.min or 1, min(dimension.max or dimension.min or 1, LAYOUT_COLUMNS) + 1):
                    widths[col] = dimension.width
        print("sheet", sheet.title, "widths",
              *("%s=%.1f" % (get_column_letter(c), widths.get(c, default or 0)) for c in range(1, LAYOUT_COLUMNS + 1)))
        print("margins", *("%.3f" % getattr(sheet.page_margins, side) for side in MARGIN_SIDES))


def setup(path):
    """The margins each worksheet of a binary workbook holds in its records (olefile): the
    four sides' records and the page setup's header and footer, each side's default where
    the sheet has no record of it."""
    import struct
    import olefile
    stream = olefile.OleFileIO(path).openstream("Workbook").read()
    records = {0x26: "left", 0x27: "right", 0x28: "top", 0x29: "bottom"}
    margins = None
    at = 0
    while at + 4 <= len(stream):
        kind, length = struct.unpack_from("<HH", stream, at)
        body = stream[at + 4:at + 4 + length]
        at += 4 + length
        if kind == 0x0809:
            margins = dict(zip(MARGIN_SIDES, (0.75, 0.75, 1.0, 1.0, 0.5, 0.5))) \
                if struct.unpack_from("<H", body, 2)[0] == 0x10 else None
        elif margins is not None and kind in records:
            margins[records[kind]] = struct.unpack_from("<d", body)[0]
        elif margins is not None and kind == 0x00A1 and length >= 32:
            margins["header"], margins["footer"] = struct.unpack_from("<2d", body, 16)
        elif margins is not None and kind == 0x000A:
            print("margins", *("%.3f" % margins[side] for side in MARGIN_SIDES))
            margins = None


# How far a column's edge in our print may stand from the source's, in pixels at 96 dots an
# inch.
EDGE_TOLERANCE = 2


def words_of(pdf):
    """Each word of the print (poppler) by its page and text: the left and right edges, in
    points, of each time it stands there, in order across the page."""
    import subprocess
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True).stdout
    root = ET.fromstring(out.replace(' xmlns="http://www.w3.org/1999/xhtml"', ""))
    words = {}
    for number, page in enumerate(root.iter("page"), 1):
        for word in page.iter("word"):
            words.setdefault((number, word.text), []).append((float(word.get("xMin")), float(word.get("xMax"))))
    return {key: sorted(places) for key, places in words.items()}


def placed(source_pdf, our_pdf):
    """Each word of the source's print where ours has it across the page: a left-aligned
    text starts at its column's left edge, a number ends at its right one, so a word off on
    both sides stands in a column of another width or place (rows are not compared). A text
    only one print shows (a value the other shows otherwise) places nothing."""
    want, got = words_of(source_pdf), words_of(our_pdf)
    if not set(want) & set(got):
        print("no word of the source's print in ours")
    for (number, text), places in sorted(want.items()):
        for (left, right), (our_left, our_right) in zip(places, got.get((number, text), [])):
            if min(abs(our_left - left), abs(our_right - right)) * 96 / 72 > EDGE_TOLERANCE:
                print("page %d %r from %.1f to %.1f, ours from %.1f to %.1f" % (number, text, left, right, our_left,
                                                                               our_right))


def hidden(path):
    import openpyxl
    for sheet in openpyxl.load_workbook(path).worksheets:
        rows = sorted(n for n, d in sheet.row_dimensions.items() if d.hidden)
        print(sheet.title, len(rows), rows[:3], rows[-3:], sheet.sheet_format.zeroHeight)


def view(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print(sheet.title, sheet.sheet_state, sheet.freeze_panes)
    print("active", book.active.title)


def pictures(path):
    with zipfile.ZipFile(path) as package:
        types = ET.fromstring(package.read("[Content_Types].xml"))
        for default in types:
            if default.get("ContentType", "").startswith("image/"):
                print(default.get("Extension"), default.get("ContentType"))
        names = package.namelist()
        for n in range(1, 100):
            rels = "xl/worksheets/_rels/sheet%d.xml.rels" % n
            if rels not in names:
                continue
            sheet = ET.fromstring(package.read("xl/worksheets/sheet%d.xml" % n))
            element = sheet.find(MAIN + "picture")
            named = element.get("{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id")
            for r in ET.fromstring(package.read(rels)).iter(RELS + "Relationship"):
                if r.get("Type").endswith("/image") and r.get("Id") == named:
                    print("sheet%d" % n, r.get("Id"), r.get("Target"))


def raw(path, sheet, reference):
    with zipfile.ZipFile(path) as package:
        root = ET.fromstring(package.read("xl/worksheets/sheet%s.xml" % sheet))
        for c in root.iter(MAIN + "c"):
            if c.get("r") == reference:
                f = c.find(MAIN + "f")
                v = c.find(MAIN + "v")
                print("t=%s v=%s f=%s" % (c.get("t"), v.text if v is not None else None,
                                          f.text if f is not None else None))
                return
        print("absent")


def array(path):
    with zipfile.ZipFile(path) as package:
        root = ET.fromstring(package.read("xl/worksheets/sheet1.xml"))
        for c in sorted(root.iter(MAIN + "c"), key=lambda c: c.get("r")):
            f, v = c.find(MAIN + "f"), c.find(MAIN + "v")
            if c.get("r")[0] in "DE":
                print(c.get("r"), *((f.get("t"), f.get("ref"), f.text) if f is not None else "---"),
                      v.text if v is not None else None)


def arrays(path, beyond=None):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    for row in range(1, 4):
        sheet.cell(row, 1, row)
        sheet.cell(row, 3, row * 10)
    sheet["E1"] = "=SUM(A1:A3*C1:C3)"
    sheet.formula_attributes["E1"] = {"t": "array", "ref": "E1"}
    sheet["F1"] = "=A1:A3*C1:C3"
    sheet.formula_attributes["F1"] = {"t": "array", "ref": "F1:F3"}
    if beyond:
        sheet["G1"] = sheet["H2"] = "=A1:A3*2"
        sheet.formula_attributes["G1"] = {"t": "array", "ref": "G1:XFD1048576"}
        sheet.formula_attributes["H2"] = {"t": "array", "ref": "A1:B2"}
    book.save(path)


ESCAPED_TEXTS = ["ctl\x01x\x1Fe", "lit_x0041_end", "tab\tand\x7F"]


def escape(text):
    """The format's escapes (openpyxl's own leaves out 0x1A to 0x1F and literal escapes)."""
    import re
    text = re.sub("(_x[0-9a-fA-F]{4}_)", r"_x005F\1", text)
    return re.sub("[\x00-\x08\x0b\x0c\x0e-\x1f]", lambda m: "_x%04X_" % ord(m.group(0)), text)


def escaped(folder):
    import openpyxl
    import xlsxwriter
    book = xlsxwriter.Workbook(folder + "/shared.xlsx")
    sheet = book.add_worksheet()
    for row, text in enumerate(ESCAPED_TEXTS):
        sheet.write_string(row, 0, text)
    sheet.write_rich_string(len(ESCAPED_TEXTS), 0, "r\x02", book.add_format({"bold": True}), "b\x1F_x0042_")
    book.close()
    book = openpyxl.Workbook()
    for row, text in enumerate(ESCAPED_TEXTS, 1):
        # openpyxl refuses control characters: they are given to it escaped.
        book.active.cell(row, 1, escape(text))
    book.save(folder + "/inline.xlsx")


def texts(path):
    import openpyxl
    for row in openpyxl.load_workbook(path).worksheets[0].iter_rows():
        for cell in row:
            if isinstance(cell.value, str):
                print(cell.coordinate, repr(cell.value))


def media(path):
    import io
    from PIL import Image
    with zipfile.ZipFile(path) as package:
        for name in sorted(n for n in package.namelist() if n.startswith("xl/media/")):
            data = package.read(name)
            if name.endswith(".png"):
                picture = Image.open(io.BytesIO(data)).convert("RGB")
                print(name, "%dx%d" % picture.size, *(picture.getpixel((x, y)) for y in range(picture.size[1])
                                                     for x in range(picture.size[0])))
            else:
                print(name, data.hex())


LINKED_SHEET = (
    '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
    '<row r="1"><c r="A1"><f>[1]Prices!B2</f><v>42.5</v></c><c r="B1"><v>7</v></c></row>'
    '<row r="2"><c r="A2" t="b"><f>[1]Prices!C2</f><v>1</v></c></row>'
    '<row r="3"><c r="A3" t="str"><f>[2]Names!A2</f><v>text</v></c></row>'
    '<row r="4"><c r="A4"><f>[2]Names!B2*2</f><v>3.0000000000000003E-7</v></c></row>'
    '</sheetData></worksheet>')


def linked(path):
    """openpyxl's book of one sheet, given the sheet above and two external links."""
    import openpyxl
    book = openpyxl.Workbook()
    book.active.title = "Main"
    book.save(path)
    with_links(path, '<?xml version="1.0" encoding="UTF-8"?>' + LINKED_SHEET)


def linked_chart(path):
    """openpyxl's book of a column chart whose series name, categories and values are cells
    of the first linked book (cached as that book showed them), and the two external links."""
    import openpyxl
    from openpyxl.chart import BarChart
    from openpyxl.chart.data_source import (AxDataSource, NumData, NumDataSource, NumRef, NumVal, StrData, StrRef,
                                            StrVal)
    from openpyxl.chart.series import Series, SeriesLabel
    book = openpyxl.Workbook()
    book.active.title = "Main"
    chart = BarChart()
    values = NumRef(f="[1]Prices!$B$2:$B$3", numCache=NumData(
        formatCode="General", ptCount=2, pt=[NumVal(idx=0, v=42.5), NumVal(idx=1, v=7)]))
    name = StrRef(f="[1]Prices!$B$1", strCache=StrData(ptCount=1, pt=[StrVal(v="Price")]))
    categories = StrRef(f="'[1]Prices'!$A$2:$A$3", strCache=StrData(
        ptCount=2, pt=[StrVal(idx=0, v="north"), StrVal(idx=1, v="south")]))
    series = Series(idx=0, order=0, tx=SeriesLabel(strRef=name), cat=AxDataSource(strRef=categories),
                    val=NumDataSource(numRef=values))
    chart.series.append(series)
    book.active.add_chart(chart, "D2")
    book.save(path)
    with_links(path)


def chart_references(path):
    """Each series of the first chart of the first sheet as openpyxl reads it: the formulas of
    its name, categories and values and their cached points."""
    import openpyxl
    chart = openpyxl.load_workbook(path).worksheets[0]._charts[0]
    for series in chart.series:
        name = series.tx.strRef if series.tx is not None else None
        cat = series.cat.strRef or series.cat.numRef if series.cat is not None else None
        val = series.val.numRef if series.val is not None else None
        for kind, reference in (("name", name), ("categories", cat), ("values", val)):
            if reference is None:
                print(kind, None)
                continue
            cache = getattr(reference, "strCache", None) or getattr(reference, "numCache", None)
            points = " ".join(str(point.v) for point in cache.pt) if cache is not None else ""
            print(kind, reference.f, points)


def with_links(path, sheet=None):
    """The saved book given two external links (and `sheet` as its first sheet)."""
    main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    space = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
    types = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"

    def external(sheet, cells):
        return ('<?xml version="1.0" encoding="UTF-8"?><externalLink %s><externalBook %s r:id="rId1"><sheetNames>'
                '<sheetName val="%s"/></sheetNames><sheetDataSet><sheetData sheetId="0"><row r="2">%s</row></sheetData>'
                '</sheetDataSet></externalBook></externalLink>') % (main, space, sheet, cells)

    def target(file):
        return ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
                '2006/relationships"><Relationship Id="rId1" Type="%sexternalLinkPath" Target="%s" '
                'TargetMode="External"/></Relationships>') % (types, file)

    with zipfile.ZipFile(path) as package:
        parts = {name: package.read(name).decode() for name in package.namelist()}
    if sheet is not None:
        parts["xl/worksheets/sheet1.xml"] = sheet
    parts["xl/workbook.xml"] = parts["xl/workbook.xml"].replace(
        "</sheets>", '</sheets><externalReferences>%s</externalReferences>' %
        "".join('<externalReference %s r:id="rIdX%d"/>' % (space, n) for n in (1, 2)))
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace("</Relationships>", "".join(
        '<Relationship Id="rIdX%d" Type="%sexternalLink" Target="externalLinks/externalLink%d.xml"/>' % (n, types, n)
        for n in (1, 2)) + "</Relationships>")
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace("</Types>", "".join(
        '<Override PartName="/xl/externalLinks/externalLink%d.xml" ContentType="application/vnd.openxmlformats-'
        'officedocument.spreadsheetml.externalLink+xml"/>' % n for n in (1, 2)) + "</Types>")
    parts["xl/externalLinks/externalLink1.xml"] = external("Prices", '<cell r="B2"><v>42.5</v></cell>'
                                                                     '<cell r="C2" t="b"><v>1</v></cell>')
    parts["xl/externalLinks/_rels/externalLink1.xml.rels"] = target("file:///C:/books/prices.xlsx")
    parts["xl/externalLinks/externalLink2.xml"] = external("Names", '<cell r="A2" t="str"><v>text</v></cell>'
                                                                    '<cell r="B2"><v>1.5000000000000001E-7</v></cell>')
    parts["xl/externalLinks/_rels/externalLink2.xml.rels"] = target("names.xlsx")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)


def links(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    for link in book._external_links:
        external = link.externalBook
        print("link", link.file_link.Target, link.file_link.TargetMode,
              " ".join(external.sheetNames.sheetName))
        for data in external.sheetDataSet.sheetData:
            for row in data.row:
                for cell in row.cell:
                    value = "%.15g" % float(cell.v) if cell.t is None else cell.v
                    print("cached", data.sheetId, cell.r, cell.t, value)
    for row in book.worksheets[0].iter_rows():
        for cell in row:
            if cell.value is not None:
                print(cell.coordinate, cell.value)
    with zipfile.ZipFile(path) as package:
        if "xl/calcChain.xml" in package.namelist():
            for c in ET.fromstring(package.read("xl/calcChain.xml")):
                print("chain", c.get("r"), c.get("i"))


def office_links(path):
    import re
    space = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
             "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
             "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0", "xlink": "http://www.w3.org/1999/xlink"}
    tables = ET.parse(path).getroot().iter("{%s}table" % space["table"])
    formulas = []
    for table in tables:
        source = table.find("table:table-source", space)
        cells = table.iter("{%s}table-cell" % space["table"])
        if source is None:
            formulas += [re.sub(r"file:///[^']*/", "", c.get("{%s}formula" % space["table"]))
                         for c in cells if c.get("{%s}formula" % space["table"])]
            continue
        print("link", source.get("{%s}href" % space["xlink"]).rsplit("/", 1)[-1], source.get("{%s}table-name" % space["table"]))
        for cell in cells:
            kind = cell.get("{%s}value-type" % space["office"])
            if kind is not None:
                print(" ", kind, cell.get("{%s}value" % space["office"]) or
                      "".join(p.text or "" for p in cell.findall("text:p", space)))
    for formula in formulas:
        print("formula", formula)


def protection(path, password):
    import openpyxl
    from openpyxl.utils.protection import hash_password
    for sheet in openpyxl.load_workbook(path).worksheets:
        guard = sheet.protection
        print(sheet.title, guard.sheet, guard.password is not None and guard.password == hash_password(password))


def selections(path):
    import openpyxl
    for sheet in openpyxl.load_workbook(path).worksheets:
        view = sheet.views.sheetView[0]
        print(sheet.title, "rtl" if view.rightToLeft else "ltr", view.pane.activePane if view.pane else "-")
        for selection in view.selection:
            print(" ", selection.pane, selection.activeCell, selection.activeCellId, selection.sqref)


DRAWN_SHAPE = ('<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="%d" name="%s"/><xdr:cNvSpPr/></xdr:nvSpPr>'
               '<xdr:spPr><a:xfrm%s><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/></a:xfrm>'
               '<a:prstGeom prst="%s"><a:avLst/></a:prstGeom>%s</xdr:spPr></xdr:sp>')


def cell_anchor(x, row1, width, row2, body):
    """From and to in column A, the offsets the places: no column's width moves a shape."""
    edge = "<xdr:col>0</xdr:col><xdr:colOff>%d</xdr:colOff><xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff>"
    return ('<xdr:twoCellAnchor><xdr:from>%s</xdr:from><xdr:to>%s</xdr:to>%s<xdr:clientData/></xdr:twoCellAnchor>'
            % (edge % (x, row1), edge % (x + width, row2), body))


def drawn(path, picture_format="png"):
    """Rows of an inch, every shape placed in EMU that are whole twips, so that every place is exact."""
    import io
    import openpyxl
    from PIL import Image
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Shapes"
    sheet["A1"] = 1
    book.save(path)
    inch = 914400
    solid = '<a:solidFill><a:srgbClr val="%s"/></a:solidFill>'
    line = '<a:ln w="25400">' + solid + '<a:prstDash val="%s"/>%s</a:ln>'
    box = DRAWN_SHAPE % (2, "Box", "", inch, inch, 2 * inch, inch, "rect",
                         solid % "00FF00" + line % ("0000FF", "solid", ""))
    arrow = DRAWN_SHAPE % (3, "Arrow", ' rot="1800000" flipH="1"', 4 * inch, inch, 2 * inch, inch, "rightArrow",
                           solid % "FF0000" + line % ("000000", "dash", ""))
    oval = DRAWN_SHAPE % (5, "Oval", "", inch, 4 * inch, inch, inch, "ellipse", solid % "FFFF00" + '<a:ln><a:noFill/></a:ln>')
    star = DRAWN_SHAPE % (6, "Star", ' flipV="1"', 2 * inch, 4 * inch, inch, inch, "star5", solid % "00FFFF" +
                          line % ("FF00FF", "dot", ""))
    group = ('<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="4" name="Pair"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr>'
             '<a:xfrm><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/><a:chOff x="%d" y="%d"/><a:chExt cx="%d" cy="%d"/></a:xfrm>'
             '</xdr:grpSpPr>%s%s</xdr:grpSp>') % (inch, 4 * inch, 2 * inch, inch, inch, 4 * inch, 2 * inch, inch, oval, star)
    connector = ('<xdr:cxnSp macro=""><xdr:nvCxnSpPr><xdr:cNvPr id="7" name="Link"/><xdr:cNvCxnSpPr/></xdr:nvCxnSpPr>'
                 '<xdr:spPr><a:xfrm><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/></a:xfrm><a:prstGeom prst="straightConnector1">'
                 '<a:avLst/></a:prstGeom>%s</xdr:spPr></xdr:cxnSp>') % (
                     inch, 6 * inch, 3 * inch, inch, line % ("FF0000", "solid", '<a:tailEnd type="triangle" w="med" len="med"/>'))
    picture = ('<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="8" name="Photo"/><xdr:cNvPicPr><a:picLocks noChangeAspect="1"/>'
               '</xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip r:embed="rId1"/><a:stretch><a:fillRect/></a:stretch>'
               '</xdr:blipFill><xdr:spPr><a:xfrm><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/></a:xfrm>'
               '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>') % (inch // 2, 8 * inch, inch, inch)
    drawing = ('<?xml version="1.0" encoding="UTF-8"?><xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/'
               'spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
               'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">%s</xdr:wsDr>') % "".join([
                   cell_anchor(inch, 1, 2 * inch, 2, box), cell_anchor(4 * inch, 1, 2 * inch, 2, arrow),
                   cell_anchor(inch, 4, 2 * inch, 5, group), cell_anchor(inch, 6, 3 * inch, 7, connector),
                   cell_anchor(inch // 2, 8, inch, 9, picture)])
    types = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
            'relationships"><Relationship Id="rId1" Type="%s%s" Target="%s"/></Relationships>')
    with zipfile.ZipFile(path) as package:
        parts = {name: package.read(name).decode() for name in package.namelist()}
    sheet_xml = parts["xl/worksheets/sheet1.xml"]
    sheet_xml = sheet_xml.replace("<sheetFormatPr ", '<sheetFormatPr customHeight="1" defaultColWidth="12" ')
    sheet_xml = sheet_xml.replace('defaultRowHeight="15"', 'defaultRowHeight="72"')
    parts["xl/worksheets/sheet1.xml"] = sheet_xml.replace("</worksheet>", '<drawing r:id="rId1"/></worksheet>').replace(
        "<worksheet ", '<worksheet xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ', 1)
    parts["xl/worksheets/_rels/sheet1.xml.rels"] = rels % (types, "drawing", "../drawings/drawing1.xml")
    parts["xl/drawings/drawing1.xml"] = drawing
    parts["xl/drawings/_rels/drawing1.xml.rels"] = rels % (types, "image", "../media/image1." + picture_format)
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace("</Types>",
        '<Default Extension="%s" ContentType="image/%s"/><Override PartName="/xl/drawings/drawing1.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/></Types>' % (picture_format, picture_format))
    png = io.BytesIO()
    Image.new("RGB", (40, 40), (200, 30, 30)).save(png, picture_format.upper())
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)
        package.writestr("xl/media/image1." + picture_format, png.getvalue())


def part(path, name):
    with zipfile.ZipFile(path) as package:
        print(package.read(name).decode())


def anchors(path):
    import openpyxl
    XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
    for sheet in openpyxl.load_workbook(path).worksheets:
        for image in sheet._images:
            anchor = image.anchor
            print(sheet.title, "image", type(anchor).__name__, anchor._from.col, anchor._from.colOff, anchor._from.row,
                  anchor._from.rowOff, anchor.to.col if hasattr(anchor, "to") else "-", image.width, image.height)
    with zipfile.ZipFile(path) as package:
        for name in sorted(n for n in package.namelist() if n.startswith("xl/drawings/drawing")):
            for anchor in ET.fromstring(package.read(name)):
                cells = [anchor.find("%s%s/%s%s" % (XDR, edge, XDR, part)).text
                         for edge in ("from", "to") for part in ("col", "colOff", "row", "rowOff")]
                shape = [child.tag.replace(XDR, "") for child in anchor if child.tag.replace(XDR, "") not in ("from", "to")]
                print(name, anchor.tag.replace(XDR, ""), " ".join(cells), " ".join(shape))


def office_shapes(path):
    """Lengths are rounded to a hundredth of a centimetre: the two books' conversions round alike."""
    import re
    space = {"draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
             "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
             "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
             "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
             "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
             "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0"}
    root = ET.parse(path).getroot()
    styles = {}
    for style in root.iter("{%s}style" % space["style"]):
        graphic = style.find("style:graphic-properties", space)
        if graphic is not None:
            styles[style.get("{%s}name" % space["style"])] = graphic

    def at(element, prefix, name):
        return element.get("{%s}%s" % (space[prefix], name))

    def length(value):
        if value is None:
            return "-"
        number = float(re.match(r"-?[0-9.]+", value).group())
        unit = value[len(re.match(r"-?[0-9.]+", value).group()):]
        return "%.2f" % (round(number * {"cm": 1, "mm": 0.1, "in": 2.54, "pt": 2.54 / 72}[unit], 2) + 0.0)

    def look(element):
        graphic = styles.get(at(element, "draw", "style-name"))
        if graphic is None:
            return ""
        keys = [("draw", "fill"), ("draw", "fill-color"), ("draw", "stroke"), ("svg", "stroke-color"),
                ("svg", "stroke-width"), ("draw", "stroke-dash"), ("draw", "marker-start"), ("draw", "marker-end")]
        values = []
        for prefix, name in keys:
            value = at(graphic, prefix, name)
            if value is not None:
                values.append("%s=%s" % (name, length(value) if name.endswith("width") else value))
        return " ".join(values)

    def show(element, depth, corner):
        kind = element.tag.split("}")[1]
        text = "" if kind == "g" else "/".join("".join(p.itertext()) for p in element.iter("{%s}p" % space["text"]))
        def placed(name, base):
            value = at(element, "svg", name)
            return "-" if value is None else "%.2f" % (round(float(length(value)) + base, 2) + 0.0)
        place = " ".join([placed("x", corner[0]), placed("y", corner[1]), length(at(element, "svg", "width")),
                          length(at(element, "svg", "height"))])
        detail = ""
        if kind == "custom-shape":
            geometry = element.find("draw:enhanced-geometry", space)
            detail = "%s mirror=%s/%s" % (at(geometry, "draw", "type"), at(geometry, "draw", "mirror-horizontal") or "false",
                                          at(geometry, "draw", "mirror-vertical") or "false")
            if at(geometry, "draw", "type").endswith("non-primitive"):
                detail += " path=%s box=%s" % (at(geometry, "draw", "enhanced-path"), at(geometry, "svg", "viewBox"))
        elif kind == "frame":
            detail = "image" if element.find("draw:image", space) is not None else "frame"
        elif kind in ("line", "connector"):
            place = " ".join(length(at(element, "svg", name)) for name in ("x1", "y1", "x2", "y2"))
        transform = at(element, "draw", "transform")
        if transform is not None:
            turn = re.search(r"rotate \(([-0-9.e]+)\)", transform)
            detail += " rotate=%.2f" % float(turn.group(1)) if turn else ""
            place = "transformed"
        print("  " * depth + " ".join(p for p in (kind, detail, place, look(element), text) if p))
        if kind == "g":
            for child in element:
                show(child, depth + 1, corner)

    # A shape anchored to cells stands in its first cell, placed from that cell's corner: the
    # cell's corner is added, from the sizes of the columns and rows before it.
    sizes = {}
    for style in root.iter("{%s}style" % space["style"]):
        for kind, name in (("table-column-properties", "column-width"), ("table-row-properties", "row-height")):
            found = style.find("style:" + kind, space)
            if found is not None:
                sizes[style.get("{%s}name" % space["style"])] = float(length(at(found, "style", name)))

    def corner_shapes(table):
        widths = []
        for column in table.iter("{%s}table-column" % space["table"]):
            widths += [sizes.get(at(column, "table", "style-name"), 0)] * int(at(column, "table", "number-columns-repeated") or 1)
        top = 0.0
        for row in table.iter("{%s}table-row" % space["table"]):
            height = sizes.get(at(row, "table", "style-name"), 0)
            left, col = 0.0, 0
            for cell in row:
                repeated = int(at(cell, "table", "number-columns-repeated") or 1)
                for element in cell:
                    if element.tag.startswith("{%s}" % space["draw"]):
                        yield element, left, top
                left += sum(widths[col:col + repeated]) if col < 1000 else 0
                col += repeated
            top += height * int(at(row, "table", "number-rows-repeated") or 1) if height else 0

    for table in root.iter("{%s}table" % space["table"]):
        for element, left, top in corner_shapes(table):
            show(element, 0, (left, top))
        for shapes in table.iter("{%s}shapes" % space["table"]):
            for element in shapes:
                show(element, 0, (0.0, 0.0))


if __name__ == "__main__":
    {"parts": parts, "cells": cells, "view": view, "hidden": hidden, "layout": layout, "setup": setup, "placed": placed, "pictures": pictures, "raw": raw, "array": array, "arrays": arrays, "escaped": escaped, "texts": texts, "media": media, "linked": linked, "linked-chart": linked_chart, "chart-references": chart_references, "links": links,
     "office-links": office_links,
     "protection": protection, "selections": selections, "drawn": drawn, "anchors": anchors, "part": part,
     "office-shapes": office_shapes}[sys.argv[1]](*sys.argv[2:])
