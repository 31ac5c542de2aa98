#!/usr/bin/env python3
"""Writes the package copier's seeds: the DOCX reader's seed packages (docx_seeds.py), each
with the parts a save carries over from the opened file (properties, a thumbnail, web
settings, font table, a theme with a picture, comments, custom XML with its properties),
and hostile relationship graphs: a cycle through comments and theme, a part that names
itself, a chain deeper than the copier follows, targets with "..", absolute targets,
targets outside the package, external and missing targets, a relationship without a
target, an entry named outside the package, and a presentation whose slides have notes,
charts and an embedded workbook. Stored (uncompressed), so that mutations reach the XML.
Usage: docx_copier_seeds.py FOLDER"""
import os
import sys
import zipfile

import docx_seeds

R = docx_seeds.R
P = "http://schemas.openxmlformats.org/package/2006/relationships/"
OD = "application/vnd.openxmlformats-officedocument."


def rels(*items):
    """Relationships of (id, type after R or a full URI, target or None, external) items."""
    def one(i, t, target, external):
        full = t if t.startswith("http") else R + t
        return '<Relationship Id="%s" Type="%s"%s%s/>' % (
            i, full, ' Target="%s"' % target if target is not None else "",
            ' TargetMode="External"' if external else "")
    return ('<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
            'relationships">%s</Relationships>' % "".join(one(*item) for item in items))


def types(*overrides):
    return ('<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" '
            'ContentType="image/png"/><Default Extension="bin" ContentType="APPLICATION/VND.OPENXMLFORMATS-'
            'OFFICEDOCUMENT.OLEOBJECT"/><Default Extension="vml" ContentType="x"/>%s</Types>'
            % "".join('<Override PartName="%s" ContentType="%s"/>' % o for o in overrides))


def parts(*entries):
    """Parts of (name, text, relationship items...) entries: each part, and after it, for
    those with items, its relationships in the _rels folder beside it."""
    out = {}
    for name, text, *items in entries:
        out[name] = text
        if items:
            folder, _, base = name.rpartition("/")
            out[folder + "/_rels/" + base + ".rels"] = rels(*items)
    return out


DOC_TYPES = types(("/word/document.xml", OD + "wordprocessingml.document.main+xml"),
                  ("/word/comments.xml", OD + "wordprocessingml.comments+xml"),
                  ("/word/theme/theme1.xml", OD + "theme+xml"),
                  ("/customXml/itemProps1.xml", OD + "customXmlProperties+xml"),
                  ("/docProps/custom.xml", OD + "custom-properties+xml"),
                  ("/word/diagrams/data1.xml", OD + "drawingml.diagramData+xml"))
ROOT = rels(("rId1", "officeDocument", "word/document.xml", False),
            ("rId2", P + "metadata/core-properties", "docProps/core.xml", False),
            ("rId3", "extended-properties", "docProps/app.xml", False),
            ("rId4", P + "metadata/thumbnail", "docProps/thumbnail.png", False),
            ("rId5", "custom-properties", "docProps/custom.xml", False))
MAIN = [("rId2", "styles", "styles.xml", False), ("rId3", "numbering", "numbering.xml", False),
        ("rId4", "settings", "settings.xml", False),
        ("rId5", "hyperlink", "https://example.com/", True), ("w1", "webSettings", "webSettings.xml", False),
        ("f1", "fontTable", "fontTable.xml", False), ("t1", "theme", "theme/theme1.xml", False),
        ("c1", "comments", "comments.xml", False), ("x1", "customXml", "../customXml/item1.xml", False)]
CARRIED = parts(
    ("word/webSettings.xml", "<w:webSettings/>"),
    ("word/fontTable.xml", "<w:fonts/>"),
    ("word/theme/theme1.xml", "<a:theme/>", ("i", "image", "../media/image1.png", False)),
    ("word/comments.xml", "<w:comments/>", ("p", "image", "media/image1.png", False)),
    ("word/media/image1.png", "\x89PNG not really"),
    ("word/diagrams/data1.xml", "<dgm:dataModel/>", ("d", "image", "../media/image1.png", False)),
    ("customXml/item1.xml", "<b:Sources/>", ("p", "customXmlProps", "itemProps1.xml", False)),
    ("customXml/itemProps1.xml", "<ds:datastoreItem/>"),
    ("docProps/core.xml", "<cp:coreProperties/>"),
    ("docProps/app.xml", "<Properties/>"),
    ("docProps/custom.xml", "<Properties/>"),
    ("docProps/thumbnail.png", "thumbnail"),
)


def write_package(folder, name, parts):
    with zipfile.ZipFile(os.path.join(folder, name + ".docx"), "w", zipfile.ZIP_STORED) as z:
        for entry, text in parts.items():
            z.writestr(entry, text)


