"""Judges a workbook the frame saved: what LibreOffice and xlrd make of it.

road_judge.py FOLDER SAVED: LibreOffice (headless, its profile in FOLDER) recalculates the
file as it opens it and converts it to flat OpenDocument; one line per cell that shows
something, "lo<TAB>sheet<TAB>row<TAB>col<TAB>text", with "<TAB>array" added for a cell that
starts an array formula. Gnumeric's ssconvert recalculates it too and gives the same lines
after "gnumeric" (without array marks: its text export has none). xlrd then reads the formula results the file holds: "xlrd<TAB>sheet
<TAB>row<TAB>col<TAB>value" (numbers as %.17g, errors by their text).
"""
import csv
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

import xlrd

from libreoffice_convert import convert

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}


def attr(element, name):
    prefix, local = name.split(":")
    return element.get("{%s}%s" % (NS[prefix], local))


def cell_text(cell):
    return "\n".join("".join(p.itertext()) for p in cell.findall("text:p", NS))


def libreoffice_lines(folder, saved):
    out = os.path.join(folder, "lo")
    root = ET.parse(convert(folder, [saved], "fods", out)[0]).getroot()
    lines = []
    for s, sheet in enumerate(root.iter("{%s}table" % NS["table"])):
        row = 0
        for row_element in sheet.iter("{%s}table-row" % NS["table"]):
            rows = int(attr(row_element, "table:number-rows-repeated") or 1)
            col = 0
            for cell in row_element:
                cols = int(attr(cell, "table:number-columns-repeated") or 1)
                text = cell_text(cell)
                if text:
                    for r in range(rows):
                        for c in range(cols):
                            array = "\tarray" if attr(cell, "table:number-matrix-columns-spanned") else ""
                            lines.append("lo\t%d\t%d\t%d\t%s%s" % (s, row + r, col + c, text, array))
                col += cols
            row += rows
    return lines


def gnumeric_lines(folder, saved):
    out = os.path.join(folder, "gnumeric")
    os.makedirs(out, exist_ok=True)
    prefix = os.path.join(out, os.path.splitext(os.path.basename(saved))[0])
    subprocess.run(["ssconvert", "--recalc", "-S", "-T", "Gnumeric_stf:stf_csv", saved, prefix + ".%n.csv"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    lines = []
    s = 0
    while os.path.exists("%s.%d.csv" % (prefix, s)):
        with open("%s.%d.csv" % (prefix, s), newline="", encoding="utf-8") as f:
            for r, row in enumerate(csv.reader(f)):
                lines.extend("gnumeric\t%d\t%d\t%d\t%s" % (s, r, c, text) for c, text in enumerate(row) if text)
        s += 1
    return lines


def xlrd_lines(saved):
    book = xlrd.open_workbook(saved)
    lines = []
    for s, sheet in enumerate(book.sheets()):
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    value = "%.17g" % cell.value
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    value = xlrd.error_text_from_code[cell.value]
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    value = cell.value
                else:
                    continue
                lines.append("xlrd\t%d\t%d\t%d\t%s" % (s, r, c, value))
    return lines


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        sys.stderr.write("usage: road_judge.py FOLDER SAVED\n")
        return 2
    folder, saved = sys.argv[1:3]
    for line in libreoffice_lines(folder, saved) + gnumeric_lines(folder, saved) + xlrd_lines(saved):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
