#!/usr/bin/env python3
"""vantor-render's `render` of a workbook's drawing shapes against LibreOffice's.

An XLSX whose drawing part holds preset shapes (`prstGeom` with `avLst`), a line with
`headEnd`/`tailEnd`, a group of two children and one such group turned by 30 degrees is written with zipfile and converted by
`soffice --convert-to xls` (one conversion for every shape); the .xls is rendered by
vantor-render at 96 dpi and by LibreOffice as a PDF that pdftoppm rasterises at 96 dpi.
Two filled marker cells (A1 red, J45 green) align the cell grids of both pages; each filled
shape has a colour of its own, whose pixels are its mask (cut at half coverage of that
colour). Every shape LibreOffice draws must give IoU >= 0.95 with ours; those its export leaves
without a type or an outline (UNPLACED) neither reader may draw. A PNG and a JPEG picture
of one colour each are judged by their boxes (IoU >= 0.95) and that colour over 95 % of ours.
Usage: sheet_shapes_test.py VANTOR_RENDER"""
import io
import os
import subprocess
import sys
import tempfile
import zipfile

import numpy
from PIL import Image

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
DRAWING = ("http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
           "http://schemas.openxmlformats.org/drawingml/2006/main")
MARKERS = {"A1": (255, 0, 0), "J45": (0, 255, 0)}  # (column, row) 0 and 9, 0 and 44
MARKER_CELLS = ((0, 0), (9, 44))
LAST_ROW = 45
# name, preset, from (col, row), to (col, row), adjust values, fill colour
SHAPES = [
    ("rectangle", "rect", (1, 1), (3, 5), "", "4472C4"),
    ("rounded rectangle", "roundRect", (4, 1), (6, 5), '<a:gd name="adj" fmla="val 30000"/>', "7030A0"),
    ("ellipse", "ellipse", (7, 1), (9, 5), "", "FFC000"),
    ("right arrow", "rightArrow", (1, 7), (4, 10),
     '<a:gd name="adj1" fmla="val 40000"/><a:gd name="adj2" fmla="val 60000"/>', "00B0F0"),
    ("triangle", "triangle", (5, 7), (7, 11), "", "70AD47"),
    ("five-point star", "star5", (8, 7), (10, 11), "", "264478"),
]
# first row, turn in degrees, children (name, preset, fill colour); six columns by five rows
GROUPS = [
    (17, 0, [("group's rectangle", "rect", "ED7D31"), ("group's ellipse", "ellipse", "9E480E")]),
    # The turned group's corners reach about four rows above and below its frame.
    (31, 30, [("turned group's rectangle", "rect", "C00000"), ("turned group's ellipse", "ellipse", "548235")]),
]
# LibreOffice's export writes every preset here but the rectangle as a shape of type 0xFFF (no
# preset): its anchor is right, but its vertices sit in a geometry box of 0 by 0, a box with no
# size to scale them from, and LibreOffice draws nothing of it. Ours must draw nothing either: a
# pixel of its colour would be an outline made up from nothing. sheet_preset_shapes_test.py brings
# these presets through a flat ODS with their types and judges their outlines.
UNPLACED = {"rounded rectangle", "ellipse", "right arrow", "triangle", "five-point star", "group's ellipse",
            "turned group's ellipse"}
GROUP_CHILDREN = [child for _, _, children in GROUPS for child in children]
# name, media file, Pillow format, from (col, row), to (col, row), its one colour
PICTURES = [
    ("PNG picture", "image1.png", "PNG", (5, 12), (9, 16), (200, 30, 160)),
    ("JPEG picture", "image2.jpeg", "JPEG", (8, 17), (10, 23), (30, 160, 200)),
]
EMU_COL, EMU_ROW = 609600, 190500  # LibreOffice's default cell of an XLSX without sizes


def anchor(c1, r1, c2, r2, body):
    return ('<xdr:twoCellAnchor><xdr:from><xdr:col>%d</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>'
            '<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>%d</xdr:col><xdr:colOff>0</xdr:colOff>'
            '<xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>%s<xdr:clientData/></xdr:twoCellAnchor>'
            % (c1, r1, c2, r2, body))


