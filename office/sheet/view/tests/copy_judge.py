"""Copies formulas as LibreOffice Calc's copy and paste does, for the clipboard's test.

copy_judge.py FOLDER CASES: CASES is a JSON list of {"formula": "=A1*2", "from": "B1",
"to": "D4"}, formulas in the binary format's syntax (a sheet as "Sheet2!B1"). For each case
LibreOffice (headless behind its UNO bridge, its profile in FOLDER) enters the formula at
"from" of a new book of two sheets, copies that cell to "to" (the sheet's copyRange, the
clipboard's relative move) and saves the book as XLSX; openpyxl then prints one line per
case: the formula at "to", in the same syntax.
"""
import json
import os
import re
import sys

import openpyxl
import uno
from com.sun.star.beans import PropertyValue

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "model", "tests"))
import sort_judge  # noqa: E402  (the shared start of LibreOffice)


def property_value(name, value):
    prop = PropertyValue()
    prop.Name = name
    prop.Value = value
    return prop


def api_syntax(formula):
    # LibreOffice's API names another sheet's cell "$Sheet2.B1".
    return re.sub(r"\b([A-Za-z][A-Za-z0-9_]*)!", r"$\1.", formula)


def pasted(desktop, folder, number, case):
    doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (property_value("Hidden", True),))
    try:
        doc.Sheets.insertNewByName("Sheet2", 1)
        sheet = doc.Sheets.getByIndex(0)
        sheet.getCellRangeByName(case["from"]).setFormula(api_syntax(case["formula"]))
        sheet.copyRange(sheet.getCellRangeByName(case["to"]).getCellAddress(),
                        sheet.getCellRangeByName(case["from"]).getRangeAddress())
        path = os.path.join(folder, "copy-%d.xlsx" % number)
        doc.storeToURL(uno.systemPathToFileUrl(path), (property_value("FilterName", "Calc MS Excel 2007 XML"),))
    finally:
        doc.close(True)
    return openpyxl.load_workbook(path).worksheets[0][case["to"]].value


def main():
    folder, cases_path = sys.argv[1], sys.argv[2]
    with open(cases_path, encoding="utf-8") as f:
        cases = json.load(f)
    office, desktop = sort_judge.connect(folder)
    try:
        for number, case in enumerate(cases):
            print(pasted(desktop, folder, number, case))
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        office.wait(timeout=30)


if __name__ == "__main__":
    main()
