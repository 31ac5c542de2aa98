#!/usr/bin/env python3
"""Seeds of the recent_files harness: "VantorFileHistory.dat" files as the recent-file tests
write them: three records out of storage order, a full list, impossible orders with a gap and a
count past the records, the header alone, the harness's own document already listed, and orders
at both ends of their 32-bit range.
Usage: recent_files_seeds.py CORPUS_DIR"""
import os
import struct
import sys


def record(order, path, zoom=100, x=0, y=0, page=1, spare=-1):
    return struct.pack("<i1024siiiii", order, path.encode(), zoom, x, y, page, spare)


def listing(count, records, version=1):
    return struct.pack("<BBH", count, version, 0) + b"".join(records)


SEEDS = [
    ("three", listing(3, [record(1, "hom:///a.pdf"), record(3, "hom:///b.txt"), record(2, "hom:///c.docx")])),
    ("full", listing(10, [record(11 - k if k else 1, "hom:///docs/file%d.pdf" % k) for k in range(10)])),
    ("gap_and_bad_orders", listing(5, [record(2, "hom:///x"), record(1, "hom:///y"), record(12, "hom:///z"),
                                       record(4, "hom:///w")])),
    ("header_only", listing(0, [])),
    ("holds_fuzz_path", listing(2, [record(2, "hom:///fuzz/a.pdf"), record(1, "hom:///q")])),
    ("extreme_orders", listing(2, [record(0x7FFFFFFF, "hom:///p"), record(-0x80000000, "hom:///q")])),
]


def main():
    folder = os.path.join(sys.argv[1], "recent_files")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
