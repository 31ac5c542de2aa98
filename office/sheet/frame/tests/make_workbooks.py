#!/usr/bin/env python3
"""Makes the workbooks the frame is judged on, into the folder given, and prints what xlrd
reads of them.

five.xls (xlwt): five sheets "One" to "Five", the third hidden; each holds its number in A1
and "sheet N" in B1. encrypted.xls: the same book with a FILEPASS record after the globals'
BOF (xlrd refuses it as encrypted). biff4.xls: a BIFF4 worksheet's BOF. random.xls: 4,096
random bytes. Prints "visible<TAB>name" for each sheet xlrd lists as visible in five.xls,
and "encrypted<TAB>refused" when xlrd refuses encrypted.xls.
"""
import os
import random
import struct
import sys

import xlrd
import xlwt
from xlwt.CompoundDoc import XlsDoc

NAMES = ["One", "Two", "Three", "Four", "Five"]
HIDDEN = 2
FILEPASS = 0x002F


def five_sheets():
    book = xlwt.Workbook()
    for index, name in enumerate(NAMES):
        sheet = book.add_sheet(name)
        sheet.write(0, 0, index + 1)
        sheet.write(0, 1, "sheet %d" % (index + 1))
        if index == HIDDEN:
            sheet.visibility = 1
    return book


def with_filepass(stream):
    # The globals' BOF: a 4-byte header and 16 bytes of data in BIFF8.
    bof_end = 4 + struct.unpack_from("<H", stream, 2)[0]
    filepass = struct.pack("<HHHHH", FILEPASS, 6, 0, 1, 1)
    return stream[:bof_end] + filepass + stream[bof_end:]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    five = os.path.join(folder, "five.xls")
    five_sheets().save(five)
    encrypted = os.path.join(folder, "encrypted.xls")
    XlsDoc().save(encrypted, with_filepass(five_sheets().get_biff_data()))
    with open(os.path.join(folder, "biff4.xls"), "wb") as out:
        out.write(bytes([0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00]) + bytes(64))
    with open(os.path.join(folder, "random.xls"), "wb") as out:
        out.write(random.Random(7).randbytes(4096))
    book = xlrd.open_workbook(five)
    for sheet in book.sheets():
        if sheet.visibility == 0:
            print("visible\t%s" % sheet.name)
    try:
        xlrd.open_workbook(encrypted)
    except xlrd.biffh.XLRDError as refused:
        if "encrypted" in str(refused).lower():
            print("encrypted\trefused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