def shape(ident, preset, adjust, fill, xfrm="", line=""):
    return ('<xdr:sp macro=""><xdr:nvSpPr><xdr:cNvPr id="%d" name="s%d"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>%s'
            '<a:prstGeom prst="%s"><a:avLst>%s</a:avLst></a:prstGeom><a:solidFill><a:srgbClr val="%s"/></a:solidFill>'
            '<a:ln w="12700"><a:solidFill><a:srgbClr val="%s"/></a:solidFill>%s</a:ln></xdr:spPr></xdr:sp>'
            % (ident, ident, xfrm, preset, adjust, fill, fill, line))


def picture(index, name):
    return ('<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="%d" name="%s"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill>'
            '<a:blip r:embed="rIdP%d"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:prstGeom '
            'prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>' % (60 + index, name, index))


def picture_bytes(form, rgb):
    out = io.BytesIO()
    Image.new("RGB", (96, 48), rgb).save(out, form, **({"quality": 95} if form == "JPEG" else {}))
    return out.getvalue()


def drawing_part():
    parts = [anchor(a[0], a[1], b[0], b[1], shape(i + 2, preset, adjust, fill))
             for i, (_, preset, a, b, adjust, fill) in enumerate(SHAPES)]
    line = ('<xdr:cxnSp macro=""><xdr:nvCxnSpPr><xdr:cNvPr id="30" name="line"/><xdr:cNvCxnSpPr/></xdr:nvCxnSpPr>'
            '<xdr:spPr><a:prstGeom prst="line"><a:avLst/></a:prstGeom><a:ln w="12700"><a:solidFill>'
            '<a:srgbClr val="000000"/></a:solidFill><a:headEnd type="triangle"/><a:tailEnd type="oval"/></a:ln>'
            '</xdr:spPr></xdr:cxnSp>')
    parts.append(anchor(1, 13, 4, 15, line))
    for g, (row, turn, members) in enumerate(GROUPS):
        x0, y0, w, h = EMU_COL, row * EMU_ROW, 6 * EMU_COL, 5 * EMU_ROW
        children = "".join(shape(41 + 10 * g + k, preset, "", fill, '<a:xfrm><a:off x="%d" y="%d"/><a:ext cx="%d" '
                                 'cy="%d"/></a:xfrm>' % (x0 + k * (w * 7 // 12), y0, w * 5 // 12, h))
                           for k, (_, preset, fill) in enumerate(members))
        group = ('<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="%d" name="g%d"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr>'
                 '<xdr:grpSpPr><a:xfrm rot="%d"><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/><a:chOff x="%d" y="%d"/>'
                 '<a:chExt cx="%d" cy="%d"/></a:xfrm></xdr:grpSpPr>%s</xdr:grpSp>'
                 % (40 + 10 * g, g, turn * 60000, x0, y0, w, h, x0, y0, w, h, children))
        parts.append(anchor(1, row, 7, row + 5, group))
    parts += [anchor(a[0], a[1], b[0], b[1], picture(i + 1, name)) for i, (name, _, _, a, b, _) in enumerate(PICTURES)]
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><xdr:wsDr xmlns:xdr="%s" xmlns:a="%s" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">%s</xdr:wsDr>'
            % (DRAWING[0], DRAWING[1], "".join(parts)))


def rows():
    # Every row of one stated height, so that both readers agree on the grid the shapes are
    # anchored to.
    cells = {1: '<c r="A1" s="1"/>', LAST_ROW: '<c r="J%d" s="2"/>' % LAST_ROW}
    return "".join('<row r="%d" ht="15" customHeight="1">%s</row>' % (r, cells.get(r, ""))
                   for r in range(1, LAST_ROW + 1))


def write_xlsx(path):
    write_sheet_package(path, drawing_part(), [(i + 1, media, picture_bytes(form, rgb))
                                               for i, (_, media, form, _, _, rgb) in enumerate(PICTURES)])


def write_sheet_package(path, drawing, media=()):
    """An XLSX of one sheet of `rows()` holding `drawing`, its (rIdP number, file name, bytes) `media`
    beside it."""
    rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    package = "http://schemas.openxmlformats.org/package/2006/relationships"
    fills = "".join('<fill><patternFill patternType="solid"><fgColor rgb="FF%02X%02X%02X"/></patternFill></fill>' % c
                    for c in MARKERS.values())
    files = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
            'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
            'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="png" '
            'ContentType="image/png"/><Default Extension="jpeg" ContentType="image/jpeg"/><Override PartName="/xl/'
            'workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-'
            'officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="'
            'application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/'
            'drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/></Types>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/'
                       'officeDocument" Target="xl/workbook.xml"/></Relationships>' % (package, rels),
        "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Shapes" '
                           'sheetId="1" r:id="rId1"/></sheets></workbook>' % (MAIN, rels),
        "xl/_rels/workbook.xml.rels":
            '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/worksheet" '
            'Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="%s/styles" Target="styles.xml"/>'
            '</Relationships>' % (package, rels, rels),
        "xl/styles.xml":
            '<?xml version="1.0"?><styleSheet xmlns="%s"><fonts count="1"><font><sz val="10"/><name val="Arial"/>'
            '</font></fonts><fills count="4"><fill><patternFill patternType="none"/></fill><fill><patternFill '
            'patternType="gray125"/></fill>%s</fills><borders count="1"><border/></borders><cellStyleXfs count="1">'
            '<xf/></cellStyleXfs><cellXfs count="3"><xf/><xf fillId="2" applyFill="1"/><xf fillId="3" applyFill="1"/>'
            '</cellXfs></styleSheet>' % (MAIN, fills),
        "xl/worksheets/sheet1.xml":
            '<?xml version="1.0"?><worksheet xmlns="%s" xmlns:r="%s"><sheetData>%s</sheetData><drawing r:id="rId1"/>'
            '</worksheet>' % (MAIN, rels, rows()),
        "xl/worksheets/_rels/sheet1.xml.rels":
            '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/drawing" '
            'Target="../drawings/drawing1.xml"/></Relationships>' % (package, rels),
        "xl/drawings/drawing1.xml": drawing,
    }
    if media:
        files["xl/drawings/_rels/drawing1.xml.rels"] = (
            '<?xml version="1.0"?><Relationships xmlns="%s">%s</Relationships>'
            % (package, "".join('<Relationship Id="rIdP%d" Type="%s/image" Target="../media/%s"/>' % (n, rels, name)
                                for n, name, _ in media)))
        files.update({"xl/media/" + name: data for _, name, data in media})
    with zipfile.ZipFile(path, "w") as z:
        for name, text in files.items():
            z.writestr(name, text)


def soffice(target, source, folder):
    profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
    subprocess.run(["soffice", profile, "--headless", "--convert-to", target, "--outdir", folder, source], check=True,
                   capture_output=True, timeout=300)


def colour_mask(pixels, rgb, tolerance=16):
    return (numpy.abs(pixels.astype(int) - numpy.array(rgb)).max(axis=2) <= tolerance)


def box(mask):
    ys, xs = numpy.nonzero(mask)
    return (xs.min(), ys.min(), xs.max() + 1, ys.max() + 1) if len(xs) else None


def grid_map(pixels):
    """Pixel place of a cell corner as a function of its column and row (fractions allowed)."""
    (c0, r0), (c1, r1) = MARKER_CELLS
    a = box(colour_mask(pixels, MARKERS["A1"], 60))
    b = box(colour_mask(pixels, MARKERS["J45"], 60))
    if a is None or b is None:
        raise AssertionError("a marker cell is not on the page")
    width = (b[0] - a[0]) / (c1 - c0)
    height = (b[1] - a[1]) / (r1 - r0)
    return lambda col, row: (a[0] + (col - c0) * width, a[1] + (row - r0) * height)


def masks_in_grid(pixels, where, rgb, area, tolerance=16):
    """The shape's mask resampled into a grid of cells, `area` = (col0, row0, col1, row1), 32 samples a cell."""
    col0, row0, col1, row1 = area
    scale = 32
    cols = numpy.arange((col1 - col0) * scale) / scale + col0
    rows = numpy.arange((row1 - row0) * scale) / scale + row0
    xs = numpy.array([where(c, row0)[0] for c in cols]).round().astype(int)
    ys = numpy.array([where(col0, r)[1] for r in rows]).round().astype(int)
    xs = xs.clip(0, pixels.shape[1] - 1)
    ys = ys.clip(0, pixels.shape[0] - 1)
    return colour_mask(pixels[numpy.ix_(ys, xs)], rgb, tolerance)


def judge_pictures(ours, our_grid, theirs, their_grid, pictures):
    """Each picture's box in cell units against LibreOffice's (IoU >= 0.95), and its colour over our box."""
    failures = []
    area = (5, 12, 11, 24)
    for name, rgb in pictures:
        ours_mask = colour_mask_in_grid(ours, our_grid, rgb, area)
        a = box(ours_mask)
        b = box(colour_mask_in_grid(theirs, their_grid, rgb, area))
        if b is None:
            print("%-20s LibreOffice draws nothing of it" % name)
            failures.append(name)
            continue
        if a is None:
            print("%-20s we draw nothing of it" % name)
            failures.append(name)
            continue
        inner = max(0, min(a[2], b[2]) - max(a[0], b[0])) * max(0, min(a[3], b[3]) - max(a[1], b[1]))
        union = (a[2] - a[0]) * (a[3] - a[1]) + (b[2] - b[0]) * (b[3] - b[1]) - inner
        iou = inner / max(1, union)
        # The colour fills our box: not a frame, a stripe or another colour's pixels.
        covered = ours_mask[a[1]:a[3], a[0]:a[2]].mean()
        print("%-20s box IoU %.3f, colour over %.3f of it" % (name, iou, covered))
        if iou < 0.95 or covered < 0.95:
            failures.append(name)
    return failures


def colour_mask_in_grid(pixels, where, rgb, area):
    # A JPEG's solid colour comes back within a few levels; 565 pixels lose up to 7.
    return masks_in_grid(pixels, where, rgb, area, tolerance=24)


def render_both(tool, source, folder):
    """`source` converted to .xls by LibreOffice (once), then that .xls as LibreOffice's PDF page at 96 dpi
    and as ours: the two pages' pixels and their cell grids."""
    soffice("xls", source, folder)
    xls = os.path.splitext(source)[0] + ".xls"
    soffice("pdf", xls, folder)
    stem = os.path.splitext(xls)[0]
    subprocess.run(["pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-png", stem + ".pdf", stem + "-theirs"], check=True)
    subprocess.run([tool, "render", "--dpi", "96", "--page", "1", "--output", stem + "-ours.png", xls], check=True)
    theirs = numpy.array(Image.open(stem + "-theirs-1.png").convert("RGB"))
    ours = numpy.array(Image.open(stem + "-ours.png").convert("RGB"))
    return ours, grid_map(ours), theirs, grid_map(theirs)


def judge_shapes(pages, objects, bar_of, unplaced=()):
    """Each (name, fill) object's mask against LibreOffice's at its bar; those named in `unplaced` may be
    missing from LibreOffice's page, and then must be missing from ours too. Answers the failures and how
    many were judged by IoU."""
    ours, our_grid, theirs, their_grid = pages
    failures, judged = [], 0
    area = (0, 0, 10, LAST_ROW)
    for name, fill in objects:
        rgb = tuple(int(fill[i:i + 2], 16) for i in (0, 2, 4))
        a = masks_in_grid(ours, our_grid, rgb, area)
        b = masks_in_grid(theirs, their_grid, rgb, area)
        if b.sum() == 0:
            print("%-24s LibreOffice draws nothing of it; we draw %d samples" % (name, a.sum()))
            if a.sum() or name not in unplaced:
                failures.append(name)
            continue
        judged += 1
        iou = (a & b).sum() / max(1, (a | b).sum())
        print("%-24s IoU %.3f (bar %.2f)" % (name, iou, bar_of(name)))
        if iou < bar_of(name):
            failures.append(name)
    return failures, judged


def main(tool):
    with tempfile.TemporaryDirectory() as folder:
        xlsx = os.path.join(folder, "shapes.xlsx")
        write_xlsx(xlsx)
        pages = render_both(tool, xlsx, folder)
        objects = [(name, fill) for name, _, _, _, _, fill in SHAPES] + [(name, fill) for name, _, fill in GROUP_CHILDREN]
        failures, judged = judge_shapes(pages, objects, lambda name: 0.95, UNPLACED)
        failures += judge_pictures(*pages, [(name, rgb) for name, _, _, _, _, rgb in PICTURES])
    if judged == 0:
        print("LibreOffice drew none of the shapes")
        return 1
    if failures:
        print("below 0.95 or drawn where LibreOffice draws nothing: " + ", ".join(failures))
        return 1
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
