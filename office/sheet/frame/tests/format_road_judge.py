"""Judges the cell formats of a workbook the frame saved, as another spreadsheet reads them.

format_road_judge.py FOLDER SAVED CELL...: LibreOffice (headless, its profile in FOLDER)
converts the binary workbook to XLSX and openpyxl reads the first sheet's formats. One line
per cell named, tab-separated: the cell, its number-format text, font name, size, bold,
italic, underline, strike-out, font colour, fill (pattern and colour), the left, top, right
and bottom lines (style and colour), the horizontal and vertical alignment and wrap. Then
one "merged" line per merged range. Colours are RRGGBB; "-" stands for none (a line's
colour for "auto").
"""
import os
import sys

import openpyxl

from libreoffice_convert import convert


def colour(c):
    if c is None or c.type != "rgb" or c.rgb is None:
        return "-"
    return str(c.rgb)[-6:].upper()


def side(s):
    if s is None or s.style is None:
        return "-"
    return "%s/%s" % (s.style, "auto" if colour(s.color) == "-" else colour(s.color))


def main():
    folder, saved, cells = sys.argv[1], sys.argv[2], sys.argv[3:]
    out = os.path.join(folder, "xlsx")
    book = openpyxl.load_workbook(convert(folder, [saved], "xlsx", out)[0])
    sheet = book.worksheets[0]
    for name in cells:
        cell = sheet[name]
        font, fill, border, align = cell.font, cell.fill, cell.border, cell.alignment
        fields = [
            name,
            cell.number_format,
            font.name or "-",
            "%g" % (font.sz or 0),
            "bold" if font.b else "-",
            "italic" if font.i else "-",
            "underline" if font.u else "-",
            "strike" if font.strike else "-",
            colour(font.color),
            "%s/%s" % (fill.fill_type, colour(fill.fgColor)) if fill.fill_type else "-",
            side(border.left),
            side(border.top),
            side(border.right),
            side(border.bottom),
            align.horizontal or "-",
            align.vertical or "-",
            "wrap" if align.wrap_text else "-",
        ]
        print("\t".join(fields))
    for merged in sheet.merged_cells.ranges:
        print("merged\t%s" % merged.coord)


main()
