#!/usr/bin/env python3
"""Writes the sheet bench's cells as XLSX without cached values. Reads lines
"cell<TAB>entry" (an entry "=..." is a formula, anything else a number) from the file named
first and writes the book named second; with a third argument "numbers" every formula is
written as the number 0, the same cells with nothing to calculate."""
import sys

import openpyxl


def main():
    rows, target = sys.argv[1], sys.argv[2]
    numbers_only = len(sys.argv) > 3 and sys.argv[3] == "numbers"
    book = openpyxl.Workbook()
    sheet = book.active
    with open(rows, encoding="utf-8") as lines:
        for line in lines:
            cell, entry = line.rstrip("\n").split("\t")
            if entry.startswith("="):
                sheet[cell] = 0 if numbers_only else entry
            else:
                sheet[cell] = float(entry)
    book.save(target)


if __name__ == "__main__":
    main()
