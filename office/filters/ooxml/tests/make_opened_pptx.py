#!/usr/bin/env python3
"""Writes a presentation package whose third slide has a layout, a hyperlink, a picture, a
notes slide and a chart with an embedded workbook, all under ids that follow no pattern.

  make_opened_pptx.py PATH
"""
import sys
import zipfile

R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
OD = "application/vnd.openxmlformats-officedocument."


def rels(*items):
    body = "".join('<Relationship Id="%s" Type="%s" Target="%s"%s/>' %
                   (i, R + t, target, ' TargetMode="External"' if t == "hyperlink" else "")
                   for i, t, target in items)
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s'
            '</Relationships>' % body)


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if len(sys.argv) == 2 else 2
    overrides = [("/ppt/presentation.xml", "presentationml.presentation.main+xml"),
                 ("/ppt/slides/slide1.xml", "presentationml.slide+xml"),
                 ("/ppt/slides/slide2.xml", "presentationml.slide+xml"),
                 ("/ppt/slides/slide3.xml", "presentationml.slide+xml"),
                 ("/ppt/notesSlides/notesSlide1.xml", "presentationml.notesSlide+xml"),
                 ("/ppt/charts/chart7.xml", "drawingml.chart+xml"),
                 ("/ppt/slideLayouts/slideLayout2.xml", "presentationml.slideLayout+xml")]
    types = ('<?xml version="1.0" encoding="UTF-8"?>'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Default Extension="png" ContentType="image/png"/>' +
             "".join('<Override PartName="%s" ContentType="%s"/>' % (n, OD + t) for n, t in overrides) +
             '</Types>')
    parts = {
        "[Content_Types].xml": types,
        "_rels/.rels": rels(("top", "officeDocument", "ppt/presentation.xml")),
        "ppt/presentation.xml": "<p:presentation/>",
        "ppt/_rels/presentation.xml.rels": rels(("s1", "slide", "slides/slide1.xml"),
                                                ("s2", "slide", "slides/slide2.xml"),
                                                ("s3", "slide", "slides/slide3.xml")),
        "ppt/slides/slide1.xml": "<p:sld>one</p:sld>",
        "ppt/slides/slide2.xml": "<p:sld>two</p:sld>",
        "ppt/slides/slide3.xml": "<p:sld>three</p:sld>",
        "ppt/slides/_rels/slide3.xml.rels": rels(("L", "slideLayout", "../slideLayouts/slideLayout2.xml"),
                                                 ("h", "hyperlink", "http://example.com/"),
                                                 ("img", "image", "../media/image1.png"),
                                                 ("n", "notesSlide", "../notesSlides/notesSlide1.xml"),
                                                 ("c", "chart", "../charts/chart7.xml")),
        "ppt/slideLayouts/slideLayout2.xml": "<p:sldLayout/>",
        "ppt/media/image1.png": "png",
        "ppt/notesSlides/notesSlide1.xml": "<p:notes/>",
        "ppt/notesSlides/_rels/notesSlide1.xml.rels": rels(("back", "slide", "../slides/slide3.xml"),
                                                           ("nimg", "image", "../media/image1.png")),
        "ppt/charts/chart7.xml": "<c:chartSpace/>",
        "ppt/charts/_rels/chart7.xml.rels": rels(("pkg", "package", "../embeddings/Microsoft_Excel_Sheet1.xlsx")),
        "ppt/embeddings/Microsoft_Excel_Sheet1.xlsx": "xlsx",
    }
    with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            archive.writestr(name, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