def document(body, main=MAIN, extra=None):
    files = {"[Content_Types].xml": DOC_TYPES, "_rels/.rels": ROOT,
             "word/_rels/document.xml.rels": rels(*main),
             "word/document.xml": '<?xml version="1.0"?><w:document %s><w:body>%s</w:body></w:document>'
             % (docx_seeds.W, body),
             "word/styles.xml": docx_seeds.STYLES, "word/numbering.xml": docx_seeds.NUMBERING,
             "word/settings.xml": docx_seeds.SETTINGS}
    files.update(CARRIED)
    files.update(extra or {})
    return files


def hostile():
    """Cycles, a self-reference, a deep chain, and targets that leave the package."""
    chain = {"word/chain/c%d.xml" % i: "<c/>" for i in range(40)}
    chain.update({"word/chain/_rels/c%d.xml.rels" % i: rels(("n", "theme", "c%d.xml" % (i + 1), False))
                  for i in range(39)})
    extra = {
        "word/_rels/comments.xml.rels": rels(("p", "image", "media/image1.png", False),
                                             ("loop", "theme", "theme/theme1.xml", False),
                                             ("self", "image", "comments.xml", False),
                                             ("up", "image", "../../../../etc/passwd", False),
                                             ("abs", "image", "/word/media/image1.png", False),
                                             ("file", "image", "file:///etc/passwd", False),
                                             ("ext", "image", "http://example.com/x.png", True),
                                             ("none", "image", None, False),
                                             ("gone", "image", "media/none.png", False),
                                             ("dots", "image", "../evil.xml", False),
                                             ("deep", "theme", "chain/c0.xml", False)),
        "word/theme/_rels/theme1.xml.rels": rels(("back", "theme", "../comments.xml", False),
                                                 ("i", "image", "../media/image1.png", False)),
        "../evil.xml": "outside",
        "word/../evil.xml": "dotted",
    }
    extra.update(chain)
    main = MAIN + [("c2", "comments", "/word/comments.xml", False), ("c3", "comments", "../../outside.xml", False),
                   ("c4", "comments", None, False), ("c5", "comments", "http://example.com/c.xml", True),
                   ("c6", "comments", "missing.xml", False), ("x2", "customXml", "../../../customXml/item1.xml", False)]
    return document(docx_seeds.para(docx_seeds.run("hostile")), main, extra)


def presentation():
    ov = [("/ppt/presentation.xml", "presentationml.presentation.main+xml"),
          ("/ppt/slides/slide1.xml", "presentationml.slide+xml"), ("/ppt/slides/slide2.xml", "presentationml.slide+xml"),
          ("/ppt/notesSlides/notesSlide1.xml", "presentationml.notesSlide+xml"),
          ("/ppt/charts/chart7.xml", "drawingml.chart+xml")]
    files = parts(
        ("[Content_Types].xml", types(*[(n, OD + t) for n, t in ov])),
        ("_rels/.rels", rels(("top", "officeDocument", "ppt/presentation.xml", False))),
        ("ppt/presentation.xml", "<p:presentation/>", ("s1", "slide", "slides/slide1.xml", False),
         ("s2", "slide", "slides/slide2.xml", False), ("m", "slideMaster", "slideMasters/slideMaster1.xml", False),
         ("t", "theme", "theme/theme1.xml", False)),
        ("ppt/slideMasters/slideMaster1.xml", "<p:sldMaster/>"),
        ("ppt/theme/theme1.xml", "<a:theme/>"),
        ("ppt/slides/slide1.xml", "<p:sld/>"),
        ("ppt/slides/slide2.xml", "<p:sld/>"),
        ("ppt/slideLayouts/slideLayout2.xml", "<p:sldLayout/>"),
        ("ppt/media/image1.png", "png"),
        ("ppt/notesSlides/notesSlide1.xml", "<p:notes/>", ("back", "slide", "../slides/slide2.xml", False)),
        ("ppt/charts/chart7.xml", "<c:chartSpace/>", ("w", "package", "../embeddings/book.xlsx", False)),
        ("ppt/embeddings/book.xlsx", "xlsx"),
    )
    for n in (1, 2):
        files["ppt/slides/_rels/slide%d.xml.rels" % n] = rels(
            ("L", "slideLayout", "../slideLayouts/slideLayout2.xml", False),
            ("h", "hyperlink", "http://example.com/", True), ("p", "image", "../media/image1.png", False),
            ("n", "notesSlide", "../notesSlides/notesSlide1.xml", False),
            ("c", "chart", "../charts/chart7.xml", False))
    return files


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) == 2 else 2)
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, body in docx_seeds.BODIES.items():
        write_package(sys.argv[1], name, document(body))
    write_package(sys.argv[1], "relationship-graph", hostile())
    write_package(sys.argv[1], "presentation", presentation())
