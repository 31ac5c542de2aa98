#!/usr/bin/env python3
"""Writes the XLSX fixtures of the reader's tests into a folder and prints, a line each,
what openpyxl reads of them (the judge the reader's dump must equal); with --recalculated
FOLDER, the value lines of road.xlsx's formulas as LibreOffice computes them (it converts the
book, openpyxl reads the results):

  book <file>
  sheet <index> <name> <state>
  value <sheet> <ref> <text>          numbers as %.15g, TRUE/FALSE, texts as they are
  numfmt <sheet> <ref> <code>         cells whose number format is not General
  font <sheet> <ref> <bold> <italic> <twips>
  fill <sheet> <ref> <rrggbb>         solid fills of an RGB colour
  border <sheet> <ref> <left> <right> <top> <bottom>
  width <sheet> <column> <characters> to two places
  height <sheet> <row> <twips>
  merge <sheet> <range>
  freeze <sheet> <ref>
  link <sheet> <ref> <target>
  name <name> <formula>

Books: road.xlsx (openpyxl: styles, merges, sizes, hidden and very hidden sheets, names,
hyperlinks, frozen panes, the last row), rich.xlsx (xlsxwriter: rich text, formulas),
shared.xlsx (hand-made parts: a shared formula, shared strings without their count, a cell in
column 16,385, malformed references).
"""
import os
import shutil
import subprocess
import sys
import zipfile

import openpyxl
import xlsxwriter
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.styles.colors import Color
from openpyxl.worksheet.hyperlink import Hyperlink
from openpyxl.workbook.defined_name import DefinedName

FRAME_TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "sheet", "frame", "tests")

BORDER_CODES = {None: 0, "thin": 1, "medium": 2, "dashed": 3, "dotted": 4, "thick": 5, "double": 6,
                "hair": 7, "mediumDashed": 8, "dashDot": 9, "mediumDashDot": 10, "dashDotDot": 11,
                "mediumDashDotDot": 12, "slantDashDot": 10}


def write_road(path):
    book = openpyxl.Workbook()
    data = book.active
    data.title = "Data"
    data["A1"] = "Name"
    data["A1"].font = Font(bold=True, size=14)
    data["B1"] = 3.5
    data["B1"].number_format = "0.00"
    data["C1"] = "=B1*2"
    data["A2"] = True
    data["B2"] = -12345.678
    data["B2"].number_format = "#,##0.00"
    data["A3"] = "red"
    data["A3"].fill = PatternFill("solid", fgColor="FF0000")
    data["B3"] = "boxed"
    data["B3"].border = Border(left=Side("thin"), right=Side("medium"), top=Side("dashed"), bottom=Side("double"))
    data["C3"] = "tinted"
    data["C3"].font = Font(italic=True, size=11, color=Color(theme=4, tint=0.4))
    data["D3"] = "wrapped text"
    data["D3"].alignment = Alignment(wrap_text=True, horizontal="center")
    data["A5"] = "merged"
    data.merge_cells("A5:C6")
    data.column_dimensions["B"].width = 20
    data.column_dimensions["D"].width = 8.43
    data.row_dimensions[3].height = 30
    data["A7"] = "link"
    data["A7"].hyperlink = "http://example.com/a"
    data["A1048576"] = "last"
    data.freeze_panes = "B2"
    hidden = book.create_sheet("Hidden")
    hidden["A1"] = 1
    hidden.sheet_state = "hidden"
    very = book.create_sheet("Very")
    very["A1"] = 2
    very.sheet_state = "veryHidden"
    other = book.create_sheet("Other")
    other["A1"] = "=SUM(Data!B1:B2)"
    other["B1"] = "=Total*2"
    book.defined_names.append(DefinedName("Total", attr_text="Data!$B$1"))
    book.save(path)


