"""Sorts tables as LibreOffice Calc's Data > Sort does, for the sheet sort's test.

sort_judge.py FOLDER CASES: CASES is a JSON list of {"keys": [k, ...], "rows": [[v, ...], ...]};
a key is the 1-based column, negative for descending; a value "" is an empty cell, "#N/A"
and "#DIV/0!" are those errors (made by formulas), a text that reads as a number is that
number, anything else a text. LibreOffice runs headless (its profile in FOLDER) behind its
UNO bridge; each case is sorted without case sensitivity and one line is printed per case:
the original row numbers (0-based) in the sorted order, separated by blanks.
"""
import json
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.table import TableSortField

ERRORS = {"#N/A": "=NA()", "#DIV/0!": "=1/0"}


def connect(folder):
    pipe = "vorn_sort_judge_%d" % os.getpid()
    office = subprocess.Popen(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "lo-profile"),
                               "--headless", "--invisible", "--norestore", "--nologo",
                               "--accept=pipe,name=%s;urp;" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.time() + 120
    while True:
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            if time.time() > deadline or office.poll() is not None:
                office.kill()
                raise
            time.sleep(0.2)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    return office, desktop


def put(cell, value):
    if value == "":
        return
    if value in ERRORS:
        cell.setFormula(ERRORS[value])
        return
    try:
        cell.setValue(float(value))
    except ValueError:
        cell.setString(value)


def sorted_rows(desktop, case):
    hidden = PropertyValue()
    hidden.Name = "Hidden"
    hidden.Value = True
    doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
    try:
        sheet = doc.Sheets.getByIndex(0)
        rows = case["rows"]
        width = max(len(r) for r in rows)
        for r, values in enumerate(rows):
            sheet.getCellByPosition(width, r).setValue(r)  # the row's number rides along
            for c, value in enumerate(values):
                put(sheet.getCellByPosition(c, r), value)
        block = sheet.getCellRangeByPosition(0, 0, width, len(rows) - 1)
        fields = []
        for key in case["keys"]:
            field = TableSortField()
            field.Field = abs(key) - 1
            field.IsAscending = key > 0
            field.IsCaseSensitive = False
            fields.append(field)
        descriptor = block.createSortDescriptor()
        for prop in descriptor:
            if prop.Name == "SortFields":
                prop.Value = uno.Any("[]com.sun.star.table.TableSortField", tuple(fields))
            elif prop.Name == "ContainsHeader":
                prop.Value = False
        uno.invoke(block, "sort", (descriptor,))
        return [int(sheet.getCellByPosition(width, r).getValue()) for r in range(len(rows))]
    finally:
        doc.close(True)


def main():
    folder, cases_path = sys.argv[1], sys.argv[2]
    with open(cases_path, encoding="utf-8") as f:
        cases = json.load(f)
    office, desktop = connect(folder)
    try:
        for case in cases:
            print(" ".join(str(r) for r in sorted_rows(desktop, case)))
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()


if __name__ == "__main__":
    main()
