"""The drawing objects of a workbook as xlrd 1.2 reads their OBJ and TXO records.

xlrd_objects.py FILE.xls: one line per OBJ record of every sheet, in file order: the sheet's
index, the object type of its ftCmo, its locked and printable flags, and, when a TXO record
follows it, the text, its horizontal and vertical alignment codes, its rotation and its count
of formatting runs (the one marking the text's end left out, as xlrd does). xlrd
asserts the TXO's CONTINUE records hold the text and runs as the format lays them out.
"""
import sys

import xlrd
from xlrd import sheet as xlrd_sheet

FOUND = []
_HANDLE_OBJ = xlrd_sheet.Sheet.handle_obj
_HANDLE_TXO = xlrd_sheet.Sheet.handle_txo


def handle_obj(self, data):
    obj = _HANDLE_OBJ(self, data)
    if obj is not None:
        FOUND.append(["%d type %d locked %d print %d" % (self.number, obj.type, obj.locked, obj.printable), ""])
    return obj


def handle_txo(self, data):
    txo = _HANDLE_TXO(self, data)
    if txo is not None and FOUND:
        options = data[0] | data[1] << 8  # xlrd's own alignment fields are shifted wrongly
        FOUND[-1][1] = " text %r align %d %d turn %d runs %d" % (txo.text, options >> 1 & 7, options >> 4 & 7,
                                                                 txo.rot, len(txo.rich_text_runlist))
    return txo


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: xlrd_objects.py FILE.xls\n")
        sys.exit(2)
    xlrd_sheet.Sheet.handle_obj = handle_obj
    xlrd_sheet.Sheet.handle_txo = handle_txo
    xlrd.open_workbook(sys.argv[1], on_demand=False)
    for head, text in FOUND:
        print(head + text)


if __name__ == "__main__":
    main()