def write_render(path):
    """The book the picture judge compares with LibreOffice's print: its two marker fills (H1
    green, A16 magenta), fills, fonts, borders, alignment and a merged range between them."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Picture"
    sheet["H1"].fill = PatternFill("solid", fgColor="00FF00")
    sheet["A16"].fill = PatternFill("solid", fgColor="FF00FF")
    sheet["I1"] = "end"  # LibreOffice prints the columns up to the last one that holds a value
    sheet["B2"] = "Total"
    sheet["B2"].font = Font(bold=True, size=14, color="C00000")
    sheet["C3"] = 12.5
    sheet["C3"].number_format = "#,##0.00"
    sheet["C3"].alignment = Alignment(horizontal="left")
    sheet["B4"] = "boxed"
    sheet["B4"].border = Border(left=Side("thin"), right=Side("thin"), top=Side("medium"), bottom=Side("thick"))
    sheet["D5"] = "blue"
    sheet["D5"].fill = PatternFill("solid", fgColor="9DC3E6")
    sheet["E6"] = "centred"
    sheet["E6"].alignment = Alignment(horizontal="center")
    sheet["B8"] = "merged"
    sheet.merge_cells("B8:D9")
    sheet.row_dimensions[2].height = 24
    book.save(path)


def write_rich(path):
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Rich")
    bold = book.add_format({"bold": True})
    small = book.add_format({"font_size": 8})
    sheet.write_rich_string("A1", bold, "Bold", small, " small")
    sheet.write("A2", "plain")
    sheet.write("A3", "plain")
    sheet.write_number("B1", 2)
    sheet.write_formula("B2", "=B1*21", None, 42)
    sheet.write_boolean("C1", False)
    book.close()


SHARED_PARTS = {
    "[Content_Types].xml":
        '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        '</Types>',
    "_rels/.rels":
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>',
    "xl/_rels/workbook.xml.rels":
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
        '</Relationships>',
    "xl/workbook.xml":
        '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
        '<sheet name="Shared" sheetId="1" r:id="rId1"/></sheets></workbook>',
    # No uniqueCount: every item is kept all the same.
    "xl/sharedStrings.xml":
        '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<si><t>first</t></si><si><t>second</t></si></sst>',
    "xl/worksheets/sheet1.xml":
        '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<sheetData>'
        '<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*10</f><v>10</v></c>'
        '<c r="C1" t="s"><v>0</v></c><c r="XFD1"><v>7</v></c><c r="XFE1"><v>8</v></c><c r="D1" t="s"><v>1</v></c></row>'
        '<row r="2"><c r="A2"><v>2</v></c><c r="B2"><f t="shared" si="0"/><v>20</v></c>'
        '<c r="A99999999999"><v>5</v></c><c r="b2"><v>6</v></c><c r="E2" t="e"><v>#DIV/0!</v></c></row>'
        '<row r="3"><c r="A3"><v>3</v></c><c r="B3"><f t="shared" si="0"/><v>30</v></c>'
        '<c r="C3" t="inlineStr"><is><t>inline</t></is></c></row>'
        '</sheetData></worksheet>',
}

SHARED_EXPECTED = [
    "sheet 0 Shared visible",
    "formula 0 B1 A1*10", "formula 0 B2 A2*10", "formula 0 B3 A3*10",
    "value 0 A1 1", "value 0 B1 10", "value 0 C1 first", "value 0 XFD1 7", "value 0 D1 second",
    "value 0 A2 2", "value 0 B2 20", "value 0 E2 #DIV/0!",
    "value 0 A3 3", "value 0 B3 30", "value 0 C3 inline",
]


A = 'xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" ' \
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ' \
    'xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"'
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def shape(id_, preset, xfrm, fill, line, name):
    return ('<xdr:sp><xdr:nvSpPr><xdr:cNvPr id="%d" name="%s"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>%s'
            '<a:prstGeom prst="%s"><a:avLst/></a:prstGeom>%s%s</xdr:spPr></xdr:sp>' % (id_, name, xfrm, preset, fill, line))


DRAWING = (
    '<?xml version="1.0" encoding="UTF-8"?><xdr:wsDr %s>'
    # An absolute anchor one inch from the left: column 0, offset 1440 twips.
    '<xdr:absoluteAnchor><xdr:pos x="914400" y="0"/><xdr:ext cx="914400" cy="457200"/>%s<xdr:clientData/></xdr:absoluteAnchor>'
    # Flipped and turned by 30 degrees, with a line of one point and arrow heads.
    '<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>'
    '<xdr:to><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>4</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>%s<xdr:clientData/></xdr:twoCellAnchor>'
    # A picture.
    '<xdr:oneCellAnchor><xdr:from><xdr:col>5</xdr:col><xdr:colOff>9144000000</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>'
    '<xdr:ext cx="952500" cy="762000"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="4" name="Picture"/><xdr:cNvPicPr/></xdr:nvPicPr>'
    '<xdr:blipFill><a:blip r:embed="rIdImage"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>'
    '<xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="952500" cy="762000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>'
    '<xdr:clientData/></xdr:oneCellAnchor>'
    # A chart frame: its place kept, its chart read later.
    '<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>8</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>'
    '<xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>16</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>'
    '<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id="5" name="Chart"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>'
    '<xdr:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></xdr:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart">'
    '<c:chart r:id="rIdChart"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>'
    '</xdr:wsDr>') % (
        A,
        shape(2, "rect", '<a:xfrm><a:off x="914400" y="0"/><a:ext cx="914400" cy="457200"/></a:xfrm>',
              '<a:solidFill><a:srgbClr val="00FF00"/></a:solidFill>', '<a:ln><a:noFill/></a:ln>', "Box"),
        shape(3, "rightArrow", '<a:xfrm rot="1800000" flipH="1"><a:off x="609600" y="190500"/><a:ext cx="1219200" cy="571500"/></a:xfrm>',
              '<a:noFill/>', '<a:ln w="12700"><a:solidFill><a:srgbClr val="0000FF"/></a:solidFill><a:prstDash val="sysDot"/>'
              '<a:headEnd type="triangle" w="lg" len="sm"/><a:tailEnd type="oval"/></a:ln>', "Arrow"))


def png_bytes():
    import io
    from PIL import Image
    picture = Image.new("RGB", (100, 80), (200, 30, 30))
    out = io.BytesIO()
    picture.save(out, "PNG")
    return out.getvalue()


def cell_anchor(row, body):
    return ('<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>'
            '<xdr:to><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>%s<xdr:clientData/></xdr:twoCellAnchor>'
            % (row, row + 1, body))


BOX = '<a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="190500"/></a:xfrm>'


def dashed(dash):
    return '<a:ln w="12700"><a:solidFill><a:srgbClr val="000000"/></a:solidFill><a:prstDash val="%s"/></a:ln>' % dash


# A shape of each system dash, a pattern fill and a patterned line, a named group, a named
# connector and an offset past any sheet.
LINES = ('<?xml version="1.0" encoding="UTF-8"?><xdr:wsDr %s>' % A + "".join(
    cell_anchor(row, shape(10 + row, "rect", BOX, "<a:noFill/>", dashed(dash), dash))
    for row, dash in enumerate(("sysDot", "sysDash", "sysDashDot", "sysDashDotDot"))) +
    cell_anchor(4, shape(20, "rect", BOX, '<a:pattFill prst="pct5"><a:fgClr><a:srgbClr val="FF0000"/></a:fgClr>'
                         '<a:bgClr><a:srgbClr val="FFFFFF"/></a:bgClr></a:pattFill>', '<a:ln><a:pattFill prst="pct75"><a:fgClr>'
                         '<a:srgbClr val="000000"/></a:fgClr><a:bgClr><a:srgbClr val="FFFFFF"/></a:bgClr></a:pattFill></a:ln>',
                         "Patterned")) +
    cell_anchor(5, '<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="21" name="Pair"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr>'
                '<a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="190500"/><a:chOff x="0" y="0"/><a:chExt cx="914400" cy="190500"/>'
                '</a:xfrm></xdr:grpSpPr>%s</xdr:grpSp>' % shape(22, "ellipse", BOX, "<a:noFill/>", dashed("solid"), "Inner")) +
    cell_anchor(7, '<xdr:cxnSp macro=""><xdr:nvCxnSpPr><xdr:cNvPr id="23" name="Link"/><xdr:cNvCxnSpPr/></xdr:nvCxnSpPr>'
                '<xdr:spPr>%s<a:prstGeom prst="straightConnector1"><a:avLst/></a:prstGeom>%s</xdr:spPr></xdr:cxnSp>'
                % (BOX, dashed("solid"))) +
    # An offset of more EMU than 64 bits hold in twips times 1440.
    cell_anchor(8, shape(24, "rect", BOX, "<a:noFill/>", dashed("solid"), "Far")).replace(
        "<xdr:colOff>0</xdr:colOff>", "<xdr:colOff>99999999999999999999</xdr:colOff>", 1) +
    '</xdr:wsDr>')


def write_drawing(path, drawing=DRAWING):
    sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
             'xmlns:r="%s"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><drawing r:id="rIdDrawing"/></worksheet>'
             % RELS[:-1])
    parts = dict(SHARED_PARTS)
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        '<Default Extension="xml"', '<Default Extension="png" ContentType="image/png"/><Default Extension="xml"')
    parts["xl/workbook.xml"] = parts["xl/workbook.xml"].replace(
        '<sheet name="Shared" sheetId="1" r:id="rId1"/>', '<sheet name="Shapes" sheetId="1" r:id="rId1"/><sheet name="Again" sheetId="2" r:id="rId3"/>')
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        '</Relationships>', '<Relationship Id="rId3" Type="%sworksheet" Target="worksheets/sheet2.xml"/></Relationships>' % RELS)
    parts["xl/worksheets/sheet1.xml"] = sheet
    parts["xl/worksheets/sheet2.xml"] = sheet
    for n in (1, 2):
        parts["xl/worksheets/_rels/sheet%d.xml.rels" % n] = (
            '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rIdDrawing" Type="%sdrawing" Target="../drawings/drawing%d.xml"/></Relationships>' % (RELS, n))
        parts["xl/drawings/drawing%d.xml" % n] = drawing
        parts["xl/drawings/_rels/drawing%d.xml.rels" % n] = (
            '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rIdImage" Type="%simage" Target="../media/image1.png"/>'
            '<Relationship Id="rIdChart" Type="%schart" Target="../charts/chart1.xml"/></Relationships>' % (RELS, RELS))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)
        package.writestr("xl/media/image1.png", png_bytes())
        package.writestr("xl/charts/chart1.xml", '<?xml version="1.0" encoding="UTF-8"?><c:chartSpace %s><c:chart>'
                         '<c:plotArea><c:layout/></c:plotArea></c:chart></c:chartSpace>' % A)


MAIN = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="%s"' % RELS[:-1]
THEME = ('<?xml version="1.0" encoding="UTF-8"?><a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
         'name="t"><a:themeElements><a:clrScheme name="c"><a:dk1><a:srgbClr val="000000"/></a:dk1>'
         '<a:lt1><a:srgbClr val="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2>'
         '<a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2>'
         '<a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4>'
         '<a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6>'
         '<a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme>'
         '<a:fontScheme name="f"><a:majorFont><a:latin typeface="Cambria"/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/>'
         '</a:minorFont></a:fontScheme></a:themeElements></a:theme>')
EDGE_STYLES = (
    '<?xml version="1.0" encoding="UTF-8"?><styleSheet %s><numFmts count="3"><numFmt numFmtId="164" formatCode="0.000"/><numFmt numFmtId="7" formatCode="0.00"/>'
    '<numFmt formatCode="0.0000" numFmtId="165"/></numFmts>'
    '<fonts count="2">'
    '<font><sz val="11"/><name val="Calibri"/></font>'
    '<font><sz val="10.5"/><vertAlign val="superscript"/><name val="Arial"/></font>'
    '<font><vertAlign val="superscript"/><sz val="10.5"/><name val="Arial"/></font>'
    '<font><u val="double"/><b/><sz val="11"/><name val="Calibri"/><color theme="4" tint="-0.5"/></font>'
    '<font><b val="1"/><sz val="11"/><name val="Calibri"/><color tint="-0.5" theme="4"/></font>'
    '<font><sz val="11"/><name val="Calibri"/></font>'
    '</fonts>'
    '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>'
    '<fill><patternFill patternType="solid"><fgColor rgb="FFFF0000"/></patternFill></fill>'
    '<fill><patternFill patternType="darkGrid"><fgColor rgb="FFFF0000"/></patternFill></fill></fills>'
    '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border>'
    '<border diagonalUp="1"><left style="mediumDashDotDot"><color rgb="FF00FF00"/></left><diagonal style="thin"/></border></borders>'
    '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
    '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
    '<xf numFmtId="164" fontId="1" fillId="2" borderId="1" xfId="0" applyNumberFormat="1"/>'
    '<xf numFmtId="0" fontId="5" fillId="3" borderId="0" xfId="0"><alignment horizontal="centerContinuous" vertical="top" wrapText="0"/></xf>'
    '<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="3" fillId="0" borderId="0" xfId="0"/>'
    '<xf numFmtId="0" fontId="4" fillId="0" borderId="0" xfId="0"/></cellXfs></styleSheet>') % MAIN
EDGE_SHEET = (
    '<?xml version="1.0" encoding="UTF-8"?><worksheet %s><dimension ref="A1:C10"/>'
    '<sheetViews><sheetView workbookViewId="0" zoomScale="150" showGridLines="0"><pane xSplit="1" ySplit="2" activePane="bottomRight" state="frozen"/>'
    '<selection pane="topLeft" activeCell="C3" sqref="C3"/><selection pane="bottomRight" activeCell="B5" sqref="B4:B6 D1"/></sheetView></sheetViews>'
    '<sheetFormatPr defaultRowHeight="15" defaultColWidth="8.43"/>'
    '<cols><col min="2" max="3" width="12.5" customWidth="1"/><col min="5" max="5" hidden="1"/></cols>'
    '<sheetData>'
    '<row r="1" ht="30" customHeight="1"><c r="A1" s="1"><v>1.5</v></c><c r="B1" s="2"><v>2</v></c><c r="C1" s="3"><v>3</v></c>'
    '<c r="D1" s="4"><v>4</v></c><c r="E1" s="5"><v>5</v></c></row>'
    '<row r="2" ht="30" customHeight="1"/><row r="3" ht="30" customHeight="1"/><row r="10" ht="30" customHeight="1"/>'
    '<row r="12" hidden="1"/><row r="13" hidden="1"/><row r="15" hidden="1"/>'
    '<row r="1048577"><c r="A1048577"><v>1</v></c></row>'
    '</sheetData><sheetProtection password="CC1A" sheet="1"/>'
    '<mergeCells count="2"><mergeCell ref="A20:B21"/><mergeCell ref="XFE1:XFF2"/></mergeCells>'
    '<hyperlinks><hyperlink ref="A30" r:id="rIdWeb"/><hyperlink ref="A31" r:id="rIdFile"/><hyperlink ref="A32" r:id="rIdMail"/>'
    '<hyperlink ref="A33" location="Other!A1" tooltip="go"/></hyperlinks>'
    '<pageMargins left="0.5" right="0.5" top="1" bottom="1" header="0.3" footer="0.3"/><pageSetup paperSize="9"/>'
    '<headerFooter><oddHeader>&amp;CTitle</oddHeader><oddFooter>Page &amp;P</oddFooter></headerFooter></worksheet>') % MAIN
EDGE_WORKBOOK = (
    '<?xml version="1.0" encoding="UTF-8"?><workbook %s><sheets><sheet name="Edges" sheetId="1" r:id="rId1"/>'
    '<sheet name="Hidden" sheetId="2" state="hidden" r:id="rId1"/><sheet name="Very" sheetId="3" state="veryHidden" r:id="rId1"/>'
    '<sheet name="Other" sheetId="4" r:id="rId1"/></sheets><externalReferences><externalReference r:id="rIdX1"/>'
    '<externalReference r:id="rIdX2"/></externalReferences><definedNames>'
    '<definedName name="_xlnm.Print_Area" localSheetId="0">Edges!$A$1:$C$3</definedName><definedName name="Empty"/>'
    '<definedName name="Plain">Edges!$A$1</definedName></definedNames></workbook>') % MAIN


def external(name, cells):
    return ('<?xml version="1.0" encoding="UTF-8"?><externalLink %s><externalBook r:id="rId1"><sheetNames><sheetName val="%s"/>'
            '</sheetNames><sheetDataSet><sheetData sheetId="0"><row r="2">%s</row></sheetData></sheetDataSet></externalBook>'
            '</externalLink>') % (MAIN, name, cells)


def write_edges(path):
    rel = '<Relationship Id="%s" Type="' + RELS + '%s" Target="%s"%s/>'
    rels = lambda *items: ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
                           'package/2006/relationships">' + "".join(rel % (i + ("",) if len(i) == 3 else i) for i in items) +
                           '</Relationships>')
    parts = {
        "[Content_Types].xml": SHARED_PARTS["[Content_Types].xml"],
        "_rels/.rels": SHARED_PARTS["_rels/.rels"],
        "xl/workbook.xml": EDGE_WORKBOOK,
        "xl/_rels/workbook.xml.rels": rels(("rId1", "worksheet", "worksheets/sheet1.xml"), ("rId2", "styles", "styles.xml"),
                                           ("rId3", "theme", "theme/theme1.xml"),
                                           ("rIdX1", "externalLink", "externalLinks/externalLink1.xml"),
                                           ("rIdX2", "externalLink", "externalLinks/externalLink2.xml")),
        "xl/styles.xml": EDGE_STYLES,
        "xl/theme/theme1.xml": THEME,
        "xl/worksheets/sheet1.xml": EDGE_SHEET,
        "xl/worksheets/_rels/sheet1.xml.rels": rels(("rIdWeb", "hyperlink", "http://example.com/", ' TargetMode="External"'),
                                                    ("rIdFile", "hyperlink", "file:///C:/data/book.xlsx", ' TargetMode="External"'),
                                                    ("rIdMail", "hyperlink", "mailto:someone@example.com", ' TargetMode="External"')),
        "xl/externalLinks/externalLink1.xml": external("Prices", '<cell r="B2"><v>42.5</v></cell><cell r="C2" t="b"><v>1</v></cell>'),
        "xl/externalLinks/_rels/externalLink1.xml.rels": rels(("rId1", "externalLinkPath", "file:///C:/books/prices.xlsx",
                                                               ' TargetMode="External"')),
        "xl/externalLinks/externalLink2.xml": external("Names", '<cell r="A2" t="str"><v>text</v></cell>'),
        "xl/externalLinks/_rels/externalLink2.xml.rels": rels(("rId1", "externalLinkPath", "names.xlsx", ' TargetMode="External"')),
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)


def write_refused(folder):
    """reservation.xlsx: a workbook with a write-reservation password; encrypted.xlsx: a
    compound file holding an encrypted package (gsf makes it); text.xlsx: no package."""
    parts = dict(SHARED_PARTS)
    parts["xl/workbook.xml"] = parts["xl/workbook.xml"].replace(
        "<sheets>", '<fileSharing userName="someone" reservationPassword="CC1A"/><sheets>')
    with zipfile.ZipFile(os.path.join(folder, "reservation.xlsx"), "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)
    streams = os.path.join(folder, "encrypted")
    os.makedirs(streams, exist_ok=True)
    for stream in ("EncryptionInfo", "EncryptedPackage"):
        with open(os.path.join(streams, stream), "wb") as out:
            out.write(b"\x01" * 700)
    subprocess.run(["gsf", "createole", "../encrypted.xlsx", "EncryptionInfo", "EncryptedPackage"], cwd=streams,
                   check=True, capture_output=True)
    with open(os.path.join(folder, "text.xlsx"), "w") as out:
        out.write("no package at all")


def write_shared(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in SHARED_PARTS.items():
            package.writestr(name, text)


def write_past(path):
    """A cell, a row and columns whose style indexes are the largest 32 bits hold, and a pane
    frozen after more columns and rows than they hold."""
    parts = dict(SHARED_PARTS)
    parts["xl/worksheets/sheet1.xml"] = (
        '<?xml version="1.0" encoding="UTF-8"?><worksheet %s><sheetViews><sheetView workbookViewId="0">'
        '<pane xSplit="1e300" ySplit="1e300" state="frozen"/></sheetView></sheetViews><cols><col min="1" max="2" width="5" style="2147483647"/></cols>'
        '<sheetData><row r="1" s="2147483647" customFormat="1"><c r="A1" s="2147483647"><v>1</v></c></row></sheetData>'
        '</worksheet>' % MAIN)
    write_styled(path, parts, ('<?xml version="1.0" encoding="UTF-8"?><styleSheet %s><cellXfs count="2"><xf/><xf fontId="0"/>'
                               '</cellXfs></styleSheet>' % MAIN))


def write_styled(path, parts, styles):
    """The package of `parts` with `styles` and the edges' theme."""
    parts = dict(parts, **{"xl/styles.xml": styles, "xl/theme/theme1.xml": THEME})
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        "</Relationships>", '<Relationship Id="rId3" Type="%sstyles" Target="styles.xml"/>'
        '<Relationship Id="rId4" Type="%stheme" Target="theme/theme1.xml"/></Relationships>' % (RELS, RELS))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)


