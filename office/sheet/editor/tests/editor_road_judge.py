#!/usr/bin/env python3
"""What openpyxl reads of the sheet editor's saved road workbook.

Prints one "key<TAB>value" line for each thing the road checks: the sheet names in order,
and for each sheet its merged ranges, frozen-pane cell, protection, the values of the cells
named on the command line (SHEET!CELL), row heights, column widths, number formats and the
count of a sheet's cells holding a text (SHEET!count:TEXT).
"""
import sys

import openpyxl


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    print("sheets\t%s" % ",".join(book.sheetnames))
    for sheet in book.worksheets:
        title = sheet.title
        print("%s!merged\t%s" % (title, ",".join(sorted(str(r) for r in sheet.merged_cells.ranges))))
        print("%s!freeze\t%s" % (title, sheet.freeze_panes or ""))
        print("%s!protected\t%d" % (title, 1 if sheet.protection.sheet else 0))
    for name in sys.argv[2:]:
        title, what = name.split("!")
        sheet = book[title]
        if what.startswith("count:"):
            text = what[len("count:"):]
            print("%s\t%d" % (name, sum(c.value == text for row in sheet.iter_rows() for c in row)))
        elif what.startswith("row"):
            print("%s\t%g" % (name, sheet.row_dimensions[int(what[3:])].height or 0))
        elif what.startswith("col"):
            print("%s\t%g" % (name, sheet.column_dimensions[what[3:]].width or 0))
        elif what.startswith("format"):
            print("%s\t%s" % (name, sheet[what[6:]].number_format))
        else:
            value = sheet[what].value
            print("%s\t%s" % (name, "" if value is None else value))


if __name__ == "__main__":
    main()
