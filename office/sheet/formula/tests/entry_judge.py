#!/usr/bin/env python3
"""LibreOffice as the judge of typed entries and of shifted sheets. Two modes, each with a
scratch folder and input files:

  typed SCRATCH INPUT: INPUT holds one entry a line. LibreOffice imports the lines as a
  one-column tab-separated file and saves it as XLSX; openpyxl reads it back. Prints per
  line "row<TAB>kind<TAB>value<TAB>format<TAB>formula": kind n (a number; dates and times as
  serials of the 1900 system), s (text), b (logical) or e (empty); value as float.hex or the
  text; format percent, date, time, datetime or general; formula the cell's formula text.

  grid SCRATCH INPUT [INPUT...]: each INPUT holds lines "cell<TAB>entry" (an entry "=..."
  is a formula, "n:<float.hex>" a number, "t:<text>" a text), written with openpyxl into an
  XLSX without cached values; one LibreOffice start recalculates them all into CSV. Prints
  "input<TAB>cell<TAB>value" for every cell of each input, inputs numbered from 0. Lines
  "name:NAME<TAB>formula" define book-wide names, their references (without a sheet) taken as
  the sheet's."""
import csv
import datetime
import os
import re
import sys

import openpyxl
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.utils.cell import column_index_from_string, coordinate_from_string

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "model", "tests"))
from format_judge import judge  # noqa: E402

EPOCH = datetime.datetime(1899, 12, 30)
REFERENCE = re.compile(r"\$?[A-Z]{1,3}\$?[0-9]+(?::\$?[A-Z]{1,3}\$?[0-9]+)?")


def soffice(scratch, *args):
    profile = "file://" + os.path.join(scratch, "profile")
    judge(["soffice", "-env:UserInstallation=" + profile, "--headless", *args, "--outdir", scratch])


def category(cell):
    code = cell.number_format
    if "%" in code:
        return "percent"
    if cell.is_date:
        has_date = any(c in code.lower() for c in "dy")
        has_time = "h" in code.lower() or "s" in code.lower()
        return "datetime" if has_date and has_time else "time" if has_time else "date"
    return "general"


def serial(value):
    if isinstance(value, datetime.datetime):
        return (value - EPOCH).total_seconds() / 86400
    if isinstance(value, datetime.time):
        return (value.hour * 3600 + value.minute * 60 + value.second) / 86400
    if isinstance(value, datetime.date):
        return float((value - EPOCH.date()).days)
    return value


def typed(source, scratch):
    entries = os.path.join(scratch, "entries.tsv")
    with open(source, encoding="utf-8") as lines, open(entries, "w", encoding="utf-8") as out:
        count = 0
        for line in lines:
            out.write(line)
            count += 1
    soffice(scratch, "--infilter=Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false,false,-1",
            "--convert-to", "xlsx", entries)
    path = os.path.join(scratch, "entries.xlsx")
    formulas = openpyxl.load_workbook(path).active
    values = openpyxl.load_workbook(path, data_only=True).active
    for r in range(1, count + 1):
        cell = values.cell(row=r, column=1)
        formula = formulas.cell(row=r, column=1).value
        formula = formula if isinstance(formula, str) and formula.startswith("=") else ""
        value = serial(cell.value)
        if value is None:
            kind, shown = "e", ""
        elif isinstance(value, bool):
            kind, shown = "b", "TRUE" if value else "FALSE"
        elif isinstance(value, (int, float)):
            kind, shown = "n", float(value).hex()
        else:
            kind, shown = "s", str(value)
        print("\t".join((str(r - 1), kind, shown, category(cell), formula)))


def grid_book(source, path):
    """The book of one grid input saved at `path`; the cells it sets, in order."""
    book = openpyxl.Workbook()
    sheet = book.active
    cells = []
    with open(source, encoding="utf-8") as lines:
        for line in lines:
            cell, entry = line.rstrip("\n").split("\t", 1)
            if cell.startswith("name:"):
                on_sheet = REFERENCE.sub(lambda m: "'%s'!%s" % (sheet.title, m.group(0)), entry)
                book.defined_names.append(DefinedName(cell[5:], attr_text=on_sheet))
                continue
            cells.append(cell)
            if entry.startswith("n:"):
                sheet[cell] = float.fromhex(entry[2:])
            elif entry.startswith("t:"):
                sheet[cell] = entry[2:]
            else:
                sheet[cell] = entry
    book.save(path)
    return cells


def grid(sources, scratch):
    paths = [os.path.join(scratch, "grid%d.xlsx" % index) for index in range(len(sources))]
    cells = [grid_book(source, path) for source, path in zip(sources, paths)]
    soffice(scratch, "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false", *paths)
    for index, book_cells in enumerate(cells):
        with open(os.path.join(scratch, "grid%d.csv" % index), encoding="utf-8", newline="") as table:
            rows = list(csv.reader(table))
        for cell in book_cells:
            column, row = coordinate_from_string(cell)
            r, c = row - 1, column_index_from_string(column) - 1
            print("%d\t%s\t%s" % (index, cell, rows[r][c] if r < len(rows) and c < len(rows[r]) else ""))


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("typed", "grid") or (sys.argv[1] == "typed" and len(sys.argv) != 4):
        print(__doc__, file=sys.stderr)
        return 2
    mode, scratch, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(scratch, exist_ok=True)
    if mode == "typed":
        typed(sources[0], scratch)
    else:
        grid(sources, scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
