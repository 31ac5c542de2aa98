"""Judges charts of documents drawn into bitmaps against LibreOffice's drawing of the documents.

usage: embedded_chart_judge.py make FOLDER
       embedded_chart_judge.py judge FOLDER OURS WIDTH HEIGHT

`make` writes FOLDER/chart.xlsx: openpyxl's column chart of two series with its chart area
filled CHART_FILL, its plot area PLOT_FILL and each series its own colour, its references
given their caches (LibreOffice draws a document's chart from them; openpyxl writes none). `judge` writes a DOCX and a PPTX (zipfile) each showing that chart part with
the workbook embedded beside it, at WIDTH x HEIGHT pixels at 96 dpi; one LibreOffice start
makes their PDFs, rasterised at 96 dpi; the chart's region on each page is the box of its
chart-area fill. OURS holds our bitmap's pixels, WIDTH x HEIGHT rows of red, green and blue
bytes. Each document's region, scaled to our size, and ours give masks of the pixels that are
not white: their IoU must reach BAR. The IoU of each series' colour is printed beside it (the
test program draws no glyphs, so that our plot area keeps the labels' room empty and the
series stand elsewhere than LibreOffice's). Prints one line per document with the figures; the
last line "ok" when both reach the bar, else what fell short.
"""
import os
import subprocess
import sys
import zipfile

import numpy
import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.chart.data_source import AxDataSource, NumData, NumVal, StrData, StrRef, StrVal
from openpyxl.chart.shapes import GraphicalProperties
from PIL import Image

CHART_FILL = "E2EFDA"
PLOT_FILL = "FFC000"
SERIES = ["0070C0", "C00000"]
BAR = 0.9
EMU_PER_PIXEL = 9525
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
CHART_NS = "http://schemas.openxmlformats.org/drawingml/2006/chart"
A_NS = "http://schemas.openxmlformats.org/drawingml/2006/main"
CHART_TYPE = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"
XLSX_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"


def make(folder):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    for row in [["Region", "Sales", "Costs"], ["north", 12, 8], ["east", 30, 14], ["south", 7, 11], ["west", 25, 20]]:
        sheet.append(row)
    chart = BarChart()
    chart.type = "col"
    chart.title = "Sales"
    chart.add_data(Reference(sheet, min_col=2, min_row=1, max_col=3, max_row=5), titles_from_data=True)
    chart.set_categories(Reference(sheet, min_col=1, min_row=2, max_row=5))
    chart.plot_area.graphicalProperties = GraphicalProperties(solidFill=PLOT_FILL)
    rows = [[cell.value for cell in row] for row in sheet.iter_rows()]
    categories = [row[0] for row in rows[1:]]
    for column, (series, colour) in enumerate(zip(chart.series, SERIES), start=1):
        series.graphicalProperties = GraphicalProperties(solidFill=colour)
        series.tx.strRef.strCache = StrData(pt=[StrVal(idx=0, v=rows[0][column])], ptCount=1)
        values = [row[column] for row in rows[1:]]
        series.val.numRef.numCache = NumData(pt=[NumVal(idx=i, v=v) for i, v in enumerate(values)],
                                             ptCount=len(values))
        series.cat = AxDataSource(strRef=StrRef(f=series.cat.numRef.f, strCache=StrData(
            pt=[StrVal(idx=i, v=v) for i, v in enumerate(categories)], ptCount=len(categories))))
    sheet.add_chart(chart, "E2")
    path = os.path.join(folder, "chart.xlsx")
    book.save(path)
    # The chart space's fill, after its chart element.
    with zipfile.ZipFile(path) as source:
        parts = {name: source.read(name) for name in source.namelist()}
    text = parts["xl/charts/chart1.xml"].decode("utf-8")
    fill = ('<spPr xmlns:a="%s"><a:solidFill><a:srgbClr val="%s"/></a:solidFill></spPr>' % (A_NS, CHART_FILL))
    parts["xl/charts/chart1.xml"] = text.replace("</chart>", "</chart>" + fill, 1).encode("utf-8")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in parts.items():
            target.writestr(name, data)


def chart_part(folder):
    with zipfile.ZipFile(os.path.join(folder, "chart.xlsx")) as book:
        text = book.read("xl/charts/chart1.xml").decode("utf-8")
    # The document's chart names its workbook by a relationship of its own part.
    return text.replace("</chartSpace>", '<externalData xmlns:r="%s" r:id="rId1"/></chartSpace>' % RELS)


