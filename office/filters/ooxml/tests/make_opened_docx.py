#!/usr/bin/env python3
"""Writes a word-processing package as another program might have: relationship ids that
follow no pattern, custom XML with its properties, comments with a picture, a theme that
shows the same picture, properties, a thumbnail, a slide Override and an upper-case "bin"
Default.

  make_opened_docx.py PATH
"""
import sys
import zipfile

R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
P = "http://schemas.openxmlformats.org/package/2006/relationships/"
OD = "application/vnd.openxmlformats-officedocument."


def rels(*items):
    body = "".join('<Relationship Id="%s" Type="%s" Target="%s"%s/>' %
                   (i, t, target, ' TargetMode="External"' if external else "")
                   for i, t, target, external in items)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s'
            '</Relationships>' % body)


def xml(root, text=""):
    return '<?xml version="1.0" encoding="UTF-8"?><%s>%s</%s>' % (root, text, root.split(" ")[0])


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0 if len(sys.argv) == 2 else 2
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
    with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            archive.writestr(name, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
