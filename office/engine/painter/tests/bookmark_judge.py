#!/usr/bin/env python3
"""Reads a bookmark information file by its published layout, with Python's struct: a
25-byte signature, then 1314-byte records, numbers big-endian.

usage: bookmark_judge.py FILE
Prints "empty" for an empty file, "bad signature", or "records N" and one line per record:
index, path, size, time, zoom, x, y, page, rotation byte, continuous byte, 0xFF byte, label
text, and "ok" when the record carries "<LABEL>" and "</LABEL>" where they belong. A
trailing partial record is reported as "partial K".
"""
import struct
import sys

SIGNATURE = b"Quenlith_info_file_V3.52\0"
RECORD = 1314


def text(field):
    return field.split(b"\0", 1)[0].decode("latin-1")


def main():
    data = open(sys.argv[1], "rb").read()
    if not data:
        print("empty")
        return
    if data[:25] != SIGNATURE:
        print("bad signature")
        return
    body = data[25:]
    count = len(body) // RECORD
    print("records %d" % count)
    for i in range(count):
        r = body[i * RECORD:(i + 1) * RECORD]
        size, time, zoom, x, y, page = struct.unpack(">IIhhhh", r[1024:1040])
        rotation, continuous, ff = r[1040], r[1041], r[1042]
        marks = r[1043:1050] == b"<LABEL>" and r[1306:1314] == b"</LABEL>"
        print("%d %s %d %d %d %d %d %d %d %d %d %s %s" % (i, text(r[:1024]), size, time, zoom, x, y, page, rotation,
                                                      continuous, ff, text(r[1050:1306]), "ok" if marks else "bad"))
    if len(body) % RECORD:
        print("partial %d" % (len(body) % RECORD))


main()
