"""Judges the rows, columns and cells of a workbook the frame saved, as others read them.

structure_road_judge.py FOLDER SAVED ROWS: xlrd reads the binary file itself and prints
"xlrd<TAB>row<TAB>r<TAB>height in twips<TAB>hidden" for each of the first ROWS rows that has
its own record and "xlrd<TAB>cell<TAB>A1<TAB>value" for each number (its stored result
when a formula) and text of the first sheet; then LibreOffice (headless, its profile in FOLDER) converts it to XLSX and
openpyxl prints "openpyxl<TAB>row<TAB>r<TAB>height in points<TAB>hidden" for each of those
rows with its own height or hidden, and "openpyxl<TAB>cell<TAB>A1<TAB>value" for every cell
of the first sheet that holds something, formulas as their text. Rows count from 0 for xlrd
and from 1 for openpyxl, as each of them does. For the first sheet's drawing it prints
"openpyxl<TAB>chart<TAB>kind<TAB>bar direction<TAB>title<TAB>series values, comma-separated"
for each chart openpyxl's chart reader finds, and, read from the package itself (openpyxl
reads pictures only through an imaging library), "package<TAB>picture<TAB>anchor cell<TAB>
width x height" for each picture, the size the PNG's header gives.
"""
import os
import re
import struct
import sys
import zipfile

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
    package = convert(folder, [saved], "xlsx", out)[0]
    book = openpyxl.load_workbook(package)
    converted = book.worksheets[0]
    print_charts(converted)
    print_pictures(package)
    for r in range(1, rows + 1):
        dimension = converted.row_dimensions.get(r)
        if dimension is not None and (dimension.customHeight or dimension.hidden):
            print("openpyxl\trow\t%d\t%g\t%d" % (r, dimension.height or 0, 1 if dimension.hidden else 0))
    for line in converted.iter_rows():
        for cell in line:
            if cell.value is not None:
                print("openpyxl\tcell\t%s\t%s" % (cell.coordinate, cell.value))



def chart_title(chart):
    try:
        return "".join(run.t for p in chart.title.tx.rich.p for run in (p.r or []))
    except AttributeError:
        return ""


def print_charts(sheet):
    for chart in sheet._charts:
        refs = ",".join(s.val.numRef.f for s in chart.series if s.val is not None and s.val.numRef is not None)
        direction = getattr(chart, "barDir", "") or ""
        kind = chart.tagname.replace("Chart", "").replace("3D", "")
        print("openpyxl\tchart\t%s\t%s\t%s\t%s" % (kind, direction, chart_title(chart), refs))


def column_name(index):
    name = ""
    index += 1
    while index > 0:
        index, rest = divmod(index - 1, 26)
        name = chr(65 + rest) + name
    return name


def print_pictures(package):
    with zipfile.ZipFile(package) as z:
        names = z.namelist()
        for drawing in sorted(n for n in names if re.match(r"xl/drawings/drawing\d+\.xml$", n)):
            xml = z.read(drawing).decode("utf-8")
            rels = z.read(drawing.replace("drawings/", "drawings/_rels/") + ".rels").decode("utf-8")
            targets = dict(re.findall(r'Id="([^"]+)"[^>]*Target="([^"]+)"', rels))
            targets.update({k: v for v, k in re.findall(r'Target="([^"]+)"[^>]*Id="([^"]+)"', rels)})
            for anchor in re.findall(r"<xdr:(?:twoCellAnchor|oneCellAnchor)\b.*?</xdr:(?:twoCellAnchor|oneCellAnchor)>",
                                     xml, re.S):
                blip = re.search(r'<a:blip[^>]*r:embed="([^"]+)"', anchor)
                if "<xdr:pic>" not in anchor or blip is None:
                    continue
                col = int(re.search(r"<xdr:col>(\d+)</xdr:col>", anchor).group(1))
                row = int(re.search(r"<xdr:row>(\d+)</xdr:row>", anchor).group(1))
                media = os.path.normpath(os.path.join("xl/drawings", targets[blip.group(1)]))
                data = z.read(media)
                size = "%dx%d" % struct.unpack(">II", data[16:24]) if data[:8] == b"\x89PNG\r\n\x1a\n" else "?"
                print("package\tpicture\t%s%d\t%s" % (column_name(col), row + 1, size))


main()
