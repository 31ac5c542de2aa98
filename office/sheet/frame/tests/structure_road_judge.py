"""Judges the rows, columns and cells of a workbook the frame saved, as others read them.

structure_road_judge.py FOLDER SAVED ROWS: xlrd reads the binary file itself and prints
"xlrd<TAB>row<TAB>r<TAB>height in twips<TAB>hidden" for each of the first ROWS rows that has
its own record and "xlrd<TAB>cell<TAB>A1<TAB>value" for each number (its stored result
when a formula) and text of the first sheet; then LibreOffice (headless, its profile in FOLDER) converts it to XLSX and
openpyxl prints "openpyxl<TAB>row<TAB>r<TAB>height in points<TAB>hidden" for each of those
rows with its own height or hidden, and "openpyxl<TAB>cell<TAB>A1<TAB>value" for every cell
of the first sheet that holds something, formulas as their text. Rows count from 0 for xlrd
and from 1 for openpyxl, as each of them does.
"""
import os
import sys

import openpyxl
import xlrd

from libreoffice_convert import convert


def main():
    folder, saved, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])
    sheet = xlrd.open_workbook(saved, formatting_info=True).sheet_by_index(0)
    for r in range(rows):
        info = sheet.rowinfo_map.get(r)
        if info is not None:
            print("xlrd\trow\t%d\t%d\t%d" % (r, info.height, info.hidden))
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_TEXT):
                value = "%g" % cell.value if cell.ctype == xlrd.XL_CELL_NUMBER else cell.value
                print("xlrd\tcell\t%s\t%s" % (xlrd.formula.cellname(r, c), value))
    out = os.path.join(folder, "xlsx")
    book = openpyxl.load_workbook(convert(folder, [saved], "xlsx", out)[0])
    converted = book.worksheets[0]
    for r in range(1, rows + 1):
        dimension = converted.row_dimensions.get(r)
        if dimension is not None and (dimension.customHeight or dimension.hidden):
            print("openpyxl\trow\t%d\t%g\t%d" % (r, dimension.height or 0, 1 if dimension.hidden else 0))
    for line in converted.iter_rows():
        for cell in line:
            if cell.value is not None:
                print("openpyxl\tcell\t%s\t%s" % (cell.coordinate, cell.value))


main()
