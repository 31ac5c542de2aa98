#!/usr/bin/env python3
"""vantor-render's `render` of a workbook's drawing shapes against LibreOffice's.

A flat ODS holds preset shapes (`draw:custom-shape` of types LibreOffice keeps as the binary
format's own preset types, with adjust values), a line with two arrow heads, a group of a
rectangle and an ellipse, the same group turned by 30 degrees and two pictures. It is converted
by `soffice --convert-to xls` (one conversion for every object); the .xls is rendered by
vantor-render at 96 dpi and by LibreOffice as a PDF that pdftoppm rasterises at 96 dpi.
Two filled marker cells (A1 red, J45 green) align the cell grids of both pages; each filled
shape has a colour of its own, whose pixels are its mask (cut at half coverage of that
colour). Every shape must give IoU >= 0.95 with LibreOffice's (0.92 for the star, named in
BARS); LibreOffice draws every one of them. A PNG and a JPEG picture of one colour each are judged
by their boxes (IoU >= 0.95) and that colour over 95 % of ours.
Usage: sheet_preset_shapes_test.py VANTOR_RENDER"""
import base64
import math
import os
import sys
import tempfile

from PIL import Image

import sheet_shapes_test as shapes

MARKERS, LAST_ROW = shapes.MARKERS, shapes.LAST_ROW
PT_COL, PT_ROW = 48, 15  # every column and row of the sheet, in points
# name, custom-shape type, from (col, row), to (col, row), adjust values (of a 21,600 square), fill
# colour. An XLSX's presets come out of LibreOffice's export as shapes of no type whose geometry
# box is 0 by 0, which no reader draws (see UNPLACED in sheet_shapes_test.py); these types keep
# their own.
SHAPES = [
    ("rectangle", "rectangle", (1, 1), (3, 5), "", "4472C4"),
    ("rounded rectangle", "round-rectangle", (4, 1), (6, 5), "6480", "7030A0"),
    ("ellipse", "ellipse", (7, 1), (9, 5), "", "FFC000"),
    ("right arrow", "right-arrow", (1, 7), (4, 10), "12960 4320", "00B0F0"),
    ("triangle", "isosceles-triangle", (5, 7), (7, 11), "", "70AD47"),
    ("five-point star", "star5", (8, 7), (10, 11), "", "264478"),
]
# first row, turn in degrees clockwise, children (name, custom-shape type, fill colour); six
# columns by five rows
GROUPS = [
    (17, 0, [("group's rectangle", "rectangle", "ED7D31"), ("group's ellipse", "ellipse", "9E480E")]),
    # The turned group's corners reach about four rows above and below its frame.
    (31, 30, [("turned group's rectangle", "rectangle", "C00000"), ("turned group's ellipse", "ellipse", "548235")]),
]
# Both fill every pixel from a shape's first cell's first pixel to its last cell's closing grid
# line. The star's points, drawn without smoothing by us, differ by more, and its unit outline
# puts its arms at 400 of 1000 and its inner corners at 640 and 780 where LibreOffice's sit at
# 382, 621 and 768: ours is a pixel lower, which an object's box laid a pixel too high hid.
BARS = {"five-point star": 0.92}
BAR = 0.95
GROUP_CHILDREN = [child for _, _, children in GROUPS for child in children]
# name, Pillow format, from (col, row), to (col, row), its one colour
PICTURES = [
    ("PNG picture", "PNG", (5, 12), (9, 16), (200, 30, 160)),
    ("JPEG picture", "JPEG", (8, 17), (10, 23), (30, 160, 200)),
]
NAMESPACES = " ".join('xmlns:%s="urn:oasis:names:tc:opendocument:xmlns:%s"' % pair for pair in (
    ("office", "office:1.0"), ("style", "style:1.0"), ("table", "table:1.0"), ("draw", "drawing:1.0"),
    ("svg", "svg-compatible:1.0"), ("fo", "xsl-fo-compatible:1.0"), ("text", "text:1.0")))


def place(col, row):
    return 'svg:x="%gpt" svg:y="%gpt"' % (col * PT_COL, row * PT_ROW)


def graphic_style(fill):
    return ('<style:style style:name="f%s" style:family="graphic"><style:graphic-properties draw:stroke="solid" '
            'svg:stroke-color="#%s" svg:stroke-width="1pt" draw:fill="solid" draw:fill-color="#%s"/></style:style>'
            % (fill, fill, fill))


def custom_shape(kind, fill, frame, adjust=""):
    modifiers = ' draw:modifiers="%s"' % adjust if adjust else ""
    return ('<draw:custom-shape draw:style-name="f%s" %s><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" '
            'draw:type="%s"%s/></draw:custom-shape>' % (fill, frame, kind, modifiers))


def box_frame(c1, r1, c2, r2):
    return '%s svg:width="%gpt" svg:height="%gpt"' % (place(c1, r1), (c2 - c1) * PT_COL, (r2 - r1) * PT_ROW)


