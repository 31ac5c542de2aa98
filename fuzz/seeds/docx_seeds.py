#!/usr/bin/env python3
"""Writes the DOCX reader's seeds: small stored (uncompressed) packages, so that mutations
reach the XML, with styles, numbering (a style link that loops among them), settings,
sections of other sizes and columns, tables with spans, merges, shading and nesting, and
the hostile values of the reader's tests (spans of 100,000, 0 and 10,000 columns, pages
of 0 and 2^31, a note that is not there, a theme tint and shade that are no byte), header
and footer references across sections, paragraph shadings, hyperlinks, bookmarks and
borders, and a package of 680 empty entries before its parts (the directory walked once, not
once an entry: 0.8 s of the harness walking it from the first entry for each one).
Usage: docx_seeds.py FOLDER"""
import os
import sys
import zipfile

W = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
TYPES = ('<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" '
         'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
STYLES = ('<w:styles %s><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>'
          '<w:pPrDefault><w:pPr><w:spacing w:after="200" w:line="276" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
          '</w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
          '</w:style><w:style w:type="paragraph" w:styleId="H"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>'
          '<w:pPr><w:keepNext/></w:pPr><w:rPr><w:b/><w:color w:val="365F91" w:themeColor="accent1" '
          'w:themeShade="BF"/><w:sz w:val="28"/></w:rPr></w:style><w:style w:type="numbering" w:styleId="L">'
          '<w:pPr><w:numPr><w:numId w:val="2"/></w:numPr></w:pPr></w:style></w:styles>') % W
NUMBERING = ('<w:numbering %s><w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="multilevel"/>'
             '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%%1."/></w:lvl>'
             '<w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerRoman"/><w:lvlText w:val="%%1.%%2."/>'
             '</w:lvl></w:abstractNum><w:abstractNum w:abstractNumId="1"><w:numStyleLink w:val="L"/>'
             '</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0">'
             '<w:startOverride w:val="3"/></w:lvlOverride></w:num><w:num w:numId="2"><w:abstractNumId w:val="1"/>'
             '</w:num></w:numbering>') % W
SETTINGS = ('<w:settings %s><w:defaultTabStop w:val="720"/><w:evenAndOddHeaders/><w:clrSchemeMapping '
            'w:bg1="light1" w:t1="dark1" w:bg2="light2" w:t2="dark2" w:accent1="accent1"/></w:settings>') % W


def run(text, props=""):
    return '<w:r><w:rPr>%s</w:rPr><w:t xml:space="preserve">%s</w:t></w:r>' % (props, text)


def para(content, props=""):
    return "<w:p><w:pPr>%s</w:pPr>%s</w:p>" % (props, content)


def table(depth, span="2"):
    cell = para(run("cell")) if depth == 0 else table(depth - 1) + para("")
    return ('<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="dxa"/><w:tblBorders><w:top w:val="single" w:sz="4"/>'
            '<w:insideH w:val="double" w:sz="8"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w="2500"/>'
            '<w:gridCol w:w="2500"/></w:tblGrid><w:tr><w:trPr><w:trHeight w:val="500" w:hRule="exact"/></w:trPr>'
            '<w:tc><w:tcPr><w:gridSpan w:val="%s"/><w:shd w:val="pct25" w:color="auto"/></w:tcPr>%s</w:tc></w:tr>'
            '<w:tr><w:trPr><w:gridBefore w:val="1"/></w:trPr><w:tc><w:tcPr><w:vMerge w:val="restart"/></w:tcPr>%s'
            '</w:tc></w:tr><w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr>%s</w:tc><w:tc>%s</w:tc></w:tr></w:tbl>'
            % (span, cell, para(run("merged")), para(""), para(run("last"))))


SECTION = ('<w:sectPr><w:pgSz w:w="%s" w:h="%s"/><w:pgMar w:top="1440" w:bottom="1440" w:left="1800" '
           'w:right="1800" w:gutter="0"/><w:cols w:num="%s" w:space="425"/></w:sectPr>')

BODIES = {
    "mixed": (para(run("Title", "<w:b/>"), '<w:pStyle w:val="H"/>') +
              para(run("plain ") + run("bold italic", "<w:b/><w:i/><w:sz w:val='28'/>") +
                   '<w:r><w:tab/><w:t>tabbed</w:t><w:br/><w:t>broken</w:t><w:br w:type="page"/></w:r>',
                   '<w:tabs><w:tab w:val="left" w:pos="1440"/><w:tab w:val="clear" w:pos="720"/></w:tabs>') +
              "".join(para(run("item %d" % i), '<w:numPr><w:ilvl w:val="%d"/><w:numId w:val="1"/></w:numPr>'
                           % (i % 2)) for i in range(4)) +
              para(run("linked"), '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="2"/></w:numPr>') +
              para(run("two columns"), SECTION % (16838, 11906, 2)) + table(1) +
              para(run("end")) + SECTION % (11906, 16838, 1)),
    "hostile": (table(0, "100000") + para(run("pages"), SECTION % (0, 0, 0)) +
                para('<w:r><w:footnoteReference w:id="99"/><w:t>noted</w:t></w:r>', SECTION % (2147483648, 1, 10000))
                + para(run("tinted", '<w:color w:val="00FF00" w:themeColor="accent1" w:themeTint="100" '
                                     'w:themeShade="zz"/>'))
                + table(9)),
    # Header and footer references merged section by section (one without any, a type that is
    # none of the three, an r:id past its field cut inside a character) and a paragraph
    # shading of each kind.
    "headers": ("".join(para(run(v or "none"), '<w:shd %s w:color="auto" w:fill="FFFF00"/>'
                             % ('w:val="%s"' % v if v else "")) for v in
                        ("nil", "pct25", "clear", "", "solid", "diagStripe", "horzStripes", "pct33")) +
                para(run("first"), '<w:sectPr><w:headerReference w:type="default" r:id="rId90"/>'
                     '<w:headerReference w:type="first" r:id="rId9\u00e9\u00e9\u00e9\u00e9"/><w:headerReference/>'
                     '<w:footerReference w:type="odd" r:id="rId91"/><w:titlePg/></w:sectPr>') +
                para(run("inherits"), '<w:sectPr><w:type w:val="continuous"/></w:sectPr>') +
                para(run("even"), '<w:sectPr><w:headerReference w:type="even" r:id="rId92"/>'
                     '<w:titlePg w:val="0"/></w:sectPr>') + SECTION % (11906, 16838, 1)),
    # Hyperlinks (of a hyperlink relationship, of the styles', of none, inside another,
    # without text), bookmarks (without an end, an end without a start, an id twice, a name
    # past its field), paragraph and cell borders (widths at the end of 32 bits, diagonals,
    # nil) and cell fills.
    "links": (para('<w:hyperlink r:id="rId5">%s<w:hyperlink r:id="rId5">%s</w:hyperlink></w:hyperlink>'
                   '<w:hyperlink r:id="rId2">%s</w:hyperlink><w:hyperlink>%s</w:hyperlink>'
                   '<w:hyperlink r:id="rId5"/>' % (run("outer"), run("inner"), run("styles"), run("none"))) +
              para('<w:bookmarkStart w:id="1" w:name="open"/><w:bookmarkEnd w:id="9"/><w:bookmarkStart w:id="2" '
                   'w:name="a"/><w:bookmarkStart w:id="2" w:name="b"/>%s<w:bookmarkEnd w:id="2"/><w:bookmarkStart '
                   'w:name="%s"/>' % (run("marked"), "n" * 41 + "\U0001F600")) +
              para(run("ruled"), '<w:pBdr><w:top w:val="single" w:sz="2147483647" w:color="FF0000"/><w:bottom '
                   'w:val="dotted" w:sz="-2147483648"/><w:left w:val="nil"/></w:pBdr>') +
              '<w:tbl><w:tblPr><w:tblBorders><w:insideV w:val="double" w:sz="99999"/></w:tblBorders></w:tblPr>'
              '<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid><w:tr><w:tc><w:tcPr>'
              '<w:tcBorders><w:tl2br w:val="single"/><w:tr2bl w:val="nil"/><w:right w:val="thickThinLargeGap" '
              'w:sz="48"/></w:tcBorders><w:shd w:val="nil" w:fill="00FF00"/></w:tcPr>%s</w:tc><w:tc><w:tcPr>'
              '<w:shd w:val="pct50" w:color="0000FF" w:fill="FFFFFF"/></w:tcPr>%s</w:tc></w:tr></w:tbl>'
              % (para(run("a")), para(run("b"))) + para(run("end"))),
    "empty": "",
}


def write(folder, name, body):
    with zipfile.ZipFile(os.path.join(folder, name + ".docx"), "w", zipfile.ZIP_STORED) as z:
        z.writestr("[Content_Types].xml", TYPES)
        z.writestr("_rels/.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/'
                   'package/2006/relationships"><Relationship Id="rId1" Type="%sofficeDocument" '
                   'Target="word/document.xml"/></Relationships>' % R)
        rels = "".join('<Relationship Id="rId%d" Type="%s%s" Target="%s.xml"/>' % (i + 2, R, part, part)
                       for i, part in enumerate(("styles", "numbering", "settings")))
        rels += '<Relationship Id="rId5" Type="%shyperlink" Target="https://example.com/" TargetMode="External"/>' % R
        z.writestr("word/_rels/document.xml.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.'
                   'openxmlformats.org/package/2006/relationships">%s</Relationships>' % rels)
        z.writestr("word/document.xml", '<?xml version="1.0"?><w:document %s><w:body>%s</w:body></w:document>'
                   % (W, body))
        z.writestr("word/styles.xml", STYLES)
        z.writestr("word/numbering.xml", NUMBERING)
        z.writestr("word/settings.xml", SETTINGS)


def write_many_entries(folder, count=680):
    stamp = (1980, 1, 1, 0, 0, 0)
    with zipfile.ZipFile(os.path.join(folder, "many-entries.docx"), "w", zipfile.ZIP_STORED) as z:
        for i in range(count):
            z.writestr(zipfile.ZipInfo("n/%d" % i, stamp), "")
        z.writestr(zipfile.ZipInfo("[Content_Types].xml", stamp), TYPES)
        z.writestr(zipfile.ZipInfo("_rels/.rels", stamp), '<?xml version="1.0"?><Relationships xmlns="http://schemas.'
                   'openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%sofficeDocument" '
                   'Target="word/document.xml"/></Relationships>' % R)
        z.writestr(zipfile.ZipInfo("word/document.xml", stamp), '<?xml version="1.0"?><w:document %s><w:body>%s'
                   '</w:body></w:document>' % (W, para(run("text"))))


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) == 2 else 2)
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, body in BODIES.items():
        write(sys.argv[1], name, body)
    write_many_entries(sys.argv[1])
