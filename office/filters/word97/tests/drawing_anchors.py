#!/usr/bin/python3
"""Prints the drawing anchors of a Word 97 document's main text, read with olefile.

Usage: drawing_anchors.py FILE.doc

One line an anchor: "CP SPID XALEFT YATOP XARIGHT YABOTTOM BX BY WR", from the FIB's
fcPlcspaMom/lcbPlcspaMom in the table stream the FIB names. Exit 0.
"""
import struct
import sys

import olefile


def main():
    ole = olefile.OleFileIO(sys.argv[1])
    word = ole.openstream("WordDocument").read()
    flags = struct.unpack_from("<H", word, 0x0A)[0]
    table = ole.openstream("1Table" if flags & 0x0200 else "0Table").read()
    fc, lcb = struct.unpack_from("<II", word, 0x1DA)
    plc = table[fc:fc + lcb]
    n = (len(plc) - 4) // 30 if len(plc) >= 34 else 0
    for i in range(n):
        cp = struct.unpack_from("<I", plc, 4 * i)[0]
        at = 4 * (n + 1) + 26 * i
        spid, left, top, right, bottom, bits = struct.unpack_from("<iiiiiH", plc, at)
        bx, by, wr = (bits >> 1) & 3, (bits >> 3) & 3, (bits >> 5) & 15
        print(cp, spid, left, top, right, bottom, bx, by, wr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
