#!/usr/bin/env python3
"""Writes the shape books of the drawing tests into a folder and prints what LibreOffice makes
of them (each book converted to a flat OpenDocument sheet), a line each:

  book <file>
  text <shape name> <paragraph>|<paragraph>...     the shape's text as LibreOffice lays it out
  path <shape name>                                 the shape draws a geometry of its own
  shadow <shape name> <x> <y>                       a visible shadow, its offsets in twips

Books: shapes.xlsx (hand-made: text with runs and insets, WordArt, a custom geometry, an outer
shadow, a shape formatted by its style's theme references only, a group with a WordArt member), textbox.xlsx (xlsxwriter: a
text box with two paragraphs in a bold font), ole.xlsx (hand-made: an OLE object named twice,
as the newer form and its fallback, shown by the preview picture of its VML shape; LibreOffice
is not asked about it).
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

import xlsxwriter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_books  # noqa: E402
from make_books import A, RELS, SHARED_PARTS  # noqa: E402

# The reader tests' theme with a format scheme: three fills, lines and effects, and three
# background fills, the second of its own colour.
THEME = make_books.THEME.replace("</a:fontScheme></a:themeElements>", (
    '</a:fontScheme><a:fmtScheme name="s"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    '<a:solidFill><a:schemeClr val="phClr"><a:tint val="50000"/></a:schemeClr></a:solidFill>'
    '<a:solidFill><a:schemeClr val="phClr"><a:shade val="50000"/></a:schemeClr></a:solidFill></a:fillStyleLst>'
    '<a:lnStyleLst><a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
    '<a:ln w="25400"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
    '<a:ln w="38100"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst>'
    '<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>'
    '<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>'
    '<a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:srgbClr val="FFFF00"/></a:solidFill>'
    '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements>'))


def anchor(row, shape):
    return ('<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>'
            '<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff>'
            '<xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>%s<xdr:clientData/></xdr:twoCellAnchor>'
            % (row, row + 4, shape))


def sp(id_, name, geometry, rest, text="", style=""):
    return ('<xdr:sp><xdr:nvSpPr><xdr:cNvPr id="%d" name="%s"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>'
            '<a:xfrm><a:off x="609600" y="%d"/><a:ext cx="1828800" cy="762000"/></a:xfrm>%s%s</xdr:spPr>%s%s</xdr:sp>'
            % (id_, name, id_ * 800000, geometry, rest, style, text))


RECT = '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
SOLID = '<a:solidFill><a:srgbClr val="%s"/></a:solidFill>'

SHAPES_DRAWING = '<?xml version="1.0" encoding="UTF-8"?><xdr:wsDr %s>%s</xdr:wsDr>' % (A, "".join([
    # Two paragraphs of runs: a bold run in the theme's major face and an italic red one,
    # centred, then one right-aligned; the text in the middle, inset from the left.
    anchor(0, sp(2, "Text", RECT, SOLID % "DDDDDD",
                 '<xdr:txBody><a:bodyPr lIns="182880" tIns="91440" anchor="ctr"/><a:lstStyle/>'
                 '<a:p><a:pPr algn="ctr"/><a:r><a:rPr lang="en-US" sz="1400" b="1"><a:latin typeface="+mj-lt"/></a:rPr>'
                 '<a:t>Hello </a:t></a:r><a:r><a:rPr lang="en-US" i="1">' + SOLID % "FF0000" + '</a:rPr><a:t>world</a:t></a:r></a:p>'
                 '<a:p><a:pPr algn="r"/><a:r><a:rPr lang="en-US"/><a:t>Two</a:t></a:r></a:p></xdr:txBody>')),
    # WordArt: text along an arch, blue with a green outline and a shadow, over an empty box.
    anchor(5, sp(3, "Art", RECT, '<a:noFill/>',
                 '<xdr:txBody><a:bodyPr><a:prstTxWarp prst="textArchUp"><a:avLst/></a:prstTxWarp></a:bodyPr>'
                 '<a:p><a:r><a:rPr lang="en-US" sz="3600" b="1"><a:ln w="12700">' + SOLID % "00FF00" + '</a:ln>'
                 + SOLID % "0000FF" + '<a:effectLst><a:outerShdw dist="38100" dir="0"><a:srgbClr val="808080"/></a:outerShdw>'
                 '</a:effectLst></a:rPr><a:t>Arch</a:t></a:r></a:p></xdr:txBody>')),
    # A triangle of its own path.
    anchor(10, sp(4, "Free", '<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:rect l="0" t="0" r="r" b="b"/>'
                  '<a:pathLst><a:path w="100" h="100"><a:moveTo><a:pt x="0" y="100"/></a:moveTo><a:lnTo><a:pt x="50" y="0"/></a:lnTo>'
                  '<a:lnTo><a:pt x="100" y="100"/></a:lnTo><a:close/></a:path></a:pathLst></a:custGeom>', SOLID % "9BBB59")),
    # An outer shadow 3 points down and right.
    anchor(15, sp(5, "Shadow", RECT, SOLID % "C0504D" +
                  '<a:effectLst><a:outerShdw blurRad="0" dist="38100" dir="2700000" algn="tl" rotWithShape="0">'
                  '<a:srgbClr val="000000"><a:alpha val="50000"/></a:srgbClr></a:outerShdw></a:effectLst>')),
    # Nothing of its own: the style's theme fill, line and font colour.
    anchor(20, sp(6, "Styled", RECT, "",
                  '<xdr:txBody><a:bodyPr/><a:p><a:r><a:rPr lang="en-US"/><a:t>Styled</a:t></a:r></a:p></xdr:txBody>',
                  '<xdr:style><a:lnRef idx="2"><a:schemeClr val="accent2"/></a:lnRef><a:fillRef idx="1"><a:schemeClr val="accent1"/>'
                  '</a:fillRef><a:effectRef idx="0"><a:schemeClr val="accent1"/></a:effectRef><a:fontRef idx="minor">'
                  '<a:schemeClr val="lt1"/></a:fontRef></xdr:style>')),
    # A WordArt member of a group.
    anchor(25, '<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="7" name=""/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr>'
               '<a:xfrm><a:off x="609600" y="5000000"/><a:ext cx="1828800" cy="762000"/><a:chOff x="0" y="0"/>'
               '<a:chExt cx="1828800" cy="762000"/></a:xfrm></xdr:grpSpPr>'
               + sp(8, "Inner", RECT, SOLID % "EEEEEE",
                    '<xdr:txBody><a:bodyPr><a:prstTxWarp prst="textWave1"><a:avLst/></a:prstTxWarp></a:bodyPr>'
                    '<a:p><a:r><a:rPr lang="en-US" sz="2000"/><a:t>Wave</a:t></a:r></a:p></xdr:txBody>')
               + sp(9, "Beside", RECT, SOLID % "AAAAAA") + '</xdr:grpSp>'),
]))


def write_shapes(path):
    parts = dict(SHARED_PARTS)
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        '</Types>', '<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>'
        '<Override PartName="/xl/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/></Types>')
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        '</Relationships>', '<Relationship Id="rIdTheme" Type="%stheme" Target="theme/theme1.xml"/></Relationships>' % RELS)
    parts["xl/theme/theme1.xml"] = THEME
    parts["xl/worksheets/sheet1.xml"] = (
        '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="%s"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><drawing r:id="rIdDrawing"/></worksheet>'
        % RELS[:-1])
    parts["xl/worksheets/_rels/sheet1.xml.rels"] = (
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rIdDrawing" Type="%sdrawing" Target="../drawings/drawing1.xml"/></Relationships>' % RELS)
    parts["xl/drawings/drawing1.xml"] = SHAPES_DRAWING
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)


VML = ('<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
       'xmlns:x="urn:schemas-microsoft-com:office:excel"><o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout>'
       '<v:shapetype id="_x0000_t75" coordsize="21600,21600" o:spt="75"/>'
       '<v:shape id="_x0000_s1024" type="#_x0000_t75" style="position:absolute;width:10pt;height:10pt"/>'
       '<v:shape id="_x0000_s1025" type="#_x0000_t75" style="position:absolute; margin-left:36pt;margin-top:18pt;width:72pt;height:48pt;z-index:1">'
       '<v:imagedata o:relid="rIdPreview" o:title=""/><x:ClientData ObjectType="Pict"><x:SizeWithCells/>'
       '<x:Anchor>\n 1, 15, 2, 10, 3, 31, 6, 9</x:Anchor><x:CF>Pict</x:CF></x:ClientData></v:shape></xml>')


def write_ole(path):
    parts = dict(SHARED_PARTS)
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        '<Default Extension="xml"', '<Default Extension="png" ContentType="image/png"/>'
        '<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/><Default Extension="xml"')
    parts["xl/worksheets/sheet1.xml"] = (
        '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="%s" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
        '<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><legacyDrawing r:id="rIdVml"/>'
        '<oleObjects><mc:AlternateContent><mc:Choice Requires="x14"><oleObject progId="Package" shapeId="1025" r:id="rIdObject">'
        '<objectPr defaultSize="0"><anchor moveWithCells="1"><from><xdr:col xmlns:xdr="x">1</xdr:col></from></anchor></objectPr>'
        '</oleObject></mc:Choice><mc:Fallback><oleObject progId="Package" shapeId="1025" r:id="rIdObject"/></mc:Fallback>'
        '</mc:AlternateContent><oleObject progId="Package" shapeId="2000" r:id="rIdObject"/></oleObjects></worksheet>' % RELS[:-1])
    parts["xl/worksheets/_rels/sheet1.xml.rels"] = (
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rIdVml" Type="%svmlDrawing" Target="../drawings/vmlDrawing1.vml"/>'
        '<Relationship Id="rIdObject" Type="%spackage" Target="../embeddings/object1.bin"/></Relationships>' % (RELS, RELS))
    parts["xl/drawings/vmlDrawing1.vml"] = VML
    parts["xl/drawings/_rels/vmlDrawing1.vml.rels"] = (
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rIdPreview" Type="%simage" Target="../media/image1.png"/></Relationships>' % RELS)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)
        package.writestr("xl/media/image1.png", make_books.png_bytes())
        package.writestr("xl/embeddings/object1.bin", b"not an object")


def write_textbox(path):
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Box")
    sheet.insert_textbox("B2", "First line\nSecond", {
        "name": "Box", "width": 240, "height": 100,
        "font": {"bold": True, "size": 14, "name": "Arial", "color": "#C00000"},
        "align": {"vertical": "middle", "horizontal": "center"}})
    book.close()


OFFICE = "urn:oasis:names:tc:opendocument:xmlns:"
NS = {"draw": OFFICE + "drawing:1.0", "text": OFFICE + "text:1.0", "style": OFFICE + "style:1.0",
      "office": OFFICE + "office:1.0"}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


def twips(length):
    for unit, per in (("in", 1440), ("cm", 1440 / 2.54), ("mm", 144 / 2.54), ("pt", 20)):
        if length.endswith(unit):
            return round(float(length[:-len(unit)]) * per)
    raise ValueError("a length of no unit: %s" % length)


def paragraph_text(element):
    return "".join(element.itertext())


def judge(folder, book):
    """LibreOffice's reading of the book's shapes, from its flat OpenDocument conversion."""
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run(["soffice", "-env:UserInstallation=file://%s/profile" % scratch, "--headless",
                        "--convert-to", "fods", "--outdir", scratch, os.path.join(folder, book)],
                       check=True, capture_output=True, timeout=180)
        root = ET.parse(os.path.join(scratch, book.replace(".xlsx", ".fods"))).getroot()
    styles = {}
    for style in root.iter(q("style", "style")):
        properties = style.find(q("style", "graphic-properties"))
        if properties is not None:
            styles[style.get(q("style", "name"))] = properties
    print("book", book)
    for shape in root.iter():
        name = shape.get(q("draw", "name"))
        if name is None or not shape.tag.startswith("{%s}" % NS["draw"]):
            continue
        paragraphs = [paragraph_text(p) for p in shape.iter(q("text", "p"))]
        if any(paragraphs):
            print("text", name, "|".join(paragraphs))
        geometry = shape.find(q("draw", "enhanced-geometry"))
        if geometry is not None and geometry.get(q("draw", "type")) in (None, "non-primitive", "ooxml-non-primitive"):
            if geometry.get(q("draw", "enhanced-path")):
                print("path", name)
        properties = styles.get(shape.get(q("draw", "style-name")))
        if properties is not None and properties.get(q("draw", "shadow")) == "visible":
            print("shadow", name, twips(properties.get(q("draw", "shadow-offset-x"))),
                  twips(properties.get(q("draw", "shadow-offset-y"))))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_shapes(os.path.join(folder, "shapes.xlsx"))
    write_textbox(os.path.join(folder, "textbox.xlsx"))
    write_ole(os.path.join(folder, "ole.xlsx"))
    for book in ("shapes.xlsx", "textbox.xlsx"):
        judge(folder, book)


if __name__ == "__main__":
    main()
