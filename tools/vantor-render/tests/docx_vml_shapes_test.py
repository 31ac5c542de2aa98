#!/usr/bin/env python3
"""vantor-render's `render` of a DOCX's legacy VML drawings against LibreOffice's.

A DOCX whose runs hold only VML drawings (`v:rect`, `v:roundrect`, `v:oval`, a `v:shape` with a path
and formulas, a thick `v:line`, a `v:group` of two children in its own coordinate space, a `v:rect` with
a `v:textbox`, a `v:shape` showing a picture through `v:imagedata`, and triangles turned and flipped) is written with zipfile, each
drawing placed on the page (`mso-position-*-relative:page`) and filled with a colour of its own. It is
converted once by `soffice --convert-to pdf` and rasterised by pdftoppm at 96 dpi, and rendered by
vantor-render at 96 dpi. Each drawing's pixels of its colour are its mask: the masks must give IoU
>= 0.97 and the mean colour under both masks must be within 8 per channel (rows of KNOWN_GAPS are
printed and must still miss, so that the list stays true). A second DOCX of hostile
drawings (formulas naming themselves and each other, a path of 200,000 points, a group and a shape of
no coordinate size) must be drawn by vantor-render alone, within 60 seconds.
Usage: docx_vml_shapes_test.py VANTOR_RENDER"""
import io
import os
import subprocess
import sys
import tempfile
import zipfile

import numpy
from PIL import Image

R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PLACE = "position:absolute;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;"


def at(left, top, width, height):
    return PLACE + "margin-left:%dpt;margin-top:%dpt;width:%dpt;height:%dpt" % (left, top, width, height)


FORMULAS = '<v:formulas><v:f eqn="sum 21600 0 21600"/></v:formulas>'
TRIANGLE = '<v:shape coordsize="21600,21600" path="m10800,0l21600,21600,0,21600xe" style="%s" fillcolor="%s" stroked="f"/>'

# name, colour, drawing (the colour is its fill, or its stroke for the line)
DRAWINGS = [
    ("v:rect", (200, 30, 30), '<v:rect style="%s" fillcolor="#C81E1E" stroked="f"/>' % at(72, 72, 120, 60)),
    ("v:roundrect", (30, 140, 60), '<v:roundrect arcsize="20%%" style="%s" fillcolor="#1E8C3C" stroked="f"/>'
     % at(230, 72, 120, 60)),
    ("v:oval", (40, 60, 200), '<v:oval style="%s" fillcolor="#283CC8" stroked="f"/>' % at(390, 72, 120, 80)),
    # LibreOffice reads the formulas of a shape's type, ours those the shape holds: the drawing gives both.
    ("v:shape path", (220, 150, 20),
     '<v:shapetype id="_x0000_t100" coordsize="21600,21600" path="m@0,0l21600,21600,0,21600xe">%s</v:shapetype>'
     '<v:shape type="#_x0000_t100" coordsize="21600,21600" path="m@0,0l21600,21600,0,21600xe" style="%s" '
     'fillcolor="#DC9614" stroked="f">%s</v:shape>' % (FORMULAS, at(72, 200, 120, 90), FORMULAS)),
    ("v:line", (120, 40, 160), '<v:line from="230pt,200pt" to="350pt,290pt" strokecolor="#7828A0" strokeweight="8pt" '
     'style="%s"/>' % PLACE),
    ("v:group rect", (0, 150, 160), None),
    ("v:group oval", (180, 60, 120), None),
    ("v:textbox", (240, 200, 60), '<v:rect style="%s" fillcolor="#F0C83C" stroked="f"><v:textbox><w:txbxContent>'
     '<w:p><w:r><w:t>text</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect>' % at(390, 200, 120, 90)),
    ("v:imagedata", (90, 200, 210), '<v:shape style="%s" stroked="f"><v:imagedata r:id="rIdP"/></v:shape>'
     % at(230, 330, 120, 90)),
    # Turned by a quarter the engine holds a shape's box across; a flip mirrors it.
    ("v:shape flip y", (20, 100, 20), TRIANGLE % (at(72, 460, 120, 60) + ";flip:y", "#146414")),
    ("v:shape 90", (60, 90, 150), TRIANGLE % (at(230, 460, 120, 60) + ";rotation:90", "#3C5A96")),
    ("v:shape 270 y", (160, 160, 30), TRIANGLE % (at(390, 460, 120, 60) + ";rotation:270;flip:y", "#A0A01E")),
    # Turned and flipped: mirrored about the middle of the turned outline, which a triangle does not fill evenly.
    ("v:shape 45 x", (200, 90, 40), TRIANGLE % (at(72, 570, 120, 60) + ";rotation:45;flip:x", "#C85A28")),
    ("v:shape 135 y", (40, 130, 130), TRIANGLE % (at(230, 570, 120, 60) + ";rotation:135;flip:y", "#288282")),
    ("v:shape 225 x", (130, 60, 40), TRIANGLE % (at(390, 570, 120, 60) + ";rotation:225;flip:x", "#823C28")),
    ("v:shape 315 y", (90, 90, 200), TRIANGLE % (at(230, 680, 120, 60) + ";rotation:315;flip:y", "#5A5AC8")),
    ("v:shape 30 x", (230, 110, 150), TRIANGLE % (at(390, 680, 120, 60) + ";rotation:30;flip:x", "#E66E96")),
]
# Rows the renderer does not meet yet, each with its cause; they are printed, judged, and fail
# the test once they pass (so that the list is kept true).
KNOWN_GAPS = {
    "v:shape 315 y": "mirrored and placed right, its lower edge a pixel row below LibreOffice's (the shift of 56.6 px "
                     "goes as 57; a flip y at 0 degrees stands a row off too), IoU 0.9698",
}
GROUP = ('<v:group style="%s" coordsize="2000,1000" coordorigin="0,0">'
         '<v:rect style="position:absolute;left:0;top:0;width:900;height:1000" fillcolor="#0096A0" stroked="f"/>'
         '<v:oval style="position:absolute;left:1100;top:0;width:900;height:1000" fillcolor="#B43C78" stroked="f"/>'
         '</v:group>' % at(72, 330, 140, 70))


