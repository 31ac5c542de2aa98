#!/usr/bin/env python3
"""Writes the sheet bench's binary workbook with xlwt: 10,000 rows of ten cells, 60,000
numbers and 40,000 formulas without cached values. Columns A to F hold numbers (A the row
number, B to F random ones of seed 166); G an arithmetic formula, H an IF, I a SUM (even
rows) or an AVERAGE (odd rows) of the row's numbers, J an exact VLOOKUP into the first
hundred rows. Argument: the book to write."""
import random
import sys

import xlwt

ROWS = 10000
TABLE = 100


def main():
    target = sys.argv[1]
    book = xlwt.Workbook()
    sheet = book.add_sheet("Data")
    numbers = random.Random(166)
    for r in range(ROWS):
        n = r + 1
        sheet.write(r, 0, n)
        for c in range(1, 6):
            sheet.write(r, c, numbers.random())
        sheet.write(r, 6, xlwt.Formula("A%d+B%d*C%d" % (n, n, n)))
        sheet.write(r, 7, xlwt.Formula("IF(G%d>D%d,G%d-E%d,F%d)" % (n, n, n, n, n)))
        kind = "SUM" if r % 2 == 0 else "AVERAGE"
        sheet.write(r, 8, xlwt.Formula("%s(A%d:F%d)" % (kind, n, n)))
        sheet.write(r, 9, xlwt.Formula("VLOOKUP(MOD(A%d-1,%d)+1,$A$1:$C$%d,3,FALSE)" % (n, TABLE, TABLE)))
    book.save(target)


if __name__ == "__main__":
    main()
