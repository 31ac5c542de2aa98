#!/usr/bin/env python3
"""vantor-render's `render` of group children turned by their own rotation against LibreOffice's.

One XLSX holds a group of two rectangles for each turn of 0, 30, 90, 180 and 270 degrees, the
first child of each turned (rot on its own xfrm), the group itself unturned. It goes through
`soffice --convert-to xls` once; the .xls is rendered by vantor-render and by LibreOffice
(PDF, pdftoppm at 96 dpi) and every child's mask, in cell units after aligning the grids, must
reach IoU >= 0.95 with LibreOffice's.
Usage: sheet_turned_children_test.py VANTOR_RENDER"""
import os
import subprocess
import sys
import tempfile

import numpy
from PIL import Image

import sheet_shapes_test as judge

TURNS = [0, 30, 90, 180, 270]
GROUP_ROWS = 7  # tall enough that a pixel of edge rounding does not outweigh a child's size
ROWS_A_GROUP = GROUP_ROWS + 2
# the turned child's fill colour and its neighbour's, for each turn
FILLS = [("4472C4", "7030A0"), ("FFC000", "264478"), ("ED7D31", "9E480E"), ("00B0F0", "C55A11"),
         ("C00000", "548235")]


def child(ident, fill, x, y, w, h, turn):
    rot = ' rot="%d"' % (turn * 60000) if turn else ""
    return ('<xdr:sp macro=""><xdr:nvSpPr><xdr:cNvPr id="%d" name="s%d"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>'
            '<a:xfrm%s><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/>'
            '</a:prstGeom><a:solidFill><a:srgbClr val="%s"/></a:solidFill><a:ln w="12700"><a:solidFill><a:srgbClr '
            'val="%s"/></a:solidFill></a:ln></xdr:spPr></xdr:sp>' % (ident, ident, rot, x, y, w, h, fill, fill))


def drawing_part():
    parts = []
    for g, (turn, fills) in enumerate(zip(TURNS, FILLS)):
        row = 1 + g * ROWS_A_GROUP
        x0, y0, w, h = judge.EMU_COL, row * judge.EMU_ROW, 6 * judge.EMU_COL, GROUP_ROWS * judge.EMU_ROW
        children = "".join(child(41 + 10 * g + k, fill, x0 + k * (w * 7 // 12), y0, w * 5 // 12, h, turn if k == 0 else 0)
                           for k, fill in enumerate(fills))
        group = ('<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="%d" name="g%d"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr>'
                 '<xdr:grpSpPr><a:xfrm><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/><a:chOff x="%d" y="%d"/>'
                 '<a:chExt cx="%d" cy="%d"/></a:xfrm></xdr:grpSpPr>%s</xdr:grpSp>'
                 % (40 + 10 * g, g, x0, y0, w, h, x0, y0, w, h, children))
        parts.append(judge.anchor(1, row, 7, row + GROUP_ROWS, group))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><xdr:wsDr xmlns:xdr="%s" xmlns:a="%s">%s</xdr:wsDr>'
            % (judge.DRAWING[0], judge.DRAWING[1], "".join(parts)))


def main(tool):
    judge.drawing_part = drawing_part
    judge.PICTURES = []
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        xlsx = os.path.join(folder, "turned.xlsx")
        judge.write_xlsx(xlsx)
        judge.soffice("xls", xlsx, folder)
        xls = os.path.join(folder, "turned.xls")
        judge.soffice("pdf", xls, folder)
        subprocess.run(["pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-png", os.path.join(folder, "turned.pdf"),
                        os.path.join(folder, "theirs")], check=True)
        subprocess.run([tool, "render", "--dpi", "96", "--page", "1", "--output", os.path.join(folder, "ours.png"),
                        xls], check=True)
        theirs = numpy.array(Image.open(os.path.join(folder, "theirs-1.png")).convert("RGB"))
        ours = numpy.array(Image.open(os.path.join(folder, "ours.png")).convert("RGB"))
        our_grid, their_grid = judge.grid_map(ours), judge.grid_map(theirs)
        area = (0, 0, 10, judge.LAST_ROW)
        for turn, fills in zip(TURNS, FILLS):
            for name, fill in (("turned %d" % turn, fills[0]), ("neighbour of %d" % turn, fills[1])):
                rgb = tuple(int(fill[i:i + 2], 16) for i in (0, 2, 4))
                a = judge.masks_in_grid(ours, our_grid, rgb, area)
                b = judge.masks_in_grid(theirs, their_grid, rgb, area)
                iou = (a & b).sum() / max(1, (a | b).sum())
                print("%-18s IoU %.3f" % (name, iou))
                if b.sum() == 0 or iou < 0.95:
                    failures.append(name)
    if failures:
        print("below 0.95: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
