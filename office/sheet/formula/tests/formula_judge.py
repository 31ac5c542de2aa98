#!/usr/bin/env python3
"""Computes a formula table with two spreadsheets and checks unparsed formulas with
openpyxl's Tokenizer. Reads lines "cell<TAB>entry<TAB>unparsed" from the file named first
(an entry "=..." is a formula, "a:=..." an array formula over the range named as its cell,
"n:<float.hex>" a number, "t:<text>" a text; unparsed is our text of the formula, empty for
constants), writes the cells with openpyxl into an XLSX
without cached values (with the names Rate for $C$1 and Block for $A$1:$A$5, and iteration on: 100 passes, largest
change 0.001), has LibreOffice (soffice --convert-to
csv) and Gnumeric (ssconvert --recalc) compute it in the scratch folder named second, and
prints "cell<TAB>libreoffice<TAB>gnumeric<TAB>tokens" per formula, tokens "same" when the
Tokenizer splits our text into the same kinds and values as the entry."""
import csv
import os
import sys

import openpyxl
from openpyxl.formula import Tokenizer
from openpyxl.utils.cell import coordinate_from_string, column_index_from_string
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.workbook.properties import CalcProperties

# The judges run as the model's format judge runs them, killed whole past their time.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "model", "tests"))
from format_judge import judge  # noqa: E402

def tokens(text):
    return [(t.value.upper() if t.type == "OPERAND" and t.subtype == "RANGE" else t.value, t.type, t.subtype)
            for t in Tokenizer("=" + text).items]


def main():
    rows_path, scratch = sys.argv[1], sys.argv[2]
    book = openpyxl.Workbook()
    sheet = book.active
    formulas = []
    with open(rows_path, encoding="utf-8") as lines:
        for line in lines:
            cell, entry, unparsed = line.rstrip("\n").split("\t")
            if entry.startswith("a:"):
                first = cell.split(":")[0]
                sheet[first] = entry[2:]
                sheet.formula_attributes[first] = {"t": "array", "ref": cell}
                formulas.extend((c.coordinate, entry[3:], unparsed)
                                for row in sheet[cell] for c in row)
            elif entry.startswith("="):
                sheet[cell] = entry
                formulas.append((cell, entry[1:], unparsed))
            elif entry.startswith("n:"):
                sheet[cell] = float.fromhex(entry[2:])
            else:
                sheet[cell] = entry[2:]
    book.defined_names.append(DefinedName("Rate", attr_text="Sheet!$C$1"))
    book.defined_names.append(DefinedName("Block", attr_text="Sheet!$A$1:$A$5"))
    book.calculation = CalcProperties(iterate=True, iterateCount=100, iterateDelta=0.001, fullCalcOnLoad=True)
    grid = os.path.join(scratch, "grid.xlsx")
    book.save(grid)
    profile = "file://" + os.path.join(scratch, "profile")
    judge(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
           "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false", "--outdir", scratch, grid])
    gnumeric = os.path.join(scratch, "gnumeric.csv")
    judge(["ssconvert", "--recalc", grid, gnumeric])
    tables = []
    for path in (os.path.join(scratch, "grid.csv"), gnumeric):
        with open(path, encoding="utf-8", newline="") as table:
            tables.append(list(csv.reader(table)))

    def at(table, cell):
        column, row = coordinate_from_string(cell)
        r, c = row - 1, column_index_from_string(column) - 1
        return table[r][c] if r < len(table) and c < len(table[r]) else ""

    for cell, text, unparsed in formulas:
        same = "same" if tokens(text) == tokens(unparsed) else "differ %r %r" % (tokens(text), tokens(unparsed))
        print("\t".join((cell, at(tables[0], cell), at(tables[1], cell), same)))


if __name__ == "__main__":
    main()