# Styles whose attributes come in orders other than the usual: a foreign attribute or a tint
# before the one read, a gradient's type before its angle. Cell A1 + i takes XF i + 1.
REORDERED_XFS = (
    '<xf fontId="1"/>', '<xf fontId="2"/>', '<xf fontId="3"/>', '<xf fontId="4"/>',
    '<xf fillId="1"/>', '<xf fillId="2"/>', '<xf fillId="3"/>', '<xf borderId="1"/>',
)
REORDERED_STYLES = (
    '<?xml version="1.0" encoding="UTF-8"?><styleSheet %s xmlns:x="urn:example:extra">'
    '<fonts count="5"><font><sz val="11"/><name val="Calibri"/></font>'
    '<font><sz val="11"/><name val="Calibri"/><color tint="-0.5" theme="4"/></font>'
    '<font><sz val="11"/><name val="Calibri"/><color tint="0.5" rgb="FF000000"/></font>'
    '<font><sz val="11"/><name val="Calibri"/><color x:w="1" tint="-0.5" indexed="10"/></font>'
    '<font><b x:w="0" val="1"/><sz val="11"/><name val="Calibri"/></font></fonts>'
    '<fills count="4"><fill><patternFill patternType="none"/></fill>'
    '<fill><patternFill x:w="1" patternType="darkGrid"><fgColor x:w="1" rgb="FFFF0000"/></patternFill></fill>'
    '<fill><gradientFill type="linear" degree="90"><stop position="0"><color rgb="FF00FF00"/></stop></gradientFill></fill>'
    '<fill><gradientFill left="0.5" type="path"><stop position="0"><color rgb="FF00FF00"/></stop></gradientFill></fill></fills>'
    '<borders count="2"><border/><border><left x:w="1" style="thick"><color rgb="FF0000FF"/></left></border></borders>'
    '<cellXfs count="9"><xf/>%s</cellXfs></styleSheet>') % (MAIN, "".join(REORDERED_XFS))


