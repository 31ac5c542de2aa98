"""Compares how xlrd and LibreOffice read the links to other books of two binary workbooks.

extern_judge.py FOLDER SOURCE.xls WRITTEN.xls: for each file, xlrd's supporting-book kinds,
external-sheet table (by what each entry names) and the first sheet's cell values, and, after LibreOffice converts both
to XLSX in FOLDER, openpyxl's formulas of the first sheet and each external link's file,
sheet names and saved cells. Prints one line per difference, and a line when the source
holds no link at all (the comparison would prove nothing).
"""
import os
import subprocess
import sys

import openpyxl
import xlrd


def xlrd_view(path):
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    cells = {}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype != xlrd.XL_CELL_EMPTY:
                cells[(r, c)] = (cell.ctype, cell.value)
    # The order of the tables is the writer's choice: entries compare by what they name.
    kinds = list(book._supbook_types)
    return {
        "supbook kinds": sorted(kinds),
        "externsheets": sorted((kinds[book_index], first, last) for book_index, first, last in book._externsheet_info),
        "cells": cells,
    }


def libreoffice_view(xlsx):
    book = openpyxl.load_workbook(xlsx)
    sheet = book.worksheets[0]
    formulas = {}
    for row in sheet.iter_rows():
        for cell in row:
            if isinstance(cell.value, str) and cell.value.startswith("="):
                formulas[cell.coordinate] = cell.value
    links = []
    for link in book._external_links:
        target = link.file_link.Target if link.file_link is not None else None
        ext = link.externalBook
        names = list(ext.sheetNames.sheetName) if ext.sheetNames is not None else []
        saved = []
        if ext.sheetDataSet is not None:
            for data in ext.sheetDataSet.sheetData:
                for row in data.row:
                    for cell in row.cell:
                        saved.append((data.sheetId, cell.r, cell.t, cell.v))
        links.append((os.path.basename(target.replace("\\", "/")) if target else None, names, sorted(saved)))
    return {"formulas": formulas, "links": links}


def main():
    folder, source, written = sys.argv[1:4]
    subprocess.run(["soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless",
                    "--convert-to", "xlsx", "--outdir", folder, source, written],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    views = []
    for path in (source, written):
        view = xlrd_view(path)
        view.update(libreoffice_view(os.path.join(folder, os.path.splitext(os.path.basename(path))[0] + ".xlsx")))
        views.append(view)
    if not views[0]["links"] or not views[0]["externsheets"]:
        print("the source holds no link to another book: %r" % (views[0],))
    for key in views[0]:
        if views[0][key] != views[1][key]:
            print("%s: source %r, written %r" % (key, views[0][key], views[1][key]))


if __name__ == "__main__":
    main()