def turned_frame(x, y, w, h, turn, centre):
    """A box (in points) turned clockwise by `turn` degrees about `centre`, as a drawing transform."""
    a = math.radians(turn)
    cx, cy = x + w / 2 - centre[0], y + h / 2 - centre[1]
    mx = centre[0] + cx * math.cos(a) - cy * math.sin(a)
    my = centre[1] + cx * math.sin(a) + cy * math.cos(a)
    # The transform turns the box about its own top left corner, then moves that corner.
    tx = mx - (w / 2 * math.cos(a) - h / 2 * math.sin(a))
    ty = my - (w / 2 * math.sin(a) + h / 2 * math.cos(a))
    return ('svg:width="%gpt" svg:height="%gpt" draw:transform="rotate (%.9f) translate (%.4fpt %.4fpt)"'
            % (w, h, -a, tx, ty))


def group(row, turn, members):
    x0, y0, w, h = PT_COL, row * PT_ROW, 6 * PT_COL, 5 * PT_ROW
    centre = (x0 + w / 2, y0 + h / 2)
    children = "".join(custom_shape(kind, fill, turned_frame(x0 + k * w * 7 / 12, y0, w * 5 / 12, h, turn, centre))
                       for k, (_, kind, fill) in enumerate(members))
    return "<draw:g>%s</draw:g>" % children


def picture(form, c1, r1, c2, r2, rgb):
    return ('<draw:frame %s><draw:image><office:binary-data>%s</office:binary-data></draw:image></draw:frame>'
            % (box_frame(c1, r1, c2, r2), base64.b64encode(shapes.picture_bytes(form, rgb)).decode()))


def drawing():
    parts = [custom_shape(kind, fill, box_frame(a[0], a[1], b[0], b[1]), adjust)
             for _, kind, a, b, adjust, fill in SHAPES]
    parts.append('<draw:line draw:style-name="line" svg:x1="%gpt" svg:y1="%gpt" svg:x2="%gpt" svg:y2="%gpt"/>'
                 % (1 * PT_COL, 13 * PT_ROW, 4 * PT_COL, 15 * PT_ROW))
    parts += [group(row, turn, members) for row, turn, members in GROUPS]
    parts += [picture(form, a[0], a[1], b[0], b[1], rgb) for _, form, a, b, rgb in PICTURES]
    return "".join(parts)


def styles():
    fills = [fill for *_, fill in SHAPES] + [fill for _, _, fill in GROUP_CHILDREN]
    cells = "".join('<style:style style:name="%s" style:family="table-cell"><style:table-cell-properties '
                    'fo:background-color="#%02X%02X%02X"/></style:style>' % ((cell,) + rgb)
                    for cell, rgb in MARKERS.items())
    return ('<style:style style:name="co" style:family="table-column"><style:table-column-properties '
            'style:column-width="%dpt"/></style:style><style:style style:name="ro" style:family="table-row">'
            '<style:table-row-properties style:row-height="%dpt" style:use-optimal-row-height="false"/></style:style>'
            '<style:style style:name="line" style:family="graphic"><style:graphic-properties draw:stroke="solid" '
            'svg:stroke-color="#000000" svg:stroke-width="1pt" draw:marker-start="Arrow" draw:marker-start-width="6pt" '
            'draw:marker-end="Circle" draw:marker-end-width="6pt"/></style:style>%s%s'
            % (PT_COL, PT_ROW, "".join(graphic_style(fill) for fill in fills), cells))


def rows():
    # Every row of one stated height, so that both readers agree on the grid the shapes sit on.
    marked = {1: '<table:table-cell table:style-name="A1"/>',
              LAST_ROW: '<table:table-cell table:number-columns-repeated="9"/><table:table-cell table:style-name="J45"/>'}
    return "".join('<table:table-row table:style-name="ro">%s</table:table-row>' % marked.get(r, "<table:table-cell/>")
                   for r in range(1, LAST_ROW + 1))


def write_ods(path):
    markers = ('<draw:marker draw:name="Arrow" svg:viewBox="0 0 20 30" svg:d="M10 0l-10 30h20z"/>'
               '<draw:marker draw:name="Circle" svg:viewBox="0 0 20 20" svg:d="M0 10a10 10 0 1 0 20 0a10 10 0 1 0 -20 0z"/>')
    document = ('<?xml version="1.0" encoding="UTF-8"?><office:document %s office:version="1.2" '
                'office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:styles>%s</office:styles>'
                '<office:automatic-styles>%s</office:automatic-styles><office:body><office:spreadsheet><table:table '
                'table:name="Shapes"><table:shapes>%s</table:shapes><table:table-column table:style-name="co" '
                'table:number-columns-repeated="12"/>%s</table:table></office:spreadsheet></office:body></office:document>'
                % (NAMESPACES, markers, styles(), drawing(), rows()))
    with open(path, "w") as out:
        out.write(document)


def main(tool):
    with tempfile.TemporaryDirectory() as folder:
        ods = os.path.join(folder, "shapes.fods")
        write_ods(ods)
        pages = shapes.render_both(tool, ods, folder)
        objects = [(name, fill) for name, _, _, _, _, fill in SHAPES] + [(name, fill) for name, _, fill in GROUP_CHILDREN]
        failures, judged = shapes.judge_shapes(pages, objects, lambda name: BARS.get(name, BAR))
        failures += shapes.judge_pictures(*pages, [(name, rgb) for name, _, _, _, rgb in PICTURES])
    if judged == 0:
        print("LibreOffice drew none of the shapes")
        return 1
    if failures:
        print("below their bars: " + ", ".join(failures))
        return 1
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
