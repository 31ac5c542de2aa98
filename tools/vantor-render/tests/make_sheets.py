#!/usr/bin/env python3
"""Writes the workbook of the sheet-painting test with xlwt (python3-xlwt): one sheet of
column widths and row heights of many sizes, a hidden row, fills, texts by alignment, an
overflowing text, numbers too wide for their column, a merged range, a wrapped text cut by its
row and one shown whole, and a row of cells with each border style.
Usage: make_sheets.py FOLDER  (writes FOLDER/sheets.xls)"""
import os
import sys

import xlwt

FILLS = [("red", 0x0A), ("blue", 0x0C), ("yellow", 0x0D), ("green", 0x11)]


def style(fill=None, align=None, wrap=False, border=None, number=None):
    parts = []
    if fill is not None:
        parts.append("pattern: pattern solid, fore_colour %s" % fill)
    if align is not None or wrap:
        parts.append("align: %s%s" % ("horiz %s" % align if align else "", ", wrap on" if wrap else ""))
    if border is not None:
        parts.append("borders: left %s, right %s, top %s, bottom %s" % (border, border, border, border))
    return xlwt.easyxf(";".join(parts), num_format_str=number)


def main():
    folder = sys.argv[1]
    book = xlwt.Workbook()
    sheet = book.add_sheet("cells")
    widths = [3000, 2000, 4000, 1500, 2600, 5000, 2200, 2800]  # 1/256 of a character
    for col, width in enumerate(widths):
        sheet.col(col).width = width
    heights = {0: 300, 1: 255, 2: 480, 3: 360, 4: 300, 5: 300, 6: 600, 7: 315, 8: 300, 9: 300, 10: 300,
               11: 1500}
    for row, height in heights.items():
        sheet.row(row).height_mismatch = True
        sheet.row(row).height = height
    sheet.row(5).hidden = True
    sheet.write(0, 0, "left", style(align="left"))
    sheet.write(0, 1, "mid", style(align="center"))
    sheet.write(0, 2, "right", style(align="right"))
    sheet.write(1, 0, "overflowing into the empty cells")
    sheet.write(2, 1, 1234567.891, style(number="0.000"))
    sheet.write(2, 3, 42)
    for col, (name, _) in enumerate(FILLS):
        sheet.write(3, col, None, style(fill=name))
    sheet.write_merge(6, 7, 1, 2, "merged", style(fill="yellow", align="center"))
    sheet.write(4, 5, "wrapped words in a narrow cell", style(wrap=True))
    sheet.write(11, 5, "a wrapped text of several words shown whole", style(wrap=True))
    styles = ["thin", "medium", "dashed", "dotted", "thick", "double", "hair", "medium_dashed"]
    for col, name in enumerate(styles):
        sheet.write(9, col, None, style(border=name))
    book.save(os.path.join(folder, "sheets.xls"))


if __name__ == "__main__":
    main()
