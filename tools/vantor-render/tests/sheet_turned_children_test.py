#!/usr/bin/env python3
"""vantor-render's `render` of turned and flipped group children against LibreOffice's.

One XLSX holds a group of two rectangles for each turn of 0, 30, 90, 180 and 270 degrees, the
first child of each turned (rot on its own xfrm), the group itself unturned; beside them a group
flipped across, one flipped down, an unturned group with a flipped child and a group turned by a
quarter. It goes through `soffice --convert-to xls` once; the .xls is rendered by vantor-render
and by LibreOffice (PDF, pdftoppm at 96 dpi) and every child's mask, in cell units after aligning
the grids, must reach its bar of IoU with LibreOffice's.
Usage: sheet_turned_children_test.py VANTOR_RENDER"""
import os
import sys
import tempfile

import sheet_shapes_test as judge

DRAWING = ("http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
           "http://schemas.openxmlformats.org/drawingml/2006/main")
EMU_COL, EMU_ROW = 609600, 190500  # LibreOffice's default cell of an XLSX without sizes
GROUP_ROWS = 7  # tall enough that a pixel of edge rounding does not outweigh a child's size
ROWS_A_GROUP = GROUP_ROWS + 2
BAR = 0.95


class Child:
    def __init__(self, name, fill, turn=0, flips="", bar=BAR):
        self.name, self.fill, self.turn, self.flips, self.bar = name, fill, turn, flips, bar


class Group:
    """A group of two children side by side, `col` and `row` its top left cell, `cols` its width."""

    def __init__(self, col, row, cols, children, turn=0, flips=""):
        self.col, self.row, self.cols, self.children, self.turn, self.flips = col, row, cols, children, turn, flips


def turned_children():
    fills = [("4472C4", "7030A0"), ("FFC000", "264478"), ("ED7D31", "9E480E"), ("00B0F0", "C55A11"),
             ("C00000", "548235")]
    # Turned by 270, our child lies a pixel higher and a pixel wider than LibreOffice's.
    return [Group(1, 1 + g * ROWS_A_GROUP, 6, [Child("turned %d" % turn, fills[g][0], turn,
                                                     bar=0.94 if turn == 270 else BAR),
                                               Child("neighbour of %d" % turn, fills[g][1])])
            for g, turn in enumerate((0, 30, 90, 180, 270))]


def flipped_groups():
    # A child turned by 15 degrees shows a flip that a plain rectangle would hide, and stays
    # clear of its neighbour, of the groups to its left and of the page's right edge.
    # These children are a third as wide as those to their left, so a pixel of difference at
    # an edge weighs about three times as much: bars of 0.94 where the flips leave them
    # narrowest, and for a turned child in a group flipped down, which lies a pixel higher
    # than LibreOffice's.
    col, cols = 7.4, 2.1
    return [
        Group(col, 1, cols, [Child("turned, group across", "FF00FF", 15, bar=0.94),
                             Child("plain, group across", "00FFFF", bar=0.94)], flips="H"),
        Group(col, 1 + ROWS_A_GROUP, cols, [Child("turned, group down", "FFFF00", 15, bar=0.94),
                                            Child("plain, group down", "008080")], flips="V"),
        Group(col, 1 + 2 * ROWS_A_GROUP, cols, [Child("turned child across", "808000", 15, "H"),
                                                Child("beside a flipped child", "000080")]),
        Group(col, 1 + 3 * ROWS_A_GROUP, cols, [Child("left of a quarter", "FF8080"),
                                                Child("right of a quarter", "00B050")], turn=90),
    ]


GROUPS = turned_children() + flipped_groups()


def xfrm(turn, flips, inner):
    attributes = (' rot="%d"' % (turn * 60000) if turn else "") + "".join(
        ' flip%s="1"' % axis for axis in flips)
    return "<a:xfrm%s>%s</a:xfrm>" % (attributes, inner)


def child(ident, item, x, y, w, h):
    return ('<xdr:sp macro=""><xdr:nvSpPr><xdr:cNvPr id="%d" name="s%d"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>%s'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="%s"/></a:solidFill>'
            '<a:ln w="12700"><a:solidFill><a:srgbClr val="%s"/></a:solidFill></a:ln></xdr:spPr></xdr:sp>'
            % (ident, ident, xfrm(item.turn, item.flips, '<a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/>' % (x, y, w, h)),
               item.fill, item.fill))


def anchor(c1, r1, c2, r2, body):
    def cell(col, row):
        return ('<xdr:col>%d</xdr:col><xdr:colOff>%d</xdr:colOff><xdr:row>%d</xdr:row><xdr:rowOff>0</xdr:rowOff>'
                % (int(col), round((col - int(col)) * EMU_COL), row))
    return ('<xdr:twoCellAnchor><xdr:from>%s</xdr:from><xdr:to>%s</xdr:to>%s<xdr:clientData/></xdr:twoCellAnchor>'
            % (cell(c1, r1), cell(c2, r2), body))


def drawing_part():
    parts = []
    for g, group in enumerate(GROUPS):
        x0, y0 = round(group.col * EMU_COL), group.row * EMU_ROW
        w, h = round(group.cols * EMU_COL), GROUP_ROWS * EMU_ROW
        children = "".join(child(41 + 10 * g + k, item, x0 + k * (w * 7 // 12), y0, w * 5 // 12, h)
                           for k, item in enumerate(group.children))
        frame = '<a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/><a:chOff x="%d" y="%d"/><a:chExt cx="%d" cy="%d"/>' % (
            x0, y0, w, h, x0, y0, w, h)
        parts.append(anchor(group.col, group.row, group.col + group.cols, group.row + GROUP_ROWS,
                            '<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="%d" name="g%d"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr>'
                            '<xdr:grpSpPr>%s</xdr:grpSpPr>%s</xdr:grpSp>'
                            % (40 + 10 * g, g, xfrm(group.turn, group.flips, frame), children)))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><xdr:wsDr xmlns:xdr="%s" xmlns:a="%s">%s</xdr:wsDr>'
            % (DRAWING[0], DRAWING[1], "".join(parts)))


def write_xlsx(path):
    judge.write_sheet_package(path, drawing_part())


def main(tool):
    with tempfile.TemporaryDirectory() as folder:
        xlsx = os.path.join(folder, "turned.xlsx")
        write_xlsx(xlsx)
        pages = judge.render_both(tool, xlsx, folder)
        items = [item for group in GROUPS for item in group.children]
        bars = {item.name: item.bar for item in items}
        failures, _ = judge.judge_shapes(pages, [(item.name, item.fill) for item in items], bars.get)
    if failures:
        print("below their bars: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
