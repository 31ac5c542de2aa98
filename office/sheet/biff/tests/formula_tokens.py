"""Compares the formulas we read from a binary workbook with the ones its XLSX source holds.

formula_tokens.py SOURCE.xlsx OURS: OURS has a line "sheet<TAB>row<TAB>column<TAB>formula"
for every formula cell we read (0-based, the formula without its "="). Both sides are split
by openpyxl's Tokenizer; prints one line per cell whose tokens differ, or that one side
lacks.
"""
import sys

import openpyxl
from openpyxl.formula.tokenizer import Tokenizer


def tokens(formula):
    items = [(t.value.upper() if t.type in ("FUNC", "OPERAND") and t.subtype != "TEXT" else t.value, t.type, t.subtype)
             for t in Tokenizer(formula).items if t.type != "WHITE-SPACE"]
    # LibreOffice writes the logical constants as the calls TRUE() and FALSE().
    out = []
    for item in items:
        if item == (")", "FUNC", "CLOSE") and out and out[-1][0] in ("TRUE(", "FALSE(") and out[-1][1] == "FUNC":
            out[-1] = (out[-1][0][:-1], "OPERAND", "LOGICAL")
        else:
            out.append(item)
    return out


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    source = {}
    logical = {}
    for index, sheet in enumerate(book.worksheets):
        for row in sheet.iter_rows():
            for cell in row:
                if isinstance(cell.value, str) and cell.value.startswith("="):
                    source[(index, cell.row - 1, cell.column - 1)] = cell.value
                elif isinstance(cell.value, bool):
                    # Gnumeric writes a logical constant as the formula TRUE or FALSE.
                    logical[(index, cell.row - 1, cell.column - 1)] = "=TRUE" if cell.value else "=FALSE"
    ours = {}
    with open(sys.argv[2], encoding="utf-8") as f:
        for line in f:
            s, r, c, formula = line.rstrip("\n").split("\t", 3)
            ours[(int(s), int(r), int(c))] = "=" + formula
    for key in list(ours):
        if key in logical and tokens(ours[key]) == tokens(logical[key]):
            del ours[key]
    for key in sorted(set(source) | set(ours)):
        if key not in ours or key not in source:
            print("%r: ours %r, source %r" % (key, ours.get(key), source.get(key)))
        elif tokens(ours[key]) != tokens(source[key]):
            print("%r: ours %r, source %r" % (key, ours[key], source[key]))


if __name__ == "__main__":
    main()
