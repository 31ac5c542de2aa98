#!/usr/bin/python3
"""Book-clip files by Python's struct, for the save tests.

  save_clips_judge.py write FILE DOC NAME...   writes a clip file of one record per NAME, each
                                               kept for document DOC
  save_clips_judge.py read FILE                prints "DOC|NAME" for every record
"""
import os
import struct
import sys

SIGNATURE = b"Quenlith_BookClip_V3.51\0"
RECORD = 1319


def main():
    if sys.argv[1] == "write":
        path, doc, names = sys.argv[2], sys.argv[3].encode(), sys.argv[4:]
        with open(path, "wb") as out:
            for name in names:
                out.write(struct.pack("<24s1024s256s15s", SIGNATURE, doc, name.encode(), b""))
    else:
        data = open(sys.argv[2], "rb").read() if os.path.exists(sys.argv[2]) else b""
        for at in range(0, len(data) - RECORD + 1, RECORD):
            _, doc, name, _ = struct.unpack_from("<24s1024s256s15s", data, at)
            print(doc.split(b"\0")[0].decode() + "|" + name.split(b"\0")[0].decode())


main()
