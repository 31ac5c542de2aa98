#!/usr/bin/env python3
"""Reads a bookmark information file by its published layout, with Python's struct: a
25-byte signature, then 1314-byte records, numbers big-endian.

With --clips, reads a book-clip file instead: 1319-byte records, each beginning with its own
24-byte signature; one line per record: index, "signed" or "unsigned", path, name, size,
page, zoom, x, y, rotation byte, continuous byte, 0xFF byte.

usage: bookmark_judge.py [--clips] FILE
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


CLIP_SIGNATURE = b"Quenlith_BookClip_V3.51\0"
CLIP = 1319


def clips(data):
    count = len(data) // CLIP
    print("clips %d" % count)
    for i in range(count):
        r = data[i * CLIP:(i + 1) * CLIP]
        size, page, zoom, x, y = struct.unpack(">Ihhhh", r[1304:1316])
        print("%d %s %s %s %d %d %d %d %d %d %d %d" % (i, "signed" if r[:24] == CLIP_SIGNATURE else "unsigned",
                                                    text(r[24:1048]), text(r[1048:1304]), size, page, zoom, x, y,
                                                    r[1316], r[1317], r[1318]))
    if len(data) % CLIP:
        print("partial %d" % (len(data) % CLIP))


def main():
    if sys.argv[1] == "--clips":
        clips(open(sys.argv[2], "rb").read())
        return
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
