"""What the DrawingML judges share: a PPTX built with zipfile, one slide a shape of the
catalogue (`a:prstGeom` with its `a:avLst`), filled or outlined, its conversion
(`soffice --convert-to pdf`, `pdftoppm -r 96 -gray`) into one grey image a slide."""
import os
import zipfile

from odg_render import rasterise

EMU = 9525  # per pixel at 96 dpi

NS = ('xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"')
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument.presentationml"

THEME = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="t"><a:themeElements>
<a:clrScheme name="c"><a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>
<a:dk2><a:srgbClr val="000000"/></a:dk2><a:lt2><a:srgbClr val="FFFFFF"/></a:lt2>
{''.join(f'<a:accent{i}><a:srgbClr val="000000"/></a:accent{i}>' for i in range(1, 7))}
<a:hlink><a:srgbClr val="000000"/></a:hlink><a:folHlink><a:srgbClr val="000000"/></a:folHlink></a:clrScheme>
<a:fontScheme name="f"><a:majorFont><a:latin typeface="DejaVu Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont>
<a:minorFont><a:latin typeface="DejaVu Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme>
<a:fmtScheme name="s"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>
<a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:fillStyleLst>
<a:lnStyleLst><a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>
<a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>
<a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst>
<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>
<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>
<a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>
<a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>"""

EMPTY_TREE = ('<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
              '<p:grpSpPr/>{shapes}</p:spTree></p:cSld>')


def emu(pixels):
    return round(float(pixels) * EMU)


def rels(entries):
    body = "".join(f'<Relationship Id="{i}" Type="{REL}/{kind}" Target="{target}"/>' for i, kind, target in entries)
    return f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="{PKG}">{body}</Relationships>'


def shape(preset, x, y, width, height, guides, stroke=None):
    """A preset shape in the box (pixels), its adjust values (name, value) as `a:gd` formulas:
    filled black without a line, or, given a stroke width in pixels, a black line of that
    width (mitred joins, flat caps) without a fill."""
    av = "".join(f'<a:gd name="{name}" fmla="val {value}"/>' for name, value in guides)
    if stroke is None:
        look = '<a:solidFill><a:srgbClr val="000000"/></a:solidFill><a:ln><a:noFill/></a:ln>'
    else:
        look = (f'<a:noFill/><a:ln w="{emu(stroke)}" cap="flat"><a:solidFill><a:srgbClr val="000000"/></a:solidFill>'
                '<a:prstDash val="solid"/><a:miter lim="800000"/></a:ln>')
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="2" name="s"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>'
            f'<a:xfrm><a:off x="{emu(x)}" y="{emu(y)}"/><a:ext cx="{emu(width)}" cy="{emu(height)}"/></a:xfrm>'
            f'<a:prstGeom prst="{preset}"><a:avLst>{av}</a:avLst></a:prstGeom>{look}</p:spPr></p:sp>')


def pptx(path, page_width, page_height, slides):
    """A PPTX of slides of the size (pixels), each slide's shapes given whole."""
    n = len(slides)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        overrides = "".join(f'<Override PartName="/ppt/slides/slide{i + 1}.xml" ContentType="{CT}.slide+xml"/>'
                            for i in range(n))
        z.writestr("[Content_Types].xml", f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/ppt/presentation.xml" ContentType="{CT}.presentation.main+xml"/>
<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="{CT}.slideMaster+xml"/>
<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="{CT}.slideLayout+xml"/>
<Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>
{overrides}</Types>""")
        z.writestr("_rels/.rels", rels([("rId1", "officeDocument", "ppt/presentation.xml")]))
        ids = "".join(f'<p:sldId id="{256 + i}" r:id="rId{i + 2}"/>' for i in range(n))
        size = f'cx="{emu(page_width)}" cy="{emu(page_height)}"'
        z.writestr("ppt/presentation.xml", f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:presentation {NS}><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>
<p:sldIdLst>{ids}</p:sldIdLst><p:sldSz {size}/><p:notesSz {size}/>
</p:presentation>""")
        z.writestr("ppt/_rels/presentation.xml.rels",
                   rels([("rId1", "slideMaster", "slideMasters/slideMaster1.xml")] +
                        [(f"rId{i + 2}", "slide", f"slides/slide{i + 1}.xml") for i in range(n)]))
        z.writestr("ppt/theme/theme1.xml", THEME)
        z.writestr("ppt/slideMasters/slideMaster1.xml", f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:sldMaster {NS}>{EMPTY_TREE.format(shapes='')}
<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>
<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst></p:sldMaster>""")
        z.writestr("ppt/slideMasters/_rels/slideMaster1.xml.rels",
                   rels([("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"),
                         ("rId2", "theme", "../theme/theme1.xml")]))
        z.writestr("ppt/slideLayouts/slideLayout1.xml", f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:sldLayout {NS}>{EMPTY_TREE.format(shapes='')}<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>""")
        z.writestr("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                   rels([("rId1", "slideMaster", "../slideMasters/slideMaster1.xml")]))
        for i, shapes in enumerate(slides):
            z.writestr(f"ppt/slides/slide{i + 1}.xml", f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:sld {NS}>{EMPTY_TREE.format(shapes=shapes)}<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>""")
            z.writestr(f"ppt/slides/_rels/slide{i + 1}.xml.rels",
                       rels([("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml")]))


def render(page_width, page_height, slides, work):
    """The slides converted by LibreOffice and rasterised by poppler at 96 dpi: one grey image
    (rows of bytes, 255 white) a slide, in slide order. `work` is a folder of its own."""
    source = os.path.join(work, "presets.pptx")
    pptx(source, page_width, page_height, slides)
    return rasterise(source, work, timeout=600)