def write_reordered(path):
    parts = dict(SHARED_PARTS)
    parts["xl/worksheets/sheet1.xml"] = (
        '<?xml version="1.0" encoding="UTF-8"?><worksheet %s><sheetData><row r="1">%s</row></sheetData></worksheet>' %
        (MAIN, "".join('<c r="%s1" s="%d"><v>1</v></c>' % (chr(ord("A") + i), i + 1) for i in range(len(REORDERED_XFS)))))
    write_styled(path, parts, REORDERED_STYLES)


def cells_of(sheet):
    """The cells the sheet holds, by row and column: a walk of its rows would visit every row
    to the last (1,048,576 of them in road.xlsx)."""
    return [cell for _, cell in sorted(sheet._cells.items())]


def text_of(value):
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, (int, float)):
        return "%.15g" % value
    return str(value)


def describe(path, values):
    """What openpyxl reads of the book; `values` the cached values by sheet and cell."""
    print("book", os.path.basename(path))
    book = openpyxl.load_workbook(path)
    for index, sheet in enumerate(book.worksheets):
        print("sheet", index, sheet.title, sheet.sheet_state)
        for cell in cells_of(sheet):
            value = cell.value
            if value is None:
                continue
            if isinstance(value, str) and value.startswith("="):
                print("formula", index, cell.coordinate, value[1:])
                value = values.get((index, cell.coordinate))
            if value is not None:
                print("value", index, cell.coordinate, text_of(value))
            if cell.number_format != "General":
                print("numfmt", index, cell.coordinate, cell.number_format)
            font = cell.font
            if font.sz is not None:
                print("font", index, cell.coordinate, int(bool(font.b)), int(bool(font.i)), int(font.sz * 20))
            fill = cell.fill
            if fill.fill_type == "solid" and fill.fgColor.type == "rgb":
                print("fill", index, cell.coordinate, fill.fgColor.rgb[-6:].upper())
            if cell.hyperlink is not None:
                print("link", index, cell.coordinate, cell.hyperlink.target)
            b = cell.border
            codes = [BORDER_CODES[s.style if s is not None else None] for s in (b.left, b.right, b.top, b.bottom)]
            if any(codes):
                print("border", index, cell.coordinate, *codes)
        for letter, dimension in sheet.column_dimensions.items():
            if dimension.width is not None and dimension.customWidth:
                print("width", index, letter, "%.2f" % dimension.width)
        for number, dimension in sheet.row_dimensions.items():
            if dimension.height is not None:
                print("height", index, number, int(dimension.height * 20))
        for merged in sheet.merged_cells.ranges:
            print("merge", index, merged.coord)
        if sheet.freeze_panes:
            print("freeze", index, sheet.freeze_panes)
    for name in book.defined_names.definedName:
        print("name", name.name, name.attr_text)