def chart_rels(target):
    return ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s"><Relationship Id="rId1" '
            'Type="%s/package" Target="%s"/></Relationships>' % (PACKAGE_RELS, RELS, target))


def graphic(rid):
    return ('<a:graphic xmlns:a="%s"><a:graphicData uri="%s"><c:chart xmlns:c="%s" xmlns:r="%s" r:id="%s"/>'
            '</a:graphicData></a:graphic>' % (A_NS, CHART_NS, CHART_NS, RELS, rid))


def write_docx(folder, cx, cy):
    path = os.path.join(folder, "chart.docx")
    w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
    wp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"
    document = ('<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="%s" xmlns:wp="%s" xmlns:r="%s"><w:body>'
                '<w:p><w:r><w:drawing><wp:inline><wp:extent cx="%d" cy="%d"/><wp:docPr id="1" name="Chart 1"/>%s'
                '</wp:inline></w:drawing></w:r></w:p><w:sectPr><w:pgSz w:w="12240" w:h="15840"/>'
                '<w:pgMar w:top="720" w:right="720" w:bottom="720" w:left="720"/></w:sectPr></w:body></w:document>'
                % (w, wp, RELS, cx, cy, graphic("rId1")))
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/'
        'package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
        'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="xlsx" '
        'ContentType="%s"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-'
        'officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/charts/chart1.xml" '
        'ContentType="%s"/></Types>' % (XLSX_TYPE, CHART_TYPE),
        "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s"><Relationship Id="rId1" '
        'Type="%s/officeDocument" Target="word/document.xml"/></Relationships>' % (PACKAGE_RELS, RELS),
        "word/document.xml": document,
        "word/_rels/document.xml.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
        '<Relationship Id="rId1" Type="%s/chart" Target="charts/chart1.xml"/></Relationships>' % (PACKAGE_RELS, RELS),
        "word/charts/chart1.xml": chart_part(folder),
        "word/charts/_rels/chart1.xml.rels": chart_rels("../embeddings/Workbook1.xlsx"),
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)
        package.write(os.path.join(folder, "chart.xlsx"), "word/embeddings/Workbook1.xlsx")
    return path


def write_pptx(folder, cx, cy):
    path = os.path.join(folder, "chart.pptx")
    p = "http://schemas.openxmlformats.org/presentationml/2006/main"
    slide = ('<?xml version="1.0" encoding="UTF-8"?><p:sld xmlns:p="%s" xmlns:a="%s" xmlns:r="%s"><p:cSld><p:spTree>'
             '<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'
             '<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="2" name="Chart 1"/><p:cNvGraphicFramePr/><p:nvPr/>'
             '</p:nvGraphicFramePr><p:xfrm><a:off x="457200" y="457200"/><a:ext cx="%d" cy="%d"/></p:xfrm>%s'
             '</p:graphicFrame></p:spTree></p:cSld></p:sld>' % (p, A_NS, RELS, cx, cy, graphic("rId2")))
    master = ('<?xml version="1.0" encoding="UTF-8"?><p:sldMaster xmlns:p="%s" xmlns:a="%s" xmlns:r="%s"><p:cSld>'
              '<p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'
              '</p:spTree></p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" '
              'accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" '
              'folHlink="folHlink"/><p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst>'
              '</p:sldMaster>' % (p, A_NS, RELS))
    layout = ('<?xml version="1.0" encoding="UTF-8"?><p:sldLayout xmlns:p="%s" xmlns:a="%s" xmlns:r="%s"><p:cSld>'
              '<p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'
              '</p:spTree></p:cSld></p:sldLayout>' % (p, A_NS, RELS))
    presentation = ('<?xml version="1.0" encoding="UTF-8"?><p:presentation xmlns:p="%s" xmlns:r="%s">'
                    '<p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>'
                    '<p:sldIdLst><p:sldId id="256" r:id="rId2"/></p:sldIdLst><p:sldSz cx="9144000" cy="6858000"/>'
                    '<p:notesSz cx="6858000" cy="9144000"/></p:presentation>' % (p, RELS))
    rel = '<Relationship Id="%s" Type="%s/%s" Target="%s"/>'
    rels = '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">%s</Relationships>'
    types = ("".join('<Override PartName="%s" ContentType="application/vnd.openxmlformats-officedocument.'
                     'presentationml.%s+xml"/>' % (name, kind) for name, kind in [
                         ("/ppt/presentation.xml", "presentation.main"), ("/ppt/slides/slide1.xml", "slide"),
                         ("/ppt/slideMasters/slideMaster1.xml", "slideMaster"),
                         ("/ppt/slideLayouts/slideLayout1.xml", "slideLayout")]))
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/'
        'package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
        'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="xlsx" '
        'ContentType="%s"/>%s<Override PartName="/ppt/charts/chart1.xml" ContentType="%s"/></Types>'
        % (XLSX_TYPE, types, CHART_TYPE),
        "_rels/.rels": rels % (PACKAGE_RELS, rel % ("rId1", RELS, "officeDocument", "ppt/presentation.xml")),
        "ppt/presentation.xml": presentation,
        "ppt/_rels/presentation.xml.rels": rels % (PACKAGE_RELS, rel % (
            "rId1", RELS, "slideMaster", "slideMasters/slideMaster1.xml") + rel % (
            "rId2", RELS, "slide", "slides/slide1.xml")),
        "ppt/slideMasters/slideMaster1.xml": master,
        "ppt/slideMasters/_rels/slideMaster1.xml.rels": rels % (PACKAGE_RELS, rel % (
            "rId1", RELS, "slideLayout", "../slideLayouts/slideLayout1.xml")),
        "ppt/slideLayouts/slideLayout1.xml": layout,
        "ppt/slideLayouts/_rels/slideLayout1.xml.rels": rels % (PACKAGE_RELS, rel % (
            "rId1", RELS, "slideMaster", "../slideMasters/slideMaster1.xml")),
        "ppt/slides/slide1.xml": slide,
        "ppt/slides/_rels/slide1.xml.rels": rels % (PACKAGE_RELS, rel % (
            "rId1", RELS, "slideLayout", "../slideLayouts/slideLayout1.xml") + rel % (
            "rId2", RELS, "chart", "../charts/chart1.xml")),
        "ppt/charts/chart1.xml": chart_part(folder),
        "ppt/charts/_rels/chart1.xml.rels": chart_rels("../embeddings/Workbook1.xlsx"),
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)
        package.write(os.path.join(folder, "chart.xlsx"), "ppt/embeddings/Workbook1.xlsx")
    return path