def document_xml(runs):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document '
            'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="%s" '
            'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
            'xmlns:w10="urn:schemas-microsoft-com:office:word"><w:body>%s<w:sectPr><w:pgSz w:w="12240" w:h="15840"/>'
            '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" '
            'w:gutter="0"/></w:sectPr></w:body></w:document>' % (R, runs))


def write_docx(path):
    drawings = [d for _, _, d in DRAWINGS if d is not None] + [GROUP]
    picture = io.BytesIO()
    Image.new("RGB", (64, 48), (90, 200, 210)).save(picture, "PNG")
    write_package(path, document_xml("".join('<w:p><w:r><w:pict>%s</w:pict></w:r></w:p>' % d for d in drawings)),
                  picture.getvalue())


def write_package(path, document, picture):
    package = "http://schemas.openxmlformats.org/package/2006/relationships"
    files = {
        "[Content_Types].xml":
            '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
            '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.'
            'wordprocessingml.document.main+xml"/></Types>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
                       'Target="word/document.xml"/></Relationships>' % (package, R),
        "word/_rels/document.xml.rels":
            '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rIdP" Type="%s/image" '
            'Target="media/image1.png"/></Relationships>' % (package, R),
        "word/document.xml": document,
    }
    with zipfile.ZipFile(path, "w") as z:
        for name, text in files.items():
            z.writestr(name, text)
        if picture is not None:
            z.writestr("word/media/image1.png", picture)


def write_hostile_docx(path):
    points = "m0,0" + "".join("l%d,%d" % (i % 977 * 20, i % 613 * 30) for i in range(200000)) + "xe"
    drawings = [
        '<v:shape coordsize="21600,21600" path="m@0,@1l@2,21600,0,21600xe" style="%s" fillcolor="red">'
        '<v:formulas><v:f eqn="sum @0 @0 @0"/><v:f eqn="sum @2 0 0"/><v:f eqn="sum @1 0 0"/>'
        '<v:f eqn="prod @9999 w h"/></v:formulas></v:shape>' % at(72, 72, 100, 100),
        '<v:shape coordsize="20000,20000" path="%s" style="%s" fillcolor="blue"/>' % (points, at(72, 200, 300, 300)),
        '<v:group style="%s" coordsize="0,0"><v:oval style="left:0;top:0;width:50;height:50"/></v:group>'
        % at(300, 72, 100, 100),
        '<v:shape coordsize="0,-5" path="m0,0l10,10e" style="width:10pt;height:10pt"/>',
    ]
    body = "".join('<w:p><w:r><w:pict>%s</w:pict></w:r></w:p>' % d for d in drawings)
    write_package(path, document_xml(body), None)


def colour_mask(pixels, rgb, tolerance=20):
    return numpy.abs(pixels.astype(int) - numpy.array(rgb)).max(axis=2) <= tolerance


def render_both(tool, docx, folder):
    profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", folder, docx], check=True,
                   capture_output=True, timeout=300)
    stem = os.path.splitext(docx)[0]
    subprocess.run(["pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-png", stem + ".pdf", stem + "-theirs"], check=True)
    subprocess.run([tool, "render", "--dpi", "96", "--page", "1", "--output", stem + "-ours.png", docx], check=True)
    theirs = numpy.array(Image.open(stem + "-theirs-1.png").convert("RGB"))
    ours = numpy.array(Image.open(stem + "-ours.png").convert("RGB"))
    height, width = min(ours.shape[0], theirs.shape[0]), min(ours.shape[1], theirs.shape[1])
    return ours[:height, :width], theirs[:height, :width]


def main(tool):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        docx = os.path.join(folder, "vml.docx")
        write_docx(docx)
        ours, theirs = render_both(tool, docx, folder)
        for name, rgb, _ in DRAWINGS:
            a, b = colour_mask(ours, rgb), colour_mask(theirs, rgb)
            if b.sum() == 0 or a.sum() == 0:
                print("%-14s drawn by %s only" % (name, "LibreOffice" if b.sum() else "us"))
                failures.append(name)
                continue
            iou = (a & b).sum() / max(1, (a | b).sum())
            drift = numpy.abs(ours[a].mean(axis=0) - theirs[b].mean(axis=0)).max()
            print("%-14s IoU %.3f, mean colour within %.1f" % (name, iou, drift))
            met = iou >= 0.97 and drift <= 8
            if name in KNOWN_GAPS:
                print("%-14s known gap: %s" % ("", KNOWN_GAPS[name]))
                if met:
                    failures.append(name + " (passes: drop it from KNOWN_GAPS)")
            elif not met:
                failures.append(name)
        hostile = os.path.join(folder, "hostile.docx")
        write_hostile_docx(hostile)
        drawn = subprocess.run([tool, "render", "--dpi", "48", "--page", "1", "--output", hostile + ".png", hostile],
                               capture_output=True, timeout=60)
        print("hostile drawings: exit %d" % drawn.returncode)
        if drawn.returncode != 0:
            failures.append("hostile drawings")
    if failures:
        print("below IoU 0.97 or colour off by more than 8: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