def cached_values(path):
    """The cached results openpyxl reads of the formulas: what the file's writer computed."""
    book = openpyxl.load_workbook(path, data_only=True)
    values = {}
    for index, sheet in enumerate(book.worksheets):
        for cell in cells_of(sheet):
            if cell.value is not None:
                values[(index, cell.coordinate)] = cell.value
    return values


def recalculated(folder, path):
    """The formula results LibreOffice computes: the book converted by it, read back."""
    sys.path.insert(0, FRAME_TESTS)
    import libreoffice_convert
    outdir = os.path.join(folder, "recalculated")
    os.makedirs(outdir, exist_ok=True)
    converted, = libreoffice_convert.convert(folder, [path], "xlsx", outdir, timeout=240)
    return cached_values(converted)


def print_recalculated(folder):
    """The results LibreOffice computes for road.xlsx's formulas, as value lines; then the book
    as LibreOffice writes it (road-libreoffice.xlsx), described as the others."""
    road = os.path.join(folder, "road.xlsx")
    book = openpyxl.load_workbook(road)
    values = recalculated(folder, road)
    written = os.path.join(folder, "road-libreoffice.xlsx")
    shutil.copyfile(os.path.join(folder, "recalculated", "road.xlsx"), written)
    describe(written, cached_values(written))
    print("book road.xlsx")
    for index, sheet in enumerate(book.worksheets):
        for cell in cells_of(sheet):
            if isinstance(cell.value, str) and cell.value.startswith("=") and (index, cell.coordinate) in values:
                print("value", index, cell.coordinate, text_of(values[(index, cell.coordinate)]))