def rgb(hex_colour):
    return numpy.array([int(hex_colour[i:i + 2], 16) for i in (0, 2, 4)])


def near(pixels, colour, tolerance=24):
    return (numpy.abs(pixels.astype(int) - rgb(colour)).max(axis=2) <= tolerance)


def region(pixels):
    """The chart's box on a page: its chart-area fill's."""
    mask = near(pixels, CHART_FILL, 8)
    rows, cols = numpy.nonzero(mask)
    if len(rows) == 0:
        return None
    return cols.min(), rows.min(), cols.max() + 1, rows.max() + 1


def masks(pixels):
    return [pixels.min(axis=2) < 240] + [near(pixels, colour) for colour in SERIES]


def iou(a, b):
    return (a & b).sum() / max(1, (a | b).sum())


def judge(folder, ours_path, width, height):
    ours = numpy.frombuffer(open(ours_path, "rb").read(), dtype=numpy.uint8).reshape(height, width, 3)
    cx, cy = width * EMU_PER_PIXEL, height * EMU_PER_PIXEL
    sources = [write_docx(folder, cx, cy), write_pptx(folder, cx, cy)]
    env = dict(os.environ, HOME=folder)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "profile"), "--headless",
                    "--convert-to", "pdf", "--outdir", folder] + sources, check=True, capture_output=True, env=env,
                   timeout=600)
    short = []
    for source in sources:
        stem = os.path.splitext(source)[0]
        subprocess.run(["pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-singlefile", "-png", stem + ".pdf", stem],
                       check=True)
        page = numpy.array(Image.open(stem + ".png").convert("RGB"))
        box = region(page)
        name = os.path.basename(source)
        if box is None:
            print("%s: no chart drawn by LibreOffice" % name)
            short.append(name)
            continue
        theirs = numpy.array(Image.fromarray(page[box[1]:box[3], box[0]:box[2]]).resize((width, height)))
        figures = [iou(a, b) for a, b in zip(masks(ours), masks(theirs))]
        print("%s: LibreOffice's chart at %s; IoU of the drawn pixels %.3f, of the series %s" % (
            name, box, figures[0], ", ".join("%.3f" % f for f in figures[1:])))
        if figures[0] < BAR:
            short.append(name)
    print("ok" if not short else "below the bar: " + ", ".join(short))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        judge(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
