#!/usr/bin/env python3
"""Writes packages as another program might have written them, for the copier's tests.

  make_opened_package.py docx PATH   a word-processing package: relationship ids that follow
                                     no pattern, custom XML with its properties, comments with a
                                     picture, a theme that shows the same picture, properties, a
                                     thumbnail, a slide Override and an upper-case "bin" Default
  make_opened_package.py pptx PATH   a presentation whose third slide has a layout, a hyperlink,
                                     a picture, a notes slide and a chart with an embedded
                                     workbook, under ids that follow no pattern
"""
import sys
import zipfile

R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
P = "http://schemas.openxmlformats.org/package/2006/relationships/"
OD = "application/vnd.openxmlformats-officedocument."


def rels(*items):
    """Relationships of (id, full type, target, external) items."""
    body = "".join('<Relationship Id="%s" Type="%s" Target="%s"%s/>' %
                   (i, t, target, ' TargetMode="External"' if external else "")
                   for i, t, target, external in items)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s'
            '</Relationships>' % body)


def pptx_rels(*items):
    """Relationships of (id, office type, target) items; hyperlinks are external."""
    return rels(*[(i, R + t, target, t == "hyperlink") for i, t, target in items])


def xml(root, text=""):
    return '<?xml version="1.0" encoding="UTF-8"?><%s>%s</%s>' % (root, text, root.split(" ")[0])


def docx(path):
    types = ('<?xml version="1.0" encoding="UTF-8"?>'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Default Extension="png" ContentType="image/png"/>'
             '<Default Extension="jpeg" ContentType="image/jpeg"/>'
             '<Default Extension="vml" ContentType="application/x-vml"/>'
             '<Default Extension="bin" ContentType="APPLICATION/VND.OPENXMLFORMATS-OFFICEDOCUMENT.OLEOBJECT"/>'
             '<Override PartName="/word/document.xml" ContentType="' + OD +
             'wordprocessingml.document.main+xml"/>'
             '<Override PartName="/word/comments.xml" ContentType="' + OD + 'wordprocessingml.comments+xml"/>'
             '<Override PartName="/word/theme/theme1.xml" ContentType="' + OD + 'theme+xml"/>'
             '<Override PartName="/word/fontTable.xml" ContentType="' + OD + 'wordprocessingml.fontTable+xml"/>'
             '<Override PartName="/word/webSettings.xml" ContentType="' + OD +
             'wordprocessingml.webSettings+xml"/>'
             '<Override PartName="/customXml/itemProps1.xml" ContentType="' + OD + 'customXmlProperties+xml"/>'
             '<Override PartName="/docProps/custom.xml" ContentType="' + OD + 'custom-properties+xml"/>'
             '<Override PartName="/docProps/core.xml" '
             'ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
             '<Override PartName="/docProps/app.xml" ContentType="' + OD + 'extended-properties+xml"/>'
             '<Override PartName="/ppt/slides/slide1.xml" ContentType="' + OD + 'presentationml.slide+xml"/>'
             '</Types>')
    parts = {
        "[Content_Types].xml": types,
        "_rels/.rels": rels(("X1", R + "officeDocument", "word/document.xml", False),
                            ("core9", P + "metadata/core-properties", "docProps/core.xml", False),
                            ("a", R + "extended-properties", "docProps/app.xml", False),
                            ("thumb", P + "metadata/thumbnail", "docProps/thumbnail.jpeg", False),
                            ("cust", R + "custom-properties", "docProps/custom.xml", False)),
        "word/document.xml": xml('w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'),
        "word/_rels/document.xml.rels": rels(
            ("R9f", R + "webSettings", "webSettings.xml", False),
            ("rId7", R + "fontTable", "fontTable.xml", False),
            ("themeA", R + "theme", "theme/theme1.xml", False),
            ("c", R + "comments", "comments.xml", False),
            ("rId1", R + "customXml", "../customXml/item1.xml", False),
            ("link", R + "hyperlink", "http://example.com/", True),
            ("missing", R + "styles", "styles.xml", False)),
        "word/webSettings.xml": xml("w:webSettings", "web"),
        "word/fontTable.xml": xml("w:fonts", "fonts"),
        "word/theme/theme1.xml": xml("a:theme", "theme"),
        "word/theme/_rels/theme1.xml.rels": rels(("i", R + "image", "../media/image2.png", False)),
        "word/comments.xml": xml("w:comments", "a comment"),
        "word/_rels/comments.xml.rels": rels(("pic", R + "image", "media/image2.png", False),
                                             ("back", R + "comments", "comments.xml", False)),
        "word/media/image2.png": "not really a png",
        "customXml/item1.xml": xml("b:Sources", "sources"),
        "customXml/_rels/item1.xml.rels": rels(("p", R + "customXmlProps", "itemProps1.xml", False)),
        "customXml/itemProps1.xml": xml("ds:datastoreItem", "props"),
        "docProps/core.xml": xml("cp:coreProperties", "core"),
        "docProps/app.xml": xml("Properties", "app"),
        "docProps/custom.xml": xml("Properties", "custom"),
        "docProps/thumbnail.jpeg": "jpeg bytes",
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            archive.writestr(name, text)


def pptx(path):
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
        "_rels/.rels": pptx_rels(("top", "officeDocument", "ppt/presentation.xml")),
        "ppt/presentation.xml": "<p:presentation/>",
        "ppt/_rels/presentation.xml.rels": pptx_rels(("s1", "slide", "slides/slide1.xml"),
                                                ("s2", "slide", "slides/slide2.xml"),
                                                ("s3", "slide", "slides/slide3.xml")),
        "ppt/slides/slide1.xml": "<p:sld>one</p:sld>",
        "ppt/slides/slide2.xml": "<p:sld>two</p:sld>",
        "ppt/slides/slide3.xml": "<p:sld>three</p:sld>",
        "ppt/slides/_rels/slide3.xml.rels": pptx_rels(("L", "slideLayout", "../slideLayouts/slideLayout2.xml"),
                                                 ("h", "hyperlink", "http://example.com/"),
                                                 ("img", "image", "../media/image1.png"),
                                                 ("n", "notesSlide", "../notesSlides/notesSlide1.xml"),
                                                 ("c", "chart", "../charts/chart7.xml")),
        "ppt/slideLayouts/slideLayout2.xml": "<p:sldLayout/>",
        "ppt/media/image1.png": "png",
        "ppt/notesSlides/notesSlide1.xml": "<p:notes/>",
        "ppt/notesSlides/_rels/notesSlide1.xml.rels": pptx_rels(("back", "slide", "../slides/slide3.xml"),
                                                           ("nimg", "image", "../media/image1.png")),
        "ppt/charts/chart7.xml": "<c:chartSpace/>",
        "ppt/charts/_rels/chart7.xml.rels": pptx_rels(("pkg", "package", "../embeddings/Microsoft_Excel_Sheet1.xlsx")),
        "ppt/embeddings/Microsoft_Excel_Sheet1.xlsx": "xlsx",
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            archive.writestr(name, text)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("docx", "pptx"):
        print(__doc__)
        return 0 if len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help") else 2
    (docx if sys.argv[1] == "docx" else pptx)(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
