"""Reads a saved XLSX package as independent readers do and prints what the tests compare.

parts FILE          the part names, sorted, then the workbook relationships (id type target)
cells FILE [values] openpyxl's reading (with "values" the stored results in place of formulas): per sheet its name and state, each cell's value with
                    its type, number format, font, fill and border, merges, widths, heights
view FILE           per sheet its state and openpyxl's frozen panes, the active sheet
pictures FILE       the media Defaults of the content types, then per sheet the id and
                    target of its picture's relationship and of its picture element
raw FILE SHEET REF  the cell element of the worksheet part: t, v and f as stored
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELS = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def parts(path):
    with zipfile.ZipFile(path) as package:
        for name in sorted(package.namelist()):
            print(name)
            if name.endswith((".xml", ".rels")):
                ET.fromstring(package.read(name))
        rels = ET.fromstring(package.read("xl/_rels/workbook.xml.rels"))
        for r in rels.iter(RELS + "Relationship"):
            print(r.get("Id"), r.get("Type").rsplit("/", 1)[-1], r.get("Target"))


def cells(path, values=None):
    import openpyxl
    book = openpyxl.load_workbook(path, data_only=values == "values")
    for sheet in book.worksheets:
        print("sheet", sheet.title, sheet.sheet_state)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                font = cell.font
                # Fifteen digits, as many as every reader shows.
                value = "%.15g" % cell.value if isinstance(cell.value, float) else repr(cell.value)
                print(cell.coordinate, type(cell.value).__name__, value, cell.number_format,
                      "bold" if font.b else "-", "italic" if font.i else "-", font.sz, font.name,
                      cell.fill.fill_type, cell.fill.fgColor.rgb if cell.fill.fill_type else "-",
                      cell.border.left.style)
        for cell in sorted(c.coordinate for row in sheet.iter_rows() for c in row if c.hyperlink):
            link = sheet[cell].hyperlink
            print("link", cell, link.target or "", link.location or "")
        for merged in sorted(str(m) for m in sheet.merged_cells.ranges):
            print("merge", merged)
        for letter, dimension in sorted(sheet.column_dimensions.items()):
            if dimension.customWidth:
                print("width", letter, int(dimension.width * 8 + 0.5))
        for number, dimension in sorted(sheet.row_dimensions.items()):
            if dimension.customHeight:
                print("height", number, dimension.height)


def view(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print(sheet.title, sheet.sheet_state, sheet.freeze_panes)
    print("active", book.active.title)


def pictures(path):
    with zipfile.ZipFile(path) as package:
        types = ET.fromstring(package.read("[Content_Types].xml"))
        for default in types:
            if default.get("ContentType", "").startswith("image/"):
                print(default.get("Extension"), default.get("ContentType"))
        names = package.namelist()
        for n in range(1, 100):
            rels = "xl/worksheets/_rels/sheet%d.xml.rels" % n
            if rels not in names:
                continue
            sheet = ET.fromstring(package.read("xl/worksheets/sheet%d.xml" % n))
            element = sheet.find(MAIN + "picture")
            named = element.get("{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id")
            for r in ET.fromstring(package.read(rels)).iter(RELS + "Relationship"):
                if r.get("Type").endswith("/image") and r.get("Id") == named:
                    print("sheet%d" % n, r.get("Id"), r.get("Target"))


def raw(path, sheet, reference):
    with zipfile.ZipFile(path) as package:
        root = ET.fromstring(package.read("xl/worksheets/sheet%s.xml" % sheet))
        for c in root.iter(MAIN + "c"):
            if c.get("r") == reference:
                f = c.find(MAIN + "f")
                v = c.find(MAIN + "v")
                print("t=%s v=%s f=%s" % (c.get("t"), v.text if v is not None else None,
                                          f.text if f is not None else None))
                return
        print("absent")


if __name__ == "__main__":
    {"parts": parts, "cells": cells, "view": view, "pictures": pictures, "raw": raw}[sys.argv[1]](*sys.argv[2:])
