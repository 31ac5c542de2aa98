"""What the LibreOffice judges share: a flat ODG document around the pages a judge writes,
its conversion (`soffice --convert-to pdf`, `pdftoppm -r 96 -gray`) into one grey image a
page, and the comparison of coverage masks."""
import os
import subprocess

import numpy

NAMESPACES = """xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""""


def cm(pixels):
    """A length of pixels at 96 dpi, in ODF's centimetres."""
    return f"{pixels * 2.54 / 96:.6f}cm"


def flat_odg(width_pixels, height_pixels, graphic_styles, pages, common_styles=""):
    """A flat ODG of pages of the size, each page's body given whole, with the graphic styles
    (their `style:style` elements) the bodies name, and the common styles they refer to (such
    as `draw:stroke-dash` elements)."""
    body = "".join(f"""
  <draw:page draw:name="p{i}" draw:master-page-name="Default">{page}
  </draw:page>""" for i, page in enumerate(pages))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document {NAMESPACES}
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.graphics">
 <office:styles>
  <style:style style:name="standard" style:family="graphic"/>{common_styles}
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="PM1">
   <style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm"
     fo:margin-right="0cm" fo:page-width="{cm(width_pixels)}" fo:page-height="{cm(height_pixels)}"/>
  </style:page-layout>
  <style:style style:name="dp1" style:family="drawing-page">
   <style:drawing-page-properties draw:background-size="border" draw:fill="none"/>
  </style:style>{graphic_styles}
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Default" style:page-layout-name="PM1" draw:style-name="dp1"/>
 </office:master-styles>
 <office:body><office:drawing>{body}
 </office:drawing></office:body>
</office:document>
"""


def render(document, work):
    """The flat ODG converted by LibreOffice and rasterised by poppler at 96 dpi: one grey
    image (rows of bytes, 255 white) a page, in page order."""
    source = os.path.join(work, "shapes.fodg")
    with open(source, "w", encoding="utf-8") as f:
        f.write(document)
    return rasterise(source, work)


def rasterise(source, work, timeout=300):
    """A document in `work` (a folder of its own) made a PDF by LibreOffice and rasterised by
    poppler at 96 dpi: one grey image a page, in page order."""
    profile = "file://" + os.path.join(work, "profile")
    subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "pdf",
                    "--outdir", work, source], check=True, capture_output=True, timeout=timeout)
    pdf = os.path.splitext(os.path.join(work, os.path.basename(source)))[0] + ".pdf"
    subprocess.run(["pdftoppm", "-r", "96", "-gray", pdf, os.path.join(work, "page")],
                   check=True, capture_output=True, timeout=timeout)
    # pdftoppm numbers its pages with as many digits as the last needs: sorted names keep
    # page order.
    images = sorted(p for p in os.listdir(work) if p.startswith("page") and p.endswith(".pgm"))
    return [read_pgm(os.path.join(work, name)) for name in images]


def read_pgm(path_name):
    with open(path_name, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    pixels = numpy.frombuffer(parts[4][:width * height], dtype=numpy.uint8).reshape(height, width)
    return pixels


def iou(a, b):
    """The intersection over union of two coverage masks (0 to 1 a pixel): the sums of the
    smaller and the larger coverage, so an anti-aliased edge counts by how far it lies in."""
    union = numpy.maximum(a, b).sum()
    return 1.0 if union == 0 else numpy.minimum(a, b).sum() / union


def write_difference(path_name, ours, theirs):
    """A PGM of two coverage masks: black both, dark grey ours only, light grey theirs only."""
    picture = numpy.full(ours.shape, 255, dtype=numpy.uint8)
    ink, seen = ours >= 0.5, theirs >= 0.5
    picture[ink & seen] = 0
    picture[ink & ~seen] = 96
    picture[~ink & seen] = 192
    with open(path_name, "wb") as f:
        f.write(f"P5 {ours.shape[1]} {ours.shape[0]} 255\n".encode() + picture.tobytes())
