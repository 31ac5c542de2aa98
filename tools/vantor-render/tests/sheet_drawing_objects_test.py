#!/usr/bin/env python3
"""vantor-render's `render` of a workbook's connectors, free-form polygons, arcs and WordArt
against LibreOffice's.

A flat ODS holds a bent and a straight connector, a closed and an open free-form polygon, an
arc and a WordArt text, each with a colour of its own and 8-point lines (a line's mask is its
stroke); it is converted by `soffice --convert-to xls` once, which writes the connectors as
connector shapes, the polygons and the arc as free-form shapes and the text as a WordArt
shape. The .xls is rendered by vantor-render at 96 dpi and by LibreOffice as a PDF that
pdftoppm rasterises at 96 dpi, on the cell grid the marker cells align. Every object LibreOffice
draws must give IoU >= 0.95 with ours, or the bar BARS names with its reason. The WordArt text,
whose letters the two renderers shape alike only roughly, is judged by its box.
Usage: sheet_drawing_objects_test.py VANTOR_RENDER"""
import os
import sys
import tempfile

import sheet_preset_shapes_test as presets
import sheet_shapes_test as shapes

PT_COL, PT_ROW = presets.PT_COL, presets.PT_ROW
# name, colour, the object's element (its style and frame filled in)
OBJECTS = [
    ("bent connector", "C00000", '<draw:connector draw:style-name="s%s" draw:type="standard" svg:x1="%gpt" '
     'svg:y1="%gpt" svg:x2="%gpt" svg:y2="%gpt"/>' % ("C00000", 1 * PT_COL, 2 * PT_ROW, 4 * PT_COL, 7 * PT_ROW)),
    ("straight connector", "0070C0", '<draw:connector draw:style-name="s%s" draw:type="line" svg:x1="%gpt" '
     'svg:y1="%gpt" svg:x2="%gpt" svg:y2="%gpt"/>' % ("0070C0", 5 * PT_COL, 2 * PT_ROW, 9 * PT_COL, 7 * PT_ROW)),
    ("closed polygon", "4472C4", '<draw:polygon draw:style-name="f%s" svg:x="%gpt" svg:y="%gpt" svg:width="%gpt" '
     'svg:height="%gpt" svg:viewBox="0 0 1000 1000" draw:points="0,0 1000,200 600,1000 100,700"/>'
     % ("4472C4", 1 * PT_COL, 10 * PT_ROW, 3 * PT_COL, 6 * PT_ROW)),
    ("open polygon", "7030A0", '<draw:polyline draw:style-name="s%s" svg:x="%gpt" svg:y="%gpt" svg:width="%gpt" '
     'svg:height="%gpt" svg:viewBox="0 0 1000 1000" draw:points="0,0 1000,200 600,1000 100,700"/>'
     % ("7030A0", 5 * PT_COL, 10 * PT_ROW, 3 * PT_COL, 6 * PT_ROW)),
    ("arc", "00B050", '<draw:ellipse draw:style-name="s%s" svg:x="%gpt" svg:y="%gpt" svg:width="%gpt" '
     'svg:height="%gpt" draw:kind="arc" draw:start-angle="0" draw:end-angle="90"/>'
     % ("00B050", 1 * PT_COL, 19 * PT_ROW, 4 * PT_COL, 8 * PT_ROW)),
    ("WordArt", "FFC000", '<draw:custom-shape draw:style-name="f%s" svg:x="%gpt" svg:y="%gpt" svg:width="%gpt" '
     'svg:height="%gpt"><text:p>Vorn</text:p><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" '
     'draw:type="fontwork-wave" draw:text-path="true" draw:text-path-mode="shape" draw:text-path-scale="shape"/>'
     '</draw:custom-shape>' % ("FFC000", 6 * PT_COL, 20 * PT_ROW, 3 * PT_COL, 6 * PT_ROW)),
]
BAR = 0.95
# What the lines reach today, each for its reasons. Their whole strokes are drawn, past the frame
# as LibreOffice draws them, but the engine's stroker mitres every corner where LibreOffice rounds
# those of a sheet's lines (the open polygon's, the bent connector's), an axis-aligned edge of a
# wide line lands on the pixel row before LibreOffice's (the engine's stroke snapping floors where
# LibreOffice rounds), and the arc, written by LibreOffice as a free form of short segments, is
# drawn through them a little apart from LibreOffice's smoothed curve.
BARS = {"bent connector": 0.92, "open polygon": 0.93, "arc": 0.89}
TEXTS = {"WordArt"}
TEXT_BOX_BAR = 0.90


def stroke_style(colour):
    return ('<style:style style:name="s%s" style:family="graphic"><style:graphic-properties draw:stroke="solid" '
            'svg:stroke-color="#%s" svg:stroke-width="8pt" draw:fill="none"/></style:style>' % (colour, colour))


def judge_text_boxes(pages, objects):
    """Each text's box in cell units against LibreOffice's (IoU >= TEXT_BOX_BAR)."""
    ours, our_grid, theirs, their_grid = pages
    failures = []
    area = (0, 0, 10, shapes.LAST_ROW)
    for name, colour in objects:
        rgb = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        a = shapes.box(shapes.masks_in_grid(ours, our_grid, rgb, area))
        b = shapes.box(shapes.masks_in_grid(theirs, their_grid, rgb, area))
        if a is None or b is None:
            print("%-24s drawn by %s only" % (name, "us" if b is None else "LibreOffice"))
            failures.append(name)
            continue
        inner = max(0, min(a[2], b[2]) - max(a[0], b[0])) * max(0, min(a[3], b[3]) - max(a[1], b[1]))
        union = (a[2] - a[0]) * (a[3] - a[1]) + (b[2] - b[0]) * (b[3] - b[1]) - inner
        iou = inner / max(1, union)
        print("%-24s box IoU %.3f (bar %.2f)" % (name, iou, TEXT_BOX_BAR))
        if iou < TEXT_BOX_BAR:
            failures.append(name)
    return failures


def main(tool):
    presets.SHAPES = []
    presets.GROUPS = []
    presets.GROUP_CHILDREN = []
    presets.drawing = lambda: "".join(element for _, _, element in OBJECTS)
    base_styles = presets.styles
    presets.styles = lambda: base_styles() + "".join(
        presets.graphic_style(colour) + stroke_style(colour) for _, colour, _ in OBJECTS)
    with tempfile.TemporaryDirectory() as folder:
        ods = os.path.join(folder, "objects.fods")
        presets.write_ods(ods)
        pages = shapes.render_both(tool, ods, folder)
        failures, judged = shapes.judge_shapes(pages, [(name, colour) for name, colour, _ in OBJECTS
                                                       if name not in TEXTS], lambda name: BARS.get(name, BAR))
        failures += judge_text_boxes(pages, [(name, colour) for name, colour, _ in OBJECTS if name in TEXTS])
    if judged == 0:
        print("LibreOffice drew none of the objects")
        return 1
    if failures:
        print("below their bars: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