def main():
    if sys.argv[1] == "--recalculated":
        print_recalculated(sys.argv[2])
        return
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    road = os.path.join(folder, "road.xlsx")
    write_road(road)
    describe(road, {})
    # The same book as gnumeric writes it, with the results it computed.
    gnumeric = os.path.join(folder, "road-gnumeric.xlsx")
    subprocess.run(["ssconvert", road, gnumeric], check=True, capture_output=True, timeout=120)
    describe(gnumeric, cached_values(gnumeric))
    rich = os.path.join(folder, "rich.xlsx")
    write_rich(rich)
    describe(rich, cached_values(rich))
    shared = os.path.join(folder, "shared.xlsx")
    write_shared(shared)
    write_drawing(os.path.join(folder, "drawing.xlsx"))
    write_drawing(os.path.join(folder, "lines.xlsx"), LINES)
    write_refused(folder)
    write_past(os.path.join(folder, "past.xlsx"))
    write_reordered(os.path.join(folder, "reordered.xlsx"))
    write_edges(os.path.join(folder, "edges.xlsx"))
    write_render(os.path.join(folder, "render.xlsx"))
    print("book shared.xlsx")
    for line in SHARED_EXPECTED:
        print(line)
        # A book without styles: its cells take the model's default font of 10 points.
        if line.startswith("value "):
            print("font", *line.split()[1:3], 0, 0, 200)


if __name__ == "__main__":
    main()
