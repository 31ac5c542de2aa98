#!/usr/bin/env python3
"""Judges the preset catalogue's fills with LibreOffice.

`pptx_judge.py MASKS` reads, on stdin, one job a line:
    PRESET WIDTH HEIGHT [NAME=VALUE ...] [shaded]
(box in pixels at 96 dpi; the adjust values as an `a:avLst` of `a:gd` formulas; `shaded`:
faces drawn lighter or darker, so that any ink counts whole on both sides), and from
MASKS the test's fill masks (one per job, WIDTH_PAGE x HEIGHT_PAGE bytes, coverage 0 to 255,
the shape's box at (OFFSET, OFFSET)). It writes every job as a `prstGeom` shape on a slide of
its own in a PPTX built with zipfile, has `soffice --headless --convert-to pdf` make a PDF of
it, rasterises that with `pdftoppm -r 96 -gray` and prints one IoU a line, in job order.
"""
import os
import subprocess
import sys
import tempfile
import zipfile

import numpy

from odg_render import iou, read_pgm, write_difference

PAGE_W, PAGE_H = 440, 340
OFFSET = 20
EMU = 9525  # per pixel at 96 dpi
# A shaded job's ink: a tenth of black or more (its faces may be lightened far, its edges are
# anti-aliased).
SHADED_INK = 0.1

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


def rels(entries):
    body = "".join(f'<Relationship Id="{i}" Type="{REL}/{kind}" Target="{target}"/>' for i, kind, target in entries)
    return f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="{PKG}">{body}</Relationships>'


def shape(preset, width, height, guides):
    av = "".join(f'<a:gd name="{name}" fmla="val {value}"/>' for name, value in guides)
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="2" name="s"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>'
            f'<a:xfrm><a:off x="{OFFSET * EMU}" y="{OFFSET * EMU}"/><a:ext cx="{width * EMU}" cy="{height * EMU}"/></a:xfrm>'
            f'<a:prstGeom prst="{preset}"><a:avLst>{av}</a:avLst></a:prstGeom>'
            f'<a:solidFill><a:srgbClr val="000000"/></a:solidFill><a:ln><a:noFill/></a:ln></p:spPr></p:sp>')


def pptx(path, jobs):
    n = len(jobs)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        slides = "".join(f'<Override PartName="/ppt/slides/slide{i + 1}.xml" ContentType="{CT}.slide+xml"/>'
                         for i in range(n))
        z.writestr("[Content_Types].xml", f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/ppt/presentation.xml" ContentType="{CT}.presentation.main+xml"/>
<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="{CT}.slideMaster+xml"/>
<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="{CT}.slideLayout+xml"/>
<Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>
{slides}</Types>""")
        z.writestr("_rels/.rels", rels([("rId1", "officeDocument", "ppt/presentation.xml")]))
        ids = "".join(f'<p:sldId id="{256 + i}" r:id="rId{i + 2}"/>' for i in range(n))
        z.writestr("ppt/presentation.xml", f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:presentation {NS}><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>
<p:sldIdLst>{ids}</p:sldIdLst><p:sldSz cx="{PAGE_W * EMU}" cy="{PAGE_H * EMU}"/><p:notesSz cx="{PAGE_W * EMU}" cy="{PAGE_H * EMU}"/>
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
        for i, (preset, width, height, guides, _) in enumerate(jobs):
            z.writestr(f"ppt/slides/slide{i + 1}.xml", f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:sld {NS}>{EMPTY_TREE.format(shapes=shape(preset, width, height, guides))}<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>""")
            z.writestr(f"ppt/slides/_rels/slide{i + 1}.xml.rels",
                       rels([("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml")]))


def main(masks_path):
    jobs = []
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        guides = [tuple(w.split("=")) for w in words[3:] if w != "shaded"]
        jobs.append((words[0], int(words[1]), int(words[2]), guides, "shaded" in words[3:]))
    masks = numpy.fromfile(masks_path, dtype=numpy.uint8)
    plane = PAGE_W * PAGE_H
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "presets.pptx")
        pptx(source, jobs)
        profile = "file://" + os.path.join(work, "profile")
        subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "pdf",
                        "--outdir", work, source], check=True, capture_output=True, timeout=600)
        subprocess.run(["pdftoppm", "-r", "96", "-gray", os.path.join(work, "presets.pdf"),
                        os.path.join(work, "page")], check=True, capture_output=True, timeout=600)
        images = sorted(p for p in os.listdir(work) if p.startswith("page"))
        if len(images) != len(jobs):
            print(f"pages {len(images)} of {len(jobs)}")
            return
        dump = os.environ.get("PPTX_JUDGE_DUMP")
        for i in range(len(jobs)):
            ours = masks[i * plane:(i + 1) * plane].reshape(PAGE_H, PAGE_W) / 255.0
            theirs = (255 - read_pgm(os.path.join(work, images[i]))[:PAGE_H, :PAGE_W]) / 255.0
            if jobs[i][4]:
                # Faces shaded lighter or darker: every pixel of ink counts whole, ours too.
                theirs = (theirs >= SHADED_INK).astype(float)
                ours = (ours > 0).astype(float)
            if theirs.shape != ours.shape:
                print("0")
                continue
            print(f"{iou(ours, theirs):.4f}")
            if dump:
                write_difference(os.path.join(dump, f"{i:03d}_{jobs[i][0]}.pgm"), ours, theirs)


if __name__ == "__main__":
    main(sys.argv[1])
