#!/usr/bin/env python3
"""Writes the sheet paint bench's workbook with openpyxl: ROWS rows of eight columns by the
bench's own rule (a label, numbers right-aligned, a long text spreading over an empty
column, every fifth row filled, thin borders on the label column), to the file named first.
The bench builds the same cells as a sheet page from the same rule."""
import sys

import openpyxl
from openpyxl.styles import Alignment, Border, PatternFill, Side


def main():
    target, rows = sys.argv[1], int(sys.argv[2])
    book = openpyxl.Workbook()
    sheet = book.active
    thin = Side(style="thin", color="000000")
    fill = PatternFill("solid", fgColor="FFF2CC")
    for r in range(rows):
        row = r + 1
        sheet.cell(row, 1, "row %d" % r).border = Border(left=thin, right=thin, top=thin, bottom=thin)
        for c in range(1, 5):
            cell = sheet.cell(row, c + 1, (r * 7 + c * 13) % 1000)
            cell.alignment = Alignment(horizontal="right")
        sheet.cell(row, 6, "a longer text of row %d that spreads over its empty neighbour" % r)
        if r % 5 == 0:
            for c in range(1, 9):
                sheet.cell(row, c).fill = fill
    book.save(target)


if __name__ == "__main__":
    main()
